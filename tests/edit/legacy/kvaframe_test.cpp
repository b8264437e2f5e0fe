/*
 * Keyframes go in and per-frame values come out: these tests build small motions and compare the
 * computed positions, scales, colours, flips and draw order with worked results. Apart from one
 * motion loaded from a written file, motion() allocates the parts and setKeys() puts key arrays
 * into them. kvaMakeFullFrameData then spreads the keys over the whole frame range, while
 * kvaMakeCurrentFrameData gives one frame with parents applied. Numeric key values are integers in
 * units of 1/denominator, so 1500 means 1.5 at the usual 1000. Parts are addressed by array index,
 * but parentId holds an id, and in motion() the part at index i starts with id i - 1.
 */
#include "edit/legacy/kvaframe.h"

#include "kvatestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {
using kvatest::Bytes;
using kvatest::Data;

// A motion of a root and parts - 1 parts of type 0 with ids from 0 and no parents.
Data motion(int32_t parts, int32_t endFrame, int32_t denominator = 1000)
{
    Data data(kvaDataAlloc(parts));
    data->denominator = denominator;
    data->endFrame = endFrame;
    // The root takes slot 0 with type 1 and id -1, so the other parts start at index 1 and their
    // ids at 0.
    data->parts[0].partType = 1;
    data->parts[0].id = -1;
    data->parts[0].parentId = -1;
    for (int32_t i = 1; i < parts; ++i) {
        data->parts[i].id = i - 1;
        data->parts[i].parentId = -1;
    }
    return data;
}

// Replaces the keys of one attribute. The old array is released first, and the new one comes from
// kvaAlloc so that kvaFree can release it in turn. The pointer and the count must change together,
// which is why both are passed by reference.
template <class T>
void setKeys(T*& array, int32_t& count, const std::vector<T>& keys)
{
    kvaFree(array);
    // The extra element keeps the allocation size above zero for an empty key list; count leaves
    // it out.
    array = static_cast<T*>(kvaAlloc(sizeof(T) * (keys.size() + 1)));
    std::copy(keys.begin(), keys.end(), array);
    count = int32_t(keys.size());
}

// Curve 1, the default, is a straight line to the next key. The last four arguments are the start
// and end handles, each a time and a value relative to its key.
KVAL_KEYFRAMEDATA key(int32_t time, int32_t value, int32_t curve = 1, int32_t sT = 0,
                      int32_t sV = 0, int32_t eT = 0, int32_t eV = 0)
{
    return {time, value, curve, sT, sV, eT, eV};
}

