// The lists with alternating rows under the program's own dark style sheets: each row's text,
// read from the grabbed widget, stands out from the row's ground by at least 4.5 : 1, the
// alternate rows as much as the others, and so do the key-binding editor's header texts.
#include "app/shell/startup/startup.h"
#include "edit/controllers/currentpack.h"
#include "views/keybindings/keybindeditordialog.h"
#include "views/keybindings/keybindeditormodel.h"
#include "views/panels/noticelistwidget.h"
#include "views/panels/parttreewidget.h"
#include "views/timeline/curveeditergadget.h"
#include "support/contrast.h"

#include "gui/commands/keybindcontroller.h"
#include "gui/propertybrowser/qtpropertymanager.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "model/message/localizedstrings.h"
#include "gui/widgets/noticelistwidget.h"
#include "playback/animecontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

using Reading = kvtest::ContrastReading;

// The area counts from the top left of the grabbed widget, so rows are measured in viewport
// coordinates and header sections in those of the header's own viewport.
Reading read(const QImage& image, QRect area) { return kvtest::readContrast(image, area); }

std::string describe(const Reading& r)
{
    // The ratio is rounded to two decimals for the message only: 4.496 prints as 4.50 and still
    // fails the comparison with 4.5.
    return QStringLiteral("text %1 on %2: %3")
        .arg(QColor(r.text).name(), QColor(r.ground).name())
        .arg(r.ratio, 0, 'f', 2)
        .toStdString();
}

QImage grabbed(QWidget* w)
{
    // Pending layout, style and paint events run first, so the picture shows the state the caller
    // has just set up. Format_RGB32 leaves opaque pixels to compare.
    QApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The text areas of a tree's first rows, in its viewport: the first column's cells.
std::vector<QRect> treeRows(QTreeWidget* tree, int column = 0)
{
    std::vector<QRect> rows;
    // The walk goes parent before child and stops at four rows. An item's rectangle spans the
    // columns of its row, so it is cut to the one column and to the viewport's height: a row from
    // x 20 to 299 with a first column 100 wide at x 0 is read from 20 to 99.
    for (QTreeWidgetItemIterator it(tree); *it && rows.size() < 4; ++it)
        if (!(*it)->isHidden())
            rows.push_back(tree->visualItemRect(*it).intersected(
                QRect(tree->header()->sectionViewportPosition(column), 0,
                      tree->header()->sectionSize(column), tree->viewport()->height())));
    return rows;
}

// Every row of the list reads at 4.5 : 1 at least; at least two rows are looked at, so the
// alternate colour is among them.
void expectReadableRows(QWidget* viewport, const std::vector<QRect>& rows, const char* what)
{
    // Without this an empty list would pass with nothing read. A failure here returns from this
    // helper only, not from the test that called it.
    ASSERT_GE(rows.size(), 2u) << what;
    // One picture serves all the rows, so the rectangles have to fit the scroll position the view
    // has at this moment.
    const QImage image = grabbed(viewport);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Reading r = read(image, rows[i]);
        EXPECT_GE(r.ratio, 4.5) << what << " row " << i << ": " << describe(r);
    }
}

// The program's style sheets and texts for the test's length, and the plain look after it.
class DarkStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows' texts are the English ones, as the program starts with them.
        static const bool translated = [] {
            // The static runs this once for the whole process and keeps the result, so a failed
            // load fails the set-up of each test of the fixture and not just the first.
            if (!KvLoadEditorTranslations(1))
                return false;
            KvInitLocalizedStrings();
            return true;
        }();
        ASSERT_TRUE(translated);
        // Taken before the program's sheets go on, since TearDown puts back exactly this text. The
        // test of rows in trouble also uses it as its second look.
        before = qApp->styleSheet();
        ASSERT_TRUE(KvApplyStyleSheets(*qApp));
    }
    void TearDown() override { qApp->setStyleSheet(before); }
    QString before;
};

} // namespace

TEST_F(DarkStyle, ThePartTreeRowsReadOnBothShades)
{
    edittest::CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", nullptr);
    KvAnimeController::instance()->change(pack.pack->anime("run"));
    {
        // The inner scope destroys the panel before the playback controller is given a null
        // animation below.
        PartTreeWidget panel;
        panel.resize(320, 420);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.refresh();
        KvSimpleTreeWidget* tree = panel.treeWidget();
        QTRY_VERIFY_WITH_TIMEOUT(tree->topLevelItemCount() > 0, 10000);
        // Rows under a closed parent have no place in the viewport, so the tree is opened before
        // any rectangle is taken.
        tree->expandAll();
        std::vector<QRect> rows;
        for (QTreeWidgetItemIterator it(tree); *it && rows.size() < 4; ++it) {
            auto* row = static_cast<PartTreeItem*>(*it);
            // The row's rectangle is brought up to date before the text's is calculated from it.
            // The text's own rectangle is used rather than the whole item's, which keeps the rest
            // of the row out of the reading.
            row->updateRect();
            rows.push_back(row->getText()->calcRect());
        }
        expectReadableRows(tree->viewport(), rows, "part tree");
    }
    KvAnimeController::instance()->change(nullptr);
}

