// Background-image edits of the current animation: one undo entry per real change, the image
// opened again when the path changes, nothing without an animation.

#include "../undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// Makes the project current for the life of the object. It is declared after the loaded pack, so
// the controller lets go of the project before the pack is destroyed, also when an ASSERT ends the
// test early.
struct EditingProject {
    explicit EditingProject(KvProject* project) { gController.SetCurrentProject(project, true); }
    ~EditingProject() { gController.SetCurrentProject(nullptr, true); }
};

TEST(BgImageChange, OneEntryPerRealChangeAndUndoReopensTheImage)
{
    EditScope edit;
    KvGlobalUndoBuffer global{0};
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    EditingProject editing(loaded.project.get());
    KvAnimation* animation = nullptr;
    // Any animation but the setup one will do; the loop ends with the last it meets.
    for (const auto& [name, a] : loaded.pack->animes())
        if (!a->isSetup)
            animation = a;
    ASSERT_NE(animation, nullptr);

    KvBgImageSettings front;
    front.imagePath = "sheet.png";
    front.imagePivot = KvVector2(0.5f, 0.0f);
    loaded.project->setCurrentAnimation(nullptr);
    gModelController.ChangeAnimationBGImageFront(front);
    EXPECT_TRUE(global.undoStack().empty()) << "no animation, no change";

    loaded.project->setCurrentAnimation(animation);
    // A copy, not a reference, since the edit overwrites the stored record and the undo is
    // compared with it.
    const KvBgImageSettings before = animation->settings.bgSettings[0];
    gModelController.ChangeAnimationBGImageFront(front);
    ASSERT_EQ(global.undoStack().size(), 1u);
    EXPECT_TRUE(animation->settings.bgSettings[0] == front);
    EXPECT_NE(animation->bgImageFront(), nullptr);
    EXPECT_TRUE(loaded.pack->isDirty());
    gModelController.ChangeAnimationBGImageFront(front);
    EXPECT_EQ(global.undoStack().size(), 1u) << "the stored record again";

    // Starts from the stored record, so that only the canvas differs.
    KvBgImageSettings back = animation->settings.bgSettings[1];
    back.imageCanvas = KvVector2(-0.5f, 0.5f);
    gModelController.ChangeAnimationBGImageBack(back);
    EXPECT_EQ(global.undoStack().size(), 2u);
    EXPECT_TRUE(animation->settings.bgSettings[1].imageCanvas == KvVector2(-0.5f, 0.5f));

    // The first undo takes back the back image, the second the front one.
    ASSERT_TRUE(global.undo());
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(animation->settings.bgSettings[0] == before);
    // Undo restores the empty path and with it closes the image; the redo below has to open it
    // again from the stored path.
    EXPECT_EQ(animation->bgImageFront(), nullptr);
    ASSERT_TRUE(global.redo());
    EXPECT_NE(animation->bgImageFront(), nullptr);
}

} // namespace
