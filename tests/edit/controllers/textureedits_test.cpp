// The project's texture list: images added through the image file dialog, and removed.

#include "currentpack.h"
#include "scriptedboxes.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Stands in for the image file dialog: each request notes the folder it was given and returns
// whatever the test put in answer. An empty answer plays the user cancelling.
class ImagePort : public KvEditorViewPort {
public:
    std::string openImageFile(const std::string& folder) override
    {
        folders.push_back(folder);
        return answer;
    }
    std::string answer;
    std::vector<std::string> folders;
};

// Members are destroyed in reverse order, so the pack goes first and the port is unregistered
// before it dies. The port must stay declared above views, which takes its address.
struct Fixture {
    Fixture() : views(&KvSetEditorViewPort, &port)
    {
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        // A copy of the sheet gives a readable image under a second name. Without an overwrite
        // option copy_file throws if the target exists, so each fixture needs a fresh folder.
        std::filesystem::copy_file(p.dir + "/sheet.png", p.dir + "/other.png");
        kvtest::writeFile(p.dir + "/broken.png", "not an image");
    }
    size_t listed() const { return p.project->textureList().files.size(); }

    EditScope scope;
    KvGlobalUndoBuffer history{0};
    ImagePort port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> views;
    CurrentPack p;
};

TEST(TextureListEdits, AnImageJoinsTheListOnceAsOneStep)
{
    Fixture f;
    KvTextureList* list = &f.p.project->textureList();
    ScriptedBoxes boxes({KvQueryResult_Ok, KvQueryResult_Ok});
    f.port.answer = f.p.dir + "/other.png";
    const size_t images = f.p.project->images().size();
    EXPECT_TRUE(gModelController.addTexrureList(list));
    ASSERT_EQ(f.port.folders.size(), 1u);
    EXPECT_EQ(f.port.folders[0].back(), '/');
    EXPECT_EQ(f.listed(), 1u);
    EXPECT_EQ(f.p.project->images().size(), images + 1);
    EXPECT_TRUE(boxes.shown.empty());

    // The same image again is refused; the project keeps what it had.
    EXPECT_FALSE(gModelController.addTexrureList(list));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("other.png"), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(f.listed(), 1u);
    EXPECT_EQ(f.p.project->images().size(), images + 1);

    // One undo empties the list, so the refused second add left no step of its own on top of the
    // first.
    ASSERT_TRUE(f.history.undo());
    EXPECT_EQ(f.listed(), 0u);
    ASSERT_TRUE(f.history.redo());
    ASSERT_EQ(f.listed(), 1u);
    EXPECT_TRUE(gModelController.removeTexrure(list->files.front()));
    EXPECT_EQ(f.listed(), 0u);
    ASSERT_TRUE(f.history.undo());
    EXPECT_EQ(f.listed(), 1u);
}

TEST(TextureListEdits, CancelAndUnreadableFilesChangeNothing)
{
    struct Case {
        const char* name;
        const char* file;
        size_t boxes;
    };
    // Cancelling is silent, while a file that cannot be read shows one box. Both must leave the
    // list and the history alone.
    const std::vector<Case> cases = {{"cancelled", "", 0}, {"unreadable", "broken.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the history check about that case alone.
        Fixture f;
        ScriptedBoxes boxes({KvQueryResult_Ok});
        f.port.answer = *c.file ? f.p.dir + "/" + c.file : std::string();
        EXPECT_FALSE(gModelController.addTexrureList(&f.p.project->textureList()));
        EXPECT_EQ(boxes.shown.size(), c.boxes);
        EXPECT_EQ(f.listed(), 0u);
        EXPECT_FALSE(f.history.isUndoable());
    }
}

} // namespace
