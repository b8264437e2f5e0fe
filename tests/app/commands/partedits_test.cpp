// The part browser of the attribute panel on the fixture pack: the expanders it shows for a
// part, and the part and expander edits it applies to the parts selected in the part tree.

#include "edit/controllers/currentpack.h"

#include "views/attributes/attributewidget.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/translations.h"
#include "app/commands/commandprocessor.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/deformattr.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/geometry/nines.h"
#include "model/message/localizedstrings.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvaluetext.h"
#include "model/undo/globalundobuffer.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace edittest;

namespace {

// A time line whose part tree selects the listed parts.
class TreeSelectionPort : public KvEditorViewPort, public IModelFrameControl {
public:
    // The port is its own frame control, so the parts list serves both interfaces and a test has
    // one object to fill.
    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(parts.begin(), parts.end()); }
    int getCurrentTime() const override { return 0; }
    // The first listed part is the active one, or null for an empty list, and every part also
    // joins the tree selection. Tests therefore put the leading part first.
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
    void attrInterpolateDialogOpen(KvAttributeKind kind) override { opened.push_back(kind); }
    // Reports the dialog as opened. The kind goes into the same list as for the interpolation
    // dialog, so a test that must tell the two apart clears opened in between.
    bool attrEditDialogOpen(KvAttributeKind kind) override
    {
        opened.push_back(kind);
        return true;
    }
    void layoutEnterDeformDragMode() override { ++deformModes; }
    std::vector<KvPart*> parts;
    std::vector<std::pair<std::string, bool>> checked;
    std::vector<KvAttributeKind> opened;
    int deformModes = 0;
};

struct PortScope {
    // Members are built in the order of their declaration, so port exists when views takes its
    // address, and views is gone before port is destroyed.
    PortScope() : views(&KvSetEditorViewPort, &port) {}
    EditScope edit;
    TreeSelectionPort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views;
};

class PartEditTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture and its panel exist. The panel's rows and lists carry
    // localized texts.
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void SetUp() override
    {
        ASSERT_TRUE(pack.loaded);
        pack.select("walk", "body");
        walk = pack.pack->anime("walk");
        auto& kinds = pack.project->settings().availableAttributes;
        // A project without a list of attributes gets every kind from 0 up to num. This must come
        // before Rebuild, which makes the rows from the project it is given.
        if (kinds.empty())
            for (int k = 0; k < static_cast<int>(KvAttributeKind::num); ++k)
                kinds.push_back(static_cast<KvAttributeKind>(k));
        panel.Rebuild(pack.project.get());
    }
    // Sets the project's current part and the panel's part together, so the two do not drift apart
    // when a test switches parts.
    void show(KvPart* part)
    {
        pack.project->setCurrentPart(part);
        panel.ChangePart(part);
    }
    // Turns the part into a text part of the given font size, without undo.
    static void makeText(KvPart* part, int size)
    {
        // The part owns its value, so the old one is deleted before it is replaced; deleting null
        // is harmless. Value and type are changed together because textSize casts by type alone.
        delete part->partValue;
        auto* text = new KvPartValueText;
        text->setSize(size);
        part->partValue = text;
        part->type = KvPartType::text;
    }
    static int textSize(const KvPart* part)
    {
        // The cast is unchecked. Call this only for parts that went through makeText.
        return static_cast<const KvPartValueText*>(part->partValue)->getSize();
    }
    // Counts the steps of the global buffer, which is where the panel's edits are looked for and
    // undone in these tests.
    size_t steps() const { return global.undoStack().size(); }
    bool inPartBrowser(QtProperty* row) const
    {
        return panel.partBrowser()->properties().contains(row);
    }

    PortScope scope;
    // Stands before pack and panel, so it is built first and destroyed last: both can still reach
    // the buffer while they go away.
    KvGlobalUndoBuffer global{0};
    CurrentPack pack{[](const std::string&) {
        return kvtest::readFile(kvtest::fixture("keyundo/keys.kvae"));
    }};
    KvAnimation* walk = nullptr;
    // The last member and so the first to be destroyed, while the pack it shows is still alive.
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

    // The body is a normal part amid text parts. The edit must pass over it without giving it a
    // value or ending the run before the later parts.
    scope.port.parts = {texts[0], body, texts[1], texts[2]};
    // Taken after the parts were turned into text parts, so the undo is expected to return to size
    // 12, not to the pack as loaded.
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
    // The parts go from 31 back to 30 and the step count back to before + 1. Setting 30 then finds
    // nothing to change, so the count stays there.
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
    // The position of the type in the list is looked up, not assumed. Only index 0, the normal
    // type, is taken as fixed, and the loop below relies on it.
    const auto null = std::find(choices.begin(), choices.end(), KvPartType::null);
    ASSERT_NE(null, choices.end());
    const int index = static_cast<int>(null - choices.begin());

    struct Case {
        bool armLocked;
        int choices; // the same choice made this many times within the delay
    };
    // The first case has both parts open and one choice. The second locks the arm and makes the
    // choice three times, which must still end in one step.
    for (const Case& c : {Case{false, 1}, Case{true, 3}}) {
        arm->locked = c.armLocked;
        scope.port.parts = {body, arm};
        const size_t before = steps();
        for (int i = 0; i < c.choices; ++i) {
            // Goes to index 0 first so that the next line is a real change of the row each time
            // round. The last value is the null type, and that is what counts when the delay is
            // over.
            panel.enumManager()->setValue(panel.partTypeRow(), 0);
            panel.enumManager()->setValue(panel.partTypeRow(), index);
        }
        // No event loop has run yet, so a delayed change cannot have happened.
        EXPECT_EQ(body->type, KvPartType::normal) << "not inside the choice's own signal";
        // Runs the event loop long enough for the delayed choice to be applied.
        QTest::qWait(80);
        EXPECT_EQ(body->type, KvPartType::null) << c.choices;
        EXPECT_EQ(arm->type, c.armLocked ? KvPartType::normal : KvPartType::null);
        EXPECT_EQ(steps(), before + 1) << c.choices;
        ASSERT_TRUE(global.undo());
        EXPECT_EQ(body->type, KvPartType::normal);
        EXPECT_EQ(arm->type, KvPartType::normal);
        // The undo changed the part behind the panel, so the part is shown again before the next
        // case works on its type row.
        show(body);
    }
    arm->locked = false;
}

