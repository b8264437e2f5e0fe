/*
 * Keeps three things in step: the list rows, the drawPrio vector in the options, and the range
 * shown in the two dials. Row i stands for entry i of the vector, so code that adds, removes or
 * moves a row has to do the same to the vector. Dial reports arrive through the event handler, are
 * reduced to a begin and a length in onChangeDialValue(), and reach the current row and its entry
 * through updateSetting(). Selecting a row runs the other way, from the row into the dials, with
 * m_showingRow keeping that from counting as an edit.
 */
#include "views/popups/popupdrawpriosettingdialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "foundation/math/kvmath.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A reference to the live options vector, not a copy: writing through it changes the options at
// once.
std::vector<KvDrawPrioSettings>& optionList()
{
    return KvOption::getInstance()->layoutViewSettings.drawPrio;
}

// Row numbers come from the list, which gives -1 for an item it does not hold, so both ends are
// tested before indexing the vector.
bool validOption(int row) { return row >= 0 && row < int(optionList().size()); }

QString formText(const char* text)
{
    return QCoreApplication::translate("PopupDrawPrioSettingDialog", text);
}

} // namespace

// All four ways to start editing are turned off, since the text is derived from the setting. Drops
// are accepted before and after a row.
DrawPrioSettingListItem::DrawPrioSettingListItem(QListWidget* list) : KvSimpleListWidget::Item(list)
{
    for (EditType type : {EditOnCurrentClick, EditOnSelectedClick, EditOnDoubleClick, EditOnEditKey})
        setEditType(type, false);
    setDropType(DropBefore, true);
    setDropType(DropAfter, true);
    getCheck(0);
    getTool(0);
}

QString DrawPrioSettingListItem::getMimeType() { return KvMimeType::DrawPrioSetting; }

// The payload is empty because a drop is recognised by its type alone and on_itemDropped() works
// on the row items themselves.
QByteArray DrawPrioSettingListItem::getMimeData() { return QByteArray(); }

bool DrawPrioSettingListItem::isSupportedMimeData(const QString& type, const QByteArray&)
{
    return type == KvMimeType::DrawPrioSetting;
}

// The setting stores a start and a length, while the text shows both ends: begin 400 with range
// 200 reads 400 to 600.
void DrawPrioSettingListItem::update()
{
    getCheck(0)->setChecked(m_setting.enabled);
    getText()->setText(QStringLiteral(" %1 \uFF5E %2 ")
                           .arg(m_setting.begin)
                           .arg(m_setting.begin + m_setting.range));
}

