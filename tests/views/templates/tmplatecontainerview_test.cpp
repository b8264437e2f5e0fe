// The template panel over a library on a temporary root: its rows, names typed in place,
// deleting with confirmation, folders entered and left, the row sizes of both modes, drops
// of templates onto folder rows, and the list's own drag start.
#include "views/templates/tmplatecontainerview.h"
#include "views/templates/tmplateeditdialog.h"
#include "views/templates/tmplatelistwidget.h"
#include "views/templates/tmplatepartsview.h"

#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "model/attr/value/attrvalue.h"
#include "model/message/messagedisplay.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "gui/commands/gui.h"
#include "gui/tools/modalsteps.h"
#include "gui/widgets/referenceedit.h"
#include "edit/templates/tmplatetestsupport.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every question with the given button, counting them.
struct Answers {
    // The handler captures this object and writes into it, so the object must stay in place for as
    // long as the handler is installed. The handler it replaces is kept for the destructor.
    explicit Answers(KvQueryResult answer)
    {
        previous = KvSetFallbackMessageBox([this, answer](KvMsgDlgType, const std::string& text,
                                                          unsigned) {
            asked.push_back(text);
            return answer;
        });
    }
    // Puts back what was installed at construction. Nested or successive objects therefore have to
    // end in reverse order of their creation, which block scopes ensure.
    ~Answers() { KvSetFallbackMessageBox(previous); }
    KvFallbackMessageBox previous;
    std::vector<std::string> asked;
};

// A root with the folder "sub" and the templates "run" and "walk", loaded into a bound view.
class TemplateView : public ::testing::Test {
protected:
    TemplateView() : root(QString::fromStdString(kvtest::makeTempDir("tmplview")))
    {
        // The settings live in a process-wide singleton and a test below changes them. This copy
        // is written back by the destructor so that no other test sees the change.
        settings = KvOption::getInstance()->tmplateContainerViewSettings;
        QDir(root).mkdir("sub");
        EXPECT_TRUE(tmpltest::writeTemplate(root + "/walk.xml", "walk"));
        EXPECT_TRUE(tmpltest::writeTemplate(root + "/run.xml", "run"));
        // The folder and both files exist before the library gets its root and loads; the view is
        // bound in between and its rows are rebuilt last.
        library.setDir(root);
        view.setContainer(&library);
        library.loadAll();
        view.refreshItems();
    }
    ~TemplateView() override { KvOption::getInstance()->tmplateContainerViewSettings = settings; }

    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < view.listWidget()->count(); ++i)
            out << view.row(i)->text();
        return out;
    }
    // Returns the first row with exactly this text, or -1. Rows shift whenever something is added,
    // removed or renamed, so the tests look an index up again instead of keeping it.
    int rowOf(const QString& text) const
    {
        for (int i = 0; i < view.listWidget()->count(); ++i)
            if (view.row(i)->text() == text)
                return i;
        return -1;
    }

    QString root;
    KvTmplateContainerViewSettings settings;
    // Declared before the view, so it is destroyed after it and the view never outlives the
    // library it is bound to.
    KvTmplateContainer library;
    TmplateContainerView view;
};