TEST_F(PartEditTest, InstanceChoicesLeaveOutTheCurrentPackAndSetupAnimations)
{
    auto* other = new KvAnimePack;
    other->filePath = "other.kvae";
    // The new pack gets two animations that differ in the last argument. Only idle turns up as a
    // candidate below; Base does not.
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
    // The valid reference comes twice. The second time follows a case with a warning, which shows
    // that the warning row is taken out again and is not just missing from the start.
    for (const Case& c : {Case{"hero", "run", -1}, Case{"other", "idle", 0},
                          Case{"other", "Base", -1}, Case{"other", "idle", 0}}) {
        // Cleared with each case so that the reference depends on the pack and animation names set
        // next, not on a pointer left from the case before.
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
        // A reference outside the candidates selects nothing, -1, and the row spells it out: hero
        // and run give "<!> hero:run".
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
    // The part goes back to a reference that is no candidate, so the row stands at -1 and choosing
    // index 0 is a change.
    body->refAnime = "run";
    show(body);
    const size_t before = steps();
    // Looked up again, because the part was shown anew since the last use of the row.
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
        // For a normal part the expected value is ExpanderCount, which e does not reach, so every
        // expander must be absent. For the other types exactly one may be in the browser.
        for (int e = 0; e < AttributeWidget::ExpanderCount; ++e)
            EXPECT_EQ(inPartBrowser(panel.expander(static_cast<AttributeWidget::Expander>(e))),
                      e == c.expander)
                << static_cast<int>(c.type) << " expander " << e;
    }
    // An effect the project does not hold reads "---" and cannot be edited.
    body->type = KvPartType::effect;
    // The project holds no effect of this name, so the reference cannot be resolved.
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
    // Locked after the body is shown and before the edit, so the lock is looked at when the flag
    // is applied.
    parts[1]->locked = true;
    scope.port.parts.assign(std::begin(parts), std::end(parts));
    for (KvPart* part : parts)
        ASSERT_TRUE(part->outputInfluence);
    const size_t before = steps();
    panel.boolManager()->setValue(panel.outputInfluenceRow(), false);
    // Two parts change in one step, and the single undo below gives both their flag back.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(parts[0]->outputInfluence);
    EXPECT_TRUE(parts[1]->outputInfluence) << "a locked part keeps its flag";
    EXPECT_FALSE(parts[2]->outputInfluence);
    ASSERT_TRUE(global.undo());
    for (KvPart* part : parts)
        EXPECT_TRUE(part->outputInfluence);
    parts[1]->locked = false;
}

// The direction goes into every unlocked part of the selection, whatever its type, each part
// its own step; the link only into bones and constraints, in one step.
TEST_F(PartEditTest, ConstraintEditsSkipLockedPartsAndTheLinkPartsWithoutOne)
{
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    KvPart* skin = pack.part("skin");
    // The skin keeps its own type. It is unlocked, so it takes the direction but not the link.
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
    // Index 2 stands for anticlockwise. The locked arm keeps arrowfree.
    panel.enumManager()->setValue(direction, 2);
    EXPECT_EQ(body->IKRotationArrow, IkRotationArrow::anticlockwise);
    EXPECT_EQ(arm->IKRotationArrow, IkRotationArrow::arrowfree);
    EXPECT_EQ(skin->IKRotationArrow, IkRotationArrow::anticlockwise);
    // The body and the skin each push a step of their own, so the count rises by two here and by
    // only one more for the link.
    EXPECT_EQ(steps(), before + 2);
    panel.intManager()->setValue(link, 5);
    EXPECT_EQ(body->IKDepth, 5);
    EXPECT_EQ(arm->IKDepth, 2);
    EXPECT_EQ(skin->IKDepth, 2);
    EXPECT_EQ(steps(), before + 3);
    arm->locked = false;
    for (KvPart* part : {body, arm})
        part->type = KvPartType::normal;
}