TEST(KvaFrame, RoundingIsHalfAwayFromZero)
{
    // Halves move outwards on both sides of zero, so -2.5 gives -3 and not -2. A result too large
    // for 32 bits stops at INT32_MAX instead of wrapping.
    const std::vector<std::pair<double, int32_t>> cases = {
        {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {-1.5, -2}, {7, 7}, {1e12, INT32_MAX}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kvaRound(in), out) << in;
}

TEST(KvaFrame, NumericKeysFollowTheirCurves)
{
    // An end frame of 12 is itself a frame, so the full data holds 13 entries, 0 to 12.
    Data m = motion(2, 12);
    KVAL_PARTS& p = m->parts[1];
    setKeys(p.posx, p.posxNum, {key(0, 0), key(10, 10000)});
    setKeys(p.scax, p.scaxNum, {key(4, 1500, 0), key(8, 500)});
    // Hermite with handles on the key values, and Bezier with handles on the straight line.
    setKeys(p.posy, p.posyNum, {key(0, 2000, 2, 0, 2000, 0, 6000), key(12, 6000)});
    // The handles lie a third of the way in from each end: (0 + 4, 0 + 1) and (12 - 4, 3 - 1) are
    // both on the line from (0, 0) to (12, 3). The Bezier must therefore match plain linear
    // motion.
    setKeys(p.angl, p.anglNum, {key(0, 0, 3, 4000, 1000, -4000, -1000), key(12, 3000)});
    // The value 5 is neither 0 nor 1, which shows that a parameter is passed on as stored and not
    // reduced to a flag.
    setKeys(p.hide, p.hideNum, {KVAL_KEYFRAMEPARAM{3, 0}, KVAL_KEYFRAMEPARAM{6, 5}});
    setKeys(p.flph, p.flphNum, {KVAL_KEYFRAMEPARAM{3, 1}});
    Data full(kvaMakeFullFrameData(m.get()));
    ASSERT_NE(full, nullptr);
    const KVAL_PARTS& f = full->parts[1];
    ASSERT_EQ(f.posxNum, 13);
    EXPECT_EQ(f.posx[5].time, 5);
    // Halfway in time between 0 and 10000 on a straight line.
    EXPECT_EQ(f.posx[5].value, 5000);
    EXPECT_EQ(f.posx[12].value, 10000);
    // Before the first key the default; a curve of none holds until the next key.
    EXPECT_EQ(f.scax[2].value, 1000);
    EXPECT_EQ(f.scax[6].value, 1500);
    EXPECT_EQ(f.scax[8].value, 500);
    for (int frame = 0; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        const double u = frame / 12.0;
        // The cubic Hermite weights with flat tangents, going from 2 to 6. At frame 6, u is 0.5,
        // both weights are 0.5 and the value is 4, stored as 4000.
        const double hermite =
            (2 * u * u * u - 3 * u * u + 1) * 2 + (3 * u * u - 2 * u * u * u) * 6;
        EXPECT_NEAR(f.posy[frame].value, hermite * 1000, 1);
        // The Bezier is allowed an error of 1/500 of the value span, here 6 units, because its
        // result is approximate.
        EXPECT_NEAR(f.angl[frame].value, 3000 * u, 3000 / 500.0);
        // A part counts as shown (1) before its first hide key, whereas flph starts at 0.
        // Parameters step at their keys: frame 2 gives 1, frame 3 gives 0 and frame 6 gives 5.
        EXPECT_EQ(f.hide[frame].value, frame < 3 ? 1 : frame < 6 ? 0 : 5);
        EXPECT_EQ(f.flph[frame].value, frame < 3 ? 0 : 1);
    }
    // Attributes without keys stay zero; the source keeps its keys.
    EXPECT_EQ(f.tran[4].value, 0);
    EXPECT_EQ(p.posxNum, 2);
}

TEST(KvaFrame, DrawOrderIsAscendingPriorityThenId)
{
    Data m = motion(5, 2);
    setKeys(m->parts[1].prio, m->parts[1].prioNum, {key(0, 5000)});
    // Equal priorities: the smaller id first.
    setKeys(m->parts[2].prio, m->parts[2].prioNum, {key(0, 2000)});
    m->parts[2].id = 9;
    // Index 3 gets id 4 and falls from 2000 to -3000 by frame 2, so it ties with id 9 at first and
    // comes before all the others at the end.
    setKeys(m->parts[3].prio, m->parts[3].prioNum, {key(0, 2000, 1), key(2, -3000)});
    m->parts[3].id = 4;
    // Type 3 draws at 128 whatever its keys: the plain number, below 2000 (2 in thousandths).
    m->parts[4].partType = 3;
    setKeys(m->parts[4].prio, m->parts[4].prioNum, {key(0, -100000)});
    // A table without frames or without parts is not allocated.
    EXPECT_EQ(kvaAllocDrawPriority(0, 5), nullptr);
    EXPECT_EQ(kvaAllocDrawPriority(3, 0), nullptr);
    // Raw keys and data already expanded to full frames have to give the same order.
    for (bool fullData : {false, true}) {
        SCOPED_TRACE(fullData);
        Data full(fullData ? kvaMakeFullFrameData(m.get()) : nullptr);
        const KVAL_DATA* d = fullData ? full.get() : m.get();
        // One row for each of the frames 0 to 2 and one column for each of the 5 parts, the root
        // included.
        KVAL_DRAWPRIORITY* table = kvaAllocDrawPriority(3, 5);
        ASSERT_NE(table, nullptr);
        // Slot 0 belongs to the root and takes no part in the sort. The marker 77 must still be
        // there after the calculation.
        table[0].partIds[0] = table[0].priorities[0] = 77;
        kvaCalcAllDrawPriority(d, table);
        EXPECT_EQ(std::vector<int32_t>(table[0].partIds, table[0].partIds + 5),
                  (std::vector<int32_t>{77, 3, 4, 9, 0}));
        EXPECT_EQ(std::vector<int32_t>(table[0].priorities, table[0].priorities + 5),
                  (std::vector<int32_t>{77, 128, 2000, 2000, 5000}));
        // At frame 2 the order is id 4 at -3000, id 3 at 128, id 9 at 2000 and id 0 at 5000.
        EXPECT_EQ(std::vector<int32_t>(table[2].partIds + 1, table[2].partIds + 5),
                  (std::vector<int32_t>{4, 3, 9, 0}));
        EXPECT_EQ(table[2].priorities[1], -3000);
        // The row count has to be handed back, matching the one given at allocation.
        kvaFreeDrawPriority(table, 3);
    }
}

TEST(KvaFrame, PartsWithoutParentsKeepTheirValues)
{
    // A denominator of 100 instead of 1000 makes 150 a scale of 1.5 and shows that values stay in
    // the motion's own unit.
    Data m = motion(3, 4, 100);
    KVAL_PARTS& p = m->parts[1];
    setKeys(p.scax, p.scaxNum, {key(0, 150)});
    setKeys(p.tran, p.tranNum, {key(0, 50)});
    setKeys(p.posx, p.posxNum, {key(0, 0), key(4, 400)});
    EXPECT_EQ(kvaCheckParentChild(m.get()), 0);
    Data current(kvaMakeCurrentFrameData(m.get(), 2));
    ASSERT_NE(current, nullptr);
    // The result is a motion of a single frame, so each attribute checked here is read at index 0
    // whatever frame was asked for.
    EXPECT_EQ(current->endFrame, 0);
    const KVAL_PARTS& c = current->parts[1];
    ASSERT_EQ(c.scaxNum, 1);
    EXPECT_EQ(c.scax[0].value, 150);
    EXPECT_EQ(c.tran[0].value, 50);
    // Frame 2 of 4 is halfway from 0 to 400.
    EXPECT_EQ(c.posx[0].value, 200);
    // Frames outside 0 to endFrame and a null motion give null, not the nearest frame.
    EXPECT_EQ(kvaMakeCurrentFrameData(m.get(), 5), nullptr);
    EXPECT_EQ(kvaMakeCurrentFrameData(m.get(), -1), nullptr);
    EXPECT_EQ(kvaMakeCurrentFrameData(nullptr, 0), nullptr);
}

TEST(KvaFrame, AChildCombinesWithItsParent)
{
    // root; parent (id 0) scaled 1 at frame 0 and 2 at frame 4; child (id 1) under it.
    Data m = motion(4, 4);
    KVAL_PARTS& parent = m->parts[1];
    setKeys(parent.scax, parent.scaxNum, {key(0, 1000), key(4, 2000)});
    KVAL_PARTS& child = m->parts[2];
    child.parentId = 0;
    // Inheritance is switched on for each attribute separately, here at the full rate of 10000.
    // posySucceed is left alone, so posy serves as the control with the same key value as posx.
    child.posxSucceed = {1, 10000};
    child.scaxSucceed = {1, 10000};
    setKeys(child.posx, child.posxNum, {key(0, 1250)});
    setKeys(child.posy, child.posyNum, {key(0, 1250)});
    setKeys(child.scax, child.scaxNum, {key(0, 1500)});
    // A parent id that names no part: the identity parent.
    KVAL_PARTS& orphan = m->parts[3];
    orphan.parentId = 7;
    orphan.posxSucceed = orphan.scaxSucceed = orphan.tranSucceed = {1, 10000};
    setKeys(orphan.posx, orphan.posxNum, {key(0, 3300)});
    setKeys(orphan.scax, orphan.scaxNum, {key(0, 800)});
    setKeys(orphan.tran, orphan.tranNum, {key(0, 600)});
    EXPECT_EQ(kvaCheckParentChild(m.get()), 1);

    Data current(kvaMakeCurrentFrameData(m.get(), 4));
    ASSERT_NE(current, nullptr);
    const KVAL_PARTS& c = current->parts[2];
    // Twice 1.25, rounded to a whole unit; the scale doubles; y does not inherit.
    EXPECT_EQ(c.posx[0].value, 3000);
    EXPECT_EQ(c.scax[0].value, 3000);
    EXPECT_EQ(c.posy[0].value, 1250);
    const KVAL_PARTS& o = current->parts[3];
    EXPECT_EQ(o.posx[0].value, 3300);
    EXPECT_EQ(o.scax[0].value, 800);
    EXPECT_EQ(o.tran[0].value, 600);
    // At frame 0 the parent's scale is its base: nothing changes.
    Data first(kvaMakeCurrentFrameData(m.get(), 0));
    ASSERT_NE(first, nullptr);
    // The whole-unit rounding must not touch an unmoved child either: 1250 stays 1250 and does not
    // become 1000.
    EXPECT_EQ(first->parts[2].posx[0].value, 1250);
    EXPECT_EQ(first->parts[2].scax[0].value, 1500);
}

TEST(KvaFrame, ColourFadesLeaveTheMotionAsItWas)
{
    Data m = motion(2, 10);
    KVAL_PARTS& p = m->parts[1];
    KVAL_KEYFRAMECOLOR red{0, 1, 0, 1, 0, 0, 0, 0, {0xFF0000FFu, 0, 0, 0}};
    KVAL_KEYFRAMECOLOR none{10, 0, 0, 1, 0, 0, 0, 0, {0, 0, 0, 0}};
    setKeys(p.pcol, p.pcolNum, {red, none});
    KVAL_KEYFRAMEVERTEX a{};
    a.curveType = 1;
    a.topLeft = {0, 10};
    a.bottomRight = {-5, 3};
    KVAL_KEYFRAMEVERTEX b{};
    b.time = 10;
    b.topLeft = {10, 20};
    b.bottomRight = {6, 3};
    setKeys(p.vert, p.vertNum, {a, b});
    KVAL_KEYFRAMEPALETTE pa{2, 1, 0, 0, 0, 0, 1, 2, 3, {}};
    // At frame 5 the fade from the key at 2 to the key at 6 has gone (5 - 2) / (6 - 2) = 0.75 of
    // its way.
    KVAL_KEYFRAMEPALETTE pb{6, 0, 0, 0, 0, 0, 0, 5, 6, {}};
    setKeys(p.palt, p.paltNum, {pa, pb});
    // The second run repeats the first on the same motion, so a calculation that wrote into the
    // source keys would show up as a different result.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Data current(kvaMakeCurrentFrameData(m.get(), 5));
        ASSERT_NE(current, nullptr);
        const KVAL_KEYFRAMECOLOR& c = current->parts[1].pcol[0];
        EXPECT_EQ(c.time, 5);
        EXPECT_EQ(c.type, 1);
        // The top byte fades from 255 to 0 and is 127.5 halfway, rounded to 0x80. The low byte
        // keeps 0xFF and is not pulled towards the 0 of the fully clear target.
        EXPECT_EQ(c.color[0], 0x800000FFu);
        const KVAL_KEYFRAMEVERTEX& v = current->parts[1].vert[0];
        EXPECT_EQ(v.topLeft.x, 5);
        EXPECT_EQ(v.topLeft.y, 15);
        // Halfway from -5 to 6 is 0.5, which rounds up to 1.
        EXPECT_EQ(v.bottomRight.x, 1);
        const KVAL_KEYFRAMEPALETTE& q = current->parts[1].palt[0];
        // page and block stay those of the key in force, 2 and 3. The reserved fields carry the
        // fade: 5 and 6 are the next key's page and block, and 750 is the progress in thousandths.
        EXPECT_EQ(std::vector<int32_t>({q.use, q.page, q.block, q.reserved[0], q.reserved[1],
                                        q.reserved[2], q.reserved[3]}),
                  std::vector<int32_t>({1, 2, 3, 0, 5, 6, 750}));
    }
    EXPECT_EQ(p.pcol[1].color[0], 0u);
    EXPECT_EQ(p.pcol[0].color[0], 0xFF0000FFu);
    // Before the first key everything stays clear.
    Data early(kvaMakeCurrentFrameData(m.get(), 1));
    EXPECT_EQ(early->parts[1].palt[0].use, 0);
    // The time is filled in even where no key is in force yet.
    EXPECT_EQ(early->parts[1].palt[0].time, 1);
}

