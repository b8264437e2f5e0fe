// After the installs the model's undo slots and the attribute table are the editor's.

#include "currentpack.h"

#include "edit/controllers/celledits.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/cellmapundo.h"
#include "edit/editinstall.h"
#include "model/attr/attrgroup.h"
#include "model/cell/cell.h"
#include "model/sequence/sequencelinks.h"
#include "model/undo/undohooks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace edittest;

namespace {

TEST(EditPathInstall, TheModelsUndoSlotsAndTheAttributeTableAreFilled)
{
    EditScope edit;
    KvInstallEditHooks();
    KvAnimePack pack;
    EXPECT_EQ(KvUndoHooks::getBuffer(&pack), KvUndoBufferManager::getBuffer(&pack));

    // Registering null hands back the hook that was in place, so previous() shows what the install
    // put there. The scopes below do the same for their slots.
    kvtest::HookScope clean(&KvFileObject::setCleanDirtyHook, nullptr);
    EXPECT_TRUE(static_cast<bool>(clean.previous()));
    kvtest::HookScope loading(&KvFileObject::setDirtyWhileLoadingHook, nullptr);
    EXPECT_TRUE(static_cast<bool>(loading.previous()));
    kvtest::HookScope reload(&KvFileObject::setOnReloadHook, nullptr);
    EXPECT_TRUE(static_cast<bool>(reload.previous()));
    kvtest::HookScope dirty(&KvUndoHooks::setDirtyObjectHook, nullptr);
    ASSERT_TRUE(static_cast<bool>(dirty.previous()));
    // The pack starts clean and the slot is empty by now, so the mark can only come from the saved
    // hook called by hand.
    pack.setDirty_(false);
    dirty.previous()(&pack, true);
    EXPECT_TRUE(pack.isDirty());

    kvtest::HookScope canSet(&KvSetCanSetAttributeHook, nullptr);
    ASSERT_TRUE(static_cast<bool>(canSet.previous()));
    // Same part type, different attribute kinds: one yes and one no show that the hook really
    // looks at the kind.
    EXPECT_TRUE(canSet.previous()(KvPartType::mesh, KvAttributeKind::DEFM));
    EXPECT_FALSE(canSet.previous()(KvPartType::mesh, KvAttributeKind::VERT));
}

TEST(EditPathInstall, TheCellEditsMakeTheCellMapsUndoObjects)
{
    EditScope edit;
    KvInstallEditHooks();
    const KvCellUndoFactories& made = KvGetCellUndoFactories();
    EXPECT_TRUE(made.changeInfo && made.addCell && made.removeCell && made.moveCellIndex &&
                made.sortCellList && made.changeImage);
    KvCell cell;
    KvCell settings;
    // The factory gives a new object to the caller, so it is held in a unique_ptr; it is only
    // inspected, never performed.
    const std::unique_ptr<KvUndoObject> change(made.changeInfo(&cell, &settings));
    EXPECT_NE(dynamic_cast<KvCellChangeInfoUndo*>(change.get()), nullptr);
}

TEST(EditPathInstall, SequenceItemsFindTheirAnimationsInTheOpenProject)
{
    // A copy, not a reference, because the install overwrites these global links and the last line
    // of the test puts the old ones back.
    const KvSequenceLinks saved = KvGetSequenceLinks();
    KvInstallEditHooks();
    const KvSequenceLinks& links = KvGetSequenceLinks();
    ASSERT_TRUE(static_cast<bool>(links.findAnimation));
    {
        EditScope edit;
        CurrentPack p;
        ASSERT_TRUE(p.loaded);
        ASSERT_FALSE(p.pack->animes().empty());
        KvAnimation* animation = p.pack->animes().begin()->second;
        // Both names have to match: each of the next two lookups gets one of them wrong and must
        // yield null.
        EXPECT_EQ(links.findAnimation(p.pack->name(), animation->name()), animation);
        EXPECT_EQ(links.findAnimation(p.pack->name(), "no such animation"), nullptr);
        EXPECT_EQ(links.findAnimation("no such pack", animation->name()), nullptr);
    }
    // The inner block has ended and the CurrentPack destructor has cleared the current project.
    // The lookup must ask for the open project at each call and cope with none.
    EXPECT_EQ(links.findAnimation("any", "thing"), nullptr) << "no project is open";
    KvSetSequenceLinks(saved);
}

} // namespace
