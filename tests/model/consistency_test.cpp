// The project's consistency questions: instance references between animation packs (with
// loops among them), and part names that cannot serve as file names.

#include "model/project/objectname.h"
#include "englishtexts.h"
#include "restricttestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using namespace restricttest;
using PackList = std::vector<KvAnimePack*>;

// A project whose packs show each other's animations through instance parts.
class InstanceRefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [this](KvAnimeLinks& links) {
            links.animationPack = [this](const KvAnimation* animation) {
                const auto it = m_owners.find(animation);
                return it == m_owners.end() ? nullptr : it->second;
            };
        });
    }

    Pack& pack(const std::string& name) { return project.addPack(name + ".kvae", name); }
    // from gets an instance part that shows an animation of to.
    void refer(Pack& from, Pack& to)
    {
        KvAnimation* animation = fake<KvAnimation>(100 + static_cast<int>(m_owners.size()));
        m_owners[animation] = to.pack;
        KvPart* part = from.add("instance" + std::to_string(m_owners.size()), KvPartType::instance);
        part->setRefAnime_(animation);
    }
    PackList offered(Pack& to)
    {
        PackList list;
        const int count = project.getUsedOKInstanceList(to.pack, list);
        EXPECT_EQ(count, static_cast<int>(list.size()));
        return list;
    }

    LinksScope links;
    Project project;

private:
    std::map<const KvAnimation*, KvAnimePack*> m_owners;
};

TEST_F(InstanceRefs, APackThatShowsAnotherIsNotOfferedToIt)
{
    Pack& a = pack("a");
    Pack& b = pack("b");
    Pack& c = pack("c");
    refer(b, a);
    EXPECT_TRUE(project.checkExistInstancePartSub(a.pack, b.pack));
    EXPECT_FALSE(project.checkExistInstancePartSub(b.pack, a.pack));
    EXPECT_EQ(offered(a), (PackList{c.pack}));
    EXPECT_EQ(offered(b), (PackList{a.pack, c.pack}));

    // The list is appended to, not emptied.
    PackList list{c.pack};
    EXPECT_EQ(project.getUsedOKInstanceList(b.pack, list), 3);
}

TEST_F(InstanceRefs, NoPackOfAChainLeadingBackIsOffered)
{
    Pack& a = pack("a");
    Pack& b = pack("b");
    Pack& c = pack("c");
    Pack& d = pack("d");
    refer(c, b);
    refer(b, a);
    EXPECT_TRUE(project.checkExistInstancePartSub(a.pack, c.pack));
    EXPECT_EQ(offered(a), (PackList{d.pack}));
    EXPECT_EQ(offered(c), (PackList{a.pack, b.pack, d.pack}));
}

TEST_F(InstanceRefs, LoopsAmongOtherPacksEnd)
{
    Pack& a = pack("a");
    Pack& b = pack("b");
    Pack& c = pack("c");
    Pack& self = pack("self");
    Pack& e = pack("e");
    refer(b, c); // b and c refer to each other
    refer(c, b);
    refer(self, self);
    refer(self, a); // after the reference to itself
    refer(e, b);

    EXPECT_FALSE(project.checkExistInstancePartSub(a.pack, b.pack));
    EXPECT_FALSE(project.checkExistInstancePartSub(a.pack, e.pack));
    EXPECT_TRUE(project.checkExistInstancePartSub(c.pack, e.pack));
    EXPECT_TRUE(project.checkExistInstancePartSub(b.pack, b.pack));
    EXPECT_TRUE(project.checkExistInstancePartSub(a.pack, self.pack));
    EXPECT_EQ(offered(a), (PackList{b.pack, c.pack, e.pack}));
    EXPECT_EQ(offered(b), (PackList{a.pack, self.pack}));
}

TEST_F(InstanceRefs, ReferencesAfterAnUnresolvedInstancePartCount)
{
    Pack& a = pack("a");
    Pack& b = pack("b");
    b.add("unresolved", KvPartType::instance);
    refer(b, a);
    EXPECT_TRUE(project.checkExistInstancePartSub(a.pack, b.pack));
    EXPECT_TRUE(offered(a).empty());
}

TEST_F(InstanceRefs, APackOutsideTheProjectReachesNothing)
{
    Pack& a = pack("a");
    Pack stray(50, "stray");
    KvAnimation* animation = fake<KvAnimation>(99);
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& links) {
        links.animationPack = [&](const KvAnimation* x) { return x == animation ? a.pack : nullptr; };
    });
    stray.add("instance", KvPartType::instance)->setRefAnime_(animation);
    EXPECT_FALSE(project.checkExistInstancePartSub(a.pack, stray.pack));
    EXPECT_FALSE(project.checkExistInstancePartSub(a.pack, nullptr));
    EXPECT_TRUE(offered(a).empty());
}

class ObjectNames : public ::testing::Test {
protected:
    // The shell's rules stand in: no empty name, no colon, no leading blank.
    kvtest::HookScopeOf<&KvProjectConsistency::setObjectNameCheckHook> m_names{
        &KvProjectConsistency::setObjectNameCheckHook, [](const std::string& name) {
            return !name.empty() && name.find(':') == std::string::npos && name[0] != ' ';
        }};

    Project project;
};

TEST_F(ObjectNames, EveryFailingPartIsLogged)
{
    Pack& hero = project.addPack("b.kvae", "hero");
    hero.add("arm");
    hero.add("a:b");
    Pack& enemy = project.addPack("a.kvae", "enemy");
    enemy.add(" leg");
    kvtest::EnglishTexts english;
    kvtest::LogLines log;
    EXPECT_FALSE(project.objectNameWarning());
    // Each line names the pack and the part.
    const std::string refusal = " Some characters ( / \\ \u00a5 < > * ? \" ' | : ; ) and/or leading "
                                "spaces cannot be used in the name.";
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "2:enemy :  leg" + refusal);
    EXPECT_EQ(log.lines[1], "2:hero : a:b" + refusal);
}

TEST_F(ObjectNames, LinesNameThePackThePartAndTheSection)
{
    Pack& hero = project.addPack("hero.kvae", "hero");
    hero.add("a:b");
    TextsScope texts({{"Message:WarningRenameObjectNameLog", "%s / %s / %s"},
                      {"Message:AttributeViewExpanderPartInfo", "Part"}});
    kvtest::LogLines log;
    EXPECT_FALSE(project.objectNameWarning());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"2:hero / a:b / Part"}));
}

TEST_F(ObjectNames, PassingNamesLogNothing)
{
    project.addPack("hero.kvae", "hero").add("arm");
    kvtest::LogLines log;
    EXPECT_TRUE(project.objectNameWarning());
    EXPECT_TRUE(log.lines.empty());

    project.addPack("x.kvae", "x").add("a:b");
    KvProjectConsistency::setObjectNameCheckHook(nullptr); // the model's own rules
    kvtest::EnglishTexts english;
    EXPECT_FALSE(project.objectNameWarning());
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ObjectNameRules, RefusedNamesInTheOrderOfTheRules)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"arm", true},          {"", false},          {"con", false},     {"Com7.png", false},
        {"..lpt1.x", false},    {"...", true},        {"com10", true},    {"a/b", false},
        {"a\\b", false},       {"a\xC2\xA5" "b", false},     {"a;b", false},     {"a:b", false},
        {std::string("a\0b", 3), false},               {" leg", false},    {"leg ", true},
        {"it's", false},        {"aux_left", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectNameChack(c.name), c.accepted) << c.name;
}

} // namespace
