// The instance list in the editor's own dock: with an animation of a second pack current, the
// OpenGL paint draws the pictures of the fixture pack's animations and the rows show them.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"
#include "views/panels/instancelistwidget.h"
#include "views/attributes/attributewidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "edit/undo/undobuffermanager.h"
#include "model/part/part.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"

#include "listdrag.h"

#include "goldenimage.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(EditorAsMain, TheInstanceListDockShowsThePicturesOfTheAnimationsItMayUse)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    instancelistWidget* panel = instancelistWidget::m_pForm;
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock2_2"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), panel);

    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-instancelist";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    auto* other = new KvAnimePack;
    other->filePath = dir + "/other.kvae";
    other->setName("other");
    ASSERT_TRUE(project->addResource(other));
    KvAnimation* idle = other->createAnimeNonUndo("idle", true, false);
    gController.SetCurrentAnimation(idle);

    // The pictures come from the OpenGL paint; the rows follow on the panel's next poll.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return panel->listBox()->count() == 2 && panel->entry(0) &&
                   !panel->entry(0)->thumbnail().isNull();
        },
        10000));
    ASSERT_EQ(panel->listBox()->count(), 2);
    EXPECT_EQ(panel->entry(0)->label(), "hero:run");
    EXPECT_EQ(panel->entry(1)->label(), "hero:walk");
    for (int row = 0; row < 2; ++row) {
        const QImage& picture = panel->entry(row)->thumbnail();
        EXPECT_EQ(picture.height(), 256) << row;
        EXPECT_EQ(picture.width(), 256) << row << ": the square canvas keeps its shape";
    }
    EXPECT_TRUE(panel->listBox()->isEnabled());

    // The first row after the paint, in a list of a fixed width: the first frame of "run"
    // centred, its label at the bottom right.
    QListWidget* box = panel->listBox();
    const QSize minimum = box->minimumSize(), maximum = box->maximumSize();
    box->setFixedWidth(216);
    box->clearSelection();
    box->setCurrentItem(nullptr);
    QApplication::processEvents();
    const QRect row = box->visualItemRect(panel->entry(0));
    const QImage shot = box->viewport()->grab(row).toImage();
    box->setMinimumSize(minimum);
    box->setMaximumSize(maximum);
    EXPECT_EQ(kvtest::compareGolden(shot, "program_instancelist_run.png"), "");

    EXPECT_EQ(gController.getProject()->currentAnimation(), idle)
        << "the pictures leave the user's animation current";

    // The "run" row dragged onto the time line's root row: an instance part of idle that
    // plays run, shown in the attribute panel and played at once.
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    QApplication::processEvents();
    TFrameControlFloatingWidget* timeLine = FrameControlFloating;
    ASSERT_NE(timeLine, nullptr);
    ASSERT_EQ(timeLine->animation(), idle);
    TKVItem* root = timeLine->rootItem();
    ASSERT_NE(root, nullptr);
    KvPart* rootPart = root->Part;
    KvAnimation* run = panel->entry(0)->animation();
    const QPoint onRoot(timeLine->treeWidget()->width() / 2, root->treeRect.top() + 10);
    EXPECT_TRUE(kvtest::dragListEntry(box, 0, timeLine->treeWidget(), onRoot));
    KvPart* made = static_cast<KvPart*>(rootPart->firstChild());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, KvPartType::instance);
    EXPECT_EQ(made->name(), "hero_run") << "a dropped animation names its part pack_animation while that is free";
    EXPECT_EQ(made->getRefAnime_(), run);
    ASSERT_NE(AttributeFloating, nullptr);
    EXPECT_EQ(AttributeFloating->GetCurrentPart(), made);
    KvAnimeState* played = KvAnimeController::instance()->animeState();
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played->partState(made), nullptr) << "the player was rebuilt with the part";
    KvUndoBuffer* undo = KvUndoBufferManager::getBuffer(other);
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(rootPart->firstChild(), nullptr) << "one undo step";

    gController.SetCurrentProject(nullptr, false);
    QApplication::processEvents();
    EXPECT_EQ(panel->listBox()->count(), 0);
}
