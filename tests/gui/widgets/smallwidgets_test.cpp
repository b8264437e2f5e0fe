/*
 * Drives several small widgets from outside and checks their signals, getters and drawn pixels:
 * the nine-box anchor button, the busy ring, a combo box, the cross-hairs and the indexed-name
 * form. Each test builds its own widgets, so no widget state passes from one to the next. The
 * picture tests grab a widget into an image and compare it with an earlier grab or a stored golden
 * picture, while the cross-hairs are handed mouse points and a painter directly. Only the name
 * form needs a fixture, which loads the texts before the form is built.
 */
#include "gui/widgets/anchorbutton.h"
#include "gui/widgets/busyindicator.h"
#include "gui/widgets/crosshair.h"
#include "gui/widgets/indexednameform.h"

#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "goldenimage.h"
#include "model/project/consistency.h"
#include "support/hookscope.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace {

// ---- anchor button

TEST(AnchorButton, TheCentreBoxAnnouncesTheCentreOnceAndEveryAnchorHasItsAlignment)
{
    KvAnchorButton button;
    QSignalSpy changes(&button, &KvAnchorButton::anchorChanged);
    button.box(17)->click();
    // One click has to give exactly one signal; a second one would make listeners apply the same
    // anchor twice.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 17);

    // An anchor holds the column in its upper four bits and the row in its lower four, each 0 to
    // 2. The result is a Qt alignment: left 1, right 2, horizontal centre 4, top 32, bottom 64,
    // vertical centre 128. So 17 = 16 + 1 gives 4 + 128 = 132, and 34 = 32 + 2 gives 2 + 64 = 66.
    // The last two rows, 255 and 3, name no box and fall back to left and top, 33.
    const struct {
        int anchor;
        int alignment;
    } table[] = {{0, 33}, {1, 129}, {2, 65}, {16, 36}, {17, 132}, {18, 68},
                 {32, 34}, {33, 130}, {34, 66}, {255, 33}, {3, 33}};
    for (const auto& row : table)
        EXPECT_EQ(int(KvAnchorButton::toAlignment(row.anchor)), row.alignment) << row.anchor;
}

// The drawn pixels of a box that are not its ground (its corner pixel).
int paintedPixels(const QImage& picture)
{
    const QRgb ground = picture.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != ground;
    return n;
}

// Images of different size count as different in every pixel of the first, so they fail a check
// for equality and pass one for a minimum difference.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(AnchorButton, EveryBoxShowsItsPictureAndTheClickedOneReadsDifferently)
{
    KvAnchorButton button;
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The position in this table also indexes the plain pictures taken below, so both loops have
    // to walk it in the same order.
    const struct {
        int anchor;
        const char* box;
    } boxes[] = {{0, "button00_LT"},  {1, "button01_LC"},  {2, "button02_LB"},
                 {16, "button10_CT"}, {17, "button11_CC"}, {18, "button12_CB"},
                 {32, "button20_RT"}, {33, "button21_RC"}, {34, "button22_RB"}};
    // Pending events are handled first so that the grab shows the current state. The conversion
    // gives all pictures one pixel format without alpha, which makes their pixels comparable.
    const auto shot = [](QCheckBox* box) {
        QApplication::processEvents();
        return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    std::vector<QImage> plain;
    for (const auto& b : boxes) {
        auto* box = button.findChild<QCheckBox*>(QString::fromLatin1(b.box));
        ASSERT_NE(box, nullptr) << b.box;
        // The name and the anchor number are two ways to the same box; if they disagreed, the
        // pictures would be compared with the wrong ones later.
        ASSERT_EQ(box, button.box(b.anchor)) << b.box;
        EXPECT_FALSE(box->icon().isNull()) << b.box;
        plain.push_back(shot(box));
        EXPECT_GE(paintedPixels(plain.back()), 40) << b.box << " is blank";
    }
    // Each box's own picture: no two alike.
    for (size_t i = 0; i < plain.size(); ++i)
        for (size_t j = i + 1; j < plain.size(); ++j)
            EXPECT_GT(differingPixels(plain[i], plain[j]), 0) << boxes[i].box << " and " << boxes[j].box;

    QCheckBox* previous = nullptr;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        QCheckBox* box = button.box(boxes[i].anchor);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        // This stops the test when the choice did not change, since the picture comparisons below
        // would then say nothing.
        ASSERT_EQ(button.selected(), boxes[i].anchor) << boxes[i].box;
        // Two limits are at work: a chosen box must differ clearly, by at least 40 pixels, while a
        // box that is no longer chosen must match its plain picture exactly.
        EXPECT_GE(differingPixels(shot(box), plain[i]), 40) << boxes[i].box << " chosen looks as before";
        if (previous) {
            EXPECT_EQ(differingPixels(shot(previous), plain[i - 1]), 0) << boxes[i - 1].box << " still looks chosen";
        }
        // It is null only in the first round, so plain[i - 1] is never read with i at 0.
        previous = box;
    }
    // No other box takes over the choice here, so the last one has to be redrawn without a click.
    button.deselect();
    EXPECT_EQ(differingPixels(shot(previous), plain.back()), 0) << "deselect leaves the last box looking chosen";
}

