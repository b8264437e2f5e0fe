#include "model/effect/effectelement.h"
#include "model/effect/effectelements.h"

#include "effecttestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace effecttest;

namespace {
const std::vector<std::string> kEmitterElements = {
    "Basic",           "OverWriteSeed",    "Delay",           "Gravity",
    "init_position",   "trans_speed",      "init_rotation",   "trans_rotation",
    "add_tangentiala", "add_pointgravity", "init_vertexcolor", "trans_vertexcolor",
    "init_size",       "trans_size",       "trans_colorfade", "TurnToDirection",
    "InfiniteEmit"};

std::string savedElement(const KvEffectElementBase& element)
{
    return writeXml([&](KvXmlOArchive& ar) {
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "value");
        element.save(ar, 0);
        KvXmlOArchive::popNode_(ar, previous);
    });
}

void loadElement(KvEffectElementBase& element, const std::string& children)
{
    readXml("<value name=\"x\">" + children + "</value>", [&](KvXmlIArchive& ar) {
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        const KvXmlNodeHandle previous = ar.pushNode("value");
        element.load(ar, 0);
        ar.popNode(previous);
    });
}
} // namespace

TEST(EffectElements, FactoriesRegisterTheKindsInOrder)
{
    expectFactories();
    std::vector<std::string> names{"stale"};
    EmitterFuncFactory::myInst->getModuleNames(names);
    EXPECT_EQ(names, kEmitterElements);
    ParticleFuncFactory::myInst->getModuleNames(names);
    EXPECT_TRUE(names.empty());

    const EmitterFuncFactory* emitters = EmitterFuncFactory::myInst;
    const KvEffectElementBase* basic = emitters->prototype("Basic");
    InitializeEffectFuncFactory();
    EXPECT_EQ(EmitterFuncFactory::myInst, emitters) << "a second call keeps them";
    EXPECT_EQ(EmitterFuncFactory::myInst->prototype("Basic"), basic);
    for (const std::string& name : kEmitterElements) {
        const KvEffectElementBase* prototype = emitters->prototype(name);
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_EQ(prototype->name(), name);
        EXPECT_FALSE(prototype->inUse);
    }
}

TEST(EffectElements, OnlyKindsThatChangeAParticleTakePartInItsStep)
{
    // The particle step passes by the kinds that leave the update as it is; an element of
    // any other class is asked, whether or not it acts.
    expectFactories();
    const std::vector<std::string> updating = {"Gravity",           "trans_speed",
                                               "trans_rotation",    "add_pointgravity",
                                               "trans_vertexcolor", "trans_size",
                                               "trans_colorfade"};
    for (const std::string& name : kEmitterElements) {
        const bool expected = std::find(updating.begin(), updating.end(), name) != updating.end();
        EXPECT_EQ(EmitterFuncFactory::myInst->prototype(name)->updatesParticles(), expected)
            << name;
    }
    EXPECT_TRUE(KvEffectElementBase().updatesParticles());
}

TEST(EffectElements, FactoriesComeAndGo)
{
    DestroyEffectFuncFactory();
    EXPECT_EQ(EmitterFuncFactory::myInst, nullptr);
    EXPECT_EQ(ParticleFuncFactory::myInst, nullptr);
    InitializeEffectFuncFactory(); // as start-up left them
    expectFactories();

    // A factory of its own, so the process-wide ones stay.
    EmitterFuncFactory factory;
    factory.registerModules();
    factory.addModule(new ParticleElementDelay); // replaces the prototype, listed again
    std::vector<std::string> names;
    factory.getModuleNames(names);
    EXPECT_EQ(names.size(), 18u);
    EXPECT_EQ(names.back(), "Delay");
}

TEST(EffectElements, NewInstanceHasTheClassDefaults)
{
    ParticleElementBasic changed;
    changed.maximumParticle = 3;
    changed.inUse = true;
    std::unique_ptr<KvEffectElementBase> made(changed.NewInstance());
    auto* basic = dynamic_cast<ParticleElementBasic*>(made.get());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->maximumParticle, 20);
    EXPECT_FALSE(basic->inUse);
    EXPECT_EQ(basic->name(), "Basic");
    EXPECT_EQ(KvEffectElementBase().name(), "Unknown");
}