TEST(KvaFrame, FlipsAndHideFollowTheParent)
{
    Data m = motion(3, 0);
    KVAL_PARTS& parent = m->parts[1];
    setKeys(parent.flph, parent.flphNum, {KVAL_KEYFRAMEPARAM{0, 1}});
    setKeys(parent.hide, parent.hideNum, {KVAL_KEYFRAMEPARAM{0, 1}});
    KVAL_PARTS& child = m->parts[2];
    child.parentId = 0;
    setKeys(child.posx, child.posxNum, {key(0, 7900)});
    setKeys(child.flph, child.flphNum, {KVAL_KEYFRAMEPARAM{0, 0}});
    setKeys(child.hide, child.hideNum, {KVAL_KEYFRAMEPARAM{0, 0}});
    // Preset to 9, a value no call here produces, so that an output left unwritten is noticed.
    uint8_t flip = 9, hide = 9;
    int32_t x = 0;
    // Without inheritance: its own flip and whole position, result 0.
    EXPECT_EQ(kvaGetParentFlipH(m.get(), 2, 0, &flip, &x), 0);
    EXPECT_EQ(flip, 0);
    // The whole part of 7.9 is cut, not rounded, which gives 7.
    EXPECT_EQ(x, 7);
    // Unlike the flip function, this one returns 1 for a valid part even without inheritance; the
    // answer itself is in hide.
    EXPECT_EQ(kvaGetParentHide(m.get(), 2, 0, &hide), 1);
    EXPECT_EQ(hide, 0);
    child.flphSucceed = child.hideSucceed = {1, 10000};
    EXPECT_EQ(kvaGetParentFlipH(m.get(), 2, 0, &flip, &x), 1);
    // Own and parent flips cancel in pairs: 0 with 1 gives 1, and further down 1 with 1 gives 0.
    // The parent's flip also mirrors the position, from 7 to -7.
    EXPECT_EQ(flip, 1);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(kvaGetParentHide(m.get(), 2, 0, &hide), 1);
    EXPECT_EQ(hide, 1);
    child.flph[0].value = 1;
    EXPECT_EQ(kvaGetParentFlipH(m.get(), 2, 0, &flip, &x), 1);
    EXPECT_EQ(flip, 0);
    // An index past the last part or below zero gives 0.
    EXPECT_EQ(kvaGetParentFlipH(m.get(), 5, 0, &flip, &x), 0);
    EXPECT_EQ(kvaGetParentHide(m.get(), -1, 0, &hide), 0);
}