// ---- busy ring

TEST(BusyIndicator, QuantityIsClampedForTheRingOnly)
{
    KvBusyIndicator busy;
    // Shape 0 limits the quantity to 2 through 36: 1 becomes 2, 50 becomes 36 and 12 stays. Shape
    // 1 stores what it is given.
    struct Case {
        int shape, quantity, stored;
    } cases[] = {{0, 1, 2}, {0, 50, 36}, {0, 12, 12}, {1, 1, 1}, {1, 50, 50}};
    for (const Case& c : cases) {
        // The widget is shared by all cases, so each one starts from shape 0, and the cases of
        // shape 1 also show that leaving shape 0 lifts the limit.
        busy.setShapeType(0);
        busy.setShapeType(c.shape);
        busy.setQuantity(c.quantity);
        EXPECT_EQ(busy.quantity(), c.stored) << c.shape << " " << c.quantity;
    }
    busy.setShapeType(1);
    // 80 is accepted under shape 1. The following change of shape alone has to bring it down to
    // 36, with no further setQuantity call.
    busy.setQuantity(80);
    busy.setShapeType(0); // the clamp applies again with the ring
    EXPECT_EQ(busy.quantity(), 36);
}

TEST(BusyIndicator, TheHeadGoesRoundOnceIn400MillisecondsWithTenCircles)
{
    // Two ticks of 20 ms per circle, from the last circle down to the first.
    EXPECT_EQ(KvBusyIndicator::headIndex(10, 0), 9);
    // The values fit 9 - (frame % 20) / 2 in whole numbers: frame 1 gives 9 - 0, frame 2 gives 9 -
    // 1 = 8 and frame 19 gives 9 - 9 = 0.
    EXPECT_EQ(KvBusyIndicator::headIndex(10, 1), 9);
    EXPECT_EQ(KvBusyIndicator::headIndex(10, 2), 8);
    EXPECT_EQ(KvBusyIndicator::headIndex(10, 19), 0);
    // Frames 0 to 39 are compared with 20 to 59, so the wrap is crossed more than once.
    for (int frame = 0; frame < 40; ++frame)
        EXPECT_EQ(KvBusyIndicator::headIndex(10, frame), KvBusyIndicator::headIndex(10, frame + 20));

    KvBusyIndicator busy;
    busy.show();
    // At 20 ms a tick about ten would fit into this wait; asking for more than two leaves room for
    // a slow machine.
    QTest::qWait(200);
    EXPECT_GT(busy.frame(), 2); // the timer ticks
}

TEST(BusyIndicator, TheRingMatchesItsGoldenPicture)
{
    // A fixed style and its own palette keep the desktop's theme out of the picture. setStyle does
    // not take ownership, so the style is declared before the widget and outlives it.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KvBusyIndicator busy;
    busy.setStyle(fusion.get());
    busy.setPalette(fusion->standardPalette());
    busy.resize(48, 40);
    // Frame 0: the head on the last circle, the tail on circle 0 at the bottom.
    ASSERT_EQ(busy.frame(), 0);
    // The comparison gives an empty string for a match and otherwise a text that becomes the
    // failure message.
    const std::string diff = kvtest::compareGolden(busy.grab().toImage(), "busy_ring.png");
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(ComboBox, IsAPlainComboBox)
{
    KvComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Qt selects the first entry when an empty combo box is filled, so the second is chosen to
    // show that the index took effect.
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("b"));
}

