// The window, layout, help, tool and questionnaire commands through the dispatcher, with
// the windows they reach recorded and the layout files written for real.

#include "dispatchtest.h"

#include "support/shownboxes.h"
#include "support/standinopener.h"

#include "app/commands/windowcommands.h"
#include "gui/qtsupport/windowstate.h"
#include "app/profile/userprofile.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/translations.h"

#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

using namespace dispatchtest;

namespace {

// The later windows, recorded; the input box answers from a queue (empty: cancelled).
struct Views : IKvWindowCommandViews {
    bool showPaneToggle(const QString& name) override
    {
        panes.push_back(name);
        return paneShown;
    }
    void addLayoutFileToMenu() override { ++calls["addLayoutFileToMenu"]; }
    bool inputBox(const QString& caption, const QString& prompt, const QString& text, int maxLength,
                  QString* result) override
    {
        // Noted before the answer is looked up, so cancelled requests are in asked too and its
        // size tells how often a name was requested.
        asked.push_back({caption, prompt, text, maxLength});
        if (typed.empty())
            return false;
        *result = typed.front() == QLatin1String("=") ? text : typed.front();
        typed.pop_front();
        return true;
    }
    // Preview actions and tool dialogs are counted in one map under the command's own name, next
    // to addLayoutFileToMenu under its method name. Tests that compare the whole map clear it
    // first.
    void previewAction(const std::string& command) override { ++calls[command]; }
    void runPreviewPlugin(uint32_t id) override { plugins.push_back(id); }
    void runToolDialog(const std::string& command, QWidget*) override { ++calls[command]; }

    struct Asked {
        QString caption;
        QString prompt;
        QString text;
        int maxLength;
    };
    std::vector<QString> panes;
    bool paneShown = true;
    std::map<std::string, int> calls;
    // "=" takes the proposed text.
    std::deque<QString> typed;
    std::vector<Asked> asked;
    std::vector<uint32_t> plugins;
};

QString layoutFolder() { return QtlWindowStateFile::getInstance()->getLayoutFolderPath(); }

// A missing or unreadable file gives an empty object. Callers read the index with a default of -1,
// so an absent file is not mistaken for index 0.
QJsonObject layoutJson(const QString& name)
{
    QFile file(layoutFolder() + "/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Sorted by name, so tests can compare the result with a fixed list.
QStringList layoutFiles()
{
    QStringList names = QDir(layoutFolder()).entryList({"*.json"}, QDir::Files, QDir::Name);
    return names;
}

class WindowCommands : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        KvOption::getInstance()->logCommand = true;
        // Proposed names and the limit of three depend on the files already present, so leftovers
        // of an earlier run would shift the numbering.
        QDir(layoutFolder()).removeRecursively();
        QtlWindowStateFile::getInstance()->clearForTest();
    }
    void TearDown() override
    {
        // Window states are dropped along with the files so that the next test starts with
        // neither.
        QtlWindowStateFile::getInstance()->clearForTest();
        QDir(layoutFolder()).removeRecursively();
        DispatchTest::TearDown();
    }
    bool commandLogged(const std::string& name) const
    {
        return log.has(INF, "command:" + name + " arg:");
    }

    // Declared before the scope that installs it, and therefore destroyed after it.
    Views views;
    kvtest::HookScopeOf<&KvSetWindowCommandViews> viewsScope{&KvSetWindowCommandViews, &views};
};

} // namespace

TEST_F(WindowCommands, EveryNameOfTheFamilyHasAHandler)
{
    // Without a lower bound on the size, an empty list of names would pass the loop below
    // unnoticed.
    ASSERT_GT(KvWindowCommandNames().size(), 60u);
    for (const char* name : KvWindowCommandNames())
        EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasOwnHandler(name)) << name;
}

