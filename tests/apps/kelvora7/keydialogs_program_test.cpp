// The key value dialogs, the interpolation popup and the draw-priority window as the started
// editor holds them and opens them from their commands, on a fixture project.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/timeline/attrvalueeditor.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/editattrpriodialog.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fixture project opened by the command, "run" and its part "body" current.
KvPart* openFixturePart()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-keydialogs";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file))
            if (KvAnimation* run = pack->anime("run"))
                if (KvPart* body = pack->model()->findPart("body")) {
                    gController.SetCurrentAnimation(run);
                    gController.SetCurrentPart(body, -1, false);
                    return body;
                }
    return nullptr;
}

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

} // namespace

TEST(EditorAsMainKeyDialogs, TheMainWindowHoldsOneDialogPerBuiltKindInItsOrder)
{
    using K = KvAttributeKind;
    const std::vector<K> expected = {K::PCOL, K::VCOL, K::SHDR, K::VERT, K::USER,
                                     K::SIGN, K::IPRM, K::EFCT, K::ADIO, K::TCHG};
    for (size_t slot = 0; slot < expected.size(); ++slot) {
        AttrEditDialog* dialog = gAttrEditDialogController.getDialog(static_cast<int>(slot));
        ASSERT_NE(dialog, nullptr) << slot;
        EXPECT_EQ(dialog->getKind(), expected[slot]) << slot;
        EXPECT_EQ(dialog->parentWidget(), gMainFormUnit);
    }
}

TEST(EditorAsMainKeyDialogs, TheCommandsOpenTheirDialogsAtTheCursor)
{
    KvPart* body = openFixturePart();
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->locked);
    const QPoint cursor = QGuiApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(cursor);
    for (auto [command, kind] : {std::pair{"OpenColorBlendEditor", KvAttributeKind::VCOL},
                                 std::pair{"OpenPartsColorEditor", KvAttributeKind::PCOL},
                                 std::pair{"OpenVertexDeformationEditor", KvAttributeKind::VERT},
                                 std::pair{"ShowSignalEditor", KvAttributeKind::SIGN}}) {
        AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(kind);
        ASSERT_NE(dialog, nullptr) << command;
        dialog->Close();
        EXPECT_TRUE(run(command)) << command;
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible()) << command;
        EXPECT_EQ(dialog->geometry().topLeft(), cursor) << command;
        dialog->Close();
    }

    // The shader key has no command of its own: the time line opens its value dialog.
    AttrEditDialog* shader = gAttrEditDialogController.findDialogFirst(KvAttributeKind::SHDR);
    ASSERT_NE(shader, nullptr);
    shader->Close();
    EXPECT_TRUE(KvGetAttrValueEditor().openValueEditor(KvAttributeKind::SHDR));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shader->isVisible());
    EXPECT_TRUE(shader->isEnabled());
    EXPECT_EQ(shader->geometry().topLeft(), cursor);
    auto* shaders = shader->findChild<QComboBox*>("ShaderIdPopupBox");
    ASSERT_NE(shaders, nullptr);
    ASSERT_GE(shaders->count(), 1);
    EXPECT_EQ(shaders->itemText(0), QString());
    shader->Close();

    // The draw-priority window opens on the command and closes on the next.
    EXPECT_TRUE(run("EditAttrPrio"));
    ASSERT_TRUE(EditAttrPrioDialog::existsInstance());
    EditAttrPrioDialog* prio = EditAttrPrioDialog::getInstance();
    EXPECT_TRUE(prio->isVisible());
    EXPECT_EQ(prio->target(), EditAttrPrioDialog::AnimationRenum);
    EXPECT_TRUE(run("EditAttrPrio"));
    EXPECT_FALSE(prio->isVisible());
}
