// The part browser of the attribute panel on the fixture pack: the expanders it shows for a
// part, and the part and expander edits it applies to the parts selected in the part tree.

#include "../controllers/currentpack.h"

#include "editor/attributes/attributewidget.h"
#include "editor/attributes/propertybrowser/qttreepropertybrowser.h"
#include "editor/controllers/editorviewport.h"
#include "editor/controllers/framecontrolselection.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animepack.h"
#include "model/part/partvaluetext.h"
#include "model/undo/globalundobuffer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace edittest;

namespace {

// A time line whose part tree selects the listed parts.
class TreeSelectionPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    std::vector<KvPart*> getVisibleItems() const override { return parts; }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.activePart = parts.empty() ? nullptr : parts.front();
        for (KvPart* part : parts)
            s.AddTreePartSelection(part);
        return true;
    }
    void setCommandChecked(const char* name, bool on) override
    {
        checked.emplace_back(name, on);
    }
    std::vector<KvPart*> parts;
    std::vector<std::pair<std::string, bool>> checked;
};

struct PortScope {
    PortScope() : views(&KvSetEditorViewPort, &port) {}
    EditScope edit;
    TreeSelectionPort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views;
};

class PartEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void SetUp() override
    {
        ASSERT_TRUE(pack.loaded);
        pack.select("walk", "body");
        walk = pack.pack->anime("walk");
        auto& kinds = pack.project->settings().availableAttributes;
        if (kinds.empty())
            for (int k = 0; k < static_cast<int>(KvAttributeKind::num); ++k)
                kinds.push_back(static_cast<KvAttributeKind>(k));
        panel.Rebuild(pack.project.get());
    }
    void show(KvPart* part)
    {
        pack.project->setCurrentPart(part);
        panel.ChangePart(part);
    }
    // Turns the part into a text part of the given font size, without undo.
    static void makeText(KvPart* part, int size)
    {
        delete part->partValue;
        auto* text = new KvPartValueText;
        text->setSize(size);
        part->partValue = text;
        part->type = KvPartType::text;
    }
    static int textSize(const KvPart* part)
    {
        return static_cast<const KvPartValueText*>(part->partValue)->getSize();
    }
    size_t steps() const { return global.undoStack().size(); }
    bool inPartBrowser(QtProperty* row) const
    {
        return panel.partBrowser()->properties().contains(row);
    }

    PortScope scope;
    KvGlobalUndoBuffer global{0};
    CurrentPack pack{[](const std::string&) {
        return kvtest::readFile(kvtest::fixture("keyundo/keys.kvae"));
    }};
    KvAnimation* walk = nullptr;
    AttributeWidget panel;
};

