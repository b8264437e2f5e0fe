#include "playback/playbackinstall.h"

#include "model/image/imagetexture.h"
#include "playback/opengl/opengltexture.h"

void KvInstallPlaybackHooks()
{
    KvSetImageTextureManager(KvOpenGLImageTextureManager());
}
