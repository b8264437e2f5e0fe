// The shared context made on a thread of its own: what the window's views find when they show.
#include "app/shell/startup/sharedglcontext.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>

namespace {

// A context made as a view makes its own: sharing with the global one.
std::unique_ptr<QOpenGLContext> viewContext()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setShareContext(QOpenGLContext::globalShareContext());
    context->create();
    return context;
}

TEST(SharedGLContext, MadeOnItsThreadItIsTheOneEveryViewSharesWithAndGoesAtTheEnd)
{
    QOpenGLContext* before = QOpenGLContext::globalShareContext();
    {
        KvSharedGLContext shared;
        shared.start();
        QOpenGLContext* made = shared.wait();
        ASSERT_TRUE(made->isValid());
        EXPECT_EQ(QOpenGLContext::globalShareContext(), made);
        // Deleted where the views' contexts are, after the thread that made it has gone.
        EXPECT_EQ(made->thread(), QThread::currentThread());
        EXPECT_EQ(made->shareGroup()->thread(), QThread::currentThread());

        // An object made in one view's context is there in another's: both share the one made.
        QOffscreenSurface surface;
        surface.create();
        const auto first = viewContext();
        const auto second = viewContext();
        ASSERT_TRUE(first->isValid() && second->isValid());
        EXPECT_TRUE(QOpenGLContext::areSharing(first.get(), made));
        ASSERT_TRUE(first->makeCurrent(&surface));
        GLuint texture = 0;
        first->functions()->glGenTextures(1, &texture);
        first->functions()->glBindTexture(GL_TEXTURE_2D, texture);
        first->doneCurrent();
        ASSERT_TRUE(second->makeCurrent(&surface));
        EXPECT_TRUE(second->functions()->glIsTexture(texture));
        second->functions()->glDeleteTextures(1, &texture);
        second->doneCurrent();

        shared.end();
        EXPECT_EQ(QOpenGLContext::globalShareContext(), before);
        EXPECT_EQ(shared.wait(), nullptr);
    }
    EXPECT_EQ(QOpenGLContext::globalShareContext(), before);
}

// A start that ends before its window shows: nothing was made, nothing waits, Qt's record is
// what it was.
TEST(SharedGLContext, AStartThatEndsEarlyLeavesQtsRecordAsItWas)
{
    QOpenGLContext* before = QOpenGLContext::globalShareContext();
    {
        KvSharedGLContext shared;
        EXPECT_NE(QOpenGLContext::globalShareContext(), before);
        EXPECT_FALSE(QOpenGLContext::globalShareContext()->isValid());
    }
    EXPECT_EQ(QOpenGLContext::globalShareContext(), before);
    {
        KvSharedGLContext shared;
        shared.start();
    }
    EXPECT_EQ(QOpenGLContext::globalShareContext(), before);
}

} // namespace
