/*
 * Opens the message dialog modally and examines it from inside its own event loop. A test first
 * queues a step with whileOpen, then calls Open or one of the message functions, which returns
 * only when the step has closed the box. What is seen while the box is open goes into locals and
 * is compared after the call returns. The fixture gives each test a new dialog and the English
 * texts, and a derived fixture at the end measures whether the whole text can be seen.
 */
#include "gui/widgets/messagedialog.h"

#include "gui/widgets/mainwindowhook.h"
#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QPixmap>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

namespace {

// The texts of the shown buttons of the button box.
std::set<QString> standardLabels(QDialogButtonBox* box)
{
    // A set, because the order of buttons in a QDialogButtonBox depends on the platform.
    // isVisibleTo asks whether a button would show with its box, so the labels can also be read
    // after the dialog has closed.
    std::set<QString> labels;
    for (QAbstractButton* b : box->buttons())
        if (b->isVisibleTo(box))
            labels.insert(b->text());
    return labels;
}

QImage iconImage(const QIcon& icon)
{
    // One size and one pixel format on both sides, so that comparing two images compares their
    // pixels and nothing else.
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const char* path)
{
    // The detour through QPixmap puts the resource through the same conversion as a picture taken
    // from an icon.
    return QPixmap::fromImage(QImage(path)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        dialog = std::make_unique<KvMessageDialog>(nullptr);
    }
    void TearDown() override
    {
        // The dialog goes before the main window is unset, and the English texts are loaded again
        // because a test may have switched the language.
        dialog.reset();
        KvSetMainWindowWidget(nullptr);
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    }

    // Runs inside once the box is open; the box must be closed by then or by the caller.
    void whileOpen(std::function<void()> inside)
    {
        // A timer of 0 fires as soon as an event loop runs, which here is the one inside Open, so
        // this must be called before Open. With the dialog as context, the step is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, dialog.get(), [this, inside] {
            // Stays false when the step never ran or ran without the box on screen, which
            // separates a missing box from a wrong one.
            ranInside = dialog->isVisible();
            inside();
        });
    }

    // Finds a child by its object name, so the names used in these tests must match those in the
    // dialog.
    template <class T> T* part(const char* name) { return dialog->findChild<T*>(name); }
    QDialogButtonBox* buttonBox() { return part<QDialogButtonBox>("LayoutButtons"); }
    QPushButton* standard(QDialogButtonBox::StandardButton b) { return buttonBox()->button(b); }

    std::unique_ptr<KvMessageDialog> dialog;
    bool ranInside = false;
};

// Both the global pointer and the message hook name the dialog while it lives, and both are null
// again once it is destroyed.
TEST_F(MessageDialog, RegistersItselfWhileItExists)
{
    EXPECT_EQ(gMessageDialog, dialog.get());
    EXPECT_EQ(KvGetMessageBoxHook(), dialog.get());
    EXPECT_EQ(dialog->objectName(), "KvMessageDialog");
    dialog.reset();
    EXPECT_EQ(gMessageDialog, nullptr);
    EXPECT_EQ(KvGetMessageBoxHook(), nullptr);
}

TEST_F(MessageDialog, WarningQuestionShowsIconCaptionTextAndButtons)
{
    QString title, text, focused;
    std::set<QString> labels;
    bool iconMatches = false;
    whileOpen([&] {
        title = dialog->windowTitle();
        text = part<QPlainTextEdit>("Memo")->toPlainText();
        labels = standardLabels(buttonBox());
        // The text is read as a property, so this works for whatever kind of widget holds the
        // focus.
        if (QWidget* f = dialog->focusWidget())
            focused = f->property("text").toString();
        iconMatches = iconImage(part<QPushButton>("IconImage")->icon()) ==
                      resourceImage(":/consoleicons/warning32");
        // Escape answers Cancel even though this box offers only Yes and No.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    // The numbered question goes to this box through the message display.
    EXPECT_EQ(KvShowMessage_(KvMessageId::QueryDeleteLabel), KvQueryResult_Cancel);
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "The Label will be permanently deleted. OK?");
    EXPECT_EQ(labels, (std::set<QString>{"Yes(&Y)", "No(&N)"}));
    EXPECT_EQ(focused, "No(&N)");
    EXPECT_TRUE(iconMatches);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MessageDialog, PressedButtonGivesItsAnswer)
{
    QPushButton* focused = nullptr;
    bool ownHidden = false;
    whileOpen([&] {
        focused = qobject_cast<QPushButton*>(dialog->focusWidget());
        // None of the caller's own buttons was asked for, so the first of them must stay hidden.
        ownHidden = !part<QPushButton>("pushButton_1")->isVisible();
        QTest::mouseClick(standard(QDialogButtonBox::No), Qt::LeftButton);
    });
    const int answer =
        dialog->Open(KvMsgDlgType_Question, "Own caption", "Line one\nLine two",
                     KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn_No,
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(answer, KvQueryResult_No);
    EXPECT_EQ(dialog->windowTitle(), "Own caption");
    EXPECT_EQ(standardLabels(buttonBox()),
              (std::set<QString>{"Yes(&Y)", "No(&N)", "Cancel(&C)"}));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), "No(&N)");
    EXPECT_TRUE(ownHidden);
}