TEST_F(PartEditTest, ATextRowEditChangesTheSelectedTextPartsInOneStep)
{
    KvPart* body = pack.part("body");
    KvPart* texts[] = {pack.part("arm"), pack.part("bone"), pack.part("skin")};
    for (KvPart* part : texts)
        makeText(part, 12);
    show(texts[0]);
    QtProperty* group = panel.expander(AttributeWidget::TextInfo);
    ASSERT_TRUE(inPartBrowser(group));
    QtProperty* size =
        AttributeWidget::findSubProperty(group, QStringLiteral("AttributeViewExpanderTextInfoSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(panel.intManager()->value(size), 12);

    scope.port.parts = {texts[0], body, texts[1], texts[2]};
    const std::string bodyBefore = pack.saved();
    const size_t before = steps();
    panel.intManager()->setValue(size, 30);
    EXPECT_EQ(steps(), before + 1);
    for (KvPart* part : texts)
        EXPECT_EQ(textSize(part), 30) << part->name();
    EXPECT_EQ(body->type, KvPartType::normal);
    EXPECT_EQ(body->partValue, nullptr);

    // The size every part already has changes nothing.
    panel.intManager()->setValue(size, 31);
    ASSERT_TRUE(global.undo());
    panel.intManager()->setValue(size, 30);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(global.undo());
    for (KvPart* part : texts)
        EXPECT_EQ(textSize(part), 12) << part->name();
    EXPECT_TRUE(pack.saved() == bodyBefore);
}

TEST_F(PartEditTest, APartTypeChoiceAppliesAfterItsDelayToTheUnlockedSelectionOnce)
{
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    show(body);
    const std::vector<KvPartType>& choices = panel.partTypeChoices();
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front(), KvPartType::normal);
    const auto null = std::find(choices.begin(), choices.end(), KvPartType::null);
    ASSERT_NE(null, choices.end());
    const int index = static_cast<int>(null - choices.begin());

    struct Case {
        bool armLocked;
        int choices; // the same choice made this many times within the delay
    };
    for (const Case& c : {Case{false, 1}, Case{true, 3}}) {
        arm->locked = c.armLocked;
        scope.port.parts = {body, arm};
        const size_t before = steps();
        for (int i = 0; i < c.choices; ++i) {
            panel.enumManager()->setValue(panel.partTypeRow(), 0);
            panel.enumManager()->setValue(panel.partTypeRow(), index);
        }
        EXPECT_EQ(body->type, KvPartType::normal) << "not inside the choice's own signal";
        QTest::qWait(80);
        EXPECT_EQ(body->type, KvPartType::null) << c.choices;
        EXPECT_EQ(arm->type, c.armLocked ? KvPartType::normal : KvPartType::null);
        EXPECT_EQ(steps(), before + 1) << c.choices;
        ASSERT_TRUE(global.undo());
        EXPECT_EQ(body->type, KvPartType::normal);
        EXPECT_EQ(arm->type, KvPartType::normal);
        show(body);
    }
    arm->locked = false;
}

TEST_F(PartEditTest, InstanceChoicesLeaveOutTheCurrentPackAndSetupAnimations)
{
    auto* other = new KvAnimePack;
    other->filePath = "other.kvae";
    other->createAnimeNonUndo("idle", true, false);
    other->createAnimeNonUndo("Base", true, true);
    ASSERT_TRUE(pack.project->addResource(other));
    KvAnimation* idle = other->anime("idle");
    ASSERT_NE(idle, nullptr);

    KvPart* body = pack.part("body");
    body->type = KvPartType::instance;
    QtProperty* group = panel.expander(AttributeWidget::InstanceInfo);
    const QString warningId = QStringLiteral("SourceAnimenotFindText");
    struct Case {
        const char* pack;
        const char* anime;
        int selected;
    };
    for (const Case& c : {Case{"hero", "run", -1}, Case{"other", "idle", 0},
                          Case{"other", "Base", -1}, Case{"other", "idle", 0}}) {
        body->refAnimation = nullptr;
        body->refAnimePack = c.pack;
        body->refAnime = c.anime;
        show(body);
        ASSERT_TRUE(inPartBrowser(group));
        ASSERT_EQ(AttributeWidget::instanceCandidates().size(), 1u);
        EXPECT_EQ(AttributeWidget::instanceCandidates()[0], idle);
        QtProperty* select = AttributeWidget::findSubProperty(
            group, QStringLiteral("AttributeViewExpanderInstanceSelect"));
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(panel.enumManager()->enumNames(select), QStringList{QStringLiteral("other:idle")});
        EXPECT_EQ(panel.enumManager()->value(select), c.selected) << c.pack << ":" << c.anime;
        QtProperty* warning = AttributeWidget::findSubProperty(group, warningId);
        if (c.selected < 0) {
            ASSERT_NE(warning, nullptr);
            EXPECT_TRUE(group->subProperties().contains(warning));
            EXPECT_EQ(warning->valueText(),
                      QStringLiteral("<!> %1:%2").arg(QLatin1String(c.pack), QLatin1String(c.anime)));
        } else {
            EXPECT_EQ(warning, nullptr) << "the warning row leaves the expander";
        }
    }

    // Choosing the source: the part's reference names the candidate, as one step.
    body->refAnimePack = "hero";
    body->refAnime = "run";
    show(body);
    const size_t before = steps();
    QtProperty* select = AttributeWidget::findSubProperty(
        group, QStringLiteral("AttributeViewExpanderInstanceSelect"));
    panel.enumManager()->setValue(select, 0);
    EXPECT_EQ(body->refAnimePack, "other");
    EXPECT_EQ(body->refAnime, "idle");
    EXPECT_EQ(steps(), before + 1);
    body->type = KvPartType::normal;
}

TEST_F(PartEditTest, EachPartTypeShowsItsOwnExpanders)
{
    KvPart* body = pack.part("body");
    const KvPartType type = body->type;
    struct Case {
        KvPartType type;
        AttributeWidget::Expander expander; // ExpanderCount: none
    };
    for (const Case& c : {Case{KvPartType::normal, AttributeWidget::ExpanderCount},
                          Case{KvPartType::mask, AttributeWidget::MaskInfo},
                          Case{KvPartType::constraint, AttributeWidget::ConstraintInfo},
                          Case{KvPartType::effect, AttributeWidget::EffectInfo},
                          Case{KvPartType::instance, AttributeWidget::InstanceInfo}}) {
        body->type = c.type;
        show(body);
        for (int e = 0; e < AttributeWidget::ExpanderCount; ++e)
            EXPECT_EQ(inPartBrowser(panel.expander(static_cast<AttributeWidget::Expander>(e))),
                      e == c.expander)
                << static_cast<int>(c.type) << " expander " << e;
    }
    // An effect the project does not hold reads "---" and cannot be edited.
    body->type = KvPartType::effect;
    body->refEffectName = "smoke";
    show(body);
    QtProperty* effect = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::EffectInfo), QStringLiteral("AttributeViewExpanderEffectSelect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(panel.referenceManager()->value(effect), QStringLiteral("---"));
    EXPECT_FALSE(panel.referenceManager()->editable(effect));
    EXPECT_EQ(panel.referenceManager()->listener(effect), panel.effectReferenceListener());
    body->type = type;
}

TEST_F(PartEditTest, PartFlagsChangeTheUnlockedSelectionInOneStep)
{
    KvPart* parts[] = {pack.part("body"), pack.part("arm"), pack.part("skin")};
    show(parts[0]);
    parts[1]->locked = true;
    scope.port.parts.assign(std::begin(parts), std::end(parts));
    for (KvPart* part : parts)
        ASSERT_TRUE(part->outputInfluence);
    const size_t before = steps();
    panel.boolManager()->setValue(panel.outputInfluenceRow(), false);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(parts[0]->outputInfluence);
    EXPECT_TRUE(parts[1]->outputInfluence) << "a locked part keeps its flag";
    EXPECT_FALSE(parts[2]->outputInfluence);
    ASSERT_TRUE(global.undo());
    for (KvPart* part : parts)
        EXPECT_TRUE(part->outputInfluence);
    parts[1]->locked = false;
}

TEST_F(PartEditTest, ConstraintEditsSkipLockedPartsAndPartsWithoutADirection)
{
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    KvPart* skin = pack.part("skin");
    for (KvPart* part : {body, arm})
        part->type = KvPartType::constraint;
    arm->locked = true;
    show(body);
    scope.port.parts = {body, arm, skin};
    QtProperty* group = panel.expander(AttributeWidget::ConstraintInfo);
    QtProperty* direction = AttributeWidget::findSubProperty(
        group, QStringLiteral("AttributeViewExpanderConstraintDirection"));
    QtProperty* link =
        AttributeWidget::findSubProperty(group, QStringLiteral("AttributeViewExpanderConstraintLink"));
    ASSERT_NE(direction, nullptr);
    ASSERT_NE(link, nullptr);
    const size_t before = steps();
    panel.enumManager()->setValue(direction, 2);
    EXPECT_EQ(body->IKRotationArrow, IkRotationArrow::anticlockwise);
    EXPECT_EQ(arm->IKRotationArrow, IkRotationArrow::arrowfree);
    EXPECT_EQ(skin->IKRotationArrow, IkRotationArrow::arrowfree);
    EXPECT_EQ(steps(), before + 1);
    panel.intManager()->setValue(link, 5);
    EXPECT_EQ(body->IKDepth, 5);
    EXPECT_EQ(arm->IKDepth, 2);
    EXPECT_EQ(steps(), before + 2);
    arm->locked = false;
    for (KvPart* part : {body, arm})
        part->type = KvPartType::normal;
}

TEST_F(PartEditTest, ThePaneReportsWhetherItIsShown)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.hide();
    using Checked = std::pair<std::string, bool>;
    EXPECT_EQ(scope.port.checked,
              (std::vector<Checked>{Checked{"ShowAttribute", true}, Checked{"ShowAttribute", false}}));
}

} // namespace