TEST_F(DarkStyle, TheCurveEditorsAttributeListReadsOnBothShades)
{
    edittest::CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", "body");
    KvAnimeController::instance()->change(pack.pack->anime("run"));
    {
        QWidget host;
        host.resize(1000, 520);
        // The host owns the panel and takes it along at the end of the scope, before the animation
        // is taken from the controller.
        auto* panel = new CurveEditerGadget(&host);
        panel->setGeometry(0, 0, 1000, 520);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        panel->Rebuild(pack.project.get());
        pack.project->setCurrentPart(pack.part("body"));
        QTreeWidget* tree = panel->attributeTree();
        // Two rows are needed to see both shades, and the list has to be switched on, as a
        // disabled one is painted in other colours. Disabled lists have a test of their own below.
        QTRY_VERIFY_WITH_TIMEOUT(tree->topLevelItemCount() >= 2 && tree->isEnabled(), 10000);
        expectReadableRows(tree->viewport(), treeRows(tree), "curve editor attributes");
    }
    KvAnimeController::instance()->change(nullptr);
}

TEST_F(DarkStyle, TheNoticeListReadsOnBothShades)
{
    NoticeListWidget panel;
    panel.resize(640, 320);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (const char* text : {"HHHH first notice", "HHHH second notice", "HHHH third notice"})
        panel.AddNotice(text, KvNoticeListWidgetItemWidget::Information, "");
    QListWidget* list = panel.listWidget();
    ASSERT_EQ(list->count(), 3);
    std::vector<QRect> rows;
    for (int i = 0; i < list->count(); ++i) {
        auto* widget = qobject_cast<KvNoticeListWidgetItemWidget*>(list->itemWidget(list->item(i)));
        ASSERT_NE(widget, nullptr);
        QLabel* label = widget->textLabel();
        // A label not laid out yet has no width and would give an empty area to read.
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible() && label->width() > 0, 10000);
        // The label's position is relative to its row widget. With the row at y 30 in the viewport
        // and the label at (24, 4) in the row, the area starts at (24, 34).
        rows.push_back(QRect(label->mapTo(list->viewport(), QPoint(0, 0)), label->size()));
    }
    expectReadableRows(list->viewport(), rows, "notice list");
}

TEST_F(DarkStyle, TheKeyBindingEditorsRowsAndHeaderRead)
{
    // The editor edits the user's bindings: the built-in ones, as a first start leaves them.
    const QString user = KvKeyBindController::getCustomizedBindingsXMLPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(user).absolutePath()));
    // QFile::copy does not overwrite, so a file left at this path would make the copy below fail.
    QFile::remove(user);
    ASSERT_TRUE(QFile::copy(KvKeyBindController::builtInBindingsPath(), user));
    // A copy takes over the permissions of its source, so the owner is given read and write
    // whatever the built-in file allows.
    QFile::setPermissions(user, QFile::ReadOwner | QFile::WriteOwner);
    KeyBindEditorDialog* dialog = KeyBindEditorDialog::createInstance(nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTreeWidget* tree = dialog->form().treeWidget1;
    QTRY_VERIFY_WITH_TIMEOUT(tree->topLevelItemCount() >= 2, 10000);
    // A category open, so that command rows show below the category rows.
    tree->expandItem(tree->topLevelItem(0));
    std::vector<QRect> rows;
    for (QTreeWidgetItemIterator it(tree); *it && rows.size() < 4; ++it) {
        QRect r = tree->visualItemRect(*it);
        // The text past the mark each row shows before it.
        r.setLeft(r.left() + tree->iconSize().width() + 8);
        rows.push_back(r.intersected(QRect(0, 0, tree->header()->sectionSize(0), tree->viewport()->height())));
    }
    expectReadableRows(tree->viewport(), rows, "key-binding tree");

    QHeaderView* header = tree->header();
    ASSERT_TRUE(header->isVisible());
    const QImage image = grabbed(header->viewport());
    for (int section = 0; section < 2; ++section) {
        const QRect r(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                      header->height());
        // Two pixels come off each side to keep the section's edges out of the reading: a section
        // of 100 x 24 is read as 96 x 20.
        const Reading reading = read(image, r.adjusted(2, 2, -2, -2));
        EXPECT_GE(reading.ratio, 4.5) << "header section " << section << ": " << describe(reading);
    }
    KeyBindEditorDialog::destroyInstance();
}

