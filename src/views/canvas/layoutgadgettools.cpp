// The canvas panel's eight tool groups: buttons bound to the canvas commands, floating over
// the view or docked into the tool bar row (or folded behind a hover label), each group's
// place kept in the options.
#include "views/canvas/layoutgadget.h"
#include "gui/qtsupport/resourceicon.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/propertybutton.h"
#include "model/options/option.h"

#include <QIcon>
#include <QLayout>
#include <QSignalBlocker>

#include <initializer_list>
#include <vector>

namespace {

// Holds bare pointers without owning them, so they must point to strings that outlive the table,
// as the literals below do.
struct ToolButtonSpec {
    const char* icon;
    const char* command;
    // The key binding whose shortcut the tool tip shows; null for the command itself.
    const char* shortcut;
    bool checkable;
};

// One row of the table that buildToolGroups_ turns into a floating widget with its buttons.
struct ToolGroupSpec {
    // Becomes the widget's object name and is the key of its record in the options, so renaming a
    // group cuts it off from its stored place.
    const char* name;
    const char* caption;
    // Default vertical anchor, used only when the options hold no record for the group. The rows
    // step by 0.10 from 0.15 to 0.85, so fresh groups do not share one position.
    float anchorY;
    // Pointer to the settings member holding this group's mode, which lets one loop read a
    // different field for each row. The value 1 means folded.
    int KvLayoutViewSettings::*mode;
    std::vector<ToolButtonSpec> buttons;
};

using S = KvLayoutViewSettings;

// Built once, on the first call, and shared by reference afterwards. A row's position is also its
// index in m_toolGroups and m_nestLabels and fixes its tool bar slot, so reordering rows reorders
// the bar, and both arrays need room for every row.
const std::vector<ToolGroupSpec>& toolGroupSpecs()
{
    static const std::vector<ToolGroupSpec> specs = {
        {"edit", "Edit", 0.15f, &S::buttonGroupEditMode,
         {{":/LayoutUI/ToolBar24_15", "LoToggleShowGizomoSRT", nullptr, true},
          {":/LayoutUI/ToolBar24_30", "LoDeformDragMode", nullptr, true},
          {":/LayoutUI/ToolBar24_35", "LoBoneCreateMode", nullptr, true}}},
        {"zoom", "Zoom", 0.25f, &S::buttonGroupZoomMode,
         {{":/LayoutUI/ToolBar24_00", "LoZoomIn", "ZoomIn", false},
          {":/LayoutUI/ToolBar24_14", "LoZoomOut", "ZoomOut", false},
          {":/LayoutUI/ToolBar24_38", "LoZoomReset", "ZoomReset", false}}},
        {"guide", "Guide", 0.35f, &S::buttonGroupGuideMode,
         {{":/LayoutUI/ToolBar24_03", "LoToggleShowGrid", nullptr, true},
          {":/LayoutUI/ToolBar24_13", "LoToggleSnapToGrid", nullptr, true},
          {":/LayoutUI/ToolBar24_31", "LoToggleShowRuler", nullptr, true},
          {":/LayoutUI/ToolBar24_32", "LoToggleSnapToGuideline", nullptr, true}}},
        {"align", "Align", 0.45f, &S::buttonGroupAlignMode,
         {{":/LayoutUI/ToolBar24_39", "LoAlignAnchor", nullptr, false},
          {":/LayoutUI/ToolBar24_40", "LoAlignDirect", nullptr, false}}},
        {"view", "View", 0.55f, &S::buttonGroupViewMode,
         {{":/LayoutUI/ToolBar24_07", "LoToggleShowCanvasFrame", nullptr, true},
          {":/LayoutUI/ToolBar24_10", "LoToggleShowFocusFrame", nullptr, true},
          {":/LayoutUI/ToolBar24_04", "LoToggleShowOutline", nullptr, true},
          {":/LayoutUI/ToolBar24_12", "LoToggleShowBounds", nullptr, true},
          {":/LayoutUI/ToolBar24_09", "LoToggleShowMovePath", nullptr, true},
          {":/LayoutUI/ToolBar24_25", "LoToggleBoneDisp", nullptr, true},
          {":/LayoutUI/ToolBar24_26", "LoToggleWeightDisp", nullptr, true},
          {":/LayoutUI/ToolBar24_23", "LoToggleMaskDisp", nullptr, true},
          {":/LayoutUI/ToolBar24_41", "LoDrawPrioSetting", nullptr, false}}},
        {"lock", "Lock", 0.65f, &S::buttonGroupLockMode,
         {{":/LayoutUI/ToolBar24_36", "LoToggleParentalRelation", nullptr, true},
          {":/LayoutUI/ToolBar24_21", "LoToggleTransLock", nullptr, true},
          {":/LayoutUI/ToolBar24_34", "LoTogglePivotLock", nullptr, true},
          {":/LayoutUI/ToolBar24_22", "LoToggleRotLock", nullptr, true},
          {":/LayoutUI/ToolBar24_28", "LoToggleScaleLock", nullptr, true},
          {":/LayoutUI/ToolBar24_24", "LoToggleNormalPartsLock", nullptr, true}}},
        {"weight", "Weight", 0.75f, &S::buttonGroupWeightMode,
         {{":/LayoutUI/ToolBar24_27", "LoBtWeightSet", nullptr, false},
          {":/LayoutUI/ToolBar24_42", "LoBtWeightClear", nullptr, false},
          {":/LayoutUI/ToolBar24_29", "LoToggleAutoWeight", nullptr, true},
          {":/LayoutUI/ToolBar24_37", "LoToggleManualWeight", nullptr, true}}},
        {"settings", "Settings", 0.85f, &S::buttonGroupSettingsMode,
         {{":/LayoutUI/ToolBar24_17", "LoChangeGridSize", nullptr, false},
          {":/LayoutUI/ToolBar24_18", "LoChangeGridColor", nullptr, false},
          {":/LayoutUI/ToolBar24_33", "LoChangeGuidelineSetting", nullptr, false},
          {":/LayoutUI/ToolBar24_19", "LoChangeBGColor", nullptr, false},
          {":/LayoutUI/partIkNumChange", "LoChangeIKLink", nullptr, false}}},
    };
    return specs;
}

constexpr float kDefaultAnchorX = 0.04f;

// Returns a reference into the options, so whatever is written through it changes the stored
// settings directly.
KvLayoutViewSettings& viewSettings() { return KvOption::getInstance()->layoutViewSettings; }

} // namespace

