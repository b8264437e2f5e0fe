// A new project as a newcomer makes one, through the windows with real input: File > New
// Project, a new animation file, a part; then the project's signal settings edited and its
// first signal key added, both found again once the project is saved and reopened. The
// attribute panel of such a project shows its key rows.
#include "panelsteps.h"
#include "xsteps.h"

#include "app/preferences/projectoptionunit.h"
#include "app/shell/mainformunit.h"
#include "app/signals/signalcreatedialog.h"
#include "app/signals/signalsettingseditor.h"
#include "edit/controllers/controller.h"
#include "edit/signals/signal.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/signalattr.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/attributes/attributewidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/valuedialogs/attreditdialog.h"

#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace kvjourney;
using kvx::bringIntoView;
using kvx::PanelRow;
using kvx::panelRow;
using kvx::rowState;
using kvx::typePathIntoChooser;

namespace {

KvProject* project() { return gController.getProject(); }

KvAnimePack* onlyPack()
{
    KvProject* p = project();
    if (!p || p->animePacks().size() != 1)
        return nullptr;
    return dynamic_cast<KvAnimePack*>(p->animePacks().begin()->second);
}

// A new project made in a folder of its own, with a new animation file and one part in it.
void makeNewProjectWithOnePart(const std::string& dir)
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The updater's window opens over the editor at its first start of the day.
    waitFor([] { return kvx::windowTitled("Brixol Update"); }, 4000);
    ASSERT_TRUE(kvx::raiseEditor());
    const auto projectChosen = typePathIntoChooser(dir + "/game.kvpj");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewProject")));
    ASSERT_TRUE(waitFor([&] { return *projectChosen && project() != nullptr; }));
    ASSERT_EQ(project()->filePath, dir + "/game.kvpj");
    const auto packChosen = typePathIntoChooser(dir + "/hero.kvae");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewAnimationFile")));
    ASSERT_TRUE(waitFor([&] { return *packChosen && onlyPack() && project()->currentAnimation(); }));
    KvAnimePack* pack = onlyPack();
    KvPart* root = pack->model()->rootPart();
    const auto children = [root] {
        int count = 0;
        for (KvNode* n = root->firstChild(); n; n = n->nextSibling())
            ++count;
        return count;
    };
    const int before = children();
    // The time line's Add Part button.
    auto* addPart = FrameControlFloating->findChild<QAbstractButton*>(QStringLiteral("addNullButton"));
    ASSERT_TRUE(addPart);
    ASSERT_TRUE(waitFor([&] { return addPart->isVisible() && addPart->isEnabled(); }));
    ASSERT_TRUE(kvx::clickOn(addPart));
    ASSERT_TRUE(waitFor([&] { return children() == before + 1 && project()->currentPart(); }));
}