TEST_F(PartEditTest, ThePaneReportsWhetherItIsShown)
{
    panel.show();
    // The show event must have been handled before the pane is hidden, or the two reports could
    // not be told apart in order.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.hide();
    using Checked = std::pair<std::string, bool>;
    EXPECT_EQ(scope.port.checked,
              (std::vector<Checked>{Checked{"ShowAttribute", true}, Checked{"ShowAttribute", false}}));
}


// The editor options for one test, put back after it.
struct OptionScope {
    // The option member is declared before saved and is therefore already built when its address
    // goes into gOption. The old pointer comes back from the same exchange.
    OptionScope() : saved(std::exchange(gOption, &option)) {}
    ~OptionScope() { gOption = saved; }
    // A copy would put gOption back a second time when it is destroyed, so copying is ruled out.
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;
    KvOption option;
    KvOption* saved;
};

TEST_F(PartEditTest, TheRebuildMakesThePartRowsAndTheNineExpanders)
{
    QList<QtProperty*> rows = panel.partBrowser()->properties();
    // Stops the test before the fixed indexes 0 to 5 would run past the end of the list. More rows
    // may follow them.
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows[0], panel.partNameRow());
    EXPECT_EQ(rows[1], panel.partTypeRow());
    EXPECT_EQ(rows[2], panel.boundsTypeRow());
    EXPECT_EQ(rows[3], panel.alphaBlendTypeRow());
    EXPECT_EQ(rows[4], panel.maskInfluenceRow());
    EXPECT_EQ(rows[5], panel.outputInfluenceRow());
    EXPECT_FALSE(rows.contains(panel.writeMaskRow())) << "availability places it";
    for (int e = 0; e < AttributeWidget::ExpanderCount; ++e) {
        QtProperty* expander = panel.expander(static_cast<AttributeWidget::Expander>(e));
        ASSERT_NE(expander, nullptr) << e;
        EXPECT_FALSE(expander->subProperties().isEmpty()) << e;
    }
    // A project whose player has no capability record offers both fill modes.
    QtProperty* fill = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::NinesInfo),
        QStringLiteral("AttributeViewExpanderNinesInfoFillMode"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(panel.enumManager()->enumNames(fill).size(), 2);

    // Without a project the expanders are made, the part rows not.
    panel.Rebuild(nullptr);
    EXPECT_EQ(panel.partNameRow(), nullptr);
    EXPECT_EQ(panel.partTypeRow(), nullptr);
    EXPECT_NE(panel.expander(AttributeWidget::TextInfo), nullptr);
    EXPECT_FALSE(panel.isEnabled());
}

TEST_F(PartEditTest, BoundsAndBlendChoicesFollowThePartType)
{
    KvPart* body = pack.part("body");
    const KvPartType type = body->type;
    const KvBoundsType bounds = body->boundsType;
    // The supported types are a list that ends with invalid. The walk stops there, so asking for
    // invalid itself gives false.
    const auto offered = [&](KvBoundsType t) {
        for (const KvBoundsType* b = pack.project->supportedBoundsTypes_.data();
             *b != KvBoundsType::invalid; ++b)
            if (*b == t)
                return true;
        return false;
    };
    // A shape is offered none and, if the project supports it, circle. The part still holds quad,
    // which has no place in that list, so the row shows index 0.
    body->type = KvPartType::shape;
    body->boundsType = KvBoundsType::quad;
    show(body);
    QStringList expected;
    expected << QString::fromUtf8(KvToLocalizedString(KvBoundsType::none).c_str());
    // The expected list depends on the project: one name without circle support, two with it.
    if (offered(KvBoundsType::circle))
        expected << QString::fromUtf8(KvToLocalizedString(KvBoundsType::circle).c_str());
    EXPECT_EQ(panel.enumManager()->enumNames(panel.boundsTypeRow()), expected);
    EXPECT_EQ(panel.enumManager()->value(panel.boundsTypeRow()), 0) << "quad is not offered";

    // A blend type the project does not offer shows no choice.
    body->type = type;
    const KvBlendType blend = body->alphaBlendType;
    // An unknown value reads as -1, no choice, unlike the bounds row, which falls back to its
    // first entry.
    body->alphaBlendType = KvBlendType::invalid;
    show(body);
    EXPECT_EQ(panel.enumManager()->value(panel.alphaBlendTypeRow()), -1);
    body->alphaBlendType = blend;
    show(body);
    EXPECT_GE(panel.enumManager()->value(panel.alphaBlendTypeRow()), 0);
    body->boundsType = bounds;
}