// Works in passes over the same indices: labels, records, widgets, buttons, docking targets, then
// stored places. It takes a non-null m_nestLabels entry to mean folded, so on a rebuild
// deleteToolGroups_ must have cleared the old pointers first.
void LayoutGadget::buildToolGroups_()
{
    const std::vector<ToolGroupSpec>& specs = toolGroupSpecs();
    KvLayoutViewSettings& settings = viewSettings();
    const QString context = QStringLiteral("Layout");
    auto caption = [](const ToolGroupSpec& spec) {
        return QString::fromStdString(KvGUIStringArgs(spec.caption));
    };

    // Folded groups show as a hover label that opens the group below it.
    for (size_t i = 0; i < specs.size(); ++i) {
        // Member access binds tighter than the pointer-to-member operator, so this reads the
        // settings field that specs[i].mode points to.
        if (settings.*specs[i].mode != 1)
            continue;
        auto* label = new KvNestLabel(m_view);
        label->createComponent(this);
        label->setObjectName(QString::fromLatin1(specs[i].name));
        label->setText(caption(specs[i]));
        m_nestLabels[i] = label;
    }

    // Each group's stored state, made with the defaults where none is stored.
    std::vector<KvFloatingToolSettings> records;
    records.reserve(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const std::string name = specs[i].name;
        auto entry = settings.floatingTool.find(name);
        if (entry == settings.floatingTool.end()) {
            KvFloatingToolSettings made;
            made.expanded = true;
            made.anchorX = kDefaultAnchorX;
            made.anchorY = specs[i].anchorY;
            // The default goes into the options as well, so later moves and expansions find a
            // record to update.
            entry = settings.floatingTool.emplace(name, made).first;
        }
        // Kept as a copy, so the last pass restores the values read here even if the options
        // change meanwhile.
        records.push_back(entry->second);
    }

    for (size_t i = 0; i < specs.size(); ++i) {
        auto* group = new KvFloatingToolWidget(m_view);
        // A group docked in the tool bar goes there before it has its buttons: moved there
        // with them, its style sheet would polish every button again.
        if (!m_nestLabels[i] && records[i].expanded)
            group->setParent(m_toolBarLayout);
        // Named before the signals are connected, because both slots look up the record by the
        // sender's object name.
        group->setObjectName(QString::fromLatin1(specs[i].name));
        connect(group, &KvFloatingToolWidget::moved, this, &LayoutGadget::onMovedToolWidget);
        connect(group, &KvFloatingToolWidget::expanded, this, &LayoutGadget::onExpandedToolWidget);
        group->setCaption(caption(specs[i]));
        m_toolGroups[i] = group;
    }

    for (size_t i = 0; i < specs.size(); ++i)
        for (const ToolButtonSpec& b : specs[i].buttons) {
            const QString command = QString::fromLatin1(b.command);
            m_toolGroups[i]->addButton(KvResourceIcon(QString::fromLatin1(b.icon)), command,
                                       b.shortcut ? QString::fromLatin1(b.shortcut) : command,
                                       context, b.checkable);
        }

    // Slots are numbered from 1: "edit" at index 0 gets 1 and "settings" at index 7 gets 8. For
    // folded groups the next loop replaces this target with the label's own panel.
    for (size_t i = 0; i < specs.size(); ++i)
        m_toolGroups[i]->setExpandTarget(m_toolBarLayout, int(i) + 1);
    for (size_t i = 0; i < specs.size(); ++i) {
        KvNestLabel* label = m_nestLabels[i];
        if (!label)
            continue;
        KvFloatingToolWidget* group = m_toolGroups[i];
        KvNestComponent* component = label->getComponent();
        // The target must be changed before setExpand below, or the group would dock into the tool
        // bar instead of the label's panel.
        group->setExpandTarget(component->layout());
        {
            // A folded group is docked for good; its stored place is left for when it unfolds.
            const QSignalBlocker quiet(group);
            group->setExpand(true);
        }
        group->setFixed(true);
        // indexOf gives -1 when the layout does not hold the group, so it is added only if
        // expanding has not already put it there.
        if (component->layout()->indexOf(group) < 0)
            component->addWidget(group);
        // The label takes the tool bar slot that its group would have had.
        m_toolBarLayout->pushWidget(label, int(i) + 1);
    }

    for (size_t i = 0; i < specs.size(); ++i) {
        // Docking and floating move the group on the way; the stored place must survive that.
        const KvFloatingToolSettings& record = records[i];
        KvFloatingToolWidget* group = m_toolGroups[i];
        // With signals blocked, the passing setExpand(true) cannot reach onExpandedToolWidget and
        // mark a floating group as docked in the options.
        const QSignalBlocker quiet(group);
        group->setExpand(true);
        group->setExpand(record.expanded);
        // Set after both setExpand calls, so that the stored anchor is the last placement applied.
        group->setAnchor(record.anchorX, record.anchorY);
    }
    // Called directly because the blocked signals kept onExpandedToolWidget from updating the tool
    // bar's visibility.
    showToolBarIfDocked_();
}

