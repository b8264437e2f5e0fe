// The signal key dialog of the started editor reaches the application's create dialog and
// history window.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/signals/signalcreatedialog.h"
#include "app/signals/signalhistorywindow.h"
#include "edit/controllers/controller.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "views/valuedialogs/attreditdialog.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A copy of the shell project opened with its "run" animation and its part "body" picked, and
// the signal key dialog shown.
void openKeyDialog(AttrEditDialog** keyDialog)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-signaldialogs";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(gSignal, nullptr);
    KvPart* body = nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file))
            if (KvAnimation* run = pack->anime("run")) {
                gController.SetCurrentAnimation(run);
                body = pack->model()->findPart("body");
            }
    ASSERT_NE(body, nullptr);
    gController.SetCurrentPart(body, -1, false);

    *keyDialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::SIGN);
    ASSERT_NE(*keyDialog, nullptr);
    ASSERT_TRUE(kvshell::executeCommand(QStringLiteral("ShowSignalEditor"), gMainFormUnit, QString()));
    QCoreApplication::processEvents();
    ASSERT_TRUE((*keyDialog)->isVisible());
}

} // namespace

// The history opens beside the key dialog at the size it shows at, inside the screen even
// where the key dialog stands at the screen's right edge; first here, as the first showing
// lays the history out at its size.
TEST(EditorAsMainSignalDialogs, TheHistoryBesideAKeyDialogAtTheScreensEdgeOpensInsideTheScreen)
{
    AttrEditDialog* keyDialog = nullptr;
    openKeyDialog(&keyDialog);
    if (::testing::Test::HasFatalFailure())
        return;
    const QRect screen = keyDialog->screen()->availableGeometry();
    keyDialog->move(screen.right() - keyDialog->width() - 200, screen.top() + 100);
    QCoreApplication::processEvents();
    auto* history = keyDialog->findChild<SignalHistoryWindow*>();
    ASSERT_NE(history, nullptr);
    auto* open = keyDialog->findChild<QPushButton*>("ButtonOpenHist");
    if (open->isChecked())
        open->click();
    open->click();
    ASSERT_TRUE(history->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.contains(history->geometry()))
        << history->geometry().x() << "," << history->geometry().y() << " " << history->width() << "x"
        << history->height();
    open->click();
    keyDialog->Close();
}

TEST(EditorAsMainSignalDialogs, TheKeyDialogsAddAndHistoryButtonsOpenTheApplicationsDialogs)
{
    AttrEditDialog* keyDialog = nullptr;
    openKeyDialog(&keyDialog);
    if (::testing::Test::HasFatalFailure())
        return;

    // Add runs the create dialog modally; it is cancelled from inside its own loop.
    QString created;
    QTimer::singleShot(0, [&created] {
        if (auto* dialog = qobject_cast<SignalCreateDialog*>(QApplication::activeModalWidget())) {
            created = dialog->objectName();
            dialog->reject();
        }
    });
    keyDialog->findChild<QPushButton*>("ButtonAddSig")->click();
    EXPECT_EQ(created, "KvSignalCreate");

    auto* history = keyDialog->findChild<SignalHistoryWindow*>();
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->isVisible());
    keyDialog->findChild<QPushButton*>("ButtonOpenHist")->click();
    EXPECT_TRUE(history->isVisible());
    keyDialog->findChild<QPushButton*>("ButtonOpenHist")->click();
    EXPECT_FALSE(history->isVisible());
    keyDialog->Close();
}