TEST_F(PartEditTest, AChangeOfPartTypeFitsThePartPaneToItsRows)
{
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    KvPart* text = pack.part("skin");
    // The skin is turned into a text part so that its rows differ from those of the two normal
    // parts.
    makeText(text, 12);
    panel.resize(472, 708);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    show(body);
    QSplitter* splitter = panel.form()->splitter;
    splitter->setSizes({200, 400});
    // The sizes are read back instead of using 200 and 400, as the splitter may adjust what it is
    // given to the room it has.
    const QList<int> before = splitter->sizes();
    show(arm);
    EXPECT_EQ(splitter->sizes(), before) << "two normal parts leave the splitter alone";

    show(text);
    QtPropertyEditorView* view = panel.partBrowser()->editorView();
    // The height the pane needs is summed by hand: the header, the upper and lower margins, and
    // then each row that can be seen.
    int rows = view->header()->height() + view->contentsMargins().top() +
               view->contentsMargins().bottom();
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        // A row counts only if all its ancestors are expanded. One collapsed level anywhere above
        // is enough to leave it out.
        bool shown = true;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            shown = shown && up->isExpanded();
        if (shown)
            rows += view->visualItemRect(*it).height();
    }
    const QList<int> after = splitter->sizes();
    EXPECT_EQ(after[0], rows);
    // What the part pane gains the other pane loses. With 200 and 400 and rows that need 260, the
    // other would be left with 340.
    EXPECT_EQ(after[0] + after[1], before[0] + before[1]);
}

TEST_F(PartEditTest, TheDragPopupShowsTheChangeSinceTheStart)
{
    KvPart* body = pack.part("body");
    show(body);
    scope.port.parts = {body};
    QtProperty* prio = panel.attributeRow(KvAttributeKind::PRIO);
    ASSERT_NE(prio, nullptr);
    KvIntPropertyManager* ints = panel.intManager();
    // Gives the drag a start value of 10. The popup must show the distance from it, not the value.
    ints->setValue(prio, 10);
    ints->dragChangeStart(prio);
    EXPECT_TRUE(panel.popupLabel()->isVisible());
    EXPECT_EQ(panel.popupLabel()->text(), QStringLiteral("\u00B10"));
    // Each step names the offset from the drag's start.
    for (auto [offset, text] : {std::pair{3.0f, "\uFF0B3"}, std::pair{1.0f, "\uFF0B1"},
                                std::pair{-2.0f, "\uFF0D2"}}) {
        ints->dragChangeValue(prio, offset);
        EXPECT_EQ(panel.popupLabel()->text(), QString::fromUtf8(text));
    }
    ints->dragChangeEnd(prio);
    EXPECT_FALSE(panel.popupLabel()->isVisible());
}

TEST_F(PartEditTest, ReturnMovesToTheNextValueRowAsTheOptionSays)
{
    // Put in place before the panel shows a part, and undone when the test ends, so the enterProc
    // values set below stay out of the other tests.
    OptionScope options;
    KvPart* body = pack.part("body");
    show(body);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QtPropertyEditorView* view = panel.attributeBrowser()->editorView();
    QtBrowserItem* posx = panel.attributeBrowser()->items(panel.attributeRow(KvAttributeKind::POSX))[0];
    // The key handling works on the rows of the tree view, so the property is followed through its
    // browser item to its tree item.
    QTreeWidgetItem* start = panel.attributeBrowser()->browserPrivate()->browserItemToTreeItem.value(posx);
    ASSERT_NE(start, nullptr);
    QKeyEvent altReturn(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    QKeyEvent plainReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    struct Case {
        int option;
        QKeyEvent* event;
        bool moves;
    };
    // Option 0 ignores even Alt with Return, option 2 moves only with Alt, and options 1 and 3
    // move on a plain Return.
    for (const Case& c : {Case{0, &altReturn, false}, Case{2, &plainReturn, false},
                          Case{2, &altReturn, true}, Case{3, &plainReturn, true},
                          Case{1, &plainReturn, true}}) {
        options.option.getValues<int>()["attribute.enterProc"] = c.option;
        // Each case starts from POSX again, since an earlier one may have moved on.
        view->setCurrentItem(start);
        panel.on_moveRow(c.event, 1);
        panel.on_moveRow(c.event, 1); // a second Return while one is pending is ignored
        // The move is applied after a delay, so the event loop has to run before the current row
        // is read.
        QTest::qWait(120);
        QTreeWidgetItem* now = view->currentItem();
        EXPECT_EQ(now != start, c.moves) << c.option;
        if (c.moves) {
            ASSERT_NE(now, nullptr);
            // Exactly one row further. Had the second call counted as well, the current row would
            // be two below the start.
            EXPECT_EQ(now, view->itemBelow(start)) << "POSY follows POSX";
        }
    }
}

// The deform button also keys the selected meshes' deformation to zero at the played frame.
TEST_F(PartEditTest, TheDeformButtonZeroesTheSelectedMeshesDeformation)
{
    KvPart* skin = pack.part("skin");
    ASSERT_EQ(skin->type, KvPartType::mesh);
    KvDeformAttr moved;
    // Two offsets that are not zero, keyed at frame 5, away from the frame the button works on.
    // The new key must hold two entries as well.
    moved.verticeChgList = {KvVector2(3, 4), KvVector2(-1, 2)};
    gModelController.ChangeAttribute(KvAttributeKind::DEFM, moved, true, skin, 5, nullptr, walk);
    scope.port.parts = {skin};
    show(skin);
    const size_t before = steps();
    // The port reports frame 0 as its current time, so that is where the zero key is expected.
    panel.valueClicked(panel.attributeRow(KvAttributeKind::DEFM));
    EXPECT_EQ(scope.port.deformModes, 1);
    const KvAttrKeyList* list = walk->anime(skin)->keyframes(KvAttributeKind::DEFM);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->equalKey(0), nullptr) << "keyed at the played frame";
    KvDeformAttr now;
    list->value(0, &now);
    ASSERT_EQ(now.verticeChgList.size(), 2u);
    for (const KvVector2& offset : now.verticeChgList)
        EXPECT_TRUE(offset.x == 0.0f && offset.y == 0.0f);
    // Read again at frame 5 into the same variable. The first offset must still be 3 there, so the
    // zeroes reached frame 0 only.
    list->value(5, &now);
    ASSERT_EQ(now.verticeChgList.size(), 2u);
    EXPECT_EQ(now.verticeChgList[0].x, 3.0f) << "the other key stays";
    EXPECT_EQ(steps(), before + 1);
    show(pack.part("body"));
}