TEST_F(WindowCommands, NewLayoutWritesThreeIndexedFilesAndRefusesAFourth)
{
    // Accepts the proposed name three times, which gives layout1 to layout3 with the indices 0 to
    // 2.
    for (int i = 0; i < 3; ++i) {
        views.typed.push_back("=");
        run("NewLayout");
    }
    EXPECT_EQ(layoutFiles(), (QStringList{"layout1.json", "layout2.json", "layout3.json"}));
    for (int i = 0; i < 3; ++i) {
        const QJsonObject json = layoutJson(QString("layout%1.json").arg(i + 1));
        // The stored index counts from 0 and the name from 1: layout1.json holds index 0.
        EXPECT_EQ(json.value("index").toInt(-1), i);
        EXPECT_EQ(views.asked[static_cast<size_t>(i)].text, QString("layout%1").arg(i + 1));
        EXPECT_EQ(views.asked[static_cast<size_t>(i)].maxLength, 16);
    }
    EXPECT_TRUE(commandLogged("NewLayout"));

    // The three successful runs have already logged NewLayout, so their lines must go before the
    // absence of a fourth can be checked.
    log.lines.clear();
    // An answer is ready, so the refusal cannot come from a cancelled box; it stays in the queue
    // because the limit is checked before the name is asked for.
    views.typed.push_back("=");
    run("NewLayout");
    EXPECT_EQ(views.asked.size(), 3u) << "no name asked for a fourth";
    EXPECT_EQ(layoutFiles().size(), 3);
    EXPECT_TRUE(QtDebugCapture::debugLines().contains(".json file creation limit (kvcmd)"));
    EXPECT_FALSE(commandLogged("NewLayout")) << "cancelled";
}