TEST_F(TemplateView, FoldersComeFirstAndNewTemplatesTakeTheirPlaceByTitle)
{
    EXPECT_EQ(rows(), (QStringList{"sub", "run", "walk"}));
    EXPECT_EQ(view.row(0)->getSub(), "sub");
    EXPECT_EQ(view.row(1)->getTmplate()->getTitle(), "run");
    auto* jump = new KvTmplate(nullptr);
    jump->setTitle("jump");
    library.append(jump);
    EXPECT_EQ(rows(), (QStringList{"sub", "jump", "run", "walk"}));
    // Folders stand first, then templates by title, so "jump" lands between "sub" and "run" at
    // index 1. The appended row also becomes the current one.
    EXPECT_EQ(view.listWidget()->currentRow(), 1);
    // Folders are sorted among themselves as well: "alpha" goes above "sub", not behind it.
    library.appendSub("alpha");
    EXPECT_EQ(rows(), (QStringList{"alpha", "sub", "jump", "run", "walk"}));
    library.remove(jump);
    EXPECT_EQ(rows(), (QStringList{"alpha", "sub", "run", "walk"}));
    // Edit and delete follow the current row.
    view.listWidget()->setCurrentRow(rowOf("run"));
    EXPECT_TRUE(view.editAction()->isEnabled());
    // A folder can be deleted but has nothing to edit, so the two actions part ways here.
    view.listWidget()->setCurrentRow(rowOf("sub"));
    EXPECT_FALSE(view.editAction()->isEnabled());
    EXPECT_TRUE(view.deleteAction()->isEnabled());
    // Rebuilt rows have no current one, and the buttons say so.
    view.listWidget()->setCurrentRow(rowOf("run"));
    view.refreshItems();
    EXPECT_EQ(view.listWidget()->currentItem(), nullptr);
    EXPECT_FALSE(view.editAction()->isEnabled());
    EXPECT_FALSE(view.deleteAction()->isEnabled());
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("pushButtonEdit"))->isEnabled());
}

TEST_F(TemplateView, NewFoldersTakeTheFirstFreeNameAndGenericCommandsMeanOnlyDeleteHere)
{
    auto* button = view.findChild<QPushButton*>(QStringLiteral("pushButtonNewFolder"));
    ASSERT_TRUE(button);
    // The first click takes the plain name. The second finds it in use and counts from 2, which
    // gives "new folder (2)".
    button->click();
    button->click();
    EXPECT_TRUE(QDir(root + "/new folder").exists());
    EXPECT_TRUE(QDir(root + "/new folder (2)").exists());
    EXPECT_EQ(rows(), (QStringList{"new folder", "new folder (2)", "sub", "run", "walk"}));
    // Both new folders sort before "sub", so the second one sits at index 1 although it was made
    // last.
    EXPECT_EQ(view.listWidget()->currentRow(), 1) << "the folder just made is current";

    // An empty answer means the command has no meaning in this panel.
    struct Case {
        const char* command;
        const char* scope;
        const char* answer;
    };
    // The scope matters for some commands only: "Delete" is translated even without one, while
    // "TmChangeViewMode" is answered under the panel's own scope and dropped under an empty one.
    for (const Case& c : {Case{"Cut", "TmplateContainerView", ""}, Case{"Copy", "", ""},
                          Case{"Paste", "TmplateContainerView", ""},
                          Case{"Delete", "", "DeleteTmplate"},
                          Case{"TmChangeViewMode", "TmplateContainerView", "TmChangeViewMode"},
                          Case{"TmChangeViewMode", "", ""}})
        EXPECT_EQ(view.adjustAlias(QString::fromLatin1(c.command), QString::fromLatin1(c.scope)),
                  QString::fromLatin1(c.answer))
            << c.command << " in \"" << c.scope << "\"";
}

TEST_F(TemplateView, ATypedNameRenamesTheFileWithUnsafeCharactersReplacedAndATakenNameIsRefused)
{
    TmplateContainerView::Item* run = view.row(rowOf("run"));
    // Writing the edit role is what an in-place editor does when it commits, so this takes the
    // typed-name path without opening an editor.
    run->setData(Qt::EditRole, QStringLiteral("a/b:c"));
    // The slash and the colon each become an underscore, and the title and the file name follow
    // together.
    EXPECT_EQ(run->getTmplate()->getTitle(), "a_b_c");
    EXPECT_TRUE(QFile::exists(root + "/a_b_c.xml"));
    EXPECT_FALSE(QFile::exists(root + "/run.xml"));

    TmplateContainerView::Item* walk = view.row(rowOf("walk"));
    // The name was taken by the rename above. A refusal must leave the title, the row text and the
    // file as they were.
    walk->setData(Qt::EditRole, QStringLiteral("a_b_c"));
    EXPECT_EQ(walk->getTmplate()->getTitle(), "walk");
    EXPECT_EQ(walk->text(), "walk") << "the old title is shown again";
    EXPECT_TRUE(QFile::exists(root + "/walk.xml"));

    // Two dots hold no character that gets replaced, so they need a refusal of their own. The file
    // checked below is ".." followed by ".xml".
    walk->setData(Qt::EditRole, QStringLiteral(".."));
    EXPECT_EQ(walk->getTmplate()->getTitle(), "walk");
    EXPECT_FALSE(QFile::exists(root + "/...xml"));
}