// ---- cross-hairs

TEST(CrossHair, TheHitAreaFollowsTheScale)
{
    // The square reaches 12 / scale to each side of the position. At scale 2 that is 6, so it
    // starts at 94 and is 12 wide; at 0.5 it is 24, so it starts at 76 and is 48 wide.
    struct Case {
        float scale;
        QRect hit;
    } cases[] = {{1.0f, QRect(88, 88, 24, 24)},
                 {2.0f, QRect(94, 94, 12, 12)},
                 {0.5f, QRect(76, 76, 48, 48)}};
    for (const Case& c : cases) {
        KvCrossHair mark;
        mark.setPosition(100, 100);
        mark.setScale(c.scale, c.scale);
        EXPECT_EQ(mark.hitRect(), c.hit) << c.scale;
    }
}

TEST(CrossHair, MovesOnlyAtMouseUp)
{
    KvCrossHair mark;
    mark.setPosition(100, 100);
    QSignalSpy enter(&mark, &KvCrossHair::enter);
    QSignalSpy leave(&mark, &KvCrossHair::leave);
    // mouseUp also names the handler that takes a button, so the signal with a single point has to
    // be picked explicitly.
    QSignalSpy up(&mark, qOverload<const QPoint&>(&KvCrossHair::mouseUp));

    // A press away from the marker starts nothing; moving onto it enters first.
    EXPECT_FALSE(mark.mouseDown(QPoint(100, 100), Qt::LeftButton));
    EXPECT_FALSE(mark.isDragging());
    // Hovering is what arms the marker: the press above was refused although it lay on the centre,
    // because no move had come before it.
    EXPECT_TRUE(mark.mouseMove(QPoint(101, 99), Qt::NoButton));
    EXPECT_EQ(enter.count(), 1);
    EXPECT_TRUE(mark.mouseDown(QPoint(110, 110), Qt::LeftButton));
    EXPECT_TRUE(mark.mouseMove(QPoint(115, 107), Qt::LeftButton));
    EXPECT_EQ(mark.getPosition(), QPoint(100, 100)); // not before the release
    // The offset is measured from the press and not from the centre: (115 - 110, 107 - 110) = (5,
    // -3). The release adds it to (100, 100), giving (105, 97).
    EXPECT_EQ(mark.dragOffset(), QPoint(5, -3));
    EXPECT_FALSE(mark.mouseUp(QPoint(115, 107), Qt::LeftButton));
    EXPECT_EQ(mark.getPosition(), QPoint(105, 97));
    EXPECT_EQ(up.count(), 1);

    // Away from it: left.
    EXPECT_FALSE(mark.mouseMove(QPoint(300, 300), Qt::NoButton));
    EXPECT_EQ(leave.count(), 1);

    // Hidden: nothing reacts and nothing changes.
    mark.setVisible(false);
    EXPECT_FALSE(mark.canInteract());
    // The point is the marker's own centre, so only its being hidden can be the reason for the
    // refusal.
    EXPECT_FALSE(mark.mouseMove(QPoint(105, 97), Qt::NoButton));
    EXPECT_FALSE(mark.isHovered());
}