// Save All, Close Project and Open Project through the menus, the project's file typed into
// the chooser.
void saveCloseAndReopen(const std::string& dir)
{
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("SaveAll")));
    ASSERT_TRUE(waitFor([] { return project() && !project()->needsSave(); }));
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("CloseProject")));
    ASSERT_TRUE(waitFor([] { return project() == nullptr; }));
    const auto reopened = typePathIntoChooser(dir + "/game.kvpj");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("OpenProject")));
    ASSERT_TRUE(waitFor([&] { return *reopened && onlyPack(); }));
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The signal settings of a new project take a command, and its first part's first signal key
// is added through the key dialog's Add, whose window once crashed the editor there; both are
// found after the project is saved, closed and reopened.
TEST(EditorAsMainNewProject, ItsSignalSettingsAndFirstSignalKeyAreMadeThroughTheWindowsAndKeptOverAReopen)
{
    kvtest::XPointerScope pointer;
    kvx::questions().clear();
    kvx::BoxAnswers boxes({{"cannot be canceled by Undo", QStringLiteral("Yes")}});
    const std::string dir = QDir::homePath().toStdString() + "/kvprogram-newproject-signal";
    makeNewProjectWithOnePart(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_NE(gSignal, nullptr) << "a new project reads no signal settings";

    // File > Project Settings, the signal settings' Edit, "+" under Commands, OK in both.
    auto settingsDone = std::make_shared<bool>(false);
    auto editorDone = std::make_shared<std::shared_ptr<bool>>();
    const auto settings = kvx::onQuestion<ProjectOptionUnit>([&, settingsDone, editorDone](ProjectOptionUnit& unit) {
        *editorDone = kvx::onQuestion<SignalSettingsEditor>([](SignalSettingsEditor& editor) {
            kvx::clickOn(editor.findChild<QPushButton*>(QStringLiteral("ButtonAddCommand")));
            auto* list = editor.findChild<QListWidget*>(QStringLiteral("ListBoxCommands"));
            waitFor([&] { return list && list->count() == 1; }, 5000);
            QTest::qWait(kvx::kReadMs);
            kvx::clickOn(editor.findChild<QPushButton*>(QStringLiteral("ButtonOK")));
        });
        auto* edit = unit.findChild<QPushButton*>(QStringLiteral("SignalEditButton"));
        waitFor([&] { return edit && edit->isVisible(); }, 5000);
        kvx::wheelIntoView(edit);
        kvx::clickOn(edit);
        waitFor([&] { return **editorDone; }, 30000);
        kvx::clickOn(unit.findChild<QPushButton*>(QStringLiteral("button_ok")));
        *settingsDone = true;
    });
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("ProjectOptions")));
    ASSERT_TRUE(waitFor([&] { return *settings && *settingsDone; }, 60000));
    ASSERT_TRUE(*editorDone && **editorDone);
    ASSERT_NE(gSignal, nullptr);
    ASSERT_EQ(gSignal->commands.size(), 1u) << "the command added in the settings was lost";
    const std::string signalFile = gSignal->filePath;

    // The part's signal key through the panel's Signal row, Add and its window's OK.
    PanelRow row;
    ASSERT_TRUE(waitFor([&] { row = panelRow(KvAttributeKind::SIGN); return row.view != nullptr; }));
    ASSERT_TRUE(bringIntoView(KvAttributeKind::SIGN)) << "the key pane shows no Signal row: "
                                                       << rowState(KvAttributeKind::SIGN);
    row = panelRow(KvAttributeKind::SIGN);
    ASSERT_TRUE(kvx::clickOn(row.view->viewport(), row.value));
    AttrEditDialog* keyDialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        keyDialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::SIGN);
        return keyDialog && keyDialog->isVisible();
    }));
    const auto created = kvx::onQuestion<SignalCreateDialog>([](SignalCreateDialog& dialog) {
        kvx::clickOn(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK")));
    });
    ASSERT_TRUE(kvx::clickOn(keyDialog->findChild<QPushButton*>(QStringLiteral("ButtonAddSig"))));
    ASSERT_TRUE(waitFor([&] { return *created; }, 30000));
    auto* sigList = keyDialog->findChild<QTreeWidget*>(QStringLiteral("ListBoxSig"));
    ASSERT_TRUE(waitFor([&] { return sigList->topLevelItemCount() == 1; }));
    const std::string partName = project()->currentPart()->name();
    // Closed with Escape from its list, as a user closes it.
    kvx::clickOn(sigList->viewport(), QPoint(sigList->viewport()->width() / 2, sigList->viewport()->height() - 4));
    kvtest::xKeySym(0xff1b);
    EXPECT_TRUE(waitFor([&] { return !keyDialog->isVisible(); }, 5000));

    // Saved, closed and reopened through the menus.
    saveCloseAndReopen(dir);
    if (::testing::Test::HasFatalFailure())
        return;

    ASSERT_NE(gSignal, nullptr);
    EXPECT_EQ(gSignal->commands.size(), 1u);
    EXPECT_EQ(gSignal->filePath, signalFile);
    EXPECT_NE(fileText(signalFile).find("<commands>"), std::string::npos);
    KvPart* part = onlyPack()->model()->findPart(partName);
    ASSERT_TRUE(part);
    size_t signalKeys = 0;
    for (const auto& [name, animation] : onlyPack()->animes())
        if (KvPartAnime* anime = animation->anime(part))
            if (anime->hasKeyframe(KvAttributeKind::SIGN))
                signalKeys += anime->keyframes(KvAttributeKind::SIGN)->size();
    EXPECT_EQ(signalKeys, 1u);
    EXPECT_EQ(kvx::questionsShort(), "");
}

// With one part in a new project, and again once it is reopened, the panel's key pane is as
// high as its rows need: the position row is drawn without the splitter being dragged.
TEST(EditorAsMainNewProject, TheAttributePanelShowsItsKeyRowsWithOnePart)
{
    kvtest::XPointerScope pointer;
    kvx::BoxAnswers boxes({{"cannot be canceled by Undo", QStringLiteral("Yes")}});
    const std::string dir = QDir::homePath().toStdString() + "/kvprogram-newproject-keypane";
    makeNewProjectWithOnePart(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(bringIntoView(KvAttributeKind::POSX)) << rowState(KvAttributeKind::POSX);
    saveCloseAndReopen(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    KvPart* part = nullptr;
    for (KvNode* n = onlyPack()->model()->rootPart()->firstChild(); n; n = n->nextSibling())
        part = static_cast<KvPart*>(n);
    ASSERT_TRUE(part);
    gController.SetCurrentAnimation(onlyPack()->animes().begin()->second);
    gController.SetCurrentPart(part, -1, true);
    EXPECT_TRUE(bringIntoView(KvAttributeKind::POSX)) << rowState(KvAttributeKind::POSX);
}
