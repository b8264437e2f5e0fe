/*
 * Fills a tree with the animations of the project's packs, apart from the current one, and turns
 * their ticks into members of the current animation's group state. A tick goes from the tree's
 * signals through IndividualUpdate to KvGroupAnimeState; for the current row, Update_CheckState
 * then loads the entry into the value boxes, whose handlers write edits straight back. Tree rows
 * and m_animations share the same two indices, so both have to be cleared and filled together.
 * Changes act at once: OK merely hides the panel, while cancelling puts back the ticks saved at
 * the last rebuild.
 */
#include "app/tools/multianimationctrlunit.h"

#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/pushbutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

MultiAnimationCtrlUnit* MultiAnimationCtrlUnit::mp_Instance = nullptr;

namespace {

// Asked for afresh at each use, because playback can replace the state between two calls. Null
// when there is no controller or it has no state.
KvAnimeState* currentState()
{
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

// The current animation as "pack : animation"; empty without one.
std::string currentKey()
{
    const KvAnimeState* state = currentState();
    const KvAnimation* animation = state ? state->animation : nullptr;
    if (!animation)
        return {};
    // Animation "idle" in pack "hero" gives "hero : idle"; without a pack the key is " : idle",
    // which still differs from the empty key for no animation.
    const std::string pack = animation->pack() ? animation->pack()->name() : std::string();
    return pack + " : " + animation->name();
}

// The name has to fit its handler: connectSlotsByName pairs spinBox_x with
// on_spinBox_x_valueChanged by that text alone.
KvIntegerEdit* makeBox(QWidget* parent, const char* name, int low, int high)
{
    auto* box = new KvIntegerEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setFixedWidth(70);
    box->setGroupSeparatorShown(false);
    return box;
}

// Push buttons in a QDialog are auto-default unless told otherwise, so the flag is passed
// explicitly for each one.
KvPushButton* makeButton(QWidget* parent, const char* name, const char* id, bool autoDefault)
{
    auto* button = new KvPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(kvtools::uiText(id));
    button->setAutoDefault(autoDefault);
    return button;
}

} // namespace

// The parent counts only when the panel is built; later calls return the existing one whatever
// they pass. Once the panel is destroyed, for instance together with its Qt parent, the destructor
// clears the pointer and the next call builds a new panel.
MultiAnimationCtrlUnit* MultiAnimationCtrlUnit::getInstance(QWidget* parent)
{
    if (!mp_Instance)
        mp_Instance = new MultiAnimationCtrlUnit(parent);
    return mp_Instance;
}

MultiAnimationCtrlUnit::MultiAnimationCtrlUnit(QWidget* parent) : QDialog(parent)
{
    // The form comes first because connectSlotsByName finds only children that already exist. The
    // reset by setGroupBoxEnabled runs before any handler is connected. The two tree slots do not
    // follow the on_ naming and are connected by hand.
    buildForm_();
    m_titleKey = currentKey();
    setTitle_();
    setGroupBoxEnabled(false);
    QMetaObject::connectSlotsByName(this);
    connect(m_tree, &QTreeWidget::itemChanged, this, &MultiAnimationCtrlUnit::slot_itemChanged);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            &MultiAnimationCtrlUnit::slot_currentItemChanged);
}

MultiAnimationCtrlUnit::~MultiAnimationCtrlUnit()
{
    if (mp_Instance == this)
        mp_Instance = nullptr;
}