// The attribute traits give both dials their limits and starting value. The entry is dereferenced
// and copied straight away, so get() has to return one here.
PopupDrawPrioSettingDialog::PopupDrawPrioSettingDialog(QWidget* parent)
    : PopupDialog(parent), m_traits(*KvAttributeConst::get(13))
{
    setObjectName(QStringLiteral("PopupDrawPrioSettingDialog"));
    resize(320, 175);
    setWindowTitle(QString());

    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(8);
    vertical->setContentsMargins(8, 8, 8, 8);

    auto* titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* titles = new QVBoxLayout;
    titles->setObjectName(QStringLiteral("verticalLayout_2"));
    m_title = new QLabel(formText("Title"), this);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(12);
    m_title->setFont(titleFont);
    m_explanation = new QLabel(formText("explanation"), this);
    m_explanation->setObjectName(QStringLiteral("labelExplanation"));
    titles->addWidget(m_title);
    titles->addWidget(m_explanation);
    titleRow->addLayout(titles);
    vertical->addLayout(titleRow);

    auto* dials = new QHBoxLayout;
    dials->setObjectName(QStringLiteral("horizontalLayout"));
    dials->setSpacing(8);
    const auto makeDial = [this](const char* name) {
        auto* dial = new KvCompositeDial(this);
        dial->setObjectName(QString::fromLatin1(name));
        dial->setFrameShape(QFrame::StyledPanel);
        dial->setFrameShadow(QFrame::Raised);
        return dial;
    };
    m_labelMin = new QLabel(formText("Min Prio"), this);
    m_labelMin->setObjectName(QStringLiteral("labelMin"));
    m_dialMin = makeDial("dialMin");
    m_labelMax = new QLabel(formText("Max Prio"), this);
    m_labelMax->setObjectName(QStringLiteral("labelMax"));
    m_dialMax = makeDial("dialMax");
    m_add = new QPushButton(formText("Add"), this);
    m_add->setObjectName(QStringLiteral("pushButtonAdd"));
    m_add->setFlat(true);
    dials->addWidget(m_labelMin);
    dials->addWidget(m_dialMin, 1);
    dials->addWidget(m_labelMax);
    dials->addWidget(m_dialMax, 1);
    dials->addWidget(m_add);
    vertical->addLayout(dials);

    m_list = new KvSimpleListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidgetSettings"));
    m_list->setDragEnabled(false);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    vertical->addWidget(m_list);
    setTabOrder(m_add, m_list);
    // Connects the slots named after pushButtonAdd and listWidgetSettings, so both names must be
    // set by now. The slots for drops, checks and tools carry no object name and are connected by
    // hand below.
    QMetaObject::connectSlotsByName(this);

    m_offPixmap = QPixmap(QStringLiteral(":/FCI/TreeBtn7"));
    m_onPixmap = QPixmap(QStringLiteral(":/FCI/TreeBtn8"));
    // One icon holds both pictures, and the checked state of the part picks between them.
    m_checkIcon.addPixmap(m_offPixmap, QIcon::Normal, QIcon::Off);
    m_checkIcon.addPixmap(m_onPixmap, QIcon::Normal, QIcon::On);
    m_removeIcon = KvResourceIcon(QStringLiteral(":CellListUI/ToolBar24_05"));

    connect(m_list, &KvSimpleListWidget::itemDropped, this,
            &PopupDrawPrioSettingDialog::on_itemDropped);
    connect(m_list, &KvSimpleListWidget::checkChanged, this,
            &PopupDrawPrioSettingDialog::on_checkChanged);
    connect(m_list, &KvSimpleListWidget::toolTriggered, this,
            &PopupDrawPrioSettingDialog::on_toolTriggered);

    // The stored bounds are set to the same default as the dials, and the handler is attached
    // last, so setting up limits and values is not taken for an edit.
    m_lower = m_upper = m_traits.defaultValue;
    for (KvCompositeDial* dial : {m_dialMin, m_dialMax}) {
        dial->setMin(m_traits.minValue);
        dial->setMax(m_traits.maxValue);
        dial->setValue(m_traits.defaultValue);
        dial->setEventHandler(this);
    }
    m_list->clear();
    // The list is still empty, so this just fills m_current with an empty range at the default and
    // touches no options entry.
    updateSetting(true, int(m_traits.defaultValue), 0);
    for (const KvDrawPrioSettings& setting : optionList())
        addSetting(setting);
}

// The dials are child widgets and outlive this destructor body; they are deleted later by the
// QWidget base, when the handler part of this object is already gone. Detaching them keeps a late
// report from reaching it.
PopupDrawPrioSettingDialog::~PopupDrawPrioSettingDialog()
{
    m_dialMin->setEventHandler(nullptr);
    m_dialMax->setEventHandler(nullptr);
}

// Null when no row is current. The cast holds as long as the rows of this list are all created by
// addSetting().
DrawPrioSettingListItem* PopupDrawPrioSettingDialog::currentRow() const
{
    return static_cast<DrawPrioSettingListItem*>(m_list->currentItem());
}

void PopupDrawPrioSettingDialog::updateAddButton() { m_add->setEnabled(m_list->count() < maxSettings); }

// Adds a row without touching the options, which lets the constructor call it while looping over
// them. Callers adding a new range store the entry themselves. A call on a full list does nothing.
void PopupDrawPrioSettingDialog::addSetting(const KvDrawPrioSettings& setting)
{
    if (m_list->count() >= maxSettings)
        return;
    // Filling in the check part could otherwise be reported as a change made by the user.
    const bool blocked = m_list->blockSignals(true);
    auto* row = new DrawPrioSettingListItem(m_list);
    row->getText()->setFont(font());
    row->getCheck(0)->setIcon(m_checkIcon);
    row->getTool(0)->setIcon(m_removeIcon);
    row->setSetting(setting);
    row->update();
    m_list->blockSignals(blocked);
    updateAddButton();
}

