// Dropped files: the automatic-naming question, images that become cell maps, files the
// target player cannot take, and the routes to the shell and the PSD converter.

#include "currentpack.h"
#include "scriptedboxes.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/editprogress.h"
#include "edit/controllers/modelcontroller.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include "support/loglines.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Plays the part of the editor's views: what the controller would hand to the shell, the PSD
// converter or the project tree is only noted down here, in call order. The object pointers are
// borrowed; they tell that something was added and must not be deleted through this class.
class DropPort : public KvEditorViewPort {
public:
    void openDroppedProject(const std::string& path) override { projects.push_back(path); }
    bool importPsd(const std::string& path) override
    {
        psds.push_back(path);
        return true;
    }
    void projectTreeAddObject(KvObject*, KvObject* object) override { treeAdded.push_back(object); }
    std::vector<std::string> projects, psds;
    std::vector<KvObject*> treeAdded;
};

// Member order matters here. Members are built top to bottom and destroyed in reverse, so the
// project becomes current with the port already registered, and it is let go while the port, the
// hook and the history still exist.
struct Fixture {
    Fixture() : views(&KvSetEditorViewPort, &port)
    {
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        std::filesystem::create_directories(p.dir + "/drop");
        for (const char* name : {"a.png", "b.png", "c.png"})
            std::filesystem::copy_file(p.dir + "/sheet.png", p.dir + "/drop/" + name);
    }
    QList<QString> files(const std::vector<std::string>& names) const
    {
        QList<QString> out;
        for (const std::string& name : names)
            out.push_back(QString::fromStdString(p.dir + "/" + name));
        return out;
    }
    // Boxes are compared by their full shown text, looked up from the message key, so boxes with
    // other messages do not count.
    long asked(const ScriptedBoxes& boxes, const char* message) const
    {
        const std::string text = messageText(message);
        return std::count(boxes.shown.begin(), boxes.shown.end(), text);
    }

    EditScope scope;
    KvGlobalUndoBuffer history{0};
    DropPort port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> views;
    CurrentPack p;
};

TEST(DropFiles, ThreeImagesAskAboutNamingOnceAndBecomeCellMaps)
{
    Fixture f;
    // Taken before the drop, because the project brings cell maps of its own and only the growth
    // by three matters.
    const size_t maps = f.p.project->cellMaps().size();
    ScriptedBoxes boxes({KvQueryResult_Yes, KvQueryResult_Ok, KvQueryResult_Ok});
    QList<QString> drop = f.files({"drop/a.png", "drop/b.png", "drop/c.png"});
    gModelController.OnDropFiles(&drop, true);
    EXPECT_EQ(f.asked(boxes, "QueryAutoNamingFiles"), 1);
    EXPECT_EQ(f.p.project->cellMaps().size(), maps + 3);
    EXPECT_EQ(f.port.treeAdded.size(), 3u);
    // The copies and their cell maps went straight under the base folders.
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_TRUE(std::filesystem::exists(
            f.p.project->getAbsDir(KvBaseDirType::CellMap) + "/" + name + ".kvce"))
            << name;
    }
}

// Each row lifts one condition of the naming question: the first has one image while importing,
// the second two images without importing. Either is enough to keep it from being asked.
TEST(DropFiles, OneImageOrNoImportingAsksNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool importing;
    };
    const std::vector<Case> cases = {{"one image", {"drop/a.png"}, true},
                                     {"not importing", {"drop/a.png", "drop/b.png"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ScriptedBoxes boxes({});
        QList<QString> drop = f.files(c.files);
        gModelController.OnDropFiles(&drop, c.importing);
        EXPECT_EQ(f.asked(boxes, "QueryAutoNamingFiles"), 0);
    }
}

TEST(DropFiles, AFontWithoutTheTextFeatureIsLoggedAndLeftOut)
{
    Fixture f;
    // Switched off in the loaded settings alone, so the missing feature is what keeps the font
    // out.
    f.p.project->settings().availableFeatures.erase("text");
    std::filesystem::copy_file(kvtest::fixture("fonts/sample.fnt"), f.p.dir + "/sample.fnt");
    const int resources = f.p.project->getNumOfResources();
    kvtest::LogLines log;
    ScriptedBoxes boxes({KvQueryResult_Ok});
    QList<QString> drop = f.files({"sample.fnt"});
    gModelController.OnDropFiles(&drop, true);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "2:Could not import .fnt file because text feature is disabled."),
              1);
    EXPECT_EQ(f.p.project->getNumOfResources(), resources);
    EXPECT_TRUE(f.port.treeAdded.empty());
}

TEST(DropFiles, AProjectOrAPsdFirstTakesItsOwnRoute)
{
    Fixture f;
    // A project file goes to the shell; the rest of the drop is left.
    QList<QString> project = f.files({"game.kvpj", "drop/a.png"});
    ScriptedBoxes none({});
    gModelController.OnDropFiles(&project, true);
    EXPECT_EQ(f.port.projects, std::vector<std::string>{f.p.dir + "/game.kvpj"});
    EXPECT_TRUE(f.port.treeAdded.empty());

    // A PSD whose layers the user wants converted goes to the converter alone.
    std::filesystem::copy_file(f.p.dir + "/sheet.png", f.p.dir + "/layers.psd");
    // A renamed PNG will do as the PSD, since the port's importPsd only notes the path and never
    // opens the file.
    QList<QString> psd = f.files({"layers.psd", "drop/a.png"});
    ScriptedBoxes yes({KvQueryResult_Yes});
    gModelController.OnDropFiles(&psd, true);
    EXPECT_EQ(f.port.psds, std::vector<std::string>{f.p.dir + "/layers.psd"});
    EXPECT_TRUE(f.port.treeAdded.empty());
}

} // namespace

namespace {

// What the dropped files show of their progress.
class RecordingProgress final : public IKvEditProgress {
public:
    void begin(int count) override { events.push_back("begin " + std::to_string(count)); }
    // Keeps the number but only whether a text came along, so a call with a file name and the
    // value 1 becomes "step 1 named" and the checks do not depend on the wording.
    void step(const std::string& text, int value) override
    {
        events.push_back("step " + std::to_string(value) + (text.empty() ? "" : " named"));
    }
    void end() override { events.push_back("end"); }
    std::vector<std::string> events;
};

TEST(DropFiles, TheProgressPortSeesEveryFileBetweenOneBeginAndOneEnd)
{
    Fixture f;
    RecordingProgress progress;
    // Declared after the recorder and so ended before it, which keeps the registered pointer from
    // outliving its object.
    kvtest::HookScope shown(&KvSetEditProgress, &progress);
    ScriptedBoxes boxes({KvQueryResult_Yes, KvQueryResult_Ok, KvQueryResult_Ok});
    QList<QString> drop = f.files({"drop/a.png", "drop/b.png", "drop/c.png"});
    gModelController.OnDropFiles(&drop, true);
    // Stops the test on too few events, as front() and back() on an empty vector are undefined.
    ASSERT_GE(progress.events.size(), 2u);
    EXPECT_EQ(progress.events.front(), "begin 3");
    EXPECT_EQ(progress.events.back(), "end");
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "end"), 1);
    // Searching backwards from position 0 can only match at the start, so this counts "step 1" and
    // "step 2 named" alike but not "begin 3".
    const long steps = std::count_if(progress.events.begin(), progress.events.end(),
                                     [](const std::string& e) { return e.rfind("step", 0) == 0; });
    EXPECT_EQ(steps, 3);
}

} // namespace