void MultiAnimationCtrlUnit::buildForm_()
{
    setObjectName(QStringLiteral("MultiAnimationCtrlUnit"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(496, 397);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    top->addWidget(m_tree, 1);

    auto* group = new QGroupBox(kvtools::uiText("MultiAnimeCtrlOffsetXY"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setMinimumWidth(165);
    auto* fields = new QVBoxLayout(group);
    const auto addRow = [&](const char* labelName, const char* id, QWidget* field) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(kvtools::uiText(id), group);
        label->setObjectName(QLatin1String(labelName));
        row->addWidget(label);
        row->addWidget(field);
        fields->addLayout(row);
    };
    m_x = makeBox(group, "spinBox_x", -999999999, 999999999);
    m_y = makeBox(group, "spinBox_y", -999999999, 999999999);
    m_alpha = makeBox(group, "spinBox_alpha", 0, 999);
    m_startFrame = makeBox(group, "spinBox_StartFrame", 0, 9999);
    addRow("Label_x", "AttributePosx", m_x);
    addRow("Label_y", "AttributePosy", m_y);
    addRow("Label_alpha", "AttributeAlpha", m_alpha);
    addRow("Label_StartFrame", "InstanceParamStart", m_startFrame);
    m_play = new QCheckBox(kvtools::uiText("MultiAnimePlay"), group);
    m_play->setObjectName(QStringLiteral("ChkIsPlay"));
    fields->addWidget(m_play);
    fields->addStretch();
    top->addWidget(group);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makeButton(this, "ButtonAllSelect", "ButtonSelectAll", false));
    bottom->addWidget(makeButton(this, "ButtonAllClear", "ButtonSelectClear", false));
    bottom->addStretch();
    bottom->addWidget(makeButton(this, "Button_OK", "ButtonOk", true));
    // The spelling Button_Cansel is also part of on_Button_Cansel_clicked; changing just one of
    // them loses the connection.
    bottom->addWidget(makeButton(this, "Button_Cansel", "ButtonCancel", false));
    layout->addLayout(bottom);
}

void MultiAnimationCtrlUnit::setTitle_()
{
    QString title = kvtools::uiText("MultiAnimeCtrlTitle");
    if (!m_titleKey.empty())
        title += QStringLiteral(" - ") + QString::fromStdString(m_titleKey);
    setWindowTitle(title);
}

void MultiAnimationCtrlUnit::ViewUpdate()
{
    if (LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent())
        core->requestUpdateGL();
}

// Accepts exactly the second level: a pack item has no parent and a deeper item has a grandparent,
// and both give false with the rows left as the caller set them. The third animation under the
// first pack gives 0 and 2.
bool MultiAnimationCtrlUnit::SearchTreeWidgetItem(QTreeWidgetItem* item, int& packRow,
                                                  int& animationRow) const
{
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent || parent->parent())
        return false;
    packRow = m_tree->indexOfTopLevelItem(parent);
    animationRow = parent->indexOfChild(item);
    return true;
}

bool MultiAnimationCtrlUnit::inList_(int packRow, int animationRow) const
{
    // Negative rows are refused before the casts to size_t, where -1 would turn into a huge index.
    return packRow >= 0 && packRow < static_cast<int>(m_animations.size()) && animationRow >= 0 &&
           animationRow < static_cast<int>(m_animations[static_cast<size_t>(packRow)].size());
}

// Null when nothing is selected (rows at -1), when there is no group state, or when the group has
// no entry for the animation. The value handlers all go through here, so a box that changes
// without a selection writes nothing.
KvGroupAnimeState::Member* MultiAnimationCtrlUnit::selectedEntry_() const
{
    if (!inList_(m_selectedPack, m_selectedAnimation))
        return nullptr;
    KvGroupAnimeState* group = KvGroupAnimeState::Check(currentState());
    return group ? group->FindAnime(m_animations[static_cast<size_t>(m_selectedPack)]
                                                [static_cast<size_t>(m_selectedAnimation)])
                 : nullptr;
}

// Never follows the given pointer, so it can be asked about an animation that was deleted while
// m_animations still lists it.
bool MultiAnimationCtrlUnit::inProject_(const KvAnimation* animation) const
{
    const KvProject* project = gController.getProject();
    if (!project)
        return false;
    for (const auto& [path, file] : project->animePacks())
        if (const auto* pack = dynamic_cast<const KvAnimePack*>(file))
            for (const auto& [name, listed] : pack->animes())
                if (listed == animation)
                    return true;
    return false;
}

void MultiAnimationCtrlUnit::clearTree_()
{
    // With signals on, emptying the tree could call the slots while m_animations still holds the
    // old rows.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    m_animations.clear();
}

// ---- listing

void MultiAnimationCtrlUnit::AnimationListup()
{
    KvAnimeState* state = currentState();
    if (!state)
        return;
    clearTree_();
    if (KvProject* project = gController.getProject()) {
        for (const auto& [path, file] : project->animePacks()) {
            // Other kinds of file get no row, so a pack's row can be lower than its place in
            // animePacks().
            auto* pack = dynamic_cast<KvAnimePack*>(file);
            if (!pack)
                continue;
            auto* packItem = new QTreeWidgetItem(m_tree);
            packItem->setText(0, QString::fromStdString(pack->filenameOnly()));
            // Auto-tristate ties the pack's box to its children: clicking it ticks or unticks them
            // all, and each changed child reports through itemChanged.
            packItem->setFlags(packItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            packItem->setCheckState(0, Qt::Unchecked);
            packItem->setExpanded(true);
            std::vector<KvAnimation*> listed;
            for (const auto& [name, animation] : pack->animes()) {
                // Left out of tree and list alike, which keeps the rows equal: with idle current
                // among idle, run and walk, run is row 0 and walk row 1 in both.
                if (animation == state->animation)
                    continue;
                auto* item = new QTreeWidgetItem(packItem);
                item->setText(0, QString::fromStdString(animation->name()));
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
                item->setCheckState(0, Qt::Unchecked);
                listed.push_back(animation);
            }
            m_tree->setCurrentItem(packItem);
            // Appended only when the pack's items are complete. Until then inList_ refuses this
            // row, so the itemChanged signals sent while the unticked items are set up switch no
            // animation off.
            m_animations.push_back(std::move(listed));
        }
    }
    // Ticks are set once all rows exist. Each one fires slot_itemChanged, which now finds its row
    // and passes on a member that is already enabled.
    if (KvGroupAnimeState* group = KvGroupAnimeState::Check(state))
        for (size_t i = 0; i < m_animations.size(); ++i)
            for (size_t j = 0; j < m_animations[i].size(); ++j) {
                const KvGroupAnimeState::Member* member = group->FindAnime(m_animations[i][j]);
                if (member && member->enabled)
                    m_tree->topLevelItem(static_cast<int>(i))
                        ->child(static_cast<int>(j))
                        ->setCheckState(0, Qt::Checked);
            }
}

void MultiAnimationCtrlUnit::CreateTreeViewData()
{
    // Held during the whole rebuild, so that neither the changing current item nor a tick makes
    // Update_CheckState select an entry in a half-built tree.
    m_updating = true;
    AnimationListup();
    // The snapshot that cancelling returns to. It is taken anew on each rebuild, so a change of
    // the current animation while the panel is open moves that point. It holds ticks only, not
    // offsets, opacity or start frames.
    m_savedTicks.clear();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pack = m_tree->topLevelItem(i);
        std::vector<bool> ticks;
        for (int j = 0; j < pack->childCount(); ++j)
            ticks.push_back(pack->child(j)->checkState(0) == Qt::Checked);
        m_savedTicks.push_back(std::move(ticks));
    }
    setGroupBoxEnabled(false);
    m_tree->scrollToTop();
    m_updating = false;
}

void MultiAnimationCtrlUnit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    setMinimumSize(size());
    kvtools::placeAtCursor(this);
    // Rebuilding on each show picks up animations that were added or removed while the panel was
    // hidden.
    CreateTreeViewData();
}