TEST_F(PartEditTest, ButtonRowsAndTheInterpolationColumnOpenWhatTheyName)
{
    KvPart* body = pack.part("body");
    show(body);
    int cellSelectors = 0;
    const QString selector = QStringLiteral("OpenCellReferenceSelector");
    // Setting a handler gives back the one it replaces. That one must return before the test ends,
    // as the lambda refers to the local counter.
    const KvCommandHandler previous =
        qtliblayer::KvCommandProcessor::setHandler(selector, [&](KvCommandContext&) {
            ++cellSelectors;
            return KvCommandResult::completed;
        });
    // On a normal part the three rows do three things: CELL runs the selector command, SIGN opens
    // an edit dialog, and DEFM does nothing.
    for (KvAttributeKind kind : {KvAttributeKind::CELL, KvAttributeKind::SIGN, KvAttributeKind::DEFM})
        panel.valueClicked(panel.attributeRow(kind));
    // A mesh part has deform keys.
    show(pack.part("skin"));
    panel.valueClicked(panel.attributeRow(KvAttributeKind::DEFM));
    show(body);
    qtliblayer::KvCommandProcessor::setHandler(selector, previous);
    EXPECT_EQ(cellSelectors, 1);
    EXPECT_EQ(scope.port.opened, std::vector<KvAttributeKind>{KvAttributeKind::SIGN});
    // The deform row was clicked once on the body and once on the skin, so a count of 1 belongs to
    // the mesh alone.
    EXPECT_EQ(scope.port.deformModes, 1);

    // Only an interpolated kind opens the interpolation dialog.
    scope.port.opened.clear();
    // Four clicks, two columns on two kinds, open a single dialog, and it is for POSX. HIDE opens
    // nothing in either column.
    for (KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::HIDE}) {
        QtBrowserItem* item = panel.attributeBrowser()->items(panel.attributeRow(kind))[0];
        QTreeWidgetItem* row = panel.attributeBrowser()->browserPrivate()->browserItemToTreeItem.value(item);
        panel.attributeItemClicked(row, 2);
        panel.attributeItemClicked(row, 3);
    }
    EXPECT_EQ(scope.port.opened, std::vector<KvAttributeKind>{KvAttributeKind::POSX});
}

