#include "playback/playbackinstall.h"

void KvInstallPlaybackHooks()
{
}