TEST_F(MessageDialog, FocusFollowsTheDefaultButton)
{
    struct Case {
        int defaultButton;
        const char* focused; // null: no button has the focus
    };
    // With no default given the focus lands on OK, and with Help it lands on Help. Cancel is not
    // among the buttons of this box, so no button gets the focus.
    const Case cases[] = {{0, "OK(&O)"}, {KvMsgDlgBtn_Help, "Help(&H)"}, {KvMsgDlgBtn_Cancel, nullptr}};
    for (const Case& c : cases) {
        // A new dialog per case, so that no focus is carried over from the case before.
        dialog = std::make_unique<KvMessageDialog>(nullptr);
        QString focused;
        whileOpen([&] {
            if (auto* b = qobject_cast<QPushButton*>(dialog->focusWidget()))
                focused = b->text();
            dialog->close();
        });
        dialog->Open(KvMsgDlgType_Warning, "", "t", KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help,
                     KvMsgDlgBtn(c.defaultButton), nullptr, nullptr, nullptr);
        EXPECT_EQ(focused, c.focused ? QString(c.focused) : QString()) << c.defaultButton;
    }
}

TEST_F(MessageDialog, OwnButtonsCarryTheCallersLabels)
{
    std::set<QString> standardShown;
    QString first, second;
    bool othersHidden = false, rightOfBox = false;
    whileOpen([&] {
        standardShown = standardLabels(buttonBox());
        first = part<QPushButton>("pushButton_1")->text();
        second = part<QPushButton>("pushButton_2")->text();
        othersHidden = !part<QPushButton>("pushButton_3")->isVisible() &&
                       !part<QPushButton>("pushButton_4")->isVisible();
        // The caller's buttons stand to the right of the standard ones.
        rightOfBox = part<QPushButton>("pushButton_1")->x() > buttonBox()->x();
        QTest::mouseClick(part<QPushButton>("pushButton_2"), Qt::LeftButton);
    });
    // Labels go to the own buttons by position: the first to pushButton_1, the second to
    // pushButton_2, whose click answers Custom2.
    const std::vector<std::string> labels{"Open folder", "Later"};
    const int answer = dialog->Open(KvMsgDlgType_Information, "", "x",
                                    KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2, KvMsgDlgBtn(0),
                                    &labels, nullptr, nullptr);
    EXPECT_EQ(answer, KvQueryResult_Custom2);
    EXPECT_TRUE(standardShown.empty());
    EXPECT_EQ(first, "Open folder");
    EXPECT_EQ(second, "Later");
    EXPECT_TRUE(othersHidden);
    EXPECT_TRUE(rightOfBox);
}