TEST_F(TemplateView, DeletingAsksFirstAndTheWayUpIsNeverDeleted)
{
    {
        // Lives in its own block so that its handler is gone before the next one is installed and
        // remembers its predecessor.
        Answers cancel(KvQueryResult_Cancel);
        view.listWidget()->setCurrentRow(rowOf("walk"));
        view.DeleteTmplate();
        // An assertion that ends the test, because the next line reads the first entry.
        ASSERT_EQ(cancel.asked.size(), 1u);
        EXPECT_EQ(cancel.asked[0], "You are about to delete the item.\nAre you sure?");
        EXPECT_TRUE(QFile::exists(root + "/walk.xml"));
    }
    Answers ok(KvQueryResult_Ok);
    view.listWidget()->setCurrentRow(rowOf("walk"));
    view.DeleteTmplate();
    EXPECT_FALSE(QFile::exists(root + "/walk.xml"));
    EXPECT_EQ(rows(), (QStringList{"sub", "run"}));

    // Into "sub": the way up is listed, cannot be deleted and leads back.
    view.listWidget()->setCurrentRow(rowOf("sub"));
    // Calls the double-click slot directly, which enters the folder. "sub" is empty, so the way up
    // is its only row.
    view.on_listWidget_itemDoubleClicked(view.row(rowOf("sub")));
    EXPECT_EQ(rows(), QStringList{".."});
    view.listWidget()->setCurrentRow(0);
    EXPECT_FALSE(view.deleteAction()->isEnabled());
    // The call goes past the disabled action, so the method itself must decline. The handler in
    // force would answer Ok, so a question alone would not save the folder.
    view.DeleteTmplate();
    EXPECT_TRUE(QDir(root + "/sub").exists());
    EXPECT_FALSE(view.row(0)->flags() & Qt::ItemIsEditable);
    view.on_listWidget_itemDoubleClicked(view.row(0));
    EXPECT_EQ(rows(), (QStringList{"sub", "run"}));

    view.listWidget()->setCurrentRow(rowOf("sub"));
    view.DeleteTmplate();
    // Takes the last question because the one about "walk" was recorded earlier. Folders get their
    // own wording, which mentions the contents.
    EXPECT_EQ(ok.asked.back(),
              "You are about to delete the folder and the items it contains.\nAre you sure?");
    EXPECT_FALSE(QDir(root + "/sub").exists());
    EXPECT_EQ(rows(), QStringList{"run"});
}

TEST_F(TemplateView, ListModeRowsAreAsHighAsTheListSettingAndGridCellsSquare)
{
    // A reference into the singleton, so each assignment changes the stored settings;
    // refreshViewMode() then has to apply them to the rows.
    KvTmplateContainerViewSettings& s = KvOption::getInstance()->tmplateContainerViewSettings;
    s.viewMode = true;
    view.refreshViewMode();
    EXPECT_EQ(view.listWidget()->viewMode(), QListView::IconMode);
    EXPECT_EQ(view.row(0)->sizeHint(), QSize(s.itemHeightGrid, s.itemHeightGrid));
    s.viewMode = false;
    view.refreshViewMode();
    EXPECT_EQ(view.listWidget()->viewMode(), QListView::ListMode);
    // In list mode only the height comes from the settings and the width stays 0. In grid mode one
    // number serves as both sides.
    EXPECT_EQ(view.row(1)->sizeHint(), QSize(0, s.itemHeightList));
    EXPECT_EQ(view.adjustAlias("Delete", "TmplateContainerView"), "DeleteTmplate");
    for (const char* generic : {"Cut", "Copy", "Paste"})
        EXPECT_EQ(view.adjustAlias(generic, "TmplateContainerView"), QString());
}