// With no current row it just records the range in m_current, ready for the Add button. With one,
// the range also goes into that row and its options entry, so turning a dial edits the selected
// range in place.
void PopupDrawPrioSettingDialog::updateSetting(bool enabled, int begin, int range)
{
    m_current = KvDrawPrioSettings{enabled, begin, range};
    DrawPrioSettingListItem* row = currentRow();
    if (!row)
        return;
    row->setSetting(m_current);
    row->update();
    const int index = m_list->row(row);
    if (validOption(index)) {
        optionList()[index] = m_current;
        emit settingChanged();
    }
    m_list->viewport()->update(m_list->visualItemRect(row));
}

void PopupDrawPrioSettingDialog::onValueChanged(QWidget* sender, double value)
{
    onChangeDialValue(sender, value);
}

void PopupDrawPrioSettingDialog::onEditFinished(QWidget* sender, double value)
{
    onChangeDialValue(sender, value);
}

// Keeps the lower bound at or below the upper one by pushing the other dial along. With bounds 300
// and 500, moving the lower dial to 600 sets the upper dial to 600 as well, and the result is
// begin 600 with range 0.
void PopupDrawPrioSettingDialog::onChangeDialValue(QWidget* sender, double value)
{
    if (m_showingRow)
        return;
    if (sender == m_dialMin) {
        // Value changes and finished edits both arrive here; a repeat of the known value stops at
        // this test and does not announce a second change.
        if (value == m_lower)
            return;
        m_lower = value;
        if (m_upper < m_lower) {
            // Returns without updating because the other dial's own report comes back through this
            // method and finishes the job with both bounds in order.
            m_dialMax->setValue(value);
            return;
        }
    } else if (sender == m_dialMax) {
        if (value == m_upper)
            return;
        m_upper = value;
        if (m_upper < m_lower) {
            m_dialMin->setValue(value);
            return;
        }
    } else {
        return;
    }
    // Both bounds are rounded down before subtracting, so 300.6 and 500.4 give begin 300 and range
    // 200.
    const int begin = KvMath::Floor(m_lower);
    updateSetting(m_current.enabled, begin, KvMath::Floor(m_upper) - begin);
}

// A new range starts out enabled whatever the state of m_current. The limit is tested here as well
// as in addSetting(), since a refused row must not leave an entry behind in the options.
void PopupDrawPrioSettingDialog::on_pushButtonAdd_clicked()
{
    const KvDrawPrioSettings setting{true, m_current.begin, m_current.range};
    if (m_list->count() >= maxSettings)
        return;
    addSetting(setting);
    optionList().push_back(setting);
    emit settingChanged();
}

void PopupDrawPrioSettingDialog::on_listWidgetSettings_currentItemChanged(QListWidgetItem* current,
                                                                          QListWidgetItem*)
{
    auto* row = static_cast<DrawPrioSettingListItem*>(current);
    if (!row)
        return;
    // The dials only show the row: what they report back is not an edit of it.
    const KvDrawPrioSettings& setting = row->getSetting();
    // The flag stops reports through the event handler and the blocked signals stop those sent as
    // Qt signals; both ways are covered.
    m_showingRow = true;
    const bool blockedMin = m_dialMin->blockSignals(true);
    const bool blockedMax = m_dialMax->blockSignals(true);
    m_dialMin->setValue(setting.begin);
    m_dialMax->setValue(setting.begin + setting.range);
    m_dialMin->blockSignals(blockedMin);
    m_dialMax->blockSignals(blockedMax);
    m_showingRow = false;
    // Read back from the dials, not from the setting, so the next comparison is made with what the
    // dials actually hold.
    m_lower = m_dialMin->getValue();
    m_upper = m_dialMax->getValue();
}

