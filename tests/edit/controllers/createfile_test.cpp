// Creating resource files through the project's save dialog.

#include "fileops.h"
#include "support/shownboxes.h"

#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/filesethooks.h"

#include <gtest/gtest.h>

#include <string>

using namespace edittest;

namespace {

// The project's save dialog answering with a file of the folder, or cancelled for "".
struct ProjectDialog {
    // Starts from a copy of the hooks in force and replaces only openFileDialog, so the other
    // hooks keep working.
    explicit ProjectDialog(std::string answer) : m_previous(KvGetFileSetHooks())
    {
        KvFileSetHooks hooks = m_previous;
        // Captures the answer by value because the hook is called after the constructor's
        // parameter is gone. An empty answer returns false, which stands for cancelling.
        hooks.openFileDialog = [answer](KvFileSetDialogOption& options) {
            options.chosenPath = answer;
            return !answer.empty();
        };
        KvSetFileSetHooks(hooks);
    }
    ~ProjectDialog() { KvSetFileSetHooks(m_previous); }
    // A copy would put the previous hooks back a second time, at the end of its own life.
    ProjectDialog(const ProjectDialog&) = delete;
    ProjectDialog& operator=(const ProjectDialog&) = delete;

private:
    KvFileSetHooks m_previous;
};

TEST(CreateFile, ANewPackIsCurrentAndTheHistoryClearedWhileCancellingKeepsIt)
{
    // Each pass builds its own project, history and dialog, so the cancelled run leaves nothing
    // for the created one.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "created");
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        KvGlobalUndoBuffer history(100);
        Boxes boxes(KvQueryResult_Yes);
        // Puts one entry on the undo stack: cancelling must leave it at size 1, creating must
        // empty it.
        gModelController.performAction_(fixture.pack, new SetFps(fixture.pack, 60));
        const std::string path = fixture.dir + "/NewAnimation.kvae";
        ProjectDialog dialog(cancel ? std::string() : path);

        // The name is passed without an extension and is the same in both passes; the dialog's
        // answer alone decides the outcome.
        KvAnimePack* pack = gModelController.CreateAnimationFile(fixture.dir + "/NewAnimation");

        if (cancel) {
            EXPECT_EQ(pack, nullptr);
            EXPECT_EQ(history.undoStack().size(), 1u);
            EXPECT_FALSE(onDisk(path));
            continue;
        }
        ASSERT_NE(pack, nullptr);
        EXPECT_TRUE(onDisk(path));
        EXPECT_EQ(fixture.project->getResourceAbsPath(path), pack);
        EXPECT_TRUE(history.undoStack().empty());
        // Two outcomes are accepted: a current animation that belongs to the new pack and is not a
        // setup one, or no current animation, if the pack holds only setup animations.
        KvAnimation* current = fixture.project->currentAnimation();
        if (current) {
            EXPECT_EQ(current->pack(), pack);
            EXPECT_FALSE(current->isSetup);
        } else {
            for (const auto& [name, animation] : pack->animes())
                EXPECT_TRUE(animation->isSetup) << name;
        }
    }
}

} // namespace
