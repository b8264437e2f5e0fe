/*
 * Ties six file object classes to the descriptor member that holds their file version.
 * KvGetFileVersionByClassId runs it through call_once ahead of its first lookup. Each entry takes
 * the registry's lock, so a caller must not hold that lock already.
 */
#include "model/project/versionclasses.h"

#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <typeindex>

void KvRegisterFileVersionClasses()
{
    KvRegisterFileVersionClass_(typeid(KvProject), &KvFileVersionDesc::project);
    KvRegisterFileVersionClass_(typeid(KvAnimePack), &KvFileVersionDesc::animePack);
    KvRegisterFileVersionClass_(typeid(KvCellMap), &KvFileVersionDesc::cellMap);
    KvRegisterFileVersionClass_(typeid(KvEffectFile), &KvFileVersionDesc::effect);
    KvRegisterFileVersionClass_(typeid(KvSequencePack), &KvFileVersionDesc::sequencePack);
    KvRegisterFileVersionClass_(typeid(KvAudioPack), &KvFileVersionDesc::audioPack);
}