// The toggled row need not be the current one, so the flag is changed in that row's own setting
// and copied to its entry.
void PopupDrawPrioSettingDialog::on_checkChanged(QListWidgetItem* item, int, bool checked)
{
    auto* row = static_cast<DrawPrioSettingListItem*>(item);
    if (!row)
        return;
    row->setEnabledFlag(checked);
    const int index = m_list->row(row);
    if (validOption(index)) {
        optionList()[index] = row->getSetting();
        emit settingChanged();
    }
}

void PopupDrawPrioSettingDialog::on_toolTriggered(QListWidgetItem* item, int)
{
    const int index = m_list->row(item);
    // Removed after the click has been handled, so the list is not changed under it.
    if (index >= 0 && index < m_list->count())
        QCoreApplication::postEvent(this, new RemoveSettingEvent(index));
}

void PopupDrawPrioSettingDialog::on_itemDropped(const QList<QListWidgetItem*>& items,
                                                QListWidgetItem*& target, Qt::DropAction action,
                                                const QPoint&, Qt::KeyboardModifiers)
{
    auto* to = static_cast<DrawPrioSettingListItem*>(target);
    if (action == Qt::MoveAction && to) {
        // The highlight on the target row tells which side of it the rows are dropped on.
        const bool before = to->getHighlightType() == KvSimpleRow::HighlightBefore;
        // Later rows go after earlier ones when inserted after the target.
        QList<QListWidgetItem*> moving = items;
        // Each row lands directly next to the target. Dropping A and B after T in plain order
        // would give T, B, A; going backwards puts B in first, then A, for T, A, B.
        if (!before)
            std::reverse(moving.begin(), moving.end());
        for (QListWidgetItem* item : moving) {
            // The target is the anchor for the insertions and has to stay in the list.
            if (item == to)
                continue;
            // Taking the row out passes ownership to this code until addPrev() or addNext() puts
            // it back in.
            QListWidgetItem* taken = m_list->takeItem(m_list->row(item));
            if (!taken)
                continue;
            auto* row = static_cast<DrawPrioSettingListItem*>(taken);
            if (before)
                to->addPrev(row);
            else
                to->addNext(row);
        }
    }
    applyTo();
}

// Rebuilds the options from the rows in their present order, which suits a move because it shifts
// several entries at once. The change is announced once, after the vector is complete.
void PopupDrawPrioSettingDialog::applyTo()
{
    std::vector<KvDrawPrioSettings>& list = optionList();
    list.clear();
    for (int i = 0; i < m_list->count(); ++i)
        list.push_back(static_cast<DrawPrioSettingListItem*>(m_list->item(i))->getSetting());
    emit settingChanged();
}

// Accepts the -1 that the remove methods return when nothing was removed, and then neither erases
// nor announces anything.
void PopupDrawPrioSettingDialog::eraseOption(int row)
{
    if (!validOption(row))
        return;
    optionList().erase(optionList().begin() + row);
    emit settingChanged();
}

bool PopupDrawPrioSettingDialog::event(QEvent* e)
{
    if (e->type() == RemoveSettingEvent::eventType) {
        const int row = static_cast<RemoveSettingEvent*>(e)->row();
        // Taking the row can make another one current; the slot for that reads the row and sets
        // the dials without using the options, so the entry can be erased afterwards.
        delete m_list->takeItem(row);
        updateAddButton();
        eraseOption(row);
        e->accept();
        return true;
    }
    return PopupDialog::event(e);
}

void PopupDrawPrioSettingDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        // The row goes first and its former number then selects the entry to erase.
        eraseOption(removeCurrentSetting());
        return;
    }
    // Escape included: the popup ends only by a click outside it.
    e->ignore();
}

int PopupDrawPrioSettingDialog::removeCurrentSetting()
{
    QListWidgetItem* row = m_list->currentItem();
    if (!row)
        return -1;
    return removeSetting(m_list->row(row));
}

// Returns the number of the removed row, or -1 if there was none. The options are left as they
// are, so the caller has to pass the result to eraseOption(). The list gives up ownership of a
// taken item, hence the delete.
int PopupDrawPrioSettingDialog::removeSetting(int row)
{
    QListWidgetItem* taken = m_list->takeItem(row);
    if (!taken)
        return -1;
    delete taken;
    updateAddButton();
    return row;
}
