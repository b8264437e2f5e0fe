// The rows' cells per frame, their heights, names and pictures.

#include "timelinescene.h"

#include "views/timeline/fmxcanvas.h"

#include "gui/commands/gui.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <functional>
#include <vector>

using namespace timelinetest;
using K = KvAttributeKind;
using Ip = KvInterpolationType;

namespace {

// One row's keys and the cell numbers they must give. The numbers index the painted cell images:
// in these cases 2 is a key and 6 a plain frame of a shown part, 4 and 8 are the same for a hidden
// part, 10 a key with user data, and 0 a frame with nothing. The second shade adds 1 to each.
struct ChipCase {
    const char* name;
    std::function<void(Scene&, KvPart*)> keys;
    bool shadeOne;
    std::vector<int> chips; // frames 0 to 8
};

TEST(TimelineRows, PartRowCellsFollowKeysHiddenStateAndShade)
{
    // Shared by the first two cases, which differ in shade alone: keys at 0, 2 and 6 give 2, 6, 2,
    // 6, 6, 6, 2, and the second shade turns that into 3, 7, 3, 7, 7, 7, 3.
    auto hideOffPosX = [](Scene& s, KvPart* p) {
        Scene::boolKey(s.walk, p, K::HIDE, 0, false);
        Scene::key(s.walk, p, K::POSX, 2);
        Scene::key(s.walk, p, K::POSX, 6);
    };
    const ChipCase cases[] = {
        {"shown, shade 1", hideOffPosX, true, {2, 6, 2, 6, 6, 6, 2, 6, 6}},
        {"shown, shade 2", hideOffPosX, false, {3, 7, 3, 7, 7, 7, 3, 7, 7}},
        {"no HIDE key: hidden",
         [](Scene& s, KvPart* p) {
             // Without a HIDE key the part counts as hidden, so the first key gives 4, not 2, and
             // the frames after it 8. Frames 0 and 1 lie before any key and stay 0.
             Scene::key(s.walk, p, K::POSX, 2);
             Scene::key(s.walk, p, K::POSX, 6);
         },
         true, {0, 0, 4, 8, 8, 8, 4, 8, 8}},
        {"no HIDE key, a key at frame 0: hidden throughout",
         [](Scene& s, KvPart* p) {
             for (int f : {0, 2, 6})
                 Scene::key(s.walk, p, K::POSX, f);
         },
         true, {4, 8, 4, 8, 8, 8, 4, 8, 8}},
        {"HIDE true from frame 4",
         [](Scene& s, KvPart* p) {
             // The hidden state is taken per frame: 6 up to frame 3, then the second HIDE key
             // shows as a hidden key, 4, and the band goes on as 8.
             Scene::boolKey(s.walk, p, K::HIDE, 0, false);
             Scene::boolKey(s.walk, p, K::HIDE, 4, true);
         },
         true, {2, 6, 6, 6, 4, 8, 8, 8, 8}},
        {"user data beside another key",
         [](Scene& s, KvPart* p) {
             // Two keys share frame 3 and the row has one cell for it; user data wins, giving 10
             // where the POSX key alone would give 2.
             Scene::boolKey(s.walk, p, K::HIDE, 0, false);
             Scene::key(s.walk, p, K::POSX, 3);
             Scene::key(s.walk, p, K::USER, 3, Ip::none);
         },
         true, {2, 6, 6, 10, 6, 6, 6, 6, 6}},
        {"setup value before the first key",
         [](Scene& s, KvPart* p) {
             // Values in the setup animation start the band at frame 0 but leave no key mark
             // there: frames 0 to 4 are 7, and only the walk key at frame 5 gives 3.
             Scene::boolKey(s.setup, p, K::HIDE, 0, false);
             Scene::key(s.setup, p, K::POSY, 0);
             Scene::key(s.walk, p, K::POSY, 5);
         },
         false, {7, 7, 7, 7, 7, 3, 7, 7, 7}},
    };
    for (const ChipCase& c : cases) {
        Scene scene;
        KvPart* part = scene.add("body");
        c.keys(scene, part);
        const auto row = scene.row(part, c.shadeOne);
        EXPECT_EQ(row->ChartChips(0, 8), c.chips) << c.name;
        // Asking for one frame must give the same cell as asking for the whole range. A cell that
        // depended on frames visited earlier in the same call would pass the check above and fail
        // here.
        for (int f = 0; f <= 8; ++f)
            EXPECT_EQ(row->ChartChips(f, f), std::vector<int>{c.chips[static_cast<size_t>(f)]})
                << c.name << " frame " << f;
    }
}

TEST(TimelineRows, AttributeLineCellsFollowTheCurveAndTheSetupValue)
{
    Scene scene;
    KvPart* part = scene.add("body");
    Scene::boolKey(scene.walk, part, K::HIDE, 0, true);
    // The cells between two keys take their number from the curve of the key on the left: frame 2
    // is 10 after hermite, frame 4 is 14 after bezier, frame 6 is 6 after linear. Keys themselves
    // are 2 whatever their curve. Frame 9 lies past the last key and still shows that key's curve,
    // 22. The acceleration key at 7 has no cell of its own curve, since the next key follows at
    // once.
    Scene::key(scene.walk, part, K::POSX, 1, Ip::hermite);
    Scene::key(scene.walk, part, K::POSX, 3, Ip::bezier);
    Scene::key(scene.walk, part, K::POSX, 5, Ip::linear);
    Scene::key(scene.walk, part, K::POSX, 7, Ip::acceleration);
    Scene::key(scene.walk, part, K::POSX, 8, Ip::deceleration);
    // POSY and FLPH are keyed in the setup animation alone, so their lines are a band of 26 over
    // all ten frames, including frame 0, with no key mark.
    Scene::key(scene.setup, part, K::POSY, 0);
    Scene::boolKey(scene.setup, part, K::FLPH, 0, false);
    Scene::boolKey(scene.walk, part, K::FLPV, 2, false);
    const auto row = scene.row(part);
    // Lines in kind order: POSX, POSY, FLPH, FLPV, HIDE.
    ASSERT_EQ(row->AttrsMerged.size(), 5u);
    struct Line {
        size_t index;
        std::vector<int> chips; // frames 0 to 9
    } lines[] = {
        {0, {0, 2, 10, 2, 14, 2, 6, 2, 2, 22}},
        {1, {26, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
        // A false bool on the setup band keeps the band.
        {2, {26, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
        {3, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
        // The part is hidden: the HIDE key shows its hidden form.
        {4, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Line& line : lines)
        EXPECT_EQ(row->AttrChips(line.index, 0, 9), line.chips) << line.index;
    // The shade is read when cells are asked for, so the row need not be built again: 26 becomes
    // 27, and 0, 2, 10 become 1, 3, 11.
    row->shadeOne = false;
    EXPECT_EQ(row->AttrChips(2, 0, 1), (std::vector<int>{27, 27}));
    EXPECT_EQ(row->AttrChips(0, 0, 2), (std::vector<int>{1, 3, 11}));
    // Index 5 is one past the last of the five lines; the answer is an empty list, not a list of
    // empty cells.
    EXPECT_TRUE(row->AttrChips(5, 0, 3).empty());
}

TEST(TimelineRows, HeightNameAndAncestry)
{
    Scene scene;
    KvPart* shape = scene.add("box", nullptr, KvPartType::shape);
    KvPart* instance = scene.add("other", nullptr, KvPartType::instance);
    KvPart* plain = scene.add("arm", shape);
    for (K kind : {K::POSX, K::POSY, K::ROTZ})
        Scene::key(scene.walk, shape, kind, 0);
    auto row = scene.row(shape);
    EXPECT_EQ(row->CalcTreeTotalHeight(), 20) << "lines folded";
    // The row itself is 20 high and each open line adds 16: 20 + 3 * 16 = 68.
    row->attributeLinesFolded = false;
    EXPECT_EQ(row->CalcTreeTotalHeight(), 68);

    // The feature list lacks "shape", so the shape's name gets the warning sign. The instance gets
    // it too, as it names no animation yet, while a plain part keeps its bare name. The title is
    // worked out on each call, which is why the same row loses the sign once the list is changed.
    scene.project.settings().availableFeatures = {"text"};
    EXPECT_EQ(row->DisplayTitle(), QStringLiteral("\u26A0box"));
    EXPECT_EQ(scene.row(instance)->DisplayTitle(), QStringLiteral("\u26A0other"));
    EXPECT_EQ(scene.row(plain)->DisplayTitle(), QStringLiteral("arm"));
    scene.project.settings().availableFeatures = {"shape"};
    EXPECT_EQ(row->DisplayTitle(), QStringLiteral("box"));
    instance->refAnimePack = "hero";
    instance->refAnime = "walk";
    EXPECT_EQ(scene.row(instance)->DisplayTitle(), QStringLiteral("other"));

    // AddChild takes over the row it is given, so the rows are reached through the tree from here
    // on. The references to the middle and bottom rows stay valid because the parent holds its
    // children by pointer.
    TKVItem top(QStringLiteral("root"), scene.root());
    top.AddChild(scene.row(shape));
    TKVItem& middle = *top.children.front();
    middle.AddChild(scene.row(plain));
    TKVItem& bottom = *middle.children.front();
    EXPECT_TRUE(top.IsAncestorOf(bottom));
    EXPECT_TRUE(middle.IsAncestorOf(bottom));
    EXPECT_FALSE(bottom.IsAncestorOf(top));
    // A row is not its own ancestor, be it a leaf or the root.
    EXPECT_FALSE(bottom.IsAncestorOf(bottom));
    EXPECT_FALSE(top.IsAncestorOf(top));
    // Copying a row copies its whole subtree. The copied children must point at their copied
    // parents, or they would refer to rows of the source tree; the merged attribute lines are not
    // carried over.
    const TKVItem copy(top);
    EXPECT_EQ(copy.children.front()->children.front()->parent, copy.children.front().get());
    EXPECT_TRUE(copy.children.front()->AttrsMerged.empty());
}

TEST(TimelineRows, ASoundKeyIsBracketedForItsLoopedLength)
{
    Scene scene;
    auto* sounds = new KvAudioPack;
    sounds->filePath = "se.kvse";
    // The sound list is found by this id, which has to match SoundListID in the key below.
    sounds->table().id = 3;
    KvSoundFile hit;
    hit.alias = "hit";
    // The key names the sound by its file name, "hit.wav", and not by its alias "hit".
    hit.filename = "hit.wav";
    hit.msec = 1000;
    sounds->table().sounds.push_back(hit);
    scene.project.addResource(sounds);
    scene.walk->settings.fps = 30;
    KvPart* part = scene.add("se", nullptr, KvPartType::kvaudio);
    // The second key names a sound the list does not have. Its length is unknown, so it must yield
    // no span at all.
    for (auto [frame, name] : {std::pair{4, "hit.wav"}, std::pair{90, "missing.wav"}}) {
        KvKeyframe* k = Scene::key(scene.walk, part, K::ADIO, frame, Ip::none);
        // The cast is unchecked: it holds only because a key of kind ADIO carries an audio value.
        auto& audio = static_cast<KvTAttrValue<KvAudioAttr>*>(k->value)->value;
        audio.SoundListID = 3;
        audio.SoundName = name;
        audio.LoopNum = 2;
    }
    const auto row = scene.row(part);
    // 1000 ms at 30 frames per second is 30 frames, played twice is 60, so the span runs from 4 to
    // 4 + 60 = 64. Unlike an instance's span, whose end is its last played frame, the end here is
    // the start plus the full length.
    EXPECT_EQ(row->SoundSpans(), (std::vector<std::pair<int, int>>{{4, 64}}));
}

TEST(TimelineRows, AnInstanceKeyIsBracketedToTheEndOfItsPlayback)
{
    Scene scene;
    scene.walk->settings.startFrame = 0;
    scene.walk->settings.endFrame = 9;
    KvPart* part = scene.add("child", nullptr, KvPartType::instance);
    KvKeyframe* k = Scene::key(scene.walk, part, K::IPRM, 5, Ip::none);
    // The loop count alone makes no span, since the length of one pass comes from the referenced
    // animation. With ten frames and two passes the last frame played is 5 + 2 * 10 - 1 = 24.
    static_cast<KvTAttrValue<KvInstanceAttr>*>(k->value)->value.loopNum = 2;
    EXPECT_TRUE(scene.row(part)->InstanceSpans().empty()) << "no referenced animation";
    part->refAnimePack = "hero";
    part->refAnime = "walk";
    // Ten frames played twice from frame 5.
    EXPECT_EQ(scene.row(part)->InstanceSpans(), (std::vector<std::pair<int, int>>{{5, 24}}));
}

TEST(TimelineRows, TheTopRowOfASequenceMarksItsItems)
{
    Scene scene;
    scene.walk->settings.startFrame = 0;
    scene.walk->settings.endFrame = 9;
    EXPECT_TRUE(TKVItem::SequenceSpans().empty()) << "a plain animation";
    KvSequencePack sequences;
    sequences.setName("seqs");
    KvSequence* sequence = sequences.createSequence("intro", 0, true);
    // Both items play the same ten frames, so the repeat counts alone set the spans: two passes
    // fill 0 to 19 and the single pass follows at 20 to 29.
    for (int repeat : {2, 1}) {
        KvSequenceItem item;
        item.refAnimePack = "hero";
        item.refAnime = "walk";
        item.repeatCount = repeat;
        sequence->list.push_back(item);
    }
    // The sequence's animation is brought up to date from the item list, so this comes after the
    // items are added and before the animation is made current.
    sequence->updateAnimation();
    ASSERT_NE(sequence->animation(), nullptr);
    // SequenceSpans is static and works from the project's current state, so both the sequence and
    // its own animation have to be current.
    scene.project.setCurrentSequence(sequence);
    scene.project.setCurrentAnimation(sequence->animation());
    EXPECT_EQ(TKVItem::SequenceSpans(), (std::vector<std::pair<int, int>>{{0, 19}, {20, 29}}));

    // Drawn on the top row: item cells in the two row colours, each span bracketed.
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    const int w = TKVItem::ChartChipWidth;
    // The top row stands for no part; what it draws comes from the current sequence alone.
    TKVItem top(QStringLiteral("root"), nullptr);
    QImage image(w * 30, 20, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    {
        // The canvas lives in its own block so that it is gone before the pixels are read.
        FMXCanvas canvas(&image);
        const QRect area = image.rect();
        top.DrawChartItem(&canvas, area, area, area, area, 0, 29);
    }
    const int mid = w / 2;
    EXPECT_EQ(image.pixel(5 * w + mid, 10), qRgba(0x50, 0x50, 0x50, 0xFF)) << "first item";
    EXPECT_EQ(image.pixel(25 * w + mid, 10), qRgba(0x45, 0x45, 0x45, 0xFF)) << "second item";
    const QRgb range = qRgba(0xD0, 0xD0, 0xFF, 0xFF);
    EXPECT_EQ(image.pixel(20 * w + 1, 10), range) << "the second item's opening bar";
    EXPECT_EQ(image.pixel(20 * w - 2, 10), range) << "the first item's closing bar";
    // Frame 10 is where the first item starts its second pass. A repeated item is bracketed once
    // as a whole, so there is no bar here.
    EXPECT_EQ(image.pixel(10 * w + 1, 10), qRgba(0x50, 0x50, 0x50, 0xFF)) << "inside a span";
    // The sequence is still the current one; showing another animation is enough to take the marks
    // away.
    scene.project.setCurrentAnimation(scene.walk);
    EXPECT_TRUE(TKVItem::SequenceSpans().empty()) << "the sequence is not shown";
    // The pack was declared after the scene and is destroyed first, so the project must let go of
    // the sequence before the test ends.
    scene.project.setCurrentSequence(nullptr);
}

// A name is measured from its start after the buttons: a long one (a part named after its
// cell) must not begin left of a short one, over the row's buttons.
TEST(TimelineRows, ALongNameStartsAfterTheButtonsLikeAShortOne)
{
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    Scene scene;
    KvPart* part = scene.add("p");
    auto row = scene.row(part);
    // A position other than zero shows that the name's rectangle is placed relative to the row.
    row->treeX = 30;
    row->treeY = 40;
    row->SetTitle(QStringLiteral("p"));
    const QRect shortName = row->CalcTreeTitleRect();
    row->SetTitle(QStringLiteral("a_part_named_after_its_cell_in_the_sheet_0001"));
    const QRect longName = row->CalcTreeTitleRect();
    EXPECT_EQ(longName.left(), shortName.left());
    EXPECT_GT(shortName.left(), row->treeX + 3 * TKVItem::ButtonWidth);
    EXPECT_EQ(longName.top(), shortName.top());
    // The long name has 44 characters more than the short one, which at 12 pixels each is 528; the
    // bound asks for more than 480 and so leaves some slack for the font.
    EXPECT_GT(longName.right(), shortName.right() + 12 * 40) << "12 pixels per character beyond the text";
}

TEST(TimelineRows, TreeAreaGrowsWithLevelNameAndOpenLines)
{
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    ASSERT_GT(TKVItem::ButtonWidth, 0);
    Scene scene;
    KvPart* part = scene.add("body");
    for (K kind : {K::POSX, K::POSY, K::ROTZ})
        Scene::key(scene.walk, part, kind, 0);
    auto row = scene.row(part);
    // The title rectangle is set by hand, so the sizes checked below do not depend on the font.
    row->titleRect = QRect(0, 0, 40, 18);
    const QRect top = row->CalcTreeTotalRect();
    // The panel's switches are all on: visibility and lock buttons before the indent.
    const int s = TKVItem::ButtonWidth + 2;
    EXPECT_EQ(top.left(), 2 * s);
    EXPECT_EQ(top.top(), 0);
    // QRect's bottom is the last row inside it, so a height of 20 from 0 ends at 19, and three
    // open lines of 16 end at 67.
    EXPECT_EQ(top.bottom(), 19) << "lines folded";
    // Two levels move the left edge by 20 and the right edge by 40, so the area also gets 20
    // wider.
    row->level = 2;
    row->attributeLinesFolded = false;
    const QRect deeper = row->CalcTreeTotalRect();
    EXPECT_EQ(deeper.left(), top.left() + 20);
    EXPECT_EQ(deeper.right(), top.right() + 40) << "the right edge moves twice the indent";
    EXPECT_EQ(deeper.bottom(), 19 + 3 * 16);
    row->titleRect = QRect(0, 0, 70, 18);
    EXPECT_EQ(row->CalcTreeTotalRect().width(), deeper.width() + 30);
}

// Reads the cell image's middle pixel of a frame.
QRgb middleOf(const QImage& image, int frame)
{
    // Half a cell in and at half the row's height of 20, clear of the cell's border and of the
    // bars at a span's ends.
    return image.pixel(frame * TKVItem::ChartChipWidth + TKVItem::ChartChipWidth / 2, 10);
}

TEST(TimelineRows, ChartCellsArePaintedAndALockedRowIsDarkened)
{
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    ASSERT_EQ(TKVItem::ChartItemChips.size(), 16u);
    ASSERT_EQ(TKVItem::ChartAttrChips.size(), 28u);
    EXPECT_EQ(TKVItem::ChartItemChips[0].size(), QSize(16, 20));
    EXPECT_EQ(TKVItem::ChartAttrChips[27].size(), QSize(16, 16));
    EXPECT_EQ(TKVItem::ChartItem1Color.r, 0x50);

    Scene scene;
    KvPart* part = scene.add("body");
    Scene::boolKey(scene.walk, part, K::HIDE, 0, false);
    Scene::key(scene.walk, part, K::POSX, 2);
    auto row = scene.row(part);
    // Both pictures come from the same row with the same keys, so the lock is the only thing that
    // can make them differ.
    auto paint = [&](bool locked) {
        QImage image(16 * 4, 20, QImage::Format_RGBA8888);
        image.fill(Qt::white);
        row->locked = locked;
        FMXCanvas canvas(&image);
        const QRect area(0, 0, image.width(), 20);
        row->DrawChartItem(&canvas, area, area, area, area, 0, 3);
        return image;
    };
    const QImage open = paint(false);
    const QImage shut = paint(true);
    // The key's mark at frame 0 differs from the empty cell colour; frame 1 shows the band.
    EXPECT_NE(qRgb(qRed(middleOf(open, 0)), qGreen(middleOf(open, 0)), qBlue(middleOf(open, 0))),
              qRgb(0x50, 0x50, 0x50));
    // Frame 0 holds the HIDE key of a shown part in the first shade, which is cell number 2; the
    // row must have copied that very image.
    EXPECT_EQ(open.pixel(1, 1), TKVItem::ChartItemChips[2].pixel(1, 1));
    EXPECT_EQ(open.pixel(0, 0), qRgba(0x25, 0x25, 0x25, 0xFF)) << "the cell's border";
    for (int frame = 0; frame < 4; ++frame) {
        const QRgb o = middleOf(open, frame);
        const QRgb s = middleOf(shut, frame);
        // Black at half alpha over the cell, within rounding.
        EXPECT_NEAR(qRed(s), qRed(o) / 2, 1) << frame;
        EXPECT_NEAR(qGreen(s), qGreen(o) / 2, 1) << frame;
        EXPECT_NEAR(qBlue(s), qBlue(o) / 2, 1) << frame;
    }
}

} // namespace

namespace {

TEST(TimelineRows, TreeRowBackgroundShadeAndSelection)
{
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    Scene scene;
    KvPart* part = scene.add("body");
    Scene::key(scene.walk, part, K::POSX, 0);
    auto row = scene.row(part);
    // The fold flag has to be set before the area is made, since the area's height comes from
    // CalcTreeTotalHeight. The image is always 36 high, the row's 20 plus one line of 16, so y =
    // 30 falls in the line's place whether it is open or not.
    auto paint = [&](bool shadeOne, bool selected, bool linesOpen) {
        QImage image(200, 36, QImage::Format_RGBA8888);
        image.fill(Qt::white);
        row->shadeOne = shadeOne;
        row->selected = selected;
        row->attributeLinesFolded = !linesOpen;
        FMXCanvas canvas(&image);
        const QRect area(0, 0, 200, row->CalcTreeTotalHeight());
        row->DrawTreeItem(&canvas, area, area, QRect(40, 0, 60, 20), area, area, false);
        return image;
    };
    // Far right of the row, away from the buttons and the name.
    const QImage one = paint(true, false, false);
    EXPECT_EQ(one.pixel(190, 10), qRgba(0x50, 0x50, 0x50, 0xFF));
    EXPECT_EQ(one.pixel(190, 30), qRgba(0xFF, 0xFF, 0xFF, 0xFF)) << "folded lines stay unpainted";
    EXPECT_EQ(paint(false, false, false).pixel(190, 10), qRgba(0x45, 0x45, 0x45, 0xFF));
    // The selection is laid over the row as blue at about a quarter: red 80 * 3 / 4 = 60, blue 60
    // + 64 = 124.
    const QRgb chosen = paint(true, true, false).pixel(190, 10);
    EXPECT_NEAR(qRed(chosen), 0x50 * 3 / 4, 2);
    EXPECT_NEAR(qBlue(chosen), 0x50 * 3 / 4 + 0x40, 2);
    EXPECT_EQ(paint(true, false, true).pixel(190, 30), qRgba(0x40, 0x40, 0x40, 0xFF))
        << "the first open line";
}

} // namespace

namespace {

// The drag form: the ground alone, whatever the row's shade and selection, starting right of the
// row's left by the width of "000" and the title area's room beyond the name; the name stands at
// its right end, and on it even where that room would push the ground past the name.
TEST(TimelineRows, DragFormDrawsTheNameOnAGroundStartingPastTheTitlesRoom)
{
    KvGUI::readColorTable(QStringLiteral(":/xml/color_table"));
    TKVItem::InitChartResource();
    Scene scene;
    KvPart* part = scene.add("body");
    auto row = scene.row(part);
    // Second shade and selected on purpose: an ordinary row would be 0x45 with blue over it, but
    // the drag form must still come out as plain 0x50.
    row->shadeOne = false;
    row->selected = true;
    QFont font;
    font.setPixelSize(TKVItem::ItemTextSize);
    // Measured with the row's text size and on its own buffer bitmap, so that the widths match
    // those the drawing code works with.
    const QFontMetrics metrics(font, &TKVItem::CommonBufferBitmap);
    const int zeros = metrics.horizontalAdvance(QStringLiteral("000"));
    const int name = metrics.horizontalAdvance(row->DisplayTitle());
    const int icon = TKVItem::IconWidth + TKVItem::IconToTextSpacingX;
    // The image's width, the title area's width and the x at which the ground must start. In the
    // first case the title has 12 * 4 + 15 = 63 pixels beyond the name, so the ground starts at
    // the width of "000" plus 63.
    struct Case {
        int width;
        int titleWidth;
        int ground;
    };
    const Case cases[] = {
        {400, name + 12 * 4 + 15, zeros + 12 * 4 + 15},
        // Too narrow for the title's room: the ground starts where the icon and name need it.
        {120, 200, 120 - 4 - name - icon - 4},
    };
    const QRgb back = qRgba(0x50, 0x50, 0x50, 0xFF);
    for (const Case& c : cases) {
        // Starting from full transparency lets an alpha of 0 prove that the pixel left of the
        // ground was not painted.
        QImage image(c.width, TKVItem::ItemHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            FMXCanvas canvas(&image);
            const QRect area(0, 0, c.width, TKVItem::ItemHeight);
            row->DrawTreeItem(&canvas, area, area, QRect(40, 1, c.titleWidth, 18), area, area, true);
        }
        // The next check reads the pixel left of the ground, so a start of 0 would put it outside
        // the image; a wide font could bring that about in the narrow case.
        ASSERT_GT(c.ground, 0) << c.width;
        EXPECT_EQ(qAlpha(image.pixel(c.ground - 1, 0)), 0) << c.width;
        EXPECT_EQ(image.pixel(c.ground, 0), back) << c.width;
        EXPECT_EQ(image.pixel(c.width - 1, TKVItem::ItemHeight - 1), back) << c.width;
        // The name's letters, all of them on the ground at its right end.
        int left = c.width;
        // With no bright pixel found, left stays at the image's width and right at -1, so a
        // missing name fails the checks below.
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(0, c.width - 4 - name - 2); x < c.width; ++x)
                if (qRed(image.pixel(x, y)) > 0xC0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The name ends 4 pixels from the right edge. The few pixels of slack allow for the space
        // that a font leaves beside its letters.
        EXPECT_LE(left, c.width - 4 - name + 2) << c.width;
        EXPECT_GE(right, c.width - 4 - 3) << c.width;
        EXPECT_LT(right, c.width) << c.width;
    }
}

} // namespace