TEST_F(PartEditTest, TheSoftMaskTakesMaskWritingAway)
{
    KvPart* mask = pack.part("body");
    KvPart* writer = pack.part("arm");
    KvPart* other = pack.part("skin");
    mask->type = KvPartType::mask;
    writer->writeMask = true;
    show(mask);
    // One part of each sort: a mask, a part that writes masks, and a part that is neither and must
    // keep its flags.
    scope.port.parts = {mask, writer, other};
    QtProperty* soft = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::MaskInfo),
        QStringLiteral("AttributeViewExpanderMaskInfo_IsSoftMask"));
    ASSERT_NE(soft, nullptr);
    const size_t before = steps();
    panel.boolManager()->setValue(soft, true);
    // Three flags change on two parts, and all of it is one step.
    EXPECT_EQ(steps(), before + 1);
    for (KvPart* part : {mask, writer}) {
        EXPECT_TRUE(part->maskParams.isSoftMask) << part->name();
        EXPECT_FALSE(part->writeMask) << part->name();
        EXPECT_FALSE(part->maskInfluence) << part->name();
    }
    EXPECT_FALSE(other->maskParams.isSoftMask);
    EXPECT_TRUE(other->maskInfluence);
    // Unchecking leaves the flags as they are.
    panel.boolManager()->setValue(soft, false);
    EXPECT_FALSE(mask->maskParams.isSoftMask);
    EXPECT_FALSE(mask->maskInfluence);
    // Two undos, one for the unchecking and one for the checking. After the second the writer
    // writes masks again.
    ASSERT_TRUE(global.undo());
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(writer->writeMask);
    EXPECT_TRUE(mask->maskInfluence);
    mask->type = KvPartType::normal;
    writer->writeMask = false;
}

TEST_F(PartEditTest, BoneAndMeshEditsReachOnlyThePartsThatHaveThem)
{
    KvPart* bone = pack.part("bone");
    KvPart* constraint = pack.part("arm");
    KvPart* normal = pack.part("body");
    KvPart* mesh = pack.part("skin");
    constraint->type = KvPartType::constraint;
    // A bone, a constraint and a normal part. The first two take the length of 99, the last keeps
    // the length read on the next line.
    scope.port.parts = {bone, constraint, normal};
    const float normalLength = normal->boneLength;
    show(bone);
    QtProperty* length = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::BoneInfo), QStringLiteral("AttributeViewExpanderBoneInfoLength"));
    ASSERT_NE(length, nullptr);
    const size_t before = steps();
    panel.doubleManager()->setValue(length, 99.0);
    EXPECT_FLOAT_EQ(bone->boneLength, 99.0f);
    EXPECT_FLOAT_EQ(constraint->boneLength, 99.0f);
    EXPECT_FLOAT_EQ(normal->boneLength, normalLength);
    EXPECT_EQ(steps(), before + 1);
    constraint->type = KvPartType::normal;

    // The weight level changes the part shown only, whatever is selected.
    show(mesh);
    scope.port.parts = {mesh, bone};
    QtProperty* level = AttributeWidget::findSubProperty(panel.expander(AttributeWidget::MeshInfo),
                                                         QStringLiteral("AttributeViewMeshWeightLevel"));
    ASSERT_NE(level, nullptr);
    const int boneStrong = bone->meshWeightStrong;
    // Picks a level the mesh does not have yet, 6 if it stands at 5 and 5 otherwise, so that
    // setting the row is a change. The row index is the level itself.
    const int target = mesh->meshWeightStrong == 5 ? 6 : 5;
    panel.enumManager()->setValue(level, target);
    EXPECT_EQ(mesh->meshWeightStrong, target);
    EXPECT_EQ(bone->meshWeightStrong, boneStrong);
}

TEST_F(PartEditTest, ANineSlicePartTakesAThirdOfItsFirstCellAsMargins)
{
    KvPart* arm = pack.part("arm");
    KvAnimation* setup = pack.pack->anime("Setup");
    ASSERT_NE(setup, nullptr);
    KvCellAnime value;
    // The value call can give null, and a cell anime can be without a cell, so both are checked
    // before the cell is used.
    KvCellAnime* at = setup->anime(arm)->keyframes(KvAttributeKind::CELL)->value(0, &value);
    ASSERT_TRUE(at && at->cell());
    KvCell* cell = at->cell();
    // The cell belongs to the pack and is resized in place, so its size is kept here and put back
    // at the end.
    const KvPoint2 size = cell->size;
    // A third of 90 by 60 is 30 by 20, which gives the margins 30, 20, 30, 20 in the first case
    // below.
    cell->size = KvPoint2(90, 60);
    delete arm->partValue;
    auto* nines = new KvPartValueNines;
    arm->partValue = nines;
    arm->type = KvPartType::nines;

    struct Case {
        char mark;
        QMargins margins;
        char after;
    };
    // Only a part marked '*' gets its margins worked out. With the other two marks 1, 2, 3, 4
    // stays, and all three are left with '/'.
    for (const Case& c : {Case{'*', QMargins(30, 20, 30, 20), '/'},
                          Case{'/', QMargins(1, 2, 3, 4), '/'},
                          Case{'-', QMargins(1, 2, 3, 4), '/'}}) {
        // Reset for each case, since showing the part may have replaced the margins. Both calls
        // come before show, which does the work.
        nines->setMargin(QMargins(1, 2, 3, 4));
        nines->setCell(c.mark);
        show(arm);
        EXPECT_EQ(nines->getNines()->getMargin(), c.margins) << c.mark;
        EXPECT_EQ(nines->getCell(), c.after) << c.mark;
        QtProperty* margin = AttributeWidget::findSubProperty(
            panel.expander(AttributeWidget::NinesInfo),
            QStringLiteral("AttributeViewExpanderNinesInfoMargin"));
        ASSERT_NE(margin, nullptr);
        // The limit is the whole cell, not the margins: it stays 90 by 60 in every case.
        EXPECT_EQ(panel.marginManager()->valueLimit(margin), QSize(90, 60));
    }
    QtProperty* path = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::NinesInfo),
        QStringLiteral("AttributeViewExpanderNinesInfoCellPath"));
    EXPECT_EQ(panel.cellPathManager()->value(path),
              QString::fromStdString(cell->getSrcMap()->name() + ":" + cell->name()));
    cell->size = size;
    arm->type = KvPartType::normal;
}

