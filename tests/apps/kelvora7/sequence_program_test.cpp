// The sequence editor, the multi-animation panel and the link adjust dialog as the started
// editor opens them: from the project tree's command, from the window command, and from
// opening a project whose cell map was moved.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/tools/linkadjustdialog.h"
#include "app/tools/multianimationctrlunit.h"
#include "app/tools/sequenceeditordialog.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "playback/animecontroller.h"
#include "playback/state/groupanimestate.h"
#include "views/panels/projectlistwidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary, so line endings come back as they are on disk. A path that can't be opened
// yields an empty string rather than an error.
std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first occurrence of from and leaves later ones alone. A from that isn't found fails
// the test before the file is rewritten. It returns void because ASSERT_NE needs that.
void replaceIn(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = textOf(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream truncates the file and closes at the end of the statement, so the new
    // text is on disk before the project is opened.
    std::ofstream(path, std::ios::binary) << text;
}

// The shell fixture in a folder of its own; its project file.
std::string copyFixture(const char* name)
{
    const std::string dir = QDir::tempPath().toStdString() + "/" + name;
    // A copy left by an earlier run must go first: the copy below has no overwrite option and
    // throws on a file that already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    return dir + "/game.kvpj";
}

// The result is read from the controller, which holds a project after a load, and not from what
// the command returns.
bool open(const std::string& project)
{
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(project));
    return gController.getProject() != nullptr;
}

// Runs step once on the modal dialog of class T while the command runs, and closes any
// other modal window but a progress dialog, noting its class in others; true when the dialog
// showed.
template <class T>
bool answer(const std::function<void()>& command, const std::function<void(T&)>& step,
            std::vector<std::string>* others = nullptr)
{
    // The command may block in a dialog's own event loop, so code after it can't reach the dialog.
    // The timer keeps firing inside that nested loop and acts from there; being local, it ends
    // with this call.
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The load's progress closes by itself.
        if (modal->inherits("LoadProgressDialog"))
            return;
        auto* dialog = qobject_cast<T*>(modal);
        // A dialog of class T that is still up, or up again, after step has run counts as one of
        // the others. Closing it lets the command return even when an assertion ended step early.
        if (!dialog || shown) {
            if (others)
                others->push_back(modal->metaObject()->className());
            modal->close();
            return;
        }
        // Set before step runs, so step is called at most once.
        shown = true;
        step(*dialog);
    });
    timer.start();
    command();
    QCoreApplication::processEvents();
    return shown;
}

} // namespace

// Goes through the command with a two-sequence pack, then checks the pack after OK and again after
// one undo.
TEST(EditorAsMain, TheProjectTreesEditSequenceRunsTheSequenceEditorOnTheCurrentPack)
{
    const std::string project = copyFixture("kvprogram-sequence");
    const std::string dir = std::filesystem::path(project).parent_path().string();
    // The file lists late (order 2) before early (order 1), so a list that kept file order would
    // differ from one sorted by order.
    std::ofstream(dir + "/story.kvqe")
        << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
           "<KelvoraSequencePack version=\"2.00.00\" editorVersion=\"7.0.0\"><name>story</name>"
           "<exportPath></exportPath><sequenceList>"
           "<sequence><name>late</name><order>2</order><index>0</index><type>LAST</type><list /></sequence>"
           "<sequence><name>early</name><order>1</order><index>3</index><type>LAST</type><list /></sequence>"
           "</sequenceList></KelvoraSequencePack>\n";
    // Has to happen before open, which reads the pack's name from the project file.
    replaceIn(project, "<sequencepackNames />", "<sequencepackNames><value>story.kvqe</value></sequencepackNames>");
    ASSERT_TRUE(open(project));
    KvSequencePack* pack = gController.getProject()->sequencePacks().begin()->second;
    ASSERT_EQ(pack->sequences().size(), 2u);
    gController.SetCurrentSequence(pack->sequence("late"));
    ASSERT_EQ(gController.getProject()->currentSequence(), pack->sequence("late"));

    EXPECT_TRUE(answer<SequenceEditorDialog>(
        [] { kvshell::executeCommand(QStringLiteral("EditSequence"), gMainFormUnit, QString()); },
        [](SequenceEditorDialog& d) {
            EXPECT_EQ(d.parentWidget(), gMainFormUnit);
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("ListBoxSeq"));
            ASSERT_EQ(list->topLevelItemCount(), 2);
            // Order 1 comes before order 2, so early heads the list although late is first in the
            // file and is the current sequence.
            EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "early");
            EXPECT_EQ(d.GetCurrentSequenceIndex(), 0);
            d.findChild<QPushButton*>(QStringLiteral("ButtonAddSeq"))->click();
            d.findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
        }));
    // The two loaded sequences keep orders 1 and 2, and the added one takes the next, 3, and
    // becomes current. A single undo then brings the count from 3 back to 2.
    ASSERT_EQ(pack->sequences().size(), 3u);
    EXPECT_EQ(pack->sequence("early")->order(), 1);
    EXPECT_EQ(pack->sequence("late")->order(), 2);
    ASSERT_NE(pack->sequence("sequence_1"), nullptr);
    EXPECT_EQ(pack->sequence("sequence_1")->order(), 3);
    EXPECT_EQ(gController.getProject()->currentSequence()->name(), "sequence_1");
    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_EQ(pack->sequences().size(), 2u);
}