void LayoutGadget::deleteToolGroups_()
{
    // Groups first: a folded one lives in its label's panel, which goes with the label.
    for (KvFloatingToolWidget*& group : m_toolGroups) {
        if (!group)
            continue;
        // Taken out of the tool bar while the pointer is still valid, then deleted.
        m_toolBarLayout->popWidget(group);
        delete group;
        // The loop variable is a reference to the array element, so this clears the member itself;
        // the other methods skip null groups.
        group = nullptr;
    }
    for (KvNestLabel*& label : m_nestLabels) {
        if (!label)
            continue;
        m_toolBarLayout->popWidget(label);
        delete label;
        label = nullptr;
    }
}

// The groups are set one by one as well, since a floating one is a child of the view and does not
// follow the tool bar's state.
void LayoutGadget::setToolGroupsEnabled_(bool enabled)
{
    m_toolBarLayout->setEnabled(enabled);
    for (KvFloatingToolWidget* group : m_toolGroups)
        if (group)
            group->setEnabled(enabled);
}

void LayoutGadget::adjustToolGroups_()
{
    for (KvFloatingToolWidget* group : m_toolGroups)
        if (group)
            group->adjustPosition();
}

// Relies on sender(), so it works only as a slot; a direct call finds no group and returns.
void LayoutGadget::onMovedToolWidget(const QPointF& anchor)
{
    auto* group = qobject_cast<KvFloatingToolWidget*>(sender());
    if (!group)
        return;
    // The subscript creates a record if the name has none, even when the docked test below then
    // leaves the anchor alone.
    KvFloatingToolSettings& record = viewSettings().floatingTool[group->objectName().toStdString()];
    // A docked group's position is not stored, so the record keeps the last floating place for
    // when it is undocked.
    if (group->isExpand())
        return;
    record.anchorX = float(anchor.x());
    record.anchorY = float(anchor.y());
}

// Records the new state under the group's name, then rechecks the tool bar, since docking the
// first group must show it and undocking the last must hide it.
void LayoutGadget::onExpandedToolWidget(bool expanded)
{
    if (auto* group = qobject_cast<KvFloatingToolWidget*>(sender()))
        viewSettings().floatingTool[group->objectName().toStdString()].expanded = expanded;
    showToolBarIfDocked_();
}

// One docked group is enough to show the bar; with none, or with every pointer null, it is hidden.
void LayoutGadget::showToolBarIfDocked_()
{
    bool anyDocked = false;
    for (KvFloatingToolWidget* group : m_toolGroups)
        anyDocked = anyDocked || (group && group->isExpand());
    m_toolBarLayout->setVisible(anyDocked);
}
