/*
 * Checks that the model's registrations are present, that a repeated install restores cleared
 * ones, and that the undo depth in an option file reaches new undo buffers. One helper probes
 * global setters and link tables into a table of names and flags, and the first two tests walk
 * that table so a failure names its slot. The probed state is global to the process, so probing
 * has to leave it as it was found. The last test works through a real file and the global option
 * object instead.
 */
#include "model/modelinstall.h"

#include "model/anim/animepack.h"
#include "model/anim/animhooks.h"
#include "model/anim/partandanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/clipboardproject.h"
#include "model/options/option.h"
#include "model/part/partlinks.h"
#include "model/project/consistency.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequencelinks.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undohooks.h"

#include "support/hookscope.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace {
// Whether the slot holds a registration; what it holds is put back.
template <class Previous, class Argument>
bool filled(Previous (*setter)(Argument))
{
    // The setter returns the previous registration, so the slot is read by overwriting it. It
    // stays empty until the second call hands the value back; nothing may use the hook in between.
    Previous held = setter(Previous{});
    // Taken before the move below, since a moved-from value need not still tell whether it was
    // set.
    const bool any = static_cast<bool>(held);
    setter(std::move(held));
    return any;
}

// The flag is a snapshot from when the table was built; a later install or reset does not change
// it.
struct Slot {
    const char* name;
    bool filled;
};

// Every slot the model fills, read through its setter or its links.
std::vector<Slot> modelSlots()
{
    const KvAnimeLinks& anime = KvGetAnimeLinks();
    const KvPartValueLinks& values = KvGetPartValueLinks();
    const KvSequenceLinks& sequences = KvGetSequenceLinks();
    // num sits one past the last version, so with num at 5 this asks for version 4.
    const KvFileVersionDesc& newest =
        KvGetFileVersionDesc(KvEditorVersionId(int(KvEditorVersionId::num) - 1));
    // A lookup that yields a default-constructed value counts as a class without a version.
    const auto versioned = [&](std::type_index classId) {
        return !(KvGetFileVersionByClassId(newest, classId) == KvVersionValue());
    };
    // The resource kind is asked of an object, not of a type, so the table needs a live pack.
    KvAnimePack pack;
    return {
        {"cell model", filled(&KvSetCellModel)},
        {"clipboard project", filled(&KvSetClipboardProject)},
        {"animation pack access", filled(&KvSetAnimePackAccess)},
        {"serializing pack", filled(&KvSetSerializingPack)},
        {"undo depth option", filled(&KvUndoHooks::setUndoBufferMaxOption)},
        {"root hide key", filled(&KvAnimeUndoHooks::setAddRootHideKey)},
        {"create animation", filled(&KvAnimeUndoHooks::setCreateAnime)},
        {"correct invalid data", filled(&KvAnimeUndoHooks::setCorrectInvalidData)},
        {"part animation owner", filled(&KvCell::setPartAnimeOwnerHook)},
        {"effect emitters' cell maps", filled(&KvCellMap::setEmitterCellMapNamesHook)},
        {"effect nodes of the cell checks", filled(&KvProjectConsistency::setEffectNodesHook)},
        {"serializing animation pack", bool(anime.serializingAnimePack)},
        {"serializing animation", bool(anime.serializingAnimation)},
        {"serializing part animation", bool(anime.serializingPartAnime)},
        {"serializing keyframe", bool(anime.serializingKeyframe)},
        {"serializing attribute", bool(anime.serializingAttribute)},
        {"loading file version", bool(anime.loadingFileVersion)},
        {"pack file", bool(anime.packFile)},
        {"animation pack", bool(anime.animationPack)},
        {"animation name", bool(anime.animationName)},
        {"part animation part name", bool(anime.partAnimePartName)},
        {"keyframe time", bool(anime.keyframeTime)},
        {"remove part animations", bool(anime.removePartAnimes)},
        {"destroy part value", bool(values.destroy)},
        {"duplicate part value", bool(values.duplicate)},
        {"save part value keys", bool(values.saveKeys)},
        {"load part value keys", bool(values.loadKeys)},
        {"sequence's animation pack", bool(sequences.createAnimePack)},
        {"sequence's pack destruction", bool(sequences.destroyAnimePack)},
        {"sequence's animations", bool(sequences.createAnimeNonUndo)},
        {"animation pack version", versioned(typeid(KvAnimePack))},
        {"sequence pack version", versioned(typeid(KvSequencePack))},
        {"sound list version", versioned(typeid(KvAudioPack))},
        {"animation pack resource kind",
         KvProjectResourceTypeOf(&pack) == KvResourceType::animePack},
        {"copied parts", KvClipboard::hasDecoder(KvClipboard::classHashOf<KvPartAndAnime>())},
    };
}
} // namespace

// Nothing is installed here, so the registrations must already be in place when the test starts.
// EXPECT rather than ASSERT lets one run report all the empty slots.
TEST(ModelInstall, EverySlotTheModelOwnsIsFilled)
{
    for (const Slot& slot : modelSlots())
        EXPECT_TRUE(slot.filled) << slot.name;
}

TEST(ModelInstall, InstallingAgainPutsEveryLinkBack)
{
    // Four slots get nullptr before the install call. The table is then checked in full, which
    // also shows that a second install leaves the other slots filled.
    kvtest::HookScope cells(&KvSetCellModel, nullptr);
    kvtest::HookScope owner(&KvCell::setPartAnimeOwnerHook, nullptr);
    kvtest::HookScope effects(&KvProjectConsistency::setEffectNodesHook, nullptr);
    kvtest::HookScope depth(&KvUndoHooks::setUndoBufferMaxOption, nullptr);
    KvInstallModelLinks();
    for (const Slot& slot : modelSlots())
        EXPECT_TRUE(slot.filled) << slot.name;
}

// "undoBufferMax" of the option file is the depth of a global undo buffer made without one.
TEST(ModelInstall, TheOptionFilesUndoDepthReachesTheGlobalUndoBuffer)
{
    const std::string path = kvtest::makeTempDir("options") + "/KvOption.kvop";
    {
        // The source option ends with this block, so the 7 can reach the buffers below through the
        // file. A failed save leaves the test before the global option is touched.
        KvOption source;
        source.undoBufferMax = 7;
        ASSERT_TRUE(source.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    }
    delete gOption;
    KvOption::createFromFile(path, KvFileObject::s_defaultFileIoOption);
    // A depth of 0 means none was given and takes the option's 7, while an explicit 3 wins over
    // it.
    EXPECT_EQ(KvGlobalUndoBuffer(0).maxDepth(), 7);
    EXPECT_EQ(KvGlobalUndoBuffer(3).maxDepth(), 3);
    delete gOption;
    // With the option gone, 0 falls back to the built-in default and no longer to the loaded 7.
    EXPECT_EQ(KvGlobalUndoBuffer(0).maxDepth(), KvUndoHooks::kDefaultUndoBufferMax);
}
