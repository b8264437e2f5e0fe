// The About dialog and the plain dialog, under Xvfb. Addresses reach the program's stand-in
// opener.

#include "app/tools/aboutform.h"
#include "support/standinopener.h"
#include "app/tools/dialogbasic.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/uitexts.h"

#include "support/testenv.h"
#include "support/wholefile.h"
#include "tooldialogtest.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tooltest::child;

// The english member is built before each test body and destroyed after it, so the catalogue is in
// place before a form asks for its caption.
class About : public ::testing::Test {
protected:
    tooltest::EnglishTexts english;
};

TEST_F(About, TheVersionLineIsTheVersionWithItsBuildNumber)
{
    // The version comes from the program and the build number is fixed here. With a version of
    // "1.2.3" the line would read "Version : 1.2.3.12572", and another build number has to be
    // entered here too.
    const QString expected =
        QStringLiteral("Version : ") + QString::fromStdString(myGetFileVersionString()) +
        QStringLiteral(".12572");
    EXPECT_EQ(AboutForm::getTextVersion(), expected);
    AboutForm form;
    EXPECT_EQ(child<QLineEdit>(form, "edit_version")->text(), expected);
    EXPECT_TRUE(child<QLineEdit>(form, "edit_version")->isReadOnly());
    EXPECT_EQ(form.windowTitle().toStdString(), KvGUIStringArgs("CaptionAbout"));
}

TEST_F(About, EscapeReturnEnterAndOkAllAccept)
{
    const std::vector<std::function<void(AboutForm&)>> ways = {
        [](AboutForm& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](AboutForm& d) { QTest::keyClick(&d, Qt::Key_Return); },
        [](AboutForm& d) { QTest::keyClick(&d, Qt::Key_Enter); },
        [](AboutForm& d) { child<QPushButton>(d, "button_ok")->click(); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // Each way gets its own form, so the result of one pass cannot carry over into the next.
        AboutForm form;
        // The step is handed over before exec(), which blocks until the dialog closes. Registered
        // afterwards it would never run.
        tooltest::whenShown(ways[i]);
        // A plain QDialog rejects on Escape, so this also holds the form to its own handling of
        // that key.
        EXPECT_EQ(form.exec(), QDialog::Accepted);
    }
}

TEST_F(About, OtherKeysDoNothing)
{
    AboutForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_A);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(About, ItCannotBeResizedOnceShownAndOpensWithoutThePicture)
{
    AboutForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.minimumSize(), form.size());
    EXPECT_EQ(form.maximumSize(), form.size());
    const QSize shown = form.size();
    // Qt limits a resize to the maximum size, so asking for 100 pixels more each way changes
    // nothing.
    form.resize(shown + QSize(100, 100));
    EXPECT_EQ(form.size(), shown);
    // This program carries no splash image: the picture area stays empty.
    auto* view = child<AF_QGraphicsView>(form, "Image1");
    EXPECT_EQ(view->size(), QSize(450, 366));
    // Either no scene or an empty one will do. The null test comes first because items() needs a
    // scene.
    EXPECT_TRUE(view->scene() == nullptr || view->scene()->items().isEmpty());
}

TEST_F(About, AClickOnThePictureOpensTheHomePage)
{
    const kvtest::OpenedAddresses browser;
    AboutForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* view = child<AF_QGraphicsView>(form, "Image1");
    // A graphics view receives its mouse events through its viewport, so the click goes there and
    // not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(browser.waitForLast(), KvGetURLString("UrlHomePage"));
    EXPECT_TRUE(form.isVisible());
}

TEST(DialogBasicTest, AnEmptyNamedDialogOfFourHundredByThreeHundred)
{
    DialogBasic dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DialogBasic"));
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    EXPECT_TRUE(dialog.findChildren<QWidget*>().isEmpty());
}

} // namespace