// ---- applying

void MultiAnimationCtrlUnit::IndividualUpdate(int packRow, int animationRow, bool on)
{
    KvAnimeState* state = currentState();
    if (!state || !inList_(packRow, animationRow))
        return;
    KvAnimation* animation =
        m_animations[static_cast<size_t>(packRow)][static_cast<size_t>(animationRow)];
    // The tree is only rebuilt when the current animation is set: one deleted since then
    // is not played.
    if (on && !inProject_(animation))
        return;
    // Only switching on needs the project check above; an animation that has left the project can
    // still be switched off.
    if (on)
        KvGroupAnimeState::AddAnimation(state, animation);
    else
        KvGroupAnimeState::OffAnimation(state, animation);
    ViewUpdate();
}

// Writes every row's tick into the group state, changed or not. Cancelling calls it after
// Restore_CheckState, whose setCheckState calls report only real changes.
void MultiAnimationCtrlUnit::AllAnimationUpdate()
{
    if (!currentState())
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pack = m_tree->topLevelItem(i);
        for (int j = 0; j < pack->childCount(); ++j)
            IndividualUpdate(i, j, pack->child(j)->checkState(0) != Qt::Unchecked);
    }
    ViewUpdate();
}

// Enabling just unlocks the boxes and leaves selection and values to the caller. Disabling also
// forgets the selection and zeroes the boxes, so no values of an earlier entry stay visible.
void MultiAnimationCtrlUnit::setGroupBoxEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_alpha, m_startFrame, m_play})
        w->setEnabled(enabled);
    if (enabled)
        return;
    // No selection first, so that the resets write into no entry.
    m_selectedPack = m_selectedAnimation = -1;
    for (KvIntegerEdit* box : {m_x, m_y, m_alpha, m_startFrame})
        box->setValue(0);
    m_play->setChecked(false);
}

