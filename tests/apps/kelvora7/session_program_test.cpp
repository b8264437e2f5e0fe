// A short session in the windowed editor: its start, an edit, undo and redo by their keys,
// and the quit that ends the program. Small, so that ./kv tsan runs it under the thread
// checker with every thread the editor starts (the ticker, the image loaders, the usage
// record's client).
#include "journey.h"
#include "programfixture.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "model/anim/animation.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string freshProject()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-session";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    return dir + "/game.kvpj";
}

// Types the name into the box the edit asks with and presses Enter, as a user would.
void answerNameBoxWith(const QString& name)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* edit = box ? box->findChild<QLineEdit*>() : nullptr;
        if (!edit || !edit->isVisible())
            return;
        timer->deleteLater();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    timer->start();
}

void pressOnTheWindow(Qt::Key key)
{
    gMainFormUnit->activateWindow();
    QTest::keyClick(gMainFormUnit->windowHandle(), key, Qt::ControlModifier);
    QApplication::processEvents();
}

} // namespace

TEST(EditorSession, AnEditItsUndoAndItsRedoByTheirKeys)
{
    KvAnimation* animation = kvprogram::openRunAnimation(freshProject());
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(kvjourney::waitFor([] { return QApplication::activeWindow() == gMainFormUnit; }));
    const size_t labels = animation->labels.size();

    answerNameBoxWith(QStringLiteral("mark"));
    kvshell::executeCommand(QStringLiteral("AddLabel"), gMainFormUnit, QString());
    ASSERT_EQ(animation->labels.size(), labels + 1);
    EXPECT_EQ(animation->labels.back()->name, "mark");
    EXPECT_TRUE(kvjourney::waitFor([] { return gMainFormUnit->windowTitle().startsWith(QStringLiteral("* ")); }))
        << gMainFormUnit->windowTitle().toStdString();

    pressOnTheWindow(Qt::Key_Z);
    EXPECT_TRUE(kvjourney::waitFor([&] { return animation->labels.size() == labels; }));
    pressOnTheWindow(Qt::Key_Y);
    EXPECT_TRUE(kvjourney::waitFor([&] { return animation->labels.size() == labels + 1; }));
    // A person's pace: the views redraw and the timers fire before the quit.
    QTest::qWait(1500);
}
