/*
 * Checks how a set of message buttons is broken down into Qt's standard buttons, and what the
 * fallback box shows and returns. Showing a message blocks until the box is closed, so a test
 * first calls pressWhenOpen, whose timer then finds the box, inspects it and answers it from
 * inside the box's event loop. The message hook is shared state, so the fixture installs the
 * fallback both before and after each test.
 */
#include "gui/widgets/fallbackmessagebox.h"

#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using SB = QMessageBox::StandardButton;

// Each pop removes the button it returns from the set, here a local copy. An emptied set goes on
// giving Close, so Ok alone yields Ok, Close, Close.
std::vector<SB> popThree(unsigned set)
{
    std::vector<SB> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(KvPopStandardButton(set));
    return taken;
}

TEST(FallbackMessageBox, TakesTheLowestThreeButtons)
{
    EXPECT_EQ(popThree(KvMsgDlgBtn_Ok), (std::vector<SB>{SB::Ok, SB::Close, SB::Close}));
    EXPECT_EQ(popThree(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel),
              (std::vector<SB>{SB::Yes, SB::No, SB::Cancel}));
    // Two buttons change their face: All becomes SaveAll and Custom3 becomes Close, the same value
    // that an empty set gives.
    EXPECT_EQ(popThree(KvMsgDlgBtn_All | KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_Custom3),
              (std::vector<SB>{SB::SaveAll, SB::YesToAll, SB::Close}));
    unsigned four = KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help;
    EXPECT_EQ(KvPopStandardButton(four), SB::Yes);
    EXPECT_EQ(KvPopStandardButton(four), SB::No);
    EXPECT_EQ(KvPopStandardButton(four), SB::Ok);
    // The fourth button stays in the set after three pops.
    EXPECT_EQ(four, unsigned(KvMsgDlgBtn_Help));
    unsigned foreign = 0x10000;
    EXPECT_EQ(KvPopStandardButton(foreign), SB::NoButton);
    // A bit without a matching button is still cleared, so repeated pops cannot get stuck on it.
    EXPECT_EQ(foreign, 0u);
}

// Gives the first visible message box, or null when none is open; hidden ones are passed over.
QMessageBox* openPlainBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class FallbackBoxShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare the box's text, so the message texts must be loaded first.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        // Cleared first, so a hook left by an earlier test cannot be what answers.
        KvSetMessageBoxHook(nullptr);
        KvInstallFallbackMessageBox();
    }
    // Back to what the editor's install fills.
    void TearDown() override { KvInstallFallbackMessageBox(); }

    // Presses the button of the open box; null closes it without one.
    void pressWhenOpen(SB button, std::function<void(QMessageBox*)> look = {})
    {
        // The button and the look function are captured by value, because this method has returned
        // long before the timer fires.
        QTimer::singleShot(0, [this, button, look] {
            QMessageBox* box = openPlainBox();
            found = box != nullptr;
            if (!box)
                return;
            // Looks before pressing, since the press ends the box and lets the blocked call
            // return.
            if (look)
                look(box);
            if (button == SB::NoButton)
                box->close();
            else
                QTest::mouseClick(static_cast<QWidget*>(box->button(button)), Qt::LeftButton);
        });
    }
    // Set anew by each timer run, so it tells about the latest message.
    bool found = false;
};

TEST_F(FallbackBoxShown, AnswersWithThePressedButton)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, title;
    QMessageBox::StandardButtons shown;
    // Capturing the locals by reference works because the message call below blocks while this
    // runs.
    pressWhenOpen(SB::No, [&](QMessageBox* box) {
        icon = box->icon();
        text = box->text();
        title = box->windowTitle();
        shown = box->standardButtons();
    });
    EXPECT_EQ(KvShowMessage_(KvMessageId::QueryOverwriteFile, "p.kvpj"), KvQueryResult_No);
    EXPECT_TRUE(found);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text, "p.kvpj already exists.\n Overwrite?");
    EXPECT_TRUE(title.isEmpty());
    // Yes and No were asked for; Close fills the third place.
    EXPECT_EQ(shown, SB::Yes | SB::No | SB::Close);
}

TEST_F(FallbackBoxShown, AFillingCloseStandsForClosingTheBox)
{
    struct Case {
        unsigned buttons;
        SB press;
        KvQueryResult expected;
    };
    // What Close means depends on the set. With Ok alone it is a filler and answers Cancel, as
    // does closing the window. With Custom1 it stands for that button and answers Custom1, and
    // when Close itself was asked for it answers Close.
    const Case cases[] = {
        {KvMsgDlgBtn_Ok, SB::Ok, KvQueryResult_Ok},
        {KvMsgDlgBtn_Ok, SB::Close, KvQueryResult_Cancel},
        {KvMsgDlgBtn_Ok, SB::NoButton, KvQueryResult_Cancel},
        {KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, SB::Close, KvQueryResult_Custom1},
        {KvMsgDlgBtn_Close | KvMsgDlgBtn_Custom1, SB::Close, KvQueryResult_Close},
        {KvMsgDlgBtn_All, SB::SaveAll, KvQueryResult_All},
    };
    for (const Case& c : cases) {
        pressWhenOpen(c.press);
        EXPECT_EQ(KvShowMessageDirect_("Message_ErrorUnknown", KvMsgDlgType_Error, c.buttons,
                                       KvMsgDlgBtn(0)),
                  c.expected)
            << c.buttons << " " << c.press;
        EXPECT_TRUE(found);
    }
}

TEST_F(FallbackBoxShown, IconFollowsTheKind)
{
    const std::pair<KvMsgDlgType, QMessageBox::Icon> kinds[] = {
        {KvMsgDlgType_Question, QMessageBox::Question},
        {KvMsgDlgType_Error, QMessageBox::Critical},
        {KvMsgDlgType_Information, QMessageBox::Information},
        {KvMsgDlgType_Plain, QMessageBox::NoIcon},
    };
    for (const auto& [kind, expected] : kinds) {
        // Starts at an icon that no case expects, so the check fails if the box was not looked at.
        QMessageBox::Icon icon = QMessageBox::Warning;
        pressWhenOpen(SB::Ok, [&](QMessageBox* box) { icon = box->icon(); });
        KvShowMessageDirect_("Message_ErrorUnknown", kind, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0));
        EXPECT_EQ(icon, expected) << kind;
    }
}

} // namespace