void MultiAnimationCtrlUnit::slot_itemChanged(QTreeWidgetItem* item, int)
{
    // The current item takes the longer way because its tick also decides whether the boxes are
    // open. Any other row changes its group entry and leaves the boxes alone.
    if (item == m_tree->currentItem()) {
        Update_CheckState(item);
        return;
    }
    int i = -1, j = -1;
    if (SearchTreeWidgetItem(item, i, j) && inList_(i, j))
        IndividualUpdate(i, j, item->checkState(0) == Qt::Checked);
}

void MultiAnimationCtrlUnit::slot_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    Update_CheckState(current);
}

void MultiAnimationCtrlUnit::Update_CheckState(QTreeWidgetItem* item)
{
    if (!item || m_updating)
        return;
    int i = -1, j = -1;
    if (!SearchTreeWidgetItem(item, i, j)) {
        // A pack has no values of its own, so making it current locks the boxes.
        if (item == m_tree->currentItem())
            setGroupBoxEnabled(false);
        return;
    }
    if (!inList_(i, j))
        return;
    const bool on = item->checkState(0) == Qt::Checked;
    // Comes before selectedEntry_(), which looks for the entry that ticking adds.
    IndividualUpdate(i, j, on);
    setGroupBoxEnabled(on);
    if (!on)
        return;
    // Set before the boxes are filled: their handlers write into whatever is selected, and with
    // the old rows this entry's values would land in the previous one.
    m_selectedPack = i;
    m_selectedAnimation = j;
    const KvGroupAnimeState::Member* entry = selectedEntry_();
    // IndividualUpdate refuses an animation that is no longer in the project, so there may be no
    // entry; dropping the selection keeps the handlers from writing.
    if (!entry) {
        m_selectedPack = m_selectedAnimation = -1;
        return;
    }
    const KvPartStateAttach* control = entry->controlPart;
    // Each box passes its value through its handler, which writes it back unchanged.
    const int x = static_cast<int>(std::trunc(control->position.x));
    // Truncation goes toward zero on both axes: 12.7 shows as 12 and -12.7 as -12.
    const int y = static_cast<int>(std::trunc(control->position.y));
    // Rounded: 0.53 times 100 is just below 53 in single precision.
    const int alpha = static_cast<int>(std::lround(control->alpha * 100.0f));
    const int start = control->frameOffset;
    const bool play = control->followGroupFrame;
    m_x->setValue(x);
    m_y->setValue(y);
    m_alpha->setValue(alpha);
    m_startFrame->setValue(start);
    m_play->setChecked(play);
}

// ---- values

int MultiAnimationCtrlUnit::clampShown_(KvIntegerEdit* box, int value, int low, int high)
{
    const int clamped = std::clamp(value, low, high);
    // Blocked signals keep setValue from running the handler a second time. For an opacity of 250,
    // the box is quietly set to 100 and 100 is returned for the entry.
    if (clamped != value) {
        const QSignalBlocker blocker(box);
        box->setValue(clamped);
    }
    return clamped;
}

void MultiAnimationCtrlUnit::on_spinBox_x_valueChanged(int value)
{
    value = clampShown_(m_x, value, -999999999, 999999999);
    if (KvGroupAnimeState::Member* entry = selectedEntry_()) {
        entry->controlPart->position.x = static_cast<float>(value);
        ViewUpdate();
    }
}

void MultiAnimationCtrlUnit::on_spinBox_y_valueChanged(int value)
{
    value = clampShown_(m_y, value, -999999999, 999999999);
    if (KvGroupAnimeState::Member* entry = selectedEntry_()) {
        entry->controlPart->position.y = static_cast<float>(value);
        ViewUpdate();
    }
}

void MultiAnimationCtrlUnit::on_spinBox_alpha_valueChanged(int value)
{
    value = clampShown_(m_alpha, value, 0, 100);
    if (KvGroupAnimeState::Member* entry = selectedEntry_()) {
        // Percent to fraction: 53 is stored as 0.53, which Update_CheckState rounds back to 53.
        entry->controlPart->alpha = static_cast<float>(value) / 100.0f;
        ViewUpdate();
    }
}

