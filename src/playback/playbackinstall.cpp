#include "playback/playbackinstall.h"

#include "model/image/imagetexture.h"
#include "model/part/textrenderer.h"
#include "model/sound/soundplaytime.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/sound/audiocontroller.h"
#include "playback/text/fonttexturemng.h"

void KvInstallPlaybackHooks()
{
    KvSetImageTextureManager(KvOpenGLImageTextureManager());
    // Part drawing reaches the playback controller's colour and alpha buffers while it draws.
    KvSetDrawTarget(KvAnimeControllerDrawTarget());
    // Text parts render into the shared font textures.
    KvSetFontTextureMng(&KvFontTextureMng::getInstance());
    // The sound lists measure their files through the sound player's decoders. The sound
    // sink is the player itself, registered while an instance exists.
    KvSetSoundPlaybackTimeFunction(&KvAudioController::getSoundFilePlaybackTimes);
    // Sound keys start only while the playback controller plays.
    KvAudioController::setPlayingHook([] {
        KvAnimeController* controller = gAnimeController.load();
        return controller && controller->isPlaying();
    });
}
