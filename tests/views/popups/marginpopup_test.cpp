// The margin popup and the margin property editor: field limits from the image, the overlap
// rule, dragging marker lines, hover cursors, and the editor's text form, clamp and thirds.

#include "gui/widgets/integeredit.h"
#include "views/popups/marginpropertyedit.h"
#include "views/popups/popupmargindialog.h"

#include "valuetest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using valuetest::mouse;

// A QImage built from a size has uninitialised pixels, so it is filled before use; otherwise a
// grab could show random content.
QImage image(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Reads the first argument of emission i, counted from 0. The emission must exist, which is why
// callers assert the spy's count first.
QMargins heardMargins(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<QMargins>(); }

TEST(MarginPopup, TheImageLimitsTheFieldsAndSizesThePreview)
{
    PopupMarginDialog popup;
    // Without an image the preview is 256 pixels square and the fields go up to 256.
    EXPECT_EQ(popup.preview()->size(), QSize(256, 256));
    EXPECT_EQ(popup.spinBoxL()->maximum(), 256);
    popup.setImage(image(100, 60));
    EXPECT_EQ(popup.preview()->minimumSize(), QSize(100, 60));
    EXPECT_EQ(popup.preview()->maximumSize(), QSize(100, 60));
    // With an image a field stops one short of the size: 100 wide gives 99 and 60 high gives 59.
    EXPECT_EQ(popup.spinBoxL()->maximum(), 99);
    EXPECT_EQ(popup.spinBoxR()->maximum(), 99);
    EXPECT_EQ(popup.spinBoxT()->maximum(), 59);
    EXPECT_EQ(popup.spinBoxB()->maximum(), 59);
    EXPECT_EQ(popup.spinBoxB()->minimum(), 0);
    popup.setImage(QImage());
    EXPECT_EQ(popup.preview()->maximumSize(), QSize(256, 256));
}

TEST(MarginPopup, OverlappingMarginsMeetAndAreReportedOnce)
{
    PopupMarginDialog popup;
    popup.setImage(image(100, 60));
    QSignalSpy changed(&popup, &PopupMarginDialog::marginChanged);
    // Left and right add up to 120, which is 20 more than the width, and each gives up half: 60
    // and 40. Top and bottom need 11 of 60 pixels and stay as they are.
    popup.setMargin(QMargins(70, 5, 50, 6));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(heardMargins(changed, 0), QMargins(60, 5, 40, 6));
    EXPECT_EQ(popup.getMargin(), QMargins(60, 5, 40, 6));
    EXPECT_EQ(popup.spinBoxL()->value(), 60);
    EXPECT_EQ(popup.spinBoxR()->value(), 40);
    popup.setMargin(QMargins(60, 5, 40, 6));
    EXPECT_EQ(changed.count(), 1) << "the same margins again";

    // Typing reports at once; showing a value does not report it back.
    popup.spinBoxT()->setValue(9);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(heardMargins(changed, 1), QMargins(60, 9, 40, 6));
    // Writes the margins into the fields again. If the fields' own change signals got through,
    // this would count as another edit.
    popup.updateValue();
    EXPECT_EQ(changed.count(), 2);

    QMargins m(0, 0, 0, 0);
    // The result tells whether the margins were changed; margins that already fit give false.
    EXPECT_FALSE(popup.adjustMargin(m, QSize(0, 0)));
    m = QMargins(10, 40, 10, 40);
    // A negative width means no limit in that direction, so left and right stay at 10. Top and
    // bottom make 80, 20 over the height of 60, and lose 10 each.
    EXPECT_TRUE(popup.adjustMargin(m, QSize(-1, 60)));
    EXPECT_EQ(m, QMargins(10, 30, 10, 30));
}

TEST(MarginPopup, DraggingMarkerLinesMovesTheMargins)
{
    PopupMarginDialog popup;
    popup.setImage(image(100, 60));
    popup.setMargin(QMargins(20, 10, 30, 15));
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QWidget* preview = popup.preview();
    // Points are preview pixels, which match image pixels because the preview has the image's
    // size. The right line is at 100 - 1 - 30 = 69 and the bottom line at 60 - 1 - 15 = 44, so a
    // move to the left or upwards raises those margins. The offset is added to the old margin, and
    // the line does not jump to the pointer: a press at x 19 moved by 5 takes left from 20 to 25.
    struct Case {
        QPoint press;
        QPoint offset;
        QMargins expected;
    };
    // Left line at x 20, right line at x 69, top at y 10, bottom at y 44.
    const Case cases[] = {
        {{21, 30}, {10, 0}, {30, 10, 30, 15}},   // left line, 1 px off, to the right
        {{19, 9}, {5, 4}, {25, 14, 30, 15}},     // top-left corner moves both
        {{70, 30}, {-6, 0}, {20, 10, 36, 15}},   // right line to the left raises right
        {{50, 46}, {0, -20}, {20, 10, 30, 35}},  // bottom line upwards raises bottom
        {{50, 46}, {0, 200}, {20, 10, 30, 0}},   // limited to 0
    };
    for (const Case& c : cases) {
        // Each case starts from the same margins, set before the spy exists so that the reset is
        // not counted.
        popup.setMargin(QMargins(20, 10, 30, 15));
        QSignalSpy changed(&popup, &PopupMarginDialog::marginChanged);
        mouse(preview, QEvent::MouseButtonPress, c.press);
        mouse(preview, QEvent::MouseMove, c.press + c.offset, Qt::LeftButton);
        mouse(preview, QEvent::MouseButtonRelease, c.press + c.offset);
        EXPECT_EQ(popup.getMargin(), c.expected) << c.press.x() << "," << c.press.y();
        // A drag may report more than one step, so the test asks for at least one signal and not
        // for an exact number.
        EXPECT_GE(changed.count(), 1);
    }
    // A move after the release only changes the cursor.
    const QMargins now = popup.getMargin();
    mouse(preview, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(popup.getMargin(), now);
}

TEST(MarginPopup, HoverShowsTheMarkerCursors)
{
    PopupMarginDialog popup;
    popup.setImage(image(100, 60));
    popup.setMargin(QMargins(20, 10, 30, 15));
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    struct Case {
        QPoint at;
        int marker;
        Qt::CursorShape cursor;
    };
    // The markers number a 3 by 3 grid row by row: 0 is the top-left corner, 4 the inside, 8 the
    // bottom-right corner. Opposite corners share a diagonal cursor. The points lie up to 3 pixels
    // off a line, such as x 72 for the right line at 69, and still hit it.
    const Case cases[] = {
        {{20, 10}, 0, Qt::SizeFDiagCursor}, {{50, 12}, 1, Qt::SizeVerCursor},
        {{71, 8}, 2, Qt::SizeBDiagCursor},  {{18, 30}, 3, Qt::SizeHorCursor},
        {{50, 30}, 4, Qt::ArrowCursor},     {{68, 30}, 5, Qt::SizeHorCursor},
        {{22, 47}, 6, Qt::SizeBDiagCursor}, {{50, 43}, 7, Qt::SizeVerCursor},
        {{72, 44}, 8, Qt::SizeFDiagCursor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popup.pickMarker(c.at), c.marker) << c.at.x() << "," << c.at.y();
        // The event is sent straight to the preview, so the test does not depend on where the real
        // pointer is.
        QHoverEvent hover(QEvent::HoverMove, QPointF(c.at), QPointF(popup.preview()->mapToGlobal(c.at)),
                          QPointF(c.at));
        QCoreApplication::sendEvent(popup.preview(), &hover);
        EXPECT_EQ(popup.preview()->cursor().shape(), c.cursor) << c.marker;
    }
    // Left and top win when two lines are within reach.
    popup.setMargin(QMargins(50, 30, 49, 29));
    EXPECT_EQ(popup.pickMarker(QPoint(50, 30)), 0);
}

TEST(MarginPopup, PreviewShowsCheckerImageAndMarkers)
{
    PopupMarginDialog popup;
    QImage red = image(40, 40);
    red.fill(QColor(255, 0, 0, 255));
    popup.setImage(red);
    popup.setMargin(QMargins(10, 5, 10, 5));
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const QImage shot = valuetest::grab(popup.preview());
    // The centre is clear of the lines at x 10 and 29 and y 5 and 34, and the image is opaque, so
    // its plain red must show without the checker.
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(255, 0, 0));
    // The markers: the dashed yellow pass over the solid one.
    const QColor line(shot.pixel(10, 20));
    EXPECT_TRUE(line == QColor(255, 255, 0) || line == QColor(191, 191, 0)) << line.name().toStdString();
    EXPECT_EQ(QColor(shot.pixel(29, 1)).green(), line.green()) << "right line at W - 1 - right";
}

TEST(MarginPropertyEdit, TextFormsAndTheirMargins)
{
    struct Case {
        const char* text;
        QMargins margins;
        const char* shown;
    };
    // The text order is left, right, top, bottom, while QMargins takes left, top, right, bottom:
    // "1,3,2" is left 1, right 3, top 2 and becomes {1, 2, 3, 0}. One number sets all four sides;
    // with two, the first sets left and right and the second top and bottom. A missing fourth
    // number counts as 0, a fifth is dropped, and text that is no number gives 0.
    const Case cases[] = {
        {"4", {4, 4, 4, 4}, "4,4,4,4"},
        {"4,8", {4, 8, 4, 8}, "4,4,8,8"},
        {"1,3,2", {1, 2, 3, 0}, "1,3,2,0"},
        {"1,3,2,4,9", {1, 2, 3, 4}, "1,3,2,4"},
        {"a,b", {0, 0, 0, 0}, "0,0,0,0"},
        {"", {0, 0, 0, 0}, "0,0,0,0"},
    };
    for (const Case& c : cases) {
        KvMarginPropertyEdit edit;
        // Starting from 7 shows that the zeros in the results were written and not left over.
        edit.setMargin(QMargins(7, 7, 7, 7));
        edit.lineEdit()->setText(c.text);
        // The slot is called directly because setText() does not emit editingFinished.
        edit.on_lineEdit_editingFinished();
        EXPECT_EQ(edit.getMargin(), c.margins) << c.text;
        EXPECT_EQ(edit.lineEdit()->text(), c.shown) << c.text;
    }
}

TEST(MarginPropertyEdit, TheLimitClampsThirdsDivideAndSameValuesStayQuiet)
{
    KvMarginPropertyEdit edit;
    EXPECT_EQ(edit.lineEdit()->text(), "0,0,0,0");
    QSignalSpy changed(&edit, &KvMarginPropertyEdit::marginChanged);
    edit.setMarginLimit(QSize(30, 20));
    EXPECT_EQ(changed.count(), 0);
    // Left and right make 40, 10 over the width of 30, so both lose 5. Top and bottom make 10 and
    // fit into 20.
    edit.lineEdit()->setText("20,20,5,5");
    edit.on_lineEdit_editingFinished();
    EXPECT_EQ(edit.lineEdit()->text(), "15,15,5,5");
    EXPECT_EQ(changed.count(), 1);
    edit.setMargin(QMargins(15, 5, 15, 5));
    EXPECT_EQ(changed.count(), 1) << "the same margins again";

    KvMarginPropertyEdit odd;
    // An odd excess cannot be halved: 40 - 31 = 9, of which left gives 4 and right 5, so the sum
    // is exactly 31.
    odd.setMarginLimit(QSize(31, 20));
    odd.lineEdit()->setText("20,20,5,5");
    odd.on_lineEdit_editingFinished();
    EXPECT_EQ(odd.lineEdit()->text(), "16,15,5,5");

    // A negative result is allowed; lowering the limit reports once; the same limit nothing.
    KvMarginPropertyEdit low;
    low.setMargin(QMargins(0, 0, 100, 0));
    QSignalSpy lowered(&low, &KvMarginPropertyEdit::marginChanged);
    // Right alone is 50 over the width. The excess is still split evenly, 25 each, which takes
    // left from 0 to -25 and keeps the sum at 50.
    low.setMarginLimit(QSize(50, 0));
    EXPECT_EQ(low.getMargin(), QMargins(-25, 0, 75, 0));
    EXPECT_EQ(lowered.count(), 1);
    low.setMarginLimit(QSize(50, 0));
    EXPECT_EQ(lowered.count(), 1);

    KvMarginPropertyEdit thirds;
    thirds.setMarginLimit(QSize(100, 50));
    // Integer thirds of the limit: 100 / 3 = 33 and 50 / 3 = 16. An editor that was given no limit
    // gets zeros below, even where it held other margins.
    thirds.thirdsButton()->click();
    EXPECT_EQ(thirds.getMargin(), QMargins(33, 16, 33, 16));
    KvMarginPropertyEdit unlimited;
    unlimited.setMargin(QMargins(1, 1, 1, 1));
    unlimited.thirdsButton()->click();
    EXPECT_EQ(unlimited.getMargin(), QMargins(0, 0, 0, 0));
}

TEST(MarginPropertyEdit, EnteringTheEditorFocusesAndSelectsTheText)
{
    KvMarginPropertyEdit edit;
    edit.setMargin(QMargins(1, 2, 3, 4));
    edit.show();
    edit.activateWindow();
    // Keyboard focus needs an active window, so waiting for exposure would not be enough for the
    // focus check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(edit.mapToGlobal(QPoint(5, 5))));
    QCoreApplication::sendEvent(&edit, &enter);
    EXPECT_TRUE(edit.lineEdit()->hasFocus());
    EXPECT_EQ(edit.lineEdit()->selectedText(), "1,3,2,4");
}

TEST(MarginPropertyEdit, ThePopupOpensOnANullImageWithoutACellAndReportsAtOnce)
{
    QWidget parent;
    auto* edit = new KvMarginPropertyEdit(&parent);
    edit->move(10, 10);
    edit->setMargin(QMargins(1, 2, 3, 4));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_TRUE(edit->getCurrentImage().isNull());
    QSignalSpy changed(edit, &KvMarginPropertyEdit::marginChanged);
    bool nullImage = false;
    // The click below blocks until the popup closes, so the checks are queued beforehand and run
    // inside the popup's own event loop.
    QTimer::singleShot(0, [&] {
        auto* popup = edit->findChild<PopupMarginDialog*>();
        if (popup && QTest::qWaitForWindowExposed(popup)) {
            nullImage = popup->preview()->size() == QSize(256, 256);
            EXPECT_EQ(popup->getMargin(), QMargins(1, 2, 3, 4));
            EXPECT_EQ(popup->geometry().topLeft(), parent.mapToGlobal(QPoint(10, 10)));
            // Changes left while the popup is open. The single signal counted after the click is
            // this one; closing adds none.
            popup->spinBoxL()->setValue(9);
        }
        // Closes the popup even when it was not exposed in time, since the click below would
        // otherwise not return.
        if (popup)
            popup->done(0);
    });
    edit->popupButton()->click();
    EXPECT_TRUE(nullImage);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(edit->getMargin(), QMargins(9, 2, 3, 4));
    EXPECT_TRUE(edit->findChildren<PopupMarginDialog*>().isEmpty()) << "destroyed afterwards";
}

} // namespace