TEST(EffectElements, BasicWritesItsDefaultsInFileOrder)
{
    const std::string xml = savedElement(ParticleElementBasic());
    EXPECT_NE(xml.find("<value name=\"Basic\">"), std::string::npos);
    EXPECT_EQ(kvtest::childNames(xml, "value"),
              (std::vector<std::string>{"name", "priority", "maximumParticle", "attimeCreate",
                                        "interval", "lifetime", "speed", "lifespan", "angle",
                                        "angleVariance"}));
    for (const char* text :
         {"<priority>64</priority>", "<maximumParticle>20</maximumParticle>",
          "<attimeCreate>1</attimeCreate>", "<interval>1</interval>", "<lifetime>30</lifetime>",
          "<speed value=\"5\" subvalue=\"5\" />", "<lifespan value=\"30\" subvalue=\"30\" />",
          "<angle>0</angle>", "<angleVariance>45</angleVariance>"})
        EXPECT_NE(xml.find(text), std::string::npos) << text;
}

TEST(EffectElements, SwitchesWriteTheirParameterBeforeTheName)
{
    EXPECT_EQ(kvtest::childNames(savedElement(ParticleTurnToDirectionEnabled()), "value"),
              (std::vector<std::string>{"Rotation", "name"}));
    EXPECT_EQ(kvtest::childNames(savedElement(ParticleInfiniteEmitEnabled()), "value"),
              (std::vector<std::string>{"calcGen", "name"}));
    EXPECT_EQ(kvtest::childNames(savedElement(ParticleElementSize()), "value"),
              (std::vector<std::string>{"name", "SizeX", "SizeY", "ScaleFactor"}));
}

TEST(EffectElements, BasicRepairsItsTimingOnLoad)
{
    ParticleElementBasic basic;
    loadElement(basic, "<name>Basic</name><lifetime>0</lifetime><interval>-3</interval>"
                       "<lifespan value=\"0\" subvalue=\"10\"/>");
    EXPECT_TRUE(basic.inUse);
    EXPECT_EQ(basic.lifetime, 1);
    EXPECT_EQ(basic.interval, 1);
    EXPECT_EQ(basic.lifespan.value, 1);
    EXPECT_EQ(basic.lifespan.subvalue, 10);
    EXPECT_EQ(basic.maximumParticle, 20) << "a missing key keeps its value";
}

TEST(EffectElements, LoadingTakesTheNameItFinds)
{
    ParticleElementGravity gravity;
    loadElement(gravity, "<name>Pull</name><Gravity>1.5 -2</Gravity>");
    EXPECT_EQ(gravity.name(), "Pull");
    EXPECT_EQ(gravity.gravity, KvVector2(1.5f, -2.0f));
    ParticleElementDelay delay;
    loadElement(delay, "");
    EXPECT_TRUE(delay.inUse) << "in use even without any key";
    EXPECT_EQ(delay.name(), "Delay");
}

TEST(EffectElements, CopyAndCompare)
{
    ParticleElementInitColor source;
    source.inUse = true;
    source.color.subvalue = {1, 2, 3, 4};
    source.setName("renamed");
    ParticleElementInitColor target;
    EXPECT_TRUE(target != source);
    target.CopyFrom(source);
    EXPECT_EQ(target.name(), "init_vertexcolor");
    EXPECT_TRUE(target == source);
    EXPECT_FALSE(target != source);

    // A range compares its sub-value only as a range.
    ParticleElementAlphaFade a, b;
    b.disprange.subvalue = 10;
    EXPECT_FALSE(a == b);
    a.disprange.mode = 0;
    EXPECT_TRUE(a == b);
    b.disprange.value = 1;
    EXPECT_FALSE(a == b);

    ParticleInfiniteEmitEnabled endless, other;
    other.calcGen = 9;
    EXPECT_TRUE(endless == other) << "calcGen is not compared";
    other.inUse = true;
    endless.CopyFrom(other);
    EXPECT_TRUE(endless.inUse);
    EXPECT_EQ(endless.calcGen, 0) << "nor copied";
}
