// The deprecation check: keys of the kinds a version-6 player no longer plays, and
// inheritance settings other than inheriting from the parent.

#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "restricttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using namespace restricttest;
using K = KvAttributeKind;

// Builds packs with keyed animations and catches the log. The warning text is replaced by a bare
// pattern of three fields, so a line such as "2:walk|arm|Color Blend" shows the animation or pack,
// the part and the label.
class Deprecation : public ::testing::Test {
protected:
    Deprecation()
        : texts({{"Message:Ver6DeprecationWarning", "%s|%s|%s"},
                 {"UI:AttributeColor", "Color Blend"},
                 {"UI:AttributeFliph", "Horizontal Flip"},
                 {"UI:AttributeFlipv", "Vertical Flip"},
                 {"UI:AttributeAnchorx", "X Anchor"},
                 {"UI:AttributeAnchory", "Y Anchor"},
                 {"UI:AttributeViewExpanderInheritance", "Inheritance"}})
    {
    }
    // A new animation of pack.
    KvAnimation* animation(Pack& pack, const std::string& name)
    {
        // Keyed by name alone, across packs. Using a name again before clear() would destroy the
        // earlier animation while its pack still points to it.
        auto& slot = m_animations[name];
        slot = std::make_unique<KvAnimation>();
        slot->setName(name);
        slot->setPack(pack.pack);
        slot->setAnimeModel(&pack.model);
        // The pack holds a plain pointer; m_animations is the owner.
        pack.animations.push_back(slot.get());
        return slot.get();
    }
    // No packs and no animations.
    void clear()
    {
        // Animations first: their part animations refer to parts that the packs own.
        m_animations.clear();
        project.packs.clear();
    }
    static void key(KvAnimation* animation, KvPart* part, K kind)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, 0, nullptr),
                  nullptr);
    }

    TextsScope texts;
    // Declared ahead of m_animations because members are destroyed in reverse order; moved below
    // it, the packs would go first.
    Project project;

private:
    // Go before the packs their part animations belong to.
    std::map<std::string, std::unique_ptr<KvAnimation>> m_animations;
};

TEST_F(Deprecation, EachKeyedDeprecatedKindIsOneWarning)
{
    struct Case {
        std::vector<K> keys;
        std::vector<std::string> lines; // in the table's order, whatever the keys' order
    };
    for (const Case& c :
         {Case{{K::POSX, K::ALPH}, {}},
          Case{{K::FLPV, K::VCOL, K::POSY}, {"2:walk|arm|Color Blend", "2:walk|arm|Vertical Flip"}},
          Case{{K::ANCY, K::FLPH, K::ANCX},
               {"2:walk|arm|Horizontal Flip", "2:walk|arm|X Anchor", "2:walk|arm|Y Anchor"}}}) {
        // The cases share the fixture's project, so packs of the previous case would add their
        // lines to this one.
        clear();
        Pack& pack = project.addPack("hero.kvae", "hero");
        KvPart* arm = pack.add("arm");
        KvAnimation* walk = animation(pack, "walk");
        for (K kind : c.keys)
            key(walk, arm, kind);
        kvtest::LogLines log;
        // True means that nothing was reported.
        EXPECT_EQ(project.deprecationWarning(), c.lines.empty());
        EXPECT_EQ(log.lines, c.lines);
        // Deprecated keys are only logged; the flag belongs to the inheritance settings.
        EXPECT_FALSE(project.projectSettings.deprecatedInheritanceUsed);
    }
}

TEST_F(Deprecation, InheritanceOtherThanFromTheParent)
{
    struct Case {
        const char* what;
        K kind;
        float rootRate;
        bool deprecated;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The accepted rate depends on the kind: alpha passes at 1 and flip at 0, while hide is
    // reported at 1. POSX is not checked, so 0.25 passes. NaN equals no number, so it is reported
    // as well.
    for (const Case& c : {Case{"alpha half", K::ALPH, 0.5f, true},
                          Case{"alpha one", K::ALPH, 1.0f, false},
                          Case{"alpha not a number", K::ALPH, nan, true},
                          Case{"hide on", K::HIDE, 1.0f, true},
                          Case{"flip off", K::FLPH, 0.0f, false},
                          Case{"other kind", K::POSX, 0.25f, false}}) {
        // A new project for each case, hiding the fixture's, because the flag is never reset once
        // it is set.
        Project project;
        Pack& pack = project.addPack("hero.kvae", "hero");
        pack.model.rootPart()->inheritRates[static_cast<size_t>(c.kind)] = c.rootRate;
        kvtest::LogLines log;
        EXPECT_EQ(project.deprecationWarning(), !c.deprecated) << c.what;
        EXPECT_EQ(project.projectSettings.deprecatedInheritanceUsed, c.deprecated) << c.what;
        const std::vector<std::string> expected =
            c.deprecated ? std::vector<std::string>{"2:hero|root|Inheritance"}
                         : std::vector<std::string>{};
        EXPECT_EQ(log.lines, expected) << c.what;
    }

    Pack& pack = project.addPack("a.kvae", "enemy");
    // An inheritance line starts with the pack's name, here "enemy", where a key line has the
    // animation's. The part "plain" keeps its default type and gives no line.
    pack.add("own")->inheritType = KvInheritType::self;
    pack.add("plain");
    kvtest::LogLines log;
    EXPECT_FALSE(project.deprecationWarning());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"2:enemy|own|Inheritance"}));
    EXPECT_TRUE(project.projectSettings.deprecatedInheritanceUsed);

    // Set once, it stays set.
    pack.model.findPart("own")->inheritType = KvInheritType::parent;
    // The result covers this run only, so it is true again while the flag from the earlier run
    // remains.
    EXPECT_TRUE(project.deprecationWarning());
    EXPECT_TRUE(project.projectSettings.deprecatedInheritanceUsed);
}

TEST_F(Deprecation, EveryOccurrenceInEveryPackIsLogged)
{
    // Added first but reported last, since packs are visited in path order. Within a.kvae the key
    // of "arm" comes before the inheritance of "own", although "own" was added earlier.
    Pack& b = project.addPack("b.kvae", "b");
    Pack& a = project.addPack("a.kvae", "a");
    key(animation(b, "run"), b.add("leg"), K::VCOL);
    a.add("own")->inheritType = KvInheritType::self;
    key(animation(a, "jump"), a.add("arm"), K::VCOL);
    kvtest::LogLines log;
    EXPECT_FALSE(project.deprecationWarning());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"2:jump|arm|Color Blend",
                                                   "2:a|own|Inheritance",
                                                   "2:run|leg|Color Blend"}));
}

} // namespace