namespace {

TEST(MarginPopup, GrabOfThePreview)
{
    PopupMarginDialog popup;
    QImage picture = image(48, 40);
    picture.fill(Qt::transparent);
    // The block is partly transparent and surrounded by fully transparent pixels, so the picture
    // covers the checker both bare and blended with the image.
    for (int y = 8; y < 32; ++y)
        for (int x = 8; x < 40; ++x)
            picture.setPixelColor(x, y, QColor(40, 120, 220, 200));
    popup.setImage(picture);
    popup.setMargin(QMargins(6, 5, 9, 7));
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    valuetest::expectGolden(valuetest::grab(popup.preview()), "margin_preview");
}

} // namespace

#include "edit/undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"

namespace {

TEST(MarginPropertyEdit, TheCurrentImageIsTheSetupCellCutFromItsTexture)
{
    edittest::EditScope edit;
    edittest::LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    // Makes the project current for as long as the object lives. It is declared after loaded and
    // so destroyed before it, which clears the controller while the project still exists.
    struct Editing {
        explicit Editing(KvProject* p) { gController.SetCurrentProject(p, true); }
        ~Editing() { gController.SetCurrentProject(nullptr, true); }
    } editing(loaded.project.get());
    KvAnimation* setup = nullptr;
    KvAnimation* other = nullptr;
    for (const auto& [name, animation] : loaded.pack->animes())
        (animation->isSetup ? setup : other) = animation;
    ASSERT_TRUE(setup && other);
    KvPart* part = nullptr;
    KvCell* cell = nullptr;
    // Takes the first part whose key list gives a cell at 0; parts without such a list or cell are
    // passed over.
    for (const auto& [p, partAnime] : setup->partAnimeDic()) {
        KvCellAnime value;
        KvAttrKeyList* keys = partAnime->keyframes(KvAttributeKind(0));
        if (keys && keys->value(0, &value) && value.cell()) {
            part = p;
            cell = value.cell();
            break;
        }
    }
    ASSERT_NE(cell, nullptr) << "the fixture has a part with a cell key";
    // The animation being edited is deliberately not the setup one, so a matching image shows that
    // the cell was looked up in the setup animation.
    loaded.project->setCurrentAnimation(other);
    loaded.project->setCurrentPart(part);
    KvMarginPropertyEdit editor;
    const QImage& image = editor.getCurrentImage();
    const QImage* texture = cell->getSrcMapImageBitmapComponent();
    ASSERT_TRUE(texture && !texture->isNull()) << "the project loads the map's image";
    EXPECT_EQ(image.size(), QSize(cell->size.x, cell->size.y));
    // The expected picture is the cell's rectangle, position and size, copied out of the whole
    // texture.
    EXPECT_EQ(image, texture->copy(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y));
    loaded.project->setCurrentPart(nullptr);
    EXPECT_TRUE(editor.getCurrentImage().isNull());
}

} // namespace
