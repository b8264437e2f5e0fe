// After the installs every slot the editor answers is filled.

#include "model/message/messagedisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

TEST(EditorInstall, ThePlainBoxAnswersWhileTheApplicationBoxIsMissing)
{
    KvInitMessage();
    KvMessageBoxHook* previous = KvGetMessageBoxHook();
    KvSetMessageBoxHook(nullptr);
    // Shared with the timer's function: if no box opened, the timer could fire after this test has
    // returned.
    auto found = std::make_shared<bool>(false);
    // Queued beforehand because the message call blocks; the timer fires in the box's own event
    // loop, and closing the box lets the call return.
    QTimer::singleShot(0, [found] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *found = true;
                box->close();
            }
    });
    KvShowMessage_(KvMessageId::QueryOpenGLInitError, "2.0", "vendor");
    KvSetMessageBoxHook(previous);
    EXPECT_TRUE(*found);
}

} // namespace
