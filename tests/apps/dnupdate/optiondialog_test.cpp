#include "dnupdatetestsupport.h"
#include "optiondialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace dntest;

namespace {
// Runs dialog modally; act runs once it is shown. Answers exec()'s result.
int runModal(QDialog& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowExposed(&dialog))
            return;
        act();
    });
    return dialog.exec();
}

void click(QDialog& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    // Check and radio boxes answer only on their indicator and text, at the left.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}
} // namespace

TEST(DnUpdateOptions, TheClassicDialogReturnsTheClickedRule)
{
    const struct {
        int init;
        const char* clicks[2];
        const char* press;
        int result;
        int value;
        const char* checked;
    } cases[] = {
        {5, {nullptr, nullptr}, "pushButton_2", QDialog::Accepted, 5, "radioButton"},
        {2, {"radioButton", nullptr}, "pushButton_2", QDialog::Accepted, 0, "radioButton"},
        {0, {"radioButton_3", "radioButton_2"}, "pushButton_2", QDialog::Accepted, 1, "radioButton_2"},
        {1, {nullptr, nullptr}, "pushButton_2", QDialog::Accepted, 1, "radioButton_2"},
        {2, {nullptr, nullptr}, "pushButton", QDialog::Rejected, 2, "radioButton_3"},
    };
    for (const auto& c : cases) {
        OptionDialog_Classic dialog;
        dialog.SetShowOptionInitValue(c.init);
        const int rc = runModal(dialog, [&] {
            for (const char* name : c.clicks)
                if (name)
                    click(dialog, name);
            click(dialog, c.press);
        });
        EXPECT_EQ(rc, c.result) << c.init;
        EXPECT_EQ(dialog.GetShowOptionValue(), c.value) << c.init;
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(c.checked)->isChecked()) << c.init;
    }
}

TEST(DnUpdateOptions, TheCheckBoxDialogReturnsItsBoxes)
{
    OptionDialog dialog;
    dialog.SetOptionInit(true, false);
    EXPECT_TRUE(dialog.GetAutoCheckUpdate());
    EXPECT_FALSE(dialog.GetShowOnNewInformation());
    const int rc = runModal(dialog, [&] {
        click(dialog, "checkBox_update");
        click(dialog, "checkBox_rss");
        click(dialog, "pushButton_2");
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_FALSE(dialog.GetAutoCheckUpdate());
    EXPECT_TRUE(dialog.GetShowOnNewInformation());

    OptionDialog cancelled;
    EXPECT_EQ(runModal(cancelled, [&] { click(cancelled, "pushButton"); }), QDialog::Rejected);
}

TEST(DnUpdateOptions, BothDialogsShowOKRightOfCancelInAFixedFrame)
{
    OptionDialog plain;
    OptionDialog_Classic classic;
    for (QDialog* dialog : {static_cast<QDialog*>(&plain), static_cast<QDialog*>(&classic)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* ok = dialog->findChild<QPushButton*>("pushButton_2");
        auto* cancel = dialog->findChild<QPushButton*>("pushButton");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(cancel->text(), "Cancel");
        EXPECT_GT(ok->mapTo(dialog, QPoint()).x(), cancel->mapTo(dialog, QPoint()).x())
            << dialog->objectName().toStdString();
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(dialog->windowTitle(), "Brixol Update Settings");
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
        dialog->hide();
    }
    EXPECT_EQ(classic.findChild<QLabel*>("label_2")->text(), "6.4.2");
    EXPECT_FALSE(classic.findChild<QLabel*>("label")->pixmap().isNull());
    EXPECT_EQ(plain.findChild<QCheckBox*>("checkBox_rss")->text(),
              "Display if \"Notice\" has been updated(&s)");
}