void MultiAnimationCtrlUnit::on_spinBox_StartFrame_valueChanged(int value)
{
    // The box's own range reaches 9999, but 9998 is the highest value kept; 9999 is shown and
    // stored as 9998.
    value = clampShown_(m_startFrame, value, 0, 9998);
    if (KvGroupAnimeState::Member* entry = selectedEntry_()) {
        entry->controlPart->frameOffset = value;
        ViewUpdate();
    }
}

void MultiAnimationCtrlUnit::on_ChkIsPlay_toggled(bool on)
{
    if (KvGroupAnimeState::Member* entry = selectedEntry_()) {
        entry->controlPart->followGroupFrame = on;
        ViewUpdate();
    }
}

// ---- buttons and keys

void MultiAnimationCtrlUnit::on_ButtonAllSelect_clicked()
{
    if (!currentState())
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pack = m_tree->topLevelItem(i);
        for (int j = 0; j < pack->childCount(); ++j)
            if (pack->child(j)->checkState(0) == Qt::Unchecked) {
                // Also fires slot_itemChanged; if this is the current item, that unlocks the boxes
                // and loads its entry.
                pack->child(j)->setCheckState(0, Qt::Checked);
                IndividualUpdate(i, j, true);
            }
    }
    ViewUpdate();
}

void MultiAnimationCtrlUnit::on_ButtonAllClear_clicked()
{
    if (!currentState())
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pack = m_tree->topLevelItem(i);
        for (int j = 0; j < pack->childCount(); ++j)
            if (pack->child(j)->checkState(0) != Qt::Unchecked) {
                // For the current item, slot_itemChanged also locks the boxes and drops the
                // selection.
                pack->child(j)->setCheckState(0, Qt::Unchecked);
                IndividualUpdate(i, j, false);
            }
    }
    ViewUpdate();
}

void MultiAnimationCtrlUnit::Restore_CheckState()
{
    // Bounded by both snapshot and tree, so rows without a counterpart keep their tick. Signals
    // stay on, so a restored current item locks or unlocks the boxes as a click would.
    for (size_t i = 0; i < m_savedTicks.size() && i < static_cast<size_t>(m_tree->topLevelItemCount()); ++i) {
        QTreeWidgetItem* pack = m_tree->topLevelItem(static_cast<int>(i));
        for (size_t j = 0; j < m_savedTicks[i].size() && j < static_cast<size_t>(pack->childCount()); ++j)
            pack->child(static_cast<int>(j))
                ->setCheckState(0, m_savedTicks[i][j] ? Qt::Checked : Qt::Unchecked);
    }
}

// Ticks and values reached the group state when they were changed, so nothing is left to apply.
void MultiAnimationCtrlUnit::on_Button_OK_clicked() { accept(); }

void MultiAnimationCtrlUnit::on_Button_Cansel_clicked()
{
    // The ticks go back first, because AllAnimationUpdate reads them from the tree.
    Restore_CheckState();
    AllAnimationUpdate();
    reject();
}

void MultiAnimationCtrlUnit::closeEvent(QCloseEvent* event)
{
    // The title bar's close button cancels.
    if (isVisible()) {
        // Done only while visible: closing a panel that OK has already hidden must not undo the
        // accepted ticks.
        Restore_CheckState();
        AllAnimationUpdate();
    }
    QDialog::closeEvent(event);
}

void MultiAnimationCtrlUnit::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler is not called: its Escape goes straight to reject(), which would skip
    // restoring the ticks.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_Button_OK_clicked();
        break;
    case Qt::Key_Escape:
        on_Button_Cansel_clicked();
        break;
    default:
        break;
    }
    event->accept();
}

// ---- the current animation changed

void MultiAnimationCtrlUnit::AnimeStateUpdate()
{
    if (!currentState()) {
        // Tree, snapshot and boxes are emptied together, so a later cancel finds nothing to
        // restore.
        clearTree_();
        m_savedTicks.clear();
        setGroupBoxEnabled(false);
        return;
    }
    // The group state was replaced: the selected entry went with the old one.
    setGroupBoxEnabled(false);
    const std::string key = currentKey();
    if (key != m_titleKey) {
        m_titleKey = key;
        setTitle_();
    }
    // Rebuilt also for the same animation: the new group state holds none of the old ticks.
    CreateTreeViewData();
    m_tree->update();
}