TEST(EditorAsMain, MultiAnimationShowsThePanelThatFollowsTheCurrentAnimation)
{
    ASSERT_TRUE(open(copyFixture("kvprogram-multianimation")));
    KvAnimePack* pack = dynamic_cast<KvAnimePack*>(gController.getProject()->animePacks().begin()->second);
    ASSERT_NE(pack, nullptr);
    gController.SetCurrentAnimation(pack->anime("run"));
    kvshell::executeCommand(QStringLiteral("MultiAnimation"), gMainFormUnit, QString());
    QCoreApplication::processEvents();
    // Checked ahead of getInstance, so that it speaks of the panel the command left behind.
    ASSERT_TRUE(MultiAnimationCtrlUnit::existsInstance());
    MultiAnimationCtrlUnit* panel = MultiAnimationCtrlUnit::getInstance(nullptr);
    EXPECT_EQ(panel->parentWidget(), gMainFormUnit);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowTitle().endsWith(QStringLiteral(" : run"))) << panel->windowTitle().toStdString();
    QTreeWidget* tree = panel->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* walk = nullptr;
    // Looks among the children of the single top-level item; walk stays null when no child has
    // that text.
    for (int j = 0; j < tree->topLevelItem(0)->childCount(); ++j)
        if (tree->topLevelItem(0)->child(j)->text(0) == QLatin1String("walk"))
            walk = tree->topLevelItem(0)->child(j);
    ASSERT_NE(walk, nullptr);
    // Ticking the item is enough: the group state is checked right after, with no button pressed
    // and no events processed.
    walk->setCheckState(0, Qt::Checked);
    auto* group = KvGroupAnimeState::Check(gAnimeController.load()->animeState());
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->FindAnime(pack->anime("walk")), nullptr);
    EXPECT_TRUE(group->FindAnime(pack->anime("walk"))->enabled);

    // Setting the current animation reaches the panel through the controller's hook.
    gController.SetCurrentAnimation(pack->anime("walk"));
    EXPECT_TRUE(panel->windowTitle().endsWith(QStringLiteral(" : walk"))) << panel->windowTitle().toStdString();
    panel->findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST(EditorAsMain, OpeningAProjectWhoseCellMapMovedAsksForItAndOpensWithIt)
{
    const std::string project = copyFixture("kvprogram-relink");
    const std::string dir = std::filesystem::path(project).parent_path().string();
    std::filesystem::create_directories(dir + "/moved");
    // The project still names the old place, so the load can't find this cell map and has to ask.
    std::filesystem::rename(dir + "/hero.kvce", dir + "/moved/hero.kvce");
    // Stands in for the file chooser and answers at once with the moved file. The hook set before
    // is kept and put back after the load, so later tests don't get this answer.
    const KvOpenFileDialogHook chooser = KvSetOpenFileDialogHook([dir](KvOpenFileDialogOption& option) {
        option.path = dir + "/moved/hero.kvce";
        option.files = {option.path};
        return true;
    });
    std::vector<std::string> others;
    const bool shown = answer<LinkAdjustDialog>(
        [&] { open(project); },
        [](LinkAdjustDialog& d) {
            EXPECT_EQ(d.parentWidget(), gMainFormUnit);
            QTreeWidget* list = d.list();
            ASSERT_EQ(list->topLevelItemCount(), 1);
            EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "hero.kvce");
            auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // OK stays disabled while the link is unresolved. The button in column 4 runs the
            // chooser hook, and column 3 then shows the picked path relative to the project's
            // folder: moved/hero.kvce.
            EXPECT_FALSE(ok->isEnabled());
            qobject_cast<QPushButton*>(list->itemWidget(list->topLevelItem(0), 4))->click();
            EXPECT_EQ(list->topLevelItem(0)->text(3).toStdString(), "moved/hero.kvce");
            ok->click();
        },
        &others);
    KvSetOpenFileDialogHook(chooser);
    EXPECT_TRUE(shown);
    // The first load's log, shown once the reload is done.
    EXPECT_EQ(others, std::vector<std::string>{"KvMessageDialog"});
    KvProject* opened = gController.getProject();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->cellMaps().size(), 2u);
    bool found = false;
    // Matches part of the key, so the test doesn't depend on how the folder in front of the name
    // is written.
    for (const auto& [path, map] : opened->cellMaps())
        found = found || path.find("hero.kvce") != std::string::npos;
    EXPECT_TRUE(found);
}