TEST_F(WindowCommands, NewLayoutNamesLoseAmpersandsAndRefuseBadOrTakenNames)
{
    edittest::Boxes boxes(KvQueryResult_Ok);
    // The cases build on each other. "a&b" becomes "ab" and is written; "&&" becomes empty and
    // takes the proposed layout2, as one file exists by then; "ab" is refused because the first
    // case took it; "a/b" is refused with an error box. Only two files are written, so the limit
    // of three does not interfere.
    const struct {
        const char* typed;
        const char* file; // empty: nothing written
        bool logged;
        size_t boxes;
    } cases[] = {
        {"a&b", "ab.json", true, 0},
        {"&&", "layout2.json", true, 0},
        {"ab", "", false, 0},
        {"a/b", "", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList before = layoutFiles();
        log.lines.clear();
        // Cleared before each case, so after the loop the list holds just the box of the last one,
        // "a/b".
        boxes.shown.clear();
        views.typed.push_back(c.typed);
        run("NewLayout");
        EXPECT_EQ(commandLogged("NewLayout"), c.logged);
        EXPECT_EQ(boxes.shown.size(), c.boxes);
        QStringList after = layoutFiles();
        if (*c.file) {
            EXPECT_TRUE(after.contains(c.file));
            EXPECT_EQ(after.size(), before.size() + 1);
        } else {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_TRUE(QtDebugCapture::debugLines().contains(".json file already exist (kvcmd)"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Error);
}

TEST_F(WindowCommands, SaveLayoutRenamesAndRewritesRestoreLayoutReadsBack)
{
    // A real widget whose object name serves as the key in the layout file, so its position can be
    // followed through saving and restoring.
    QWidget probe;
    probe.setObjectName("probe");
    probe.setGeometry(100, 120, 200, 150);
    QtlWindowStateFile::getInstance()->addWindowState(new QtlWindowState(&probe));
    views.typed = {"=", "="};
    run("NewLayout");
    run("NewLayout");
    ASSERT_EQ(layoutFiles(), (QStringList{"layout1.json", "layout2.json"}));

    // Only two layouts exist, so slot 3 has no file to save to.
    views.typed = {};
    log.lines.clear();
    run("SaveLayout3");
    EXPECT_TRUE(QtDebugCapture::debugLines().contains("no filename (kvcmd)"));
    EXPECT_FALSE(commandLogged("SaveLayout3"));

    // Another layout's name changes no file.
    views.typed = {"layout2"};
    // Slot 1 is asked to take the name that belongs to slot 2. Accepting it would overwrite the
    // other layout, so both files must still be there, and the box proposes the slot's own name.
    run("SaveLayout1");
    EXPECT_EQ(layoutFiles(), (QStringList{"layout1.json", "layout2.json"}));
    EXPECT_EQ(views.asked.back().text, "layout1");

    // A new name renames the file and keeps its slot.
    views.typed = {"my&Layout"};
    run("SaveLayout1");
    EXPECT_EQ(layoutFiles(), (QStringList{"layout2.json", "myLayout.json"}));
    // The index is still 0, the slot of the former layout1, although the file now sorts behind
    // layout2.json.
    EXPECT_EQ(layoutJson("myLayout.json").value("index").toInt(-1), 0);
    EXPECT_TRUE(commandLogged("SaveLayout1"));

    // The unchanged name rewrites the same file with the window where it is now.
    probe.move(300, 310);
    views.typed = {"="};
    run("SaveLayout1");
    // The position is stored as text in the form "x,y", here "300,310".
    const QString pos = layoutJson("myLayout.json").value("probe").toObject().value("pos").toString();
    EXPECT_EQ(pos, QString("%1,%2").arg(probe.pos().x()).arg(probe.pos().y()));

    // Restoring by argument reads that file whatever the slot holds.
    probe.move(10, 10);
    run("RestoreLayout3", "myLayout.json");
    EXPECT_TRUE(commandLogged("RestoreLayout3"));
    EXPECT_EQ(probe.pos(), QPoint(300, 310));
    log.lines.clear();
    // Slot 2 does have a file, but the argument names one that does not exist; the command must
    // fail and not fall back to the slot.
    run("RestoreLayout2", "missing.json");
    EXPECT_TRUE(QtDebugCapture::debugLines().contains(".json file not found (kvcmd)"));
    EXPECT_FALSE(commandLogged("RestoreLayout2"));
    // The registered state was built on a pointer to probe, which is destroyed at the end of this
    // body and so before TearDown runs. Dropping the state here keeps it from outliving the
    // widget.
    QtlWindowStateFile::getInstance()->clearForTest();
}

TEST_F(WindowCommands, PaneCommandsToggleTheirDocksAndToolCommandsReachTheirWindows)
{
    const std::pair<const char*, const char*> panes[] = {
        {"ShowSourceList", "obj_dock1"},    {"ShowObjectList", "obj_dock2"},
        {"ShowInstanceList", "obj_dock2_2"}, {"ShowSourceObject", "obj_dock3"},
        {"ShowFrameControl", "obj_dock4"},  {"ShowCurveEditor", "obj_dock4_2"},
        {"ShowAttribute", "obj_dock5"},     {"ShowLayout", "obj_dock6"},
        {"ShowLayoutInfo", "obj_dock7"},    {"ShowPartTree", "obj_dock9"},
        {"ShowTmplate", "obj_dockA"},       {"ShowNoticeBar", "obj_dock8"},
    };
    for (const auto& [command, dock] : panes) {
        // Emptied before each command, so the comparison shows one toggle and the right dock.
        views.panes.clear();
        run(command);
        EXPECT_EQ(views.panes, std::vector<QString>{dock}) << command;
    }
    // These go through two different methods of the views, but both count under the command name,
    // so one expected map fits them all.
    for (const char* name : {"PreviewPlay", "PreviewZoomOut", "PreviewToggleTopMost", "About",
                             "OptimizeProject", "DornfeldUpdate"}) {
        views.calls.clear();
        run(name);
        EXPECT_EQ(views.calls, (std::map<std::string, int>{{name, 1}}));
    }
    views.calls.clear();
    run("OpenBackupSelector");
    EXPECT_TRUE(views.calls.empty()) << "no project, no backup list";

    // Only a decimal id below 2^32 runs a preview plug-in.
    for (const char* argument : {"42", "", "x", "4294967296", "-1", "4294967295"})
        run("ShowPreviewExternal", argument);
    EXPECT_EQ(views.plugins, (std::vector<uint32_t>{42u, 4294967295u}));
}

TEST_F(WindowCommands, WithoutViewsTheCommandsLogAndChangeNothing)
{
    // Each of the three commands needs a different method of the views, so each one leaves its own
    // line in the log.
    KvSetWindowCommandViews(nullptr);
    run("ShowAttribute");
    run("PreviewPlay");
    run("NewLayout");
    KvSetWindowCommandViews(&views);
    EXPECT_TRUE(log.has(DBG, "window command: no pane toggle in this build"));
    EXPECT_TRUE(log.has(DBG, "window command: no preview window in this build"));
    EXPECT_TRUE(log.has(DBG, "window command: no input box in this build"));
    // NewLayout cannot ask for a name without an input box, and it must not make up a file
    // instead.
    EXPECT_TRUE(layoutFiles().isEmpty());
}

// The URL table has no address for the questionnaire: its id is never handed to the desktop
// as if it were one, and a box says so.
TEST_F(WindowCommands, TheQuestionnaireAnswerIsKeptInTheProfileAndItsMissingPageIsTold)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    qtliblayer::createApplicationDataFolder();
    // Both the file and the profile in memory are reset, so the answer found at the end can only
    // stem from this run.
    std::filesystem::remove(KvUserProfile::filePath());
    KvUserProfile::instance()->root() = pjson::pjson(picojson::object());
    // In place before the command runs, so that an address handed to the desktop would be noted.
    const kvtest::OpenedAddresses opened;
    edittest::Boxes boxes(KvQueryResult_Ok);
    run("AnswerUsabilityEnquete");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
    EXPECT_NE(boxes.shown[0].text.find("\"ID:UrlTrialQuestionnairePage\" is not a web address"),
              std::string::npos)
        << boxes.shown[0].text;
    const std::vector<std::string> addresses = opened.waitFor(1, 500);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(addresses.empty()) << addresses.front();
    // Read from disk and not from the profile in memory, which proves that the answer was written.
    const std::string text = kvtest::readFile(KvUserProfile::filePath());
    const QJsonObject saved = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    EXPECT_TRUE(saved.value("usabilityEnquete").toObject().value("answered").toBool()) << text;
}

TEST_F(WindowCommands, TheRecentCommandLogIsPrinted)
{
    // Gives the recent command log room for several entries before the command it should remember
    // is run.
    KvCommandLog::instance()->setLength(8);
    run("ShowAttribute");
    run("TEST_PrintRecentCommandLog");
    EXPECT_TRUE(log.has(INF, "[TEST] Print recent command log"));
    // Looked for at debug level, whereas the ordinary command lines checked elsewhere are at info
    // level.
    EXPECT_TRUE(log.has(DBG, "ShowAttribute"));
}

TEST_F(WindowCommands, HelpPagesAndTheLogFolderOpenInTheDesktopsHandler)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    // The program's stand-in opener notes what it was asked to open.
    const kvtest::OpenedAddresses opened;
    run("Help");
    run("OpenLogfileFolder");
    // Two openers started one after the other may note in either order.
    std::vector<std::string> addresses = opened.waitFor(2);
    std::sort(addresses.begin(), addresses.end());
    // absolutePath() gives the directory that holds the log file and not the file itself; it is
    // then compared as a local file address.
    const QString folder = QFileInfo(QString::fromStdString(KvLogGetFullPath())).absolutePath();
    std::vector<std::string> expected{"https://kelvora.example/help/help-main-index",
                                      QUrl::fromLocalFile(folder).toString().toStdString()};
    // Both lists are sorted the same way, so the comparison does not depend on which opener
    // finished first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(addresses, expected);
}