TEST(KvaFrame, AParentCycleInTheFileEnds)
{
    // Two parts naming each other as parent, both inheriting hide and position.
    Bytes file;
    file.header(3, 2).part(1, "root");
    for (int32_t i = 0; i < 2; ++i) {
        // a has id 0 and parent 1, b has id 1 and parent 0, so following parents from either one
        // leads back to it.
        file.part(0, i ? "b" : "a").tag("MYID", i).tag("PAID", 1 - i).tag("SUCD", 1);
        file.keyTag("HIDE", 1, 10000, 1, Bytes().dwords({0, 0}));
        file.keyTag("POSX", 1, 10000, 1, Bytes().dwords({0, 1000 * (i + 1), 1, 0, 0, 0, 0}));
    }
    int status = 0;
    Data data(kvaLoadFile(kvatest::writeTemp(file.text).c_str(), &status));
    ASSERT_NE(data, nullptr);
    // The walk up the parents must be cut off at some point. The time limit also catches one that
    // does end, but only after a huge number of steps.
    const auto start = std::chrono::steady_clock::now();
    Data full(kvaMakeFullFrameData(data.get()));
    ASSERT_NE(full, nullptr);
    uint8_t hide = 9;
    EXPECT_EQ(kvaGetParentHide(full.get(), 1, 0, &hide), 1);
    EXPECT_EQ(hide, 0);
    Data current(kvaMakeCurrentFrameData(data.get(), 1));
    ASSERT_NE(current, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(KvaFrame, RectanglesMoveAndTurn)
{
    const KVAL_RECT r{2, 3, 10, 7};
    KVAL_RECT out{};
    kvaRotRectToArea(&out, &r, 0);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({2, 3, 10, 7}));
    // A quarter turn: (x, y) becomes (y, -x) around the pixel centres.
    kvaRotRectToArea(&out, &r, M_PI / 2);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({3, -11, 7, -3}));
    KVAL_RECT moved = r;
    kvaOffsetRect(&moved, 3, -2);
    EXPECT_EQ(std::vector<int32_t>({moved.left, moved.top, moved.right, moved.bottom}),
              std::vector<int32_t>({5, 1, 13, 5}));
    double x = 1, y = 0;
    // This turns the opposite way to kvaRotRectToArea: (1, 0) goes to (0, 1), not to (0, -1).
    kvaRevRot(&x, &y, M_PI / 2);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // With both handles on the straight line from (0, 0) to (10, 1), the curve is that line. The
    // last argument is a fraction of the span, so 0.3 gives 0.3.
    EXPECT_NEAR(kvaCalcBezier(0, 0, 10, 1, 10.0 / 3, 1.0 / 3, -10.0 / 3, -1.0 / 3, 0.3), 0.3,
                1.0 / 500);
}

} // namespace
