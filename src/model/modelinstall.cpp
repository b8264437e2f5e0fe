#include "model/modelinstall.h"

#include "model/anim/animepack.h"
#include "model/anim/partandanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cellmap.h"
#include "model/cell/cellmodel.h"
#include "model/clipboard/clipboardproject.h"
#include "model/effect/effectfile.h"
#include "model/modellinks.h"
#include "model/options/option.h"
#include "model/part/partvaluelinks.h"
#include "model/project/consistency.h"
#include "model/project/project.h"
#include "model/project/versionclasses.h"
#include "model/undo/undohooks.h"

void KvInstallModelLinks()
{
    // Parts and their values, then what is built on them.
    KvInstallPartValueLinks();
    KvInstallAnimationLinks();
    KvInstallPartAnimeLinks();
    KvInstallKeyframeLinks();
    KvInstallAttrKeyListLinks();
    KvInstallAnimePackLinks();
    KvPartAndAnime::registerClipboardClass();
    // Every versioned class answers its file version.
    KvRegisterFileVersionClasses();

    // The undo depth is the option file's.
    KvUndoHooks::setUndoBufferMaxOption([] { return KvOption::getInstance()->undoBufferMax; });

    // The cells answer the attribute values whatever project is open.
    KvSetCellModel(KvGetCellMapModel());
    KvSetClipboardProject(KvGetProjectClipboardAccess());

    // The effect elements, and the effect emitters' cells for the cell maps' queries and
    // the project's cell checks.
    KvInstallEffectLinks();
}
