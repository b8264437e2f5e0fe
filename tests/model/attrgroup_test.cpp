/*
 * Checks the display groups of the attribute kinds and the two functions that work out which kinds
 * a part type may show. The group tests read one shared list that the first KvGetAttrGroups call
 * builds. The availability tests depend on a process-wide hook that answers whether a part type
 * may set a kind, so they install their own answer through CanSetScope, which takes it out again
 * when the test ends. KvOmitUnavailableAttrs is then tested on top of that hook, with a project's
 * default order and a player's table as further filters.
 */
#include "model/attr/attrgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {
using K = KvAttributeKind;
using P = KvPartType;

// Sets a stand-in for the controller's table and removes it again at the end of the test.
class CanSetScope {
public:
    // The hook is global, so two scopes must not overlap: the destructor sets null and does not
    // bring back an earlier function.
    explicit CanSetScope(KvCanSetAttributeFunc func) { KvSetCanSetAttributeHook(std::move(func)); }
    ~CanSetScope() { KvSetCanSetAttributeHook(nullptr); }
};

// last is included: kindsUpTo(42) gives the 43 kinds 0 to 42.
std::vector<K> kindsUpTo(int last)
{
    std::vector<K> out;
    for (int k = 0; k <= last; ++k)
        out.push_back(static_cast<K>(k));
    return out;
}
} // namespace

// The exit check has to stay ahead of the KvGetAttrGroups call below: a forked child starts with a
// copy of this process's memory, and a list already built would end it with code 1. Code 2 means
// the group was not found after building.
TEST(AttrGroups, BuiltOnFirstRequestInDisplayOrder)
{
    // A fresh process: the lookup does not build the list, so it knows no group at first.
    EXPECT_EXIT(
        {
            if (KvGetAttrGroupOf(K::POSY) != nullptr)
                std::_Exit(1);
            KvGetAttrGroups();
            const KvAttrGroup* g = KvGetAttrGroupOf(K::POSY);
            std::_Exit(g && g->name == "Postion" ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");

    struct Row {
        const char* name;
        std::vector<K> attrs;
    };
    const std::vector<Row> expected{
        {"Postion", {K::POSX, K::POSY, K::POSZ}},
        {"Rotation", {K::ROTX, K::ROTY, K::ROTZ}},
        {"Scale", {K::SCLX, K::SCLY}},
        {"LocalScale", {K::LSCX, K::LSCY}},
        {"Alpha", {K::ALPH}},
        {"LocalAlpha", {K::LALP}},
        {"Priority", {K::PRIO}},
        {"PartsColor", {K::PCOL}},
        {"Color", {K::VCOL}},
        {"Shader", {K::SHDR}},
        {"Vertex", {K::VERT}},
        {"PivotOffset", {K::PVTX, K::PVTY}},
        {"Anchor", {K::ANCX, K::ANCY}},
        {"Size", {K::SIZX, K::SIZY}},
        {"UVTranslation", {K::UVTX, K::UVTY}},
        {"UVRotation", {K::UVRZ}},
        {"UVScale", {K::UVSX, K::UVSY}},
        {"Boundr", {K::BNDR}},
        {"Mask", {K::MASK}},
        {"Deform", {K::DEFM}},
    };
    const std::vector<KvAttrGroup>& groups = KvGetAttrGroups();
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].name, expected[i].name);
        EXPECT_EQ(groups[i].captionKey, std::string("AttributeGroup") + expected[i].name);
        EXPECT_EQ(groups[i].attrs, expected[i].attrs) << expected[i].name;
    }
    // A second call must return the same vector, since KvGetAttrGroupOf hands out pointers into
    // it.
    EXPECT_EQ(&KvGetAttrGroups(), &groups);
    EXPECT_EQ(groups.size(), expected.size());

    EXPECT_EQ(KvGetAttrGroupOf(K::POSY), &groups[0]);
    EXPECT_EQ(KvGetAttrGroupOf(K::UVSY)->captionKey, "AttributeGroupUVScale");
    // The groups above hold 31 kinds and these are the other 18, so together they cover the 49
    // kinds of the table; invalid is asked as well.
    for (K ungrouped : {K::CELL, K::IFLH, K::IFLV, K::FLPH, K::FLPV, K::HIDE, K::USER, K::SIGN,
                        K::IPRM, K::EFCT, K::ADIO, K::TCHG, K::IMGX, K::IMGY, K::IMGW, K::IMGH,
                        K::ORFX, K::ORFY, K::invalid})
        EXPECT_EQ(KvGetAttrGroupOf(ungrouped), nullptr) << static_cast<int>(ungrouped);
}

