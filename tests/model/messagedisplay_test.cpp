/*
 * Checks how a message becomes a question to the user and how the answer comes back. A recording
 * box is installed as the hook, KvShowMessage_ and its relatives call its Open, and the tests
 * compare the recorded arguments and the returned answer. With the hook removed, the same calls go
 * to the fallback function, or give Cancel when there is none. Hook and fallback are state of the
 * process, so the fixture sets the hook and clears both.
 */
#include "model/message/messagedisplay.h"

#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the application's box: records what it is asked and answers as told.
class RecordingBox : public KvMessageBoxHook {
public:
    // Keeps the arguments of the latest call only, so a test that shows several messages has to
    // check between them. The labels, handler and owner are reduced to whether one of them was
    // given.
    int Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
             unsigned int buttons, KvMsgDlgBtn defaultButton,
             const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
             QWidget* owner) override
    {
        ++calls;
        this->type = type;
        this->caption = caption;
        this->text = text;
        this->buttons = buttons;
        this->defaultButton = defaultButton;
        hadExtras = labels || handler || owner;
        return answer;
    }

    int answer = KvQueryResult_Ok;
    int calls = 0;
    KvMsgDlgType type = KvMsgDlgType_Plain;
    // This and the other odd starting values, such as 99 and true, differ from what the tests
    // expect, so a check cannot pass when Open was not called.
    std::string caption = "unset";
    std::string text;
    unsigned buttons = 0;
    int defaultButton = 99;
    bool hadExtras = true;
};

// The process holds a plain pointer to the box, which is a member of this fixture. TearDown has to
// clear it before the fixture is destroyed. A new fixture is made for each test, so calls starts
// at 0.
class MessageDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        KvSetMessageBoxHook(&box);
    }
    void TearDown() override
    {
        KvSetMessageBoxHook(nullptr);
        KvSetFallbackMessageBox(nullptr);
    }
    RecordingBox box;
};

TEST_F(MessageDisplay, NumberedMessageUsesTheKindButtonsAndDefaultOfItsEntry)
{
    box.answer = KvQueryResult_No;
    EXPECT_EQ(KvShowMessage_(KvMessageId::QueryDeleteLabel), KvQueryResult_No);
    EXPECT_EQ(box.type, KvMsgDlgType_Warning);
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.text, "The Label will be permanently deleted. OK?");
    EXPECT_EQ(box.buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    // The default comes from the entry of id 10021, which names No. The next message, id 10017,
    // names Yes, so a fixed default would fail one of the two.
    EXPECT_EQ(box.defaultButton, KvMsgDlgBtn_No);
    EXPECT_FALSE(box.hadExtras);

    KvShowMessage_(KvMessageId::QueryOpenGLInitError, "1.1 Mesa", "ACME");
    EXPECT_EQ(box.defaultButton, KvMsgDlgBtn_Yes);
    EXPECT_NE(box.text.find("Current OpenGL version:1.1 Mesa\n"), std::string::npos);
    EXPECT_NE(box.text.find("GPU vendor(ACME)"), std::string::npos);
}

TEST_F(MessageDisplay, MessageByNameIsFormattedWithItsArguments)
{
    EXPECT_EQ(KvShowMessageDirect_("Message_ErrorFileNotFound", KvMsgDlgType_Error,
                                   KvMsgDlgBtn_Ok, KvMsgDlgBtn(0), "/x/y.kvae"),
              KvQueryResult_Ok);
    EXPECT_EQ(box.text, "File could not be found.\n \n /x/y.kvae");
    EXPECT_EQ(box.type, KvMsgDlgType_Error);
    EXPECT_EQ(box.defaultButton, 0);

    // An unknown name does not stop the program, unlike an unknown id: the box shows the marker
    // with the name. The default button is passed through as given, even -1.
    KvShowMessageDirect_("Message_NoSuchMessage", KvMsgDlgType_Information, KvMsgDlgBtn_Ok,
                         KvMsgDlgBtn(-1));
    EXPECT_EQ(box.text, "MsgId:NoSuchMessage");
    EXPECT_EQ(box.defaultButton, -1);
}