TEST_F(PartEditTest, PickingAnEffectWithoutEffectsAndDecliningChangesNothing)
{
    struct DecliningBox : KvMessageBoxHook {
        int Open(KvMsgDlgType, const std::string&, const std::string&, unsigned int, KvMsgDlgBtn,
                 const std::vector<std::string>*, KvMsgDlgHandler*, QWidget*) override
        {
            ++asked;
            // Counts the question and answers no, so the command must stop without making a file
            // or changing the part.
            return KvQueryResult_No;
        }
        int asked = 0;
    } box;
    kvtest::HookScope boxScope(&KvSetMessageBoxHook, &box);
    KvPart* body = pack.part("body");
    body->type = KvPartType::effect;
    show(body);
    const size_t before = steps();
    for (int type : {1110, 1111}) {
        QEvent event(static_cast<QEvent::Type>(type));
        // Both events are handled by the listener, but together they lead to just one question.
        EXPECT_TRUE(panel.effectReferenceListener()->event(&event)) << type;
    }
    // A bare QObject gives the default answer to compare with: events the listener has no use for
    // must be treated as QObject treats them.
    QObject plain;
    for (QEvent::Type type : {QEvent::User, QEvent::None}) {
        QEvent other(type);
        EXPECT_EQ(panel.effectReferenceListener()->event(&other), plain.event(&other)) << type;
    }
    EXPECT_EQ(box.asked, 1) << "the pick asks to make an effect file";
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(body->refEffectName.empty());
    body->type = KvPartType::normal;
}

TEST_F(PartEditTest, BoneAndMeshExpandersStandOnlyInSetupMode)
{
    // The third pass goes back to false, to show that the expanders leave again once setup mode
    // ends and are not merely absent at first.
    for (bool setup : {false, true, false}) {
        pack.project->setSetupmode(setup);
        for (auto [part, expander] : {std::pair{pack.part("bone"), AttributeWidget::BoneInfo},
                                      std::pair{pack.part("skin"), AttributeWidget::MeshInfo}}) {
            show(part);
            EXPECT_EQ(inPartBrowser(panel.expander(expander)), setup) << part->name();
        }
    }
}

TEST_F(PartEditTest, AnAbsoluteEditMakesItsAttributeCurrentAsTheOptionSays)
{
    OptionScope options;
    KvPart* body = pack.part("body");
    show(body);
    scope.port.parts = {body};
    QtProperty* posx = panel.attributeRow(KvAttributeKind::POSX);
    struct Case {
        int option;
        QtProperty* row;
        const char* text;
        KvAttributeKind current;
    };
    // POSX has its key at the frame already, so no new key makes it current on its own.
    for (const Case& c : {Case{0, posx, "5", KvAttributeKind::invalid},
                          Case{3, posx, "7", KvAttributeKind::POSX}}) {
        // Cleared for each case, so POSX can be current afterwards only if this edit made it so.
        pack.project->setCurrentAttribute(KvAttributeKind::invalid);
        options.option.getValues<int>()["attribute.changeCurrentAttrProc"] = c.option;
        c.row->setEditorText(QString::fromLatin1(c.text));
        // One more than the value the row holds, so each case is a real change whatever the row
        // shows at the time.
        panel.doubleManager()->setValue(c.row, panel.doubleManager()->value(c.row) + 1.0);
        EXPECT_EQ(pack.project->currentAttribute(), c.current) << c.option << " " << c.text;
    }
}

