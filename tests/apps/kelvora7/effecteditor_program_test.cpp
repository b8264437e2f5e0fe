// The effect editor in the running editor: "OpenEffectFile" opens it on the project's
// current effect, its commands reach the open window, and the key of the global "Undo"
// undoes the window's own step.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "gui/commands/command.h"
#include "gui/widgets/compositeslider.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/project/project.h"
#include "views/effecteditor/effecteditordialog.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

} // namespace

TEST(EditorAsMainEffectEditor, OpenEffectFileOpensTheWindowOnTheCurrentEffectAndItsCommandsReachIt)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-effect";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    auto* effect = new KvEffectFile;
    effect->filePath = dir + "/fx.kvee";
    ASSERT_TRUE(project->addResource(effect));
    project->setCurrentEffect(effect);
    effect->setDirty_(false);

    bool ran = false;
    QTimer::singleShot(0, gMainFormUnit, [&] {
        EffectEditorDialog* editor = EffectEditorDialog::getCurrent();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        ran = true;
        EXPECT_EQ(editor->effectFile(), effect);
        EXPECT_EQ(editor->parentWidget(), gMainFormUnit);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("fx.kvee - Effect Editor"));
        // A step of the window, undone by the key of the global "Undo".
        QSlider* slider = editor->findChild<KvCompositeSlider*>("layoutScaleX")->slider();
        slider->setSliderDown(true);
        slider->setSliderPosition(140);
        slider->setSliderDown(false);
        EXPECT_EQ(effect->model().layoutScaleX, 140);
        editor->tree()->setFocus();
        QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        undo.setTimestamp(1);
        QApplication::sendEvent(editor->tree(), &undo);
        EXPECT_EQ(effect->model().layoutScaleX, 100);
        run("EffectEditorRedo");
        EXPECT_EQ(effect->model().layoutScaleX, 140);
        run("EffectEditorUndo");
        EXPECT_EQ(effect->model().layoutScaleX, 100);
        // A node command of the window.
        editor->setSelectItem("root");
        // The tree's menu enables the node commands; the dispatcher runs them either way.
        KvCommand::dispatch(gMainFormUnit, QStringLiteral("EffectEditorAddEmiter"), QString());
        EXPECT_EQ(editor->tree()->currentItem()->text(0), QStringLiteral("Emitter_2[Emitter]"));
        run("EffectEditorUndo");
        // A project switch empties the copy buffers through the view port.
        editor->setSelectItem("Emitter_1[Emitter]");
        KvCommand::dispatch(gMainFormUnit, QStringLiteral("EffectEditorCopy"), QString());
        EXPECT_NE(editor->copyBuffer(), nullptr);
        KvGetEditorViewPort().effectEditorClearCopy();
        EXPECT_EQ(editor->copyBuffer(), nullptr);
        editor->close();
    });
    run("OpenEffectFile");
    EXPECT_TRUE(ran);
    EXPECT_EQ(EffectEditorDialog::getCurrent(), nullptr);
    EXPECT_FALSE(effect->isDirty());
}