TEST_F(MessageDisplay, ApplyToAllWidensAYesOfTheBox)
{
    struct Case {
        KvQueryResult answer;
        KvQueryResult reply;
        KvQueryResult expected;
    };
    // A reply of Yes turns Yes into YesToAll and No into NoToAll. In the other rows the reply
    // itself comes back: Cancel answered with Yes gives Yes, and Yes answered with Cancel gives
    // Cancel.
    const Case cases[] = {
        {KvQueryResult_Yes, KvQueryResult_Yes, KvQueryResult_YesToAll},
        {KvQueryResult_No, KvQueryResult_Yes, KvQueryResult_NoToAll},
        {KvQueryResult_Cancel, KvQueryResult_Yes, KvQueryResult_Yes},
        {KvQueryResult_No, KvQueryResult_No, KvQueryResult_No},
        {KvQueryResult_Yes, KvQueryResult_Cancel, KvQueryResult_Cancel},
    };
    for (const Case& c : cases) {
        box.answer = c.reply;
        EXPECT_EQ(KvAskApplyToAll(c.answer), c.expected) << c.answer << " " << c.reply;
    }
    EXPECT_EQ(box.type, KvMsgDlgType_Question);
    EXPECT_EQ(box.text, KvGetRawMessage(KvMessageId::QuerySelectTheSameSubsequently));
    EXPECT_EQ(box.buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    // The catalogue entry for this question has 0 as its default, so the Yes seen here is not
    // taken from the entry.
    EXPECT_EQ(box.defaultButton, KvMsgDlgBtn_Yes);
}

TEST_F(MessageDisplay, WithoutTheApplicationBoxThePlainBoxAnswers)
{
    KvSetMessageBoxHook(nullptr);
    // Nothing that could show a box: closed without an answer.
    EXPECT_EQ(KvShowMessage_(KvMessageId::QueryDeleteLabel), KvQueryResult_Cancel);

    KvMsgDlgType seenType = KvMsgDlgType_Plain;
    std::string seenText;
    unsigned seenButtons = 0;
    // Receives type, text and buttons, but no caption and no default button. It captures locals of
    // this test by reference, so it must not be called after the test body; TearDown removes it.
    KvSetFallbackMessageBox([&](KvMsgDlgType type, const std::string& text, unsigned buttons) {
        seenType = type;
        seenText = text;
        seenButtons = buttons;
        return KvQueryResult_Yes;
    });
    EXPECT_EQ(KvShowMessage_(KvMessageId::QueryOverwriteFile, "z.kvse"), KvQueryResult_Yes);
    EXPECT_EQ(seenType, KvMsgDlgType_Warning);
    EXPECT_EQ(seenText, "z.kvse already exists.\n Overwrite?");
    EXPECT_EQ(seenButtons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    EXPECT_EQ(KvAskApplyToAll(KvQueryResult_No), KvQueryResult_NoToAll);
    // The recording box was never asked, which shows that removing the hook took effect for the
    // three calls above.
    EXPECT_EQ(box.calls, 0);
}

TEST_F(MessageDisplay, EveryButtonHasItsAnswer)
{
    const std::pair<KvMsgDlgBtn, KvQueryResult> pairs[] = {
        {KvMsgDlgBtn_Yes, KvQueryResult_Yes},           {KvMsgDlgBtn_No, KvQueryResult_No},
        {KvMsgDlgBtn_Ok, KvQueryResult_Ok},             {KvMsgDlgBtn_Cancel, KvQueryResult_Cancel},
        {KvMsgDlgBtn_Abort, KvQueryResult_Abort},       {KvMsgDlgBtn_Retry, KvQueryResult_Retry},
        {KvMsgDlgBtn_Ignore, KvQueryResult_Ignore},     {KvMsgDlgBtn_All, KvQueryResult_All},
        {KvMsgDlgBtn_YesToAll, KvQueryResult_YesToAll}, {KvMsgDlgBtn_NoToAll, KvQueryResult_NoToAll},
        {KvMsgDlgBtn_Help, KvQueryResult_Help},         {KvMsgDlgBtn_Close, KvQueryResult_Close},
        {KvMsgDlgBtn_Custom1, KvQueryResult_Custom1},   {KvMsgDlgBtn_Custom4, KvQueryResult_Custom4},
    };
    for (const auto& [button, result] : pairs)
        EXPECT_EQ(KvQueryResultOfButton(button), result) << button;
    // Two flags together are no single button, so the result is Cancel, the same answer as for a
    // message that could not be shown.
    EXPECT_EQ(KvQueryResultOfButton(KvMsgDlgBtn(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No)),
              KvQueryResult_Cancel);
}

TEST(MessageDisplayDeath, AnUnknownIdStopsWithItsAssertion)
{
    // Id 4 belongs to no message, and showing it stops at the same condition as formatting it
    // does.
    EXPECT_DEATH(KvShowMessage_(KvMessageId(4)), "it != sMessageIdToStringTable.end\\(\\)");
}

} // namespace
