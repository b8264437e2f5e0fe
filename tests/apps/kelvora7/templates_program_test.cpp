// "AddTmplateFromSelected" in the started editor: the part selected in the time line's tree
// becomes a template file of the library in the user's folder, which a fresh library lists;
// the template panel shows it, and its edit button opens the edit dialog over it.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "../../gui/widgets/goldenimage.h"
#include "edit/templates/tmplatetestsupport.h"
#include "gui/qtsupport/imagestore.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/templates/tmplateeditdialog.h"
#include "views/templates/tmplatelistwidget.h"
#include "views/templates/tmplatepartsview.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Runs the template library of the started editor against real files, through the global
// gMainFormUnit and gController. Both tests use the same folder under the user's base directory,
// so each removes it before and after its work. The first goes from a selected part through the
// command to files on disk, then to the panel, its dialog and a second container. The second
// writes the files itself, refreshes the panel and compares its picture with a stored one, after
// which it puts back the view settings and size limits it changed.
TEST(EditorAsMain, AddingATemplateFromTheSelectedPartWritesAFileThatTheLibraryListsAgain)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    const QString root = QString::fromStdString(
        KvPath::combine(KvGetUserBaseDirectory(), "plugins/templates"));
    EXPECT_EQ(gController.tmplateContainer()->getDir(), QDir(root).absolutePath());
    // The counts of one and two files below are exact only if the folder starts empty.
    QDir(root).removeRecursively();

    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-templates";
    // A recursive copy without an overwrite option fails on files that exist already, so what an
    // earlier run left has to go first. Working on a copy keeps the fixtures unchanged.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    auto* pack = dynamic_cast<KvAnimePack*>(project->animePacks().at("hero.kvae"));
    ASSERT_NE(pack, nullptr);
    gController.SetCurrentAnimation(pack->anime("walk"));
    KvPart* body = pack->model()->findPart("body");
    ASSERT_NE(body, nullptr);
    gController.SetCurrentPart(body, 0, true);
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    ASSERT_NE(timeLine, nullptr);
    KvFrameControlSelection selection;
    selection.AddTreePartSelection(body);
    timeLine->SetFrameControlSelection(selection);
    QApplication::processEvents();
    KvFrameControlSelection shown;
    // Reading the selection back through the controller, not from the local object, shows that the
    // time line took it before the command runs.
    ASSERT_TRUE(gController.GetFrameControlSelection(shown));
    ASSERT_NE(shown.treePartSelection, nullptr);
    ASSERT_EQ(shown.treePartSelection->size(), 1u);

    kvshell::executeCommand(QStringLiteral("AddTmplateFromSelected"), gMainFormUnit, QString());
    // Taken before the second capture, so files[0] stays the name of the first one. The entries
    // are bare file names without the folder.
    const QStringList files = QDir(root).entryList(QStringList{"*.xml"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << root.toStdString();

    // A second capture of the same part gets the next free name.
    kvshell::executeCommand(QStringLiteral("AddTmplateFromSelected"), gMainFormUnit, QString());
    EXPECT_EQ(QDir(root).entryList(QStringList{"*.xml"}, QDir::Files).size(), 2);

    TmplateContainerView* panel = TmplateContainerView::m_pForm;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->container(), gController.tmplateContainer());
    TmplateContainerView::Item* row = nullptr;
    // Rows without a template are passed over. Chopping four characters drops ".xml", so
    // "walk.xml" is looked for as "walk"; comparing the whole text keeps the " (2)" row from
    // matching.
    for (int i = 0; i < panel->listWidget()->count(); ++i)
        if (panel->row(i)->getTmplate() && panel->row(i)->text() == files[0].chopped(4))
            row = panel->row(i);
    ASSERT_NE(row, nullptr);
    panel->listWidget()->setCurrentItem(row);
    bool showedParts = false;
    QTimer poll;
    poll.setInterval(10);
    // The edit dialog is modal and holds up the click below until it closes, so this timer has to
    // look at it and close it from inside the dialog's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<TmplateEditDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the key is sent, so that no further timeout acts on a closing dialog.
            // The centre widget is read while the dialog is still open.
            poll.stop();
            showedParts = qobject_cast<TmplatePartsView*>(dialog->centerWidget()) != nullptr;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    // Must run before the click; started after it, nothing would close the dialog.
    poll.start();
    panel->findChild<QPushButton*>(QStringLiteral("pushButtonEdit"))->click();
    EXPECT_TRUE(showedParts);

    // A separate container knows only what it loads from the folder, so the titles checked here
    // come from the files and not from the editor's memory.
    KvTmplateContainer restarted;
    restarted.setDir(root);
    restarted.loadAll();
    ASSERT_EQ(restarted.getTmplates().size(), 2);
    QStringList titles;
    for (const KvTmplate* t : restarted.getTmplates()) {
        EXPECT_TRUE(t->hasPart());
        titles << t->getTitle();
    }
    // Sorting makes the check independent of the load order. A title sorts before the same title
    // with " (2)" added, which is the order expected below.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{files[0].chopped(4), files[0].chopped(4) + " (2)"}));
    QDir(root).removeRecursively();
}