TEST(AvailableAttrs, NothingUntilTheControllerRegisters)
{
    KvSetCanSetAttributeHook(nullptr);
    // Filled beforehand, so an empty result shows that the function clears the list.
    std::vector<K> out{K::CELL};
    KvGetAvailableAttrsForPartType(P::normal, false, &out);
    EXPECT_TRUE(out.empty());
}

TEST(AvailableAttrs, AskTheControllerForKindsUpToTCHG)
{
    std::vector<std::pair<P, K>> asked;
    CanSetScope scope([&](P type, K kind) {
        asked.emplace_back(type, kind);
        return true;
    });
    std::vector<K> out{K::ORFY};
    KvGetAvailableAttrsForPartType(P::mesh, false, &out);
    EXPECT_EQ(out, kindsUpTo(static_cast<int>(K::TCHG)));
    // CELL is 0 and TCHG is 42, which makes 43 questions. They are counted before the next call,
    // which may ask again.
    ASSERT_EQ(asked.size(), 43u);
    EXPECT_EQ(asked.front(), std::make_pair(P::mesh, K::CELL));
    EXPECT_EQ(asked.back(), std::make_pair(P::mesh, K::TCHG));

    KvGetAvailableAttrsForPartType(P::mesh, true, &out);
    for (K lost : {K::POSZ, K::ROTX, K::ROTY, K::LSCX, K::LSCY, K::LALP, K::PCOL, K::SHDR, K::ANCX,
                   K::ANCY, K::UVRZ, K::UVSX, K::UVSY, K::BNDR, K::MASK, K::SIGN, K::IPRM, K::EFCT})
        EXPECT_EQ(std::count(out.begin(), out.end(), lost), 0) << KvToString(lost);
    // The size shows that nothing beyond the 18 listed kinds is dropped: 25 remain.
    EXPECT_EQ(out.size(), 43u - 18u);
}

TEST(AvailableAttrs, PartTypeNarrowsTheList)
{
    CanSetScope scope([](P type, K kind) { return type == P::armature && kind != K::CELL; });
    std::vector<K> out;
    KvGetAvailableAttrsForPartType(P::normal, false, &out);
    EXPECT_TRUE(out.empty());
    KvGetAvailableAttrsForPartType(P::armature, false, &out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), K::POSX);
}

TEST(OmitUnavailableAttrs, KeepsTheProjectOrderOfAllowedKinds)
{
    CanSetScope scope([](P, K kind) { return kind != K::CELL && kind != K::VERT; });
    const std::deque<K> defaults{K::PRIO, K::HIDE, K::CELL, K::POSY, K::POSX, K::VERT, K::ROTZ,
                                  K::POSZ, K::IMGX};
    const K everything[] = {K::CELL, K::POSX, K::POSY, K::POSZ, K::ROTZ, K::PRIO, K::VERT,
                            K::IMGX, K::invalid};
    std::deque<K> out;
    // HIDE is not in the table, the hook refuses CELL and VERT, and IMGX (43) lies beyond TCHG
    // (42). The other five keep the order of defaults, not that of the table.
    KvOmitUnavailableAttrs(false, defaults, everything, P::normal, &out);
    EXPECT_EQ(out, (std::deque<K>{K::PRIO, K::POSY, K::POSX, K::ROTZ, K::POSZ}));

    // HIDE was never in the player's list; POSZ is lost in a version-4 project.
    out.clear();
    KvOmitUnavailableAttrs(true, defaults, everything, P::normal, &out);
    EXPECT_EQ(out, (std::deque<K>{K::PRIO, K::POSY, K::POSX, K::ROTZ}));

    // Appends to what the caller passes.
    const K onlyPosX[] = {K::POSX, K::invalid};
    // out still holds four kinds, POSX among them, and gets POSX a second time: appending does not
    // look for duplicates.
    KvOmitUnavailableAttrs(false, defaults, onlyPosX, P::normal, &out);
    EXPECT_EQ(out.back(), K::POSX);
    EXPECT_EQ(out.size(), 5u);

    const K nothing[] = {K::invalid, K::POSX, K::invalid};
    out.clear();
    KvOmitUnavailableAttrs(false, defaults, nothing, P::normal, &out);
    KvOmitUnavailableAttrs(false, defaults, nullptr, P::normal, &out);
    EXPECT_TRUE(out.empty());

    // A table of 49 entries has no room for the end marker; the search stops after it.
    const std::vector<K> full(49, K::POSX);
    // POSX stands 49 times in the table but once in defaults, so it comes out once.
    KvOmitUnavailableAttrs(false, defaults, full.data(), P::normal, &out);
    EXPECT_EQ(out, std::deque<K>{K::POSX});
}