TEST_F(DarkStyle, TheKeyBindingEditorsRowsInTroubleReadRedOnEitherLook)
{
    // Two commands on one key: both rows are in trouble as the editor opens.
    const QString user = KvKeyBindController::getCustomizedBindingsXMLPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(user).absolutePath()));
    QFile builtIn(KvKeyBindController::builtInBindingsPath());
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    QByteArray xml = builtIn.readAll();
    const QByteArray plain = "<Item Command=\"NewProject\" Group=\"2\"";
    // A replace that finds nothing changes nothing and reports nothing; the rows would then have
    // no shared key to be in trouble over.
    ASSERT_TRUE(xml.contains(plain));
    xml.replace(plain, "<Item Command=\"NewProject\" Accel=\"Def+O\" Group=\"2\"");
    const QString dark = qApp->styleSheet();
    for (const QString& look : {dark, before}) {
        // The look is set before the dialog is created, so each pass opens a new dialog under its
        // own style sheet.
        qApp->setStyleSheet(look);
        // The bindings are written afresh for each look, so the second pass does not depend on
        // what the first dialog left in the file.
        QFile::remove(user);
        {
            // The file is closed at the end of this scope, which puts its contents on disk before
            // the dialog opens.
            QFile out(user);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(xml);
        }
        KeyBindEditorDialog* dialog = KeyBindEditorDialog::createInstance(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTreeWidget* tree = dialog->form().treeWidget1;
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findCommandRow(QStringLiteral("NewProject")) != nullptr, 10000);
        std::vector<QRect> rows;
        for (const char* command : {"NewProject", "OpenProject"}) {
            QTreeWidgetItem* row = dialog->findCommandRow(QString::fromLatin1(command));
            ASSERT_NE(row, nullptr) << command;
            // The scrolling and the rectangles below are this tree's, so a row held by another
            // tree could not be measured with them.
            ASSERT_EQ(row->treeWidget(), tree) << command;
            // Each ancestor is opened, as a command inside a closed category has no rectangle.
            for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
                tree->expandItem(up);
            tree->scrollToItem(row);
            QApplication::processEvents();
            QRect r = tree->visualItemRect(row);
            r.setLeft(r.left() + tree->iconSize().width() + 8);
            rows.push_back(r.intersected(QRect(0, 0, tree->header()->sectionSize(0), tree->viewport()->height())));
        }
        const QImage image = grabbed(tree->viewport());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Reading r = read(image, rows[i]);
            const char* which = look.isEmpty() ? "plain look" : "dark look";
            EXPECT_GE(r.ratio, 4.5) << which << " row " << i << ": " << describe(r);
            // Readable is not enough, the text has to be red as well: red 230 with green 80
            // passes, as 230 is over 140, while a light grey of 200 fails against 260. Blue is not
            // compared.
            EXPECT_GT(qRed(r.text), qGreen(r.text) + 60) << which << " row " << i << " is not red: " << describe(r);
        }
        // Destroyed inside the loop, so that the next look does not get this dialog again.
        KeyBindEditorDialog::destroyInstance();
    }
    QFile::remove(user);
}

// A list switched off (no part shown, no project) keeps its rows readable on both shades.
TEST_F(DarkStyle, SwitchedOffListsReadOnBothShades)
{
    QWidget host;
    host.resize(600, 400);
    auto* tree = new QTreeWidget(&host);
    tree->setGeometry(0, 0, 300, 400);
    tree->setAlternatingRowColors(true);
    for (const char* text : {"HHHH first row", "HHHH second row", "HHHH third row"})
        new QTreeWidgetItem(tree, QStringList{QString::fromLatin1(text)});
    // The manager makes the properties and holds their values, while the browser only shows them.
    // No editor factory is set, so the values appear as plain text.
    QtStringPropertyManager strings;
    auto* browser = new QtTreePropertyBrowser(&host);
    browser->setGeometry(300, 0, 300, 400);
    for (const char* name : {"HHHH first", "HHHH second", "HHHH third"}) {
        QtProperty* property = strings.addProperty(QString::fromLatin1(name));
        strings.setValue(property, QStringLiteral("HHHH"));
        browser->addProperty(property);
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The cast gives both entries one type, which a braced list in a range-for needs.
    for (QTreeWidget* view : {tree, static_cast<QTreeWidget*>(browser->editorView())}) {
        // Without alternating rows the check would read the same ground on each row and say
        // nothing about the second shade.
        ASSERT_TRUE(view->alternatingRowColors());
        // Switched off only after the window is exposed; the events processed next let the view
        // repaint in its disabled colours before the rows are measured.
        view->setEnabled(false);
        QApplication::processEvents();
        expectReadableRows(view->viewport(), treeRows(view), qPrintable(view->objectName()));
    }
}