TEST_F(PartEditTest, ANineSliceCellPathKeysTheSetupCellAndLimitsTheMargins)
{
    KvPart* arm = pack.part("arm");
    KvPart* body = pack.part("body");
    KvAnimation* setup = pack.pack->anime("Setup");
    KvCellAnime value;
    KvCell* armCell = setup->anime(arm)->keyframes(KvAttributeKind::CELL)->value(0, &value)->cell();
    ASSERT_NE(armCell, nullptr);
    const QString path = QString::fromStdString(armCell->getSrcMap()->name() + ":" + armCell->name());
    // The body becomes a nine-slice part with an empty value and no setup cell, so a cell found
    // later must come from the path edit.
    delete body->partValue;
    body->partValue = new KvPartValueNines;
    body->type = KvPartType::nines;
    show(body);
    scope.port.parts = {body};
    QtProperty* group = panel.expander(AttributeWidget::NinesInfo);
    QtProperty* cellPath =
        AttributeWidget::findSubProperty(group, QStringLiteral("AttributeViewExpanderNinesInfoCellPath"));
    QtProperty* margin =
        AttributeWidget::findSubProperty(group, QStringLiteral("AttributeViewExpanderNinesInfoMargin"));
    ASSERT_TRUE(cellPath && margin);
    // Follows the setup keys of the body to the cell at frame 0 and gives null at the first gap:
    // no part keys, no CELL list, an empty list, or no value.
    const auto setupCell = [&]() -> KvCell* {
        KvPartAnime* partAnime = setup->anime(body);
        KvAttrKeyList* cells = partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
        KvCellAnime at;
        return cells && !cells->empty() && cells->value(0, &at) ? at.cell() : nullptr;
    };
    ASSERT_EQ(setupCell(), nullptr);
    const size_t before = steps();
    // The path has the form map:cell and names the arm's cell. The edit keys that cell in Setup
    // and sets the margin limit to its size.
    panel.cellPathManager()->setValue(cellPath, path);
    EXPECT_EQ(setupCell(), armCell);
    EXPECT_EQ(panel.marginManager()->valueLimit(margin), QSize(armCell->size.x, armCell->size.y));
    EXPECT_EQ(steps(), before + 1);
    // A path that names no cell sets no key and takes the limit away.
    panel.cellPathManager()->setValue(cellPath, QStringLiteral("nomap:nocell"));
    // The cell keyed before stays, although the row now holds a path that leads nowhere. Only the
    // limit falls to 0 by 0, and no step is pushed.
    EXPECT_EQ(setupCell(), armCell);
    EXPECT_EQ(panel.marginManager()->valueLimit(margin), QSize(0, 0));
    EXPECT_EQ(steps(), before + 1);
    body->type = KvPartType::normal;
}

TEST_F(PartEditTest, ANewCharacterMapJoinsTheTextChoicesAtOnce)
{
    KvPart* arm = pack.part("arm");
    makeText(arm, 12);
    show(arm);
    QtProperty* choice = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::TextInfo), QStringLiteral("AttributeViewExpanderTextInfoCharMap"));
    ASSERT_NE(choice, nullptr);
    // Taken before the maps are added, so the expected list builds on whatever choices the panel
    // offers by itself.
    const QStringList before = panel.enumManager()->enumNames(choice);
    // Added as title, then digits, the reverse of their order by name, so the list must be sorted
    // and not just extended.
    for (const char* name : {"title", "digits"}) {
        auto* map = new KvCharMap(pack.project.get());
        map->filePath = std::string(name) + ".fnt";
        map->setName(name);
        ASSERT_TRUE(pack.project->addResource(map));
    }
    panel.OnAddCharMap();
    QStringList expected = before;
    expected << QStringLiteral("digits") << QStringLiteral("title");
    // The whole list is sorted, the earlier choices included, so new names may land between old
    // ones.
    expected.sort();
    EXPECT_EQ(panel.enumManager()->enumNames(choice), expected);
    // The text part's own map is chosen by name.
    static_cast<KvPartValueText*>(arm->partValue)->setCharMap(QStringLiteral("title"));
    // The map was set on the part directly, so the choice is refreshed through the same call
    // before its index is read.
    panel.OnAddCharMap();
    EXPECT_EQ(panel.enumManager()->value(choice), expected.indexOf(QStringLiteral("title")));
}

TEST_F(PartEditTest, RenamingTheShownEffectRefreshesItsRowAndOtherRenamesDoNot)
{
    auto* effect = new KvEffectFile;
    effect->filePath = "smoke.kvef";
    effect->setName("smoke");
    ASSERT_TRUE(pack.project->addResource(effect));
    KvPart* body = pack.part("body");
    body->type = KvPartType::effect;
    body->refEffectName = "smoke";
    show(body);
    QtProperty* row = AttributeWidget::findSubProperty(
        panel.expander(AttributeWidget::EffectInfo), QStringLiteral("AttributeViewExpanderEffectSelect"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(panel.referenceManager()->value(row), QStringLiteral("smoke"));
    EXPECT_TRUE(panel.referenceManager()->editable(row));

    // The effect and the part's reference are changed behind the panel. The row keeps the old name
    // until a rename is reported.
    effect->setName("fire");
    body->refEffectName = "fire";
    // A report about the pack must not touch the row: it still reads smoke, although the part
    // already refers to fire.
    panel.OnObjectRenamed(pack.pack, "hero");
    EXPECT_EQ(panel.referenceManager()->value(row), QStringLiteral("smoke")) << "not the effect";
    panel.OnObjectRenamed(effect, "smoke");
    EXPECT_EQ(panel.referenceManager()->value(row), QStringLiteral("fire"));
    body->type = KvPartType::normal;
}

} // namespace