TEST_F(TemplateView, ATemplateDroppedOnAFolderMovesThereAndOnATemplateNothingHappens)
{
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Fetched before any drop, since the row goes away when the template moves. The last check
    // only compares the address with the library's current entries.
    KvTmplate* run = view.row(rowOf("run"))->getTmplate();
    QByteArray bytes;
    ASSERT_TRUE(run->toBytes(bytes));
    // Qt hands a drop only to the widget that took the drag's entry.
    auto drop = [&](const QString& onto, const QByteArray& payload) {
        const QRect r = view.listWidget()->visualItemRect(view.row(rowOf(onto)));
        QMimeData mime;
        mime.setData(KvMimeType::Tmplate, payload);
        QDragEnterEvent enter(r.center(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view.listWidget()->viewport(), &enter);
        QDropEvent e(QPointF(r.center()), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                     Qt::NoModifier);
        // Starts from not accepted, so an accepted event afterwards can only be the receiver's
        // doing.
        e.setAccepted(false);
        QApplication::sendEvent(view.listWidget()->viewport(), &e);
        return e.isAccepted() && e.dropAction() == Qt::MoveAction;
    };
    // Tried first, while the file is still in the root: a template row is no destination, so the
    // same bytes must remain usable for the folder below.
    EXPECT_FALSE(drop("walk", bytes));
    EXPECT_TRUE(QFile::exists(root + "/run.xml"));
    EXPECT_TRUE(drop("sub", bytes));
    EXPECT_FALSE(QFile::exists(root + "/run.xml"));
    EXPECT_TRUE(QFile::exists(root + "/sub/run.xml"));
    EXPECT_FALSE(library.getTmplates().contains(run));

    // A payload naming no template of this process is refused.
    EXPECT_FALSE(drop("sub", QByteArray("garbage")));
}

TEST(TmplateListWidgetTest, ADragPostsOneStartEventForThePressedRowAndForgetsClearedRows)
{
    // startDrag() is protected in the Qt class; the using declaration opens it so the test can
    // call it without a real drag gesture.
    struct List : TmplateListWidget {
        using TmplateListWidget::startDrag;
    } list;
    list.addItem("a");
    list.resize(200, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Counts the start events sent to the list and notes their row. Returning true ends their
    // delivery, while every other event passes through untouched.
    struct Catcher : QObject {
        int events = 0;
        QListWidgetItem* item = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != TmplateListWidget::ItemDragStartEvent::kType)
                return false;
            ++events;
            item = static_cast<TmplateListWidget::ItemDragStartEvent*>(e)->item;
            return true;
        }
    } catcher;
    list.installEventFilter(&catcher);
    // Nothing has been pressed yet, so there is no row to hand on and no event may be posted.
    list.startDrag(Qt::MoveAction);
    QApplication::processEvents();
    EXPECT_EQ(catcher.events, 0) << "no pressed row, no drag";

    const QPoint at = list.visualItemRect(list.item(0)).center();
    // The press goes to the viewport, in whose coordinates visualItemRect() answers. It is what
    // makes the row the pressed one.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.pressedItem(), list.item(0));
    list.startDrag(Qt::MoveAction);
    // The event is posted, not sent, so it reaches the filter only once the event loop has run.
    QApplication::processEvents();
    EXPECT_EQ(catcher.events, 1);
    EXPECT_EQ(catcher.item, list.item(0));
    EXPECT_EQ(list.count(), 1) << "the list moves nothing itself";

    // Deletes the item while it is still the pressed one, so the list has to forget its pointer
    // here or it would dangle.
    list.clear();
    EXPECT_EQ(list.pressedItem(), nullptr) << "a cleared row is never handed on";
    // Matches the press above, so no button stays held for the tests that follow.
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
}