// The template dock as the main window paints it: a folder row, two template rows and the
// panel's four buttons with their pictures.
TEST(EditorAsMain, TheTemplateDockShowsAFolderTwoTemplatesAndItsFourButtons)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    const QString root = QString::fromStdString(KvPath::combine(KvGetUserBaseDirectory(), "plugins/templates"));
    QDir(root).removeRecursively();
    // Makes the root as well, which was just removed and has to exist before the templates are
    // written into it.
    ASSERT_TRUE(QDir().mkpath(root + "/poses"));
    for (const char* title : {"run", "walk"})
        ASSERT_TRUE(tmpltest::writeTemplate(root + "/" + title + ".xml", QString::fromLatin1(title)));
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::Templates);
    ASSERT_NE(dock, nullptr);
    auto* panel = qobject_cast<TmplateContainerView*>(dock->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, TmplateContainerView::m_pForm);
    // Icons in a grid of the default cell size, whatever earlier commands chose.
    KvTmplateContainerViewSettings& settings = KvOption::getInstance()->tmplateContainerViewSettings;
    // A copy, because the reference above is the live option that the next line overwrites.
    const KvTmplateContainerViewSettings previous = settings;
    settings = KvTmplateContainerViewSettings();
    panel->refreshViewMode();
    // The files were written past the container, so the panel has to be refreshed before its rows
    // are counted: one folder and two templates make three.
    panel->on_pushButtonRefresh_clicked();
    ASSERT_EQ(panel->listWidget()->count(), 3);
    EXPECT_EQ(panel->row(0)->getSub(), QStringLiteral("poses"));
    // The icons arrive from their loading jobs.
    KvImageStore* store = KvImageStore::getInstance();
    // Waits at most about five seconds, 500 turns of 10 ms. qWait keeps events running meanwhile,
    // and the loop ends as soon as the store is ready.
    for (int i = 0; i < 500 && !store->isReady(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(store->isReady());
    // At the golden's size, whatever the dock layout gives the panel today.
    const QSize least = panel->minimumSize();
    const QSize most = panel->maximumSize();
    panel->setFixedSize(342, 244);
    QApplication::processEvents();
    EXPECT_EQ(kvtest::compareGolden(panel->grab().toImage(), "program_templates.png"), "");
    panel->setMinimumSize(least);
    panel->setMaximumSize(most);
    settings = previous;
    panel->refreshViewMode();
    QDir(root).removeRecursively();
    // The folder is gone by now; emptying the editor's container and refreshing the panel keeps
    // this test's templates from staying behind in the running editor.
    gController.tmplateContainer()->clear();
    panel->on_pushButtonRefresh_clicked();
}
