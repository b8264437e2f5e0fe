/*
 * Checks how messages reach a KvMsgStore::Buffer through static calls, and how a KvMsg turns into
 * text. A push goes to the one buffer made current with setBuffer, and answers false when there is
 * none, so the tests watch both the return value and m_messages. The current buffer is state
 * shared by the whole process, which is why the fixture clears it after each test.
 */
#include "model/message/msgstore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Main = KvMsg::Main;
using Sub = KvMsg::Sub;

class MessageStore : public ::testing::Test {
protected:
    void TearDown() override { KvMsgStore::setBuffer(nullptr); }
};

TEST_F(MessageStore, PushWithoutACurrentBufferIsDropped)
{
    KvMsgStore::Buffer buffer;
    EXPECT_FALSE(KvMsgStore::push(Main::CantRead, Sub::CellMap, 0, "a.kvce"));
    EXPECT_TRUE(buffer.m_messages.isEmpty());
}

TEST_F(MessageStore, OneCurrentBufferAtATime)
{
    KvMsgStore::Buffer first;
    KvMsgStore::Buffer other;
    EXPECT_TRUE(KvMsgStore::setBuffer(&first));
    // Setting the buffer that is already current answers false, because nothing changes.
    EXPECT_FALSE(KvMsgStore::setBuffer(&first));
    // Only the current buffer can be unset. The push below proves that this refusal left first in
    // place.
    EXPECT_FALSE(KvMsgStore::unsetBuffer(&other));
    EXPECT_TRUE(KvMsgStore::push(Main::CantRead, Sub::Image, 0, "i.png"));
    EXPECT_EQ(first.m_messages.size(), 1);
    EXPECT_TRUE(other.m_messages.isEmpty());
    // Replaces first directly, with no unset in between.
    EXPECT_TRUE(KvMsgStore::setBuffer(&other));
    EXPECT_TRUE(KvMsgStore::unsetBuffer(&other));
    EXPECT_FALSE(KvMsgStore::push(Main::CantRead, Sub::Image, 0, "j.png"));
    EXPECT_EQ(first.m_messages.size(), 1);
}

TEST_F(MessageStore, DestroyingTheCurrentBufferLeavesNoneCurrent)
{
    auto buffer = std::make_unique<KvMsgStore::Buffer>();
    ASSERT_TRUE(KvMsgStore::setBuffer(buffer.get()));
    // The store has to forget the buffer as it is destroyed, or the next push would write through
    // a dangling pointer.
    buffer.reset();
    EXPECT_FALSE(KvMsgStore::push(Main::CantRead, Sub::AnimePack, 0, "gone.kvae"));
    // A buffer that is not current leaves the current one alone when it goes.
    KvMsgStore::Buffer current;
    KvMsgStore::setBuffer(&current);
    { KvMsgStore::Buffer passing; }
    EXPECT_TRUE(KvMsgStore::push(Main::CantRead, Sub::AnimePack, 0, "kept.kvae"));
}

TEST_F(MessageStore, MessagesComeBackInPushOrder)
{
    KvMsgStore::Buffer buffer;
    KvMsgStore::setBuffer(&buffer);
    KvMsgStore::push(Main::CantRead, Sub::AnimePack, 0, "A");
    KvMsgStore::push(KvMsg(Main::CantRead, Sub::CellMap, 0, "B"));
    KvMsgStore::push(Main::CantWrite, Sub::Image, 3, "C");
    KvMsgStore::setBuffer(nullptr);
    // The messages belong to the buffer and stay readable once it is no longer current.
    ASSERT_EQ(buffer.m_messages.size(), 3);
    EXPECT_EQ(buffer.m_messages[0].getDesc(), "A");
    EXPECT_EQ(buffer.m_messages[1].getSub(), Sub::CellMap);
    EXPECT_EQ(buffer.m_messages[2].getMain(), Main::CantWrite);
    EXPECT_EQ(buffer.m_messages[2].getOption(), 3);
}

TEST_F(MessageStore, ToStringNamesTheKindsOrTheirNumbers)
{
    EXPECT_EQ(KvMsg(Main::CantRead, Sub::CellMap, 0, "/p/a.kvce").toString(),
              "[KvMsg] Main=CantRead, Sub=CellMap, Option=0, Desc=/p/a.kvce");
    // Values without a name print as plain numbers, negative ones included.
    EXPECT_EQ(KvMsg(Main(7), Sub(-3), -12, "").toString(),
              "[KvMsg] Main=7, Sub=-3, Option=-12, Desc=");
    // Markers in the description are text, not places to fill.
    EXPECT_EQ(KvMsg(Main::None, Sub::Effect, 1, "%1 and %4").toString(),
              "[KvMsg] Main=None, Sub=Effect, Option=1, Desc=%1 and %4");
    EXPECT_EQ(KvMsg::getSubToStringMap(Sub::Animation), "Animation");
    EXPECT_EQ(KvMsg::toString(QStringLiteral("x")), "x");
}

} // namespace