TEST(CrossHair, BarsAndGuides)
{
    KvCrossHair mark;
    mark.setSize(25, 25);
    // Both corners are inclusive: -12 to 12 makes 25 pixels of length and -1 to 0 makes 2 of
    // thickness. An even length has no middle pixel, so 8192 below runs from -4096 to 4095.
    EXPECT_EQ(mark.horizontalBar(), QRect(QPoint(-12, -1), QPoint(12, 0)));
    EXPECT_EQ(mark.verticalBar(), QRect(QPoint(-1, -12), QPoint(0, 12)));
    EXPECT_EQ(KvCrossHair::calcRectCH(QSize(8192, 8192), 1),
              QRect(QPoint(-4096, 0), QPoint(4095, 0)));

    // A guide cross-hair without a range draws only its marker.
    KvGuideCrossHair guide;
    guide.setPosition(20, 20);
    guide.setMarkColor(Qt::white);
    guide.setGuideColor(Qt::red);
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter before the image is read.
        QPainter p(&image);
        guide.paint(p);
    }
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
    // This pixel lies 18 to the left of the centre, outside the marker, so only a guide could
    // colour it.
    EXPECT_EQ(image.pixel(2, 20), qRgb(0, 0, 0));
    guide.setRange(40, 40);
    {
        QPainter p(&image);
        guide.paint(p);
    }
    EXPECT_EQ(image.pixel(2, 20), qRgb(255, 0, 0)); // the guide crosses the image
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)); // the marker on top
}

// ---- indexed names

class IndexedNameTest : public ::testing::Test {
protected:
    // The warning text is looked up in these translations; if loading fails, the assertion keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

TEST_F(IndexedNameTest, ThePreviewBuildsTheFirstName)
{
    IndexedNameForm form;
    QSignalSpy preview(&form, &IndexedNameForm::previewChanged);
    form.setBaseName(QStringLiteral("cell"));
    // These defaults explain the preview: separator 2 is the underscore, and the number 1 is
    // padded to four digits.
    EXPECT_EQ(form.getSeparator(), 2);
    EXPECT_EQ(form.getDecimal(), 4);
    EXPECT_EQ(form.getBegin(), 1);
    EXPECT_EQ(form.previewText(), QStringLiteral("cell_0001"));
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_EQ(preview.last()[0].toString(), QStringLiteral("cell_0001"));
    EXPECT_TRUE(preview.last()[1].toBool());

    // The digit count is a minimum width: 123 is not cut to two digits, while 0 is filled up to
    // six.
    struct Case {
        const char* separator;
        int digits, number;
        const char* name;
    } cases[] = {{"-", 2, 123, "cell-123"}, {"", 6, 0, "cell000000"}};
    for (const Case& c : cases) {
        bool valid = false;
        EXPECT_EQ(form.makeIndexedName(QStringLiteral("cell"), QString::fromLatin1(c.separator),
                                       c.digits, c.number, &valid),
                  QString::fromLatin1(c.name));
        EXPECT_TRUE(valid);
    }
    // Numbers on either side of the known separators give an empty string.
    EXPECT_EQ(form.getSeparatorName(0), QString());
    EXPECT_EQ(form.getSeparatorName(7), QString());

    // Each field, and showing the form, tells the preview again.
    const int before = preview.count();
    form.setSeparator(1);
    form.setDecimal(2);
    form.setBegin(5);
    form.show();
    // Three setters and one show make exactly four signals, so a setter that announced twice would
    // be caught.
    EXPECT_EQ(preview.count(), before + 4);
    EXPECT_EQ(form.previewText(), QStringLiteral("cell-05"));
}

TEST_F(IndexedNameTest, ANameTheRulesRefuseShowsTheWarning)
{
    // The installed check refuses a name containing a colon. It is in place before the form
    // exists, so the form's first preview is already judged by it.
    kvtest::HookScope scope(&KvProjectConsistency::setObjectNameCheckHook,
                            KvProjectConsistency::ObjectNameCheck(
                                [](const std::string& name) { return name.find(':') == std::string::npos; }));
    IndexedNameForm form;
    QSignalSpy preview(&form, &IndexedNameForm::previewChanged);
    form.setBaseName(QStringLiteral("bad:name"));
    const QString warning = qtliblayer::qtlStringResource::getTextsString("Message",
                                                                          "WarningRenameObjectName");
    // An empty text would let the comparisons below pass without a warning being shown.
    ASSERT_FALSE(warning.isEmpty());
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Some characters")));
    EXPECT_EQ(form.previewText(), warning);
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_FALSE(preview.last()[1].toBool());
    // Starting from true proves that the call writes the flag.
    bool valid = true;
    EXPECT_EQ(form.makeIndexedName(3, &valid), warning);
    EXPECT_FALSE(valid);
    form.makeIndexedName(3, nullptr); // no place for the flag: fine
}

} // namespace