TEST(TmplateListWidgetTest, AnyReleaseForgetsThePressedRowAndAPressWithTheLeftHeldTakesIt)
{
    TmplateListWidget list;
    list.addItem("a");
    list.addItem("b");
    list.resize(200, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QPoint a = list.visualItemRect(list.item(0)).center();
    const QPoint b = list.visualItemRect(list.item(1)).center();
    // Builds mouse events by hand because the test needs the changed button and the set of held
    // buttons chosen separately. The held set is the state after the event, so a release leaves
    // its own button out.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, list.viewport()->mapToGlobal(at), button, held, {});
        QApplication::sendEvent(list.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(list.pressedItem(), list.item(0));
    // The right button goes down on the second row while the left is held. What counts is the held
    // set, not the button that changed, so the pressed row moves from the first to the second.
    send(QEvent::MouseButtonPress, b, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(list.pressedItem(), list.item(1)) << "the left button is still down";
    // The left button is still held here, and even so the pressed row is dropped.
    send(QEvent::MouseButtonRelease, b, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(list.pressedItem(), nullptr) << "a release of any button ends the press";
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    // Now only the right button is down, so the press must take no row.
    send(QEvent::MouseButtonPress, a, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(list.pressedItem(), nullptr) << "without the left button nothing is taken";
    send(QEvent::MouseButtonRelease, a, Qt::RightButton, Qt::NoButton);
}

TEST(TmplateListWidgetTest, InIconModeTheIconsWrapToANewWidthAtOnce)
{
    TmplateListWidget list;
    list.setViewMode(QListView::IconMode);
    // In this mode Qt does not lay the items out again when the view is resized, so the wrapping
    // checked below has to come from the list class itself.
    list.setResizeMode(QListView::Fixed);
    // Four cells of 60 need 240 pixels and fit into one row at a width of 400. At 100 even two,
    // needing 120, do not fit, so the second icon must wrap.
    list.setGridSize(QSize(60, 60));
    for (const char* name : {"a", "b", "c", "d"})
        list.addItem(name);
    list.resize(400, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    // The starting state has to hold, or the later comparison would prove nothing about the
    // resize.
    ASSERT_EQ(list.visualItemRect(list.item(1)).top(), list.visualItemRect(list.item(0)).top());
    list.resize(100, 300);
    // Waits until the new size has reached the viewport, which the frame makes narrower than the
    // 100 pixels of the list.
    QTRY_VERIFY(list.viewport()->width() < 100);
    EXPECT_GT(list.visualItemRect(list.item(1)).top(), list.visualItemRect(list.item(0)).top())
        << "the second icon moved to the next row";
}

TEST_F(TemplateView, RestingOnATemplateRowShowsItsPartsAboveThePointerAndLeavingHidesThem)
{
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* viewport = view.listWidget()->viewport();
    // Sends the help event Qt delivers when the pointer rests, at the middle of the row, and
    // returns that point in screen coordinates for the placement check.
    auto rest = [&](const QString& onto) {
        const QPoint at = view.listWidget()->visualItemRect(view.row(rowOf(onto))).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        return viewport->mapToGlobal(at);
    };
    rest("sub");
    EXPECT_FALSE(view.toolTipShown()) << "a folder row has no tip";

    const QPoint global = rest("run");
    ASSERT_TRUE(view.toolTipShown());
    KvToolTip* tip = view.toolTipWindow();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->widget(), view.tipPartsView());
    // The tip's view must hold the very template of the row, compared by address, not just one
    // with the same title.
    EXPECT_EQ(view.tipPartsView()->getTmplate(), view.row(rowOf("run"))->getTmplate());
    ASSERT_EQ(view.tipPartsView()->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(view.tipPartsView()->tree()->topLevelItem(0)->text(0), QStringLiteral("arm"));
    // Lower left corner 8 pixels right of and 9 above the point, unless the screen's edge
    // pushed it back.
    const QRect screen = KvGUI::GetScreenRegion(&view);
    // The exact place is checked only if the tip fits to the right of and above the point;
    // otherwise it may have been moved.
    if (global.x() + 8 + tip->width() <= screen.right() && global.y() - tip->height() - 8 >= screen.top()) {
        EXPECT_EQ(tip->geometry().left(), global.x() + 8);
        // QRect::bottom() is the last row inside the rectangle. With the point at y 300 and a tip
        // 100 high, the top is 300 - 100 - 8 = 192 and the bottom 291, which is 300 - 9.
        EXPECT_EQ(tip->geometry().bottom(), global.y() - 9);
    }

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(view.toolTipShown());
    EXPECT_FALSE(tip->isVisible());
}

// The edit dialog opens from the edit button and from a double click on the row, never an
// editor in place; what it ends with 1 renames the file, Escape changes nothing.
TEST_F(TemplateView, TheEditDialogRenamesTheTemplateWhenClosedAndEscapeLeavesItAlone)
{
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.listWidget()->setCurrentRow(rowOf("run"));
    // The steps are handed over before the click that opens the dialog, since they are to run on
    // the dialog once it is up.
    toolstest::whenModal<TmplateEditDialog>([](TmplateEditDialog* dialog) {
        EXPECT_NE(qobject_cast<TmplatePartsView*>(dialog->centerWidget()), nullptr);
        EXPECT_EQ(dialog->getTitle(), QStringLiteral("run"));
        // The title is changed before Escape, so the unchanged file proves that the new text was
        // thrown away.
        dialog->titleEdit()->setText(QStringLiteral("sprint"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    view.findChild<QPushButton*>(QStringLiteral("pushButtonEdit"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(root + "/run.xml"));
    EXPECT_EQ(rows(), (QStringList{"sub", "run", "walk"}));

    toolstest::whenModal<TmplateEditDialog>([](TmplateEditDialog* dialog) {
        // The dialog's title gets the same replacement as a name typed in the row: "a/sprint" ends
        // up as "a_sprint".
        dialog->titleEdit()->setText(QStringLiteral("a/sprint"));
        dialog->closeButton()->click();
    });
    view.on_listWidget_itemDoubleClicked(view.row(rowOf("run")));
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(root + "/run.xml"));
    EXPECT_TRUE(QFile::exists(root + "/a_sprint.xml"));
    EXPECT_EQ(rows(), (QStringList{"sub", "a_sprint", "walk"}));
    // The double click must open the dialog alone. The row keeps its editable flag, as checked
    // next, so the flag must not let the double click start an editor as well.
    EXPECT_EQ(view.listWidget()->findChild<QLineEdit*>(), nullptr) << "no editor in place";
    EXPECT_TRUE(view.row(rowOf("a_sprint"))->flags() & Qt::ItemIsEditable);

    // A taken title keeps the old one and both files.
    view.listWidget()->setCurrentRow(rowOf("a_sprint"));
    toolstest::whenModal<TmplateEditDialog>([](TmplateEditDialog* dialog) {
        dialog->titleEdit()->setText(QStringLiteral("walk"));
        dialog->closeButton()->click();
    });
    view.on_actionEdit_triggered();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(root + "/a_sprint.xml"));
    EXPECT_TRUE(QFile::exists(root + "/walk.xml"));
    EXPECT_EQ(rows(), (QStringList{"sub", "a_sprint", "walk"}));
    // A title naming the way up, or a path out of the library, takes no file anywhere.
    for (const char* title : {"..", ".", ""}) {
        // Chosen anew in each pass because the edit action works on the current row.
        view.listWidget()->setCurrentRow(rowOf("a_sprint"));
        toolstest::whenModal<TmplateEditDialog>([title](TmplateEditDialog* dialog) {
            dialog->titleEdit()->setText(QString::fromLatin1(title));
            dialog->closeButton()->click();
        });
        view.on_actionEdit_triggered();
        QApplication::processEvents();
        EXPECT_TRUE(QFile::exists(root + "/a_sprint.xml")) << title;
        // With ".xml" added, these titles would give "...xml", "..xml" and ".xml". Names that
        // begin with a dot are hidden on Unix, so without the Hidden filter such a stray file
        // would go unnoticed.
        EXPECT_EQ(QDir(root).entryList({"*.xml"}, QDir::Files | QDir::Hidden),
                  (QStringList{"a_sprint.xml", "walk.xml"}))
            << title;
        EXPECT_EQ(rows(), (QStringList{"sub", "a_sprint", "walk"})) << title;
    }
}

} // namespace