// A letter typed alone or with Alt presses the button it is underlined on, in the standard
// buttons and the caller's own; a doubled ampersand underlines nothing, another letter nothing.
TEST_F(MessageDialog, AButtonsUnderlinedLetterPressesIt)
{
    // The underlined letters are O in the first label and A in the third. The doubled ampersand in
    // the second stands for a plain one, so G presses nothing.
    const std::vector<std::string> labels{"&Open folder", "Save && go on", "Save &as"};
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers held;
        const char* text;
        int answer; // Cancel when the box stays until Escape
    } cases[] = {
        {Qt::Key_N, Qt::NoModifier, "n", KvQueryResult_No},
        {Qt::Key_Y, Qt::NoModifier, "Y", KvQueryResult_Yes},
        {Qt::Key_O, Qt::AltModifier, "o", KvQueryResult_Custom1},
        {Qt::Key_A, Qt::NoModifier, "a", KvQueryResult_Custom3},
        {Qt::Key_G, Qt::NoModifier, "g", KvQueryResult_Cancel},
        {Qt::Key_N, Qt::ControlModifier, "n", KvQueryResult_Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        whileOpen([&] {
            QTest::keyClick(dialog.get(), c.key, c.held);
            // If the letter pressed a button the box is already closed; otherwise Escape closes
            // it. Cancel is not offered as a button, so that answer can only mean that the letter
            // did nothing.
            if (dialog->isVisible())
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
        });
        const int answer =
            dialog->Open(KvMsgDlgType_Question, "", "x",
                         KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2 |
                             KvMsgDlgBtn_Custom3,
                         KvMsgDlgBtn(0), &labels, nullptr, nullptr);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(MessageDialog, HandlerCanKeepTheBoxOpen)
{
    struct KeepOpenOnFirst : KvMsgDlgHandler {
        bool onButtonClicked(int button) override
        {
            asked.push_back(button);
            // Returning false keeps the box open after the click; any other button would be let
            // through to close it.
            return button != KvMsgDlgBtn_Custom1;
        }
        std::vector<int> asked;
    } handler;
    bool stillOpen = false;
    whileOpen([&] {
        QTest::mouseClick(part<QPushButton>("pushButton_1"), Qt::LeftButton);
        stillOpen = dialog->isVisible();
        dialog->close(); // as the title bar's close button does
    });
    const std::vector<std::string> labels{"Log folder"};
    const int answer = dialog->Open(KvMsgDlgType_Warning, "", "captured lines",
                                    KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, KvMsgDlgBtn_Ok, &labels,
                                    &handler, nullptr);
    EXPECT_TRUE(stillOpen);
    // The refused click still counts as the answer: closing the box afterwards gives Custom1, not
    // Cancel.
    EXPECT_EQ(answer, KvQueryResult_Custom1);
    // The handler was asked once, for the click, and not again for the close.
    EXPECT_EQ(handler.asked, std::vector<int>{KvMsgDlgBtn_Custom1});
}

TEST_F(MessageDialog, BoundCheckBoxKeepsTheUsersChoice)
{
    bool dontAsk = false;
    bool shown = false;
    QString label;
    whileOpen([&] {
        auto* box = part<QCheckBox>("CheckBox1");
        shown = box->isVisible() && box->isEnabled();
        label = box->text();
        // Clicked near the left edge, on the check mark itself, because the middle of a wide check
        // box can lie beyond its label, where a click has no effect.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    // The binding is made before Open and lasts for that one box.
    dialog->setCheckBox("Do not show this message again.", &dontAsk);
    const int answer = dialog->Open(KvMsgDlgType_Question, "", "Delete?",
                                    KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0), nullptr,
                                    nullptr, nullptr);
    EXPECT_EQ(answer, KvQueryResult_Cancel);
    EXPECT_TRUE(shown);
    EXPECT_EQ(label, "Do not show this message again.");
    // The choice is written to the flag even though the box was left with Escape.
    EXPECT_TRUE(dontAsk);
    // Released and reset: the caller's flag keeps the user's last choice.
    auto* box = part<QCheckBox>("CheckBox1");
    // The dialog is closed by now and isVisible would be false in any case, so the question is
    // whether the check box would show along with it.
    EXPECT_FALSE(box->isVisibleTo(dialog.get()));
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), "CheckBox1");
    EXPECT_TRUE(dontAsk);
}

TEST_F(MessageDialog, PlainKindTakesTheInformationIconAndCaption)
{
    QString title;
    bool iconMatches = false;
    // The plain kind has no look of its own: it must show the same icon and caption as an
    // information box.
    whileOpen([&] {
        title = dialog->windowTitle();
        iconMatches = iconImage(part<QPushButton>("IconImage")->icon()) ==
                      resourceImage(":/consoleicons/info32");
        dialog->close();
    });
    dialog->Open(KvMsgDlgType_Plain, "", "plain", KvMsgDlgBtn_Ok, KvMsgDlgBtn(0), nullptr, nullptr,
                 nullptr);
    EXPECT_EQ(title, "Information");
    EXPECT_TRUE(iconMatches);
}

TEST_F(MessageDialog, SizeFollowsTheTextWithinTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QSize longSize, emptySize;
    whileOpen([&] {
        longSize = dialog->size();
        dialog->close();
    });
    // 3000 letters without a break ask for far more width than any usual screen has, so the box
    // stops at its limit, the available width less 129: on a screen 1920 wide that is 1791.
    dialog->Open(KvMsgDlgType_Information, "", std::string(3000, 'W'), KvMsgDlgBtn_Ok,
                 KvMsgDlgBtn(0), nullptr, nullptr, nullptr);
    whileOpen([&] {
        emptySize = dialog->size();
        dialog->close();
    });
    dialog->Open(KvMsgDlgType_Information, "", "", KvMsgDlgBtn_Ok, KvMsgDlgBtn(0), nullptr,
                 nullptr, nullptr);
    EXPECT_EQ(longSize.width(), area.width() - 129);
    // Even with nothing to show, the box does not go below 128 by 64.
    EXPECT_GE(emptySize.width(), 128);
    EXPECT_GE(emptySize.height(), 64);
    EXPECT_LT(emptySize.width(), longSize.width());
}

TEST_F(MessageDialog, CentresOnTheMainWindowOrTheScreen)
{
    QMainWindow window;
    window.resize(800, 600);
    KvSetMainWindowWidget(&window);
    // Made anew after the main window is set, because the dialog has to pick that window up as its
    // parent. It must remain a window of its own and not become a part of it.
    dialog = std::make_unique<KvMessageDialog>(nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_TRUE(dialog->isWindow());

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint hiddenPos, shownPos, expected;
    QSize size;
    whileOpen([&] {
        // The main window exists but is not shown yet, so the box is centred on the screen.
        hiddenPos = dialog->pos();
        size = dialog->size();
        dialog->close();
    });
    dialog->Open(KvMsgDlgType_Warning, "", "hidden main window", KvMsgDlgBtn_Ok, KvMsgDlgBtn(0),
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(hiddenPos, QPoint((area.width() - size.width()) / 2,
                                (area.height() - size.height()) / 2));

    window.move(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    whileOpen([&] {
        shownPos = dialog->pos();
        // Half of the spare room on each side: with the window at (100, 80) and 800 by 600 in
        // size, a box of 400 by 200 would go to (300, 280).
        expected = window.pos() + QPoint((window.width() - dialog->width()) / 2,
                                         (window.height() - dialog->height()) / 2);
        dialog->close();
    });
    dialog->Open(KvMsgDlgType_Warning, "", "shown main window", KvMsgDlgBtn_Ok, KvMsgDlgBtn(0),
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(shownPos, expected);
    dialog.reset(); // before its parent goes
}

TEST_F(MessageDialog, AnotherParentLastsForOneBox)
{
    QMainWindow main, other;
    KvSetMainWindowWidget(&main);
    dialog = std::make_unique<KvMessageDialog>(nullptr);
    // A static call that moves the one registered dialog to another parent at once, before any box
    // is opened.
    KvMessageDialog::setParentWindow(&other);
    EXPECT_EQ(dialog->parentWidget(), &other);
    whileOpen([&] { dialog->close(); });
    dialog->Open(KvMsgDlgType_Warning, "", "x", KvMsgDlgBtn_Ok, KvMsgDlgBtn(0), nullptr, nullptr,
                 nullptr);
    // Closing the box gives the dialog back to the main window without a further call.
    EXPECT_EQ(dialog->parentWidget(), &main);
    KvMessageDialog::setParentWindow(&other);
    // Null takes the other parent back even though no box was opened in between.
    KvMessageDialog::setParentWindow(nullptr);
    EXPECT_EQ(dialog->parentWidget(), &main);
    // Both windows are locals and die at the end of the test. A parent deletes its children, so a
    // dialog still held here would be deleted a second time by the fixture.
    dialog.reset();
}

TEST_F(MessageDialog, LabelsComeFromTheLanguageOfTheRun)
{
    // Language 0 holds the Japanese texts; TearDown goes back to English for the tests that
    // follow.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(0));
    // Let the language change reach the widgets before the box labels its buttons.
    QCoreApplication::processEvents();
    std::set<QString> labels;
    QString title;
    whileOpen([&] {
        labels = standardLabels(buttonBox());
        title = dialog->windowTitle();
        dialog->close();
    });
    dialog->Open(KvMsgDlgType_Question, "", "?", KvMsgDlgBtn_Yes | KvMsgDlgBtn_NoToAll,
                 KvMsgDlgBtn(0), nullptr, nullptr, nullptr);
    EXPECT_EQ(labels, (std::set<QString>{"はい(&Y)", "すべていいえ(&O)"}));
    EXPECT_EQ(title, "確認");
}

} // namespace

namespace {

// The first text position whose caret lies outside the visible area of the box's text view,
// checked at the end of every line, or -1 when the whole text is seen.
int firstHiddenPosition(QPlainTextEdit* memo)
{
    // cursorRect answers in the coordinates of the viewport, so the two rectangles can be compared
    // directly.
    const QRect seen = memo->viewport()->rect();
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        // A new cursor stands at the start of its block. Moving it to the end tests the last row
        // of a wrapped line, and the far right of one that is not wrapped.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        if (!seen.contains(memo->cursorRect(cursor)))
            return cursor.position();
    }
    return -1;
}

class MessageDialogText : public MessageDialog {
protected:
    // Opens the box through show, and answers what is hidden of the text as it was drawn.
    int hiddenAfter(const std::function<void()>& show, QString* shown)
    {
        // Remains -2 when the text view was never visible, so a test that expects -1 fails instead
        // of passing unseen.
        int hidden = -2;
        whileOpen([&] {
            auto* memo = part<QPlainTextEdit>("Memo");
            if (memo->isVisible())
                hidden = firstHiddenPosition(memo);
            *shown = memo->toPlainText();
            dialog->close();
        });
        // Runs after the step is queued and blocks until that step has closed the box.
        show();
        return hidden;
    }
};

TEST_F(MessageDialogText, TheConversionResultIsSeenWhole)
{
    // The editor's style: borders on text views and padded buttons.
    qApp->setStyleSheet(QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit { border: 1px solid #45484f; }"
        "QPushButton { border: 1px solid #4d5058; padding: 3px 10px; }"));
    QString shown;
    const int hidden = hiddenAfter(
        [] {
            KvShowMessageDirect_("InfoConversionResult", KvMsgDlgType_Information, KvMsgDlgBtn_Ok,
                                 KvMsgDlgBtn_Ok, 12, 3);
        },
        &shown);
    // Cleared before the assertion below, which leaves the test when it fails and would otherwise
    // leave the style on for later tests.
    qApp->setStyleSheet(QString());
    ASSERT_TRUE(shown.contains("(not including file loading error, etc.)")) << shown.toStdString();
    // On failure this prints the text up to the first hidden position. The max is needed because
    // mid takes a negative length to mean the whole rest.
    EXPECT_EQ(hidden, -1) << shown.mid(0, std::max(hidden, 0)).toStdString();
}

TEST_F(MessageDialogText, LinesWiderThanTheScreenWrapInsideTheBox)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A short first line, one line of 60 pieces or 1130 characters, and a last line that is pushed
    // out of view if the wrapped rows are not counted in the height. The spaces between the pieces
    // are where it can wrap.
    std::string text = "A path too long for any screen:\n";
    for (int i = 0; i < 60; ++i)
        text += "folder" + std::to_string(i) + "/subfolder ";
    text += "\nend";
    QString shown;
    const int hidden = hiddenAfter(
        [&] {
            dialog->Open(KvMsgDlgType_Warning, "", text, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0), nullptr,
                         nullptr, nullptr);
        },
        &shown);
    // Wrapping is for display only: the text read back must equal the text given, with no line
    // breaks added.
    ASSERT_EQ(shown.toStdString(), text);
    EXPECT_EQ(hidden, -1) << shown.mid(0, std::max(hidden, 0)).toStdString();
    EXPECT_LE(dialog->width(), area.width());
}

} // namespace
