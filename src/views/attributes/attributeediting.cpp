/*
 * Turns what the user does in the panel's rows into changes of the model. The valueChanged signals
 * are sorted by row: part rows and expander rows go to handlers of their own, while attribute rows
 * are looked up in m_kindOfRow and end in changeValue_ or changeRefValue_. Both of these first add
 * a key through changeKey_ when sCreateKeyAtSetValue is set. sRebuilding and sChangingPartInfo
 * tell the panel's own writes from edits, so code that fills rows must raise them. The rest runs
 * the popup shown during a drag and the delayed move to the next row.
 */
#include "views/attributes/attributewidget.h"
#include "gui/qtsupport/resourceicon.h"

#include "views/attributes/attributepanelstate.h"
#include "views/attributes/cellmapsize.h"

#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/partability.h"
#include "gui/shell/fontcontroller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/widgets/toolbutton.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/math/kvmath.h"
#include "gui/widgets/editnote.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/values/vector.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/message/localizedstrings.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/settings/playercapabilities.h"
#include "model/undo/undobuffer.h"

#include <QApplication>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

// Values and keys edited in the panel's rows, the drag popup and the move to the next row.

using namespace attributepanel;

namespace {

// The panel's change record: the one kind, on the selected parts at the selected frames.
KvChangeAttributeParams changeRecord(KvAttributeKind kind)
{
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {kind};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.includeCurrentTime = true;
    // Keys are added by changeKey_ with its own predicate, not through this flag.
    params.createKey = false;
    return params;
}

} // namespace

// Splits an entry into an operation and an operand. "++5" adds 5 and "--5" subtracts 5, while "-5"
// does not start with one of the two-character operators and sets -5. An empty text, as when
// nothing was typed, sets the reported value.
AttributeWidget::RefCalcType AttributeWidget::parseEditorText(const QString& text,
                                                              double reported, double* operand)
{
    const QString op = text.left(2);
    static const char* const kOps[] = {"++", "--", "**", "//"};
    for (int i = 0; i < 4; ++i) {
        if (op == QLatin1String(kOps[i])) {
            bool ok = false;
            const double v = KvMath::eval(text.mid(2), &ok);
            *operand = ok && std::isfinite(v) ? v : 0.0;
            // The table index is cast to RefCalcType, so the table and the enumeration must keep
            // the same order.
            return static_cast<RefCalcType>(i);
        }
    }
    bool ok = false;
    const double v = text.isEmpty() ? 0.0 : KvMath::eval(text, &ok);
    *operand = ok && std::isfinite(v) ? v : reported;
    return RefCalcSet;
}

// Returns true when a typed entry does not evaluate to a finite number, and the caller then drops
// the edit. The entry is cleared, a note is shown at the focused box and the row is refilled
// later. An empty entry passes, since parseEditorText then takes the reported value. In a relative
// entry only the part after the operator is evaluated, so "**2" tests 2.
bool AttributeWidget::refuseUnreadEntry_(QtProperty* property)
{
    const QString text = property->editorText().trimmed();
    if (text.isEmpty())
        return false;
    const QString op = text.left(2);
    const bool relative = op == QLatin1String("++") || op == QLatin1String("--") || op == QLatin1String("**") ||
                          op == QLatin1String("//");
    bool ok = false;
    const double v = KvMath::eval(relative ? text.mid(2) : text, &ok);
    if (ok && std::isfinite(v))
        return false;
    property->setEditorText(QString());
    QWidget* browser = m_pForm->attributebrowser;
    QRect under;
    if (QWidget* box = QApplication::focusWidget(); box && browser->isAncestorOf(box))
        under = QRect(box->mapTo(browser, QPoint(0, 0)), box->size());
    KvEditNote::show(browser,
                     QStringLiteral("%1: \u201c%2\u201d is not a number, so the value was left as it was.")
                         .arg(property->propertyName(), text),
                     under);
    // After the box's own signals: the row shows the part's value again.
    QTimer::singleShot(0, this, [this] { Update(); });
    return true;
}

void AttributeWidget::valueChanged(QtProperty* property, int value)
{
    // Choice rows report their index through this overload, and the panel's own writes to them
    // must not come back as edits. With sChangingPartInfo up for the rest of the call, a nested
    // int signal stops here as well, except where changeRefValue_ lowers the flag around its model
    // call.
    if (sRebuilding || sChangingPartInfo)
        return;
    SavedFlag changing(sChangingPartInfo, true);
    if (property == m_pPartTypeRow && property) {
        choosePartType_(value);
        return;
    }
    if (property == m_pBoundsTypeRow && property) {
        chooseBoundsType_(value);
        return;
    }
    if (property == m_pAlphaBlendTypeRow && property) {
        chooseBlendType_(value);
        return;
    }
    if (isSubPropertyOf_(MeshInfo, property)) {
        changeValueMesh(property);
        return;
    }
    if (isSubPropertyOf_(ConstraintInfo, property)) {
        const QString id = property->id().toString();
        if (id == QLatin1String("AttributeViewExpanderConstraintLink"))
            changeValueBoneInfo(property);
        else if (id == QLatin1String("AttributeViewExpanderConstraintDirection"))
            changePopupConstraintDirection(property);
        return;
    }
    if (isSubPropertyOf_(InstanceInfo, property)) {
        onSourceAnimeComboBoxChangeAtPopupClose(property);
        return;
    }
    // Update fills m_kindOfRow, so a row is unknown here before the first refresh, and an unknown
    // row is ignored.
    const auto it = m_kindOfRow.find(property);
    if (it == m_kindOfRow.end())
        return;
    if (!m_intDragging && refuseUnreadEntry_(property))
        return;
    double operand = 0.0;
    RefCalcType calc = parseEditorText(property->editorText(), value, &operand);
    updatePopup(value);
    if (m_intDragging) {
        calc = RefCalcAdd;
        // value is the position of the whole drag, so only what is new since the last signal is
        // applied. A drag from 10 that reports 12 and then 15 adds 2 and then 3, and
        // m_intDragTotal ends at 5.
        const int step = value - m_intDragStart - m_intDragTotal;
        m_intDragTotal += step;
        operand = step;
    }
    if (calc == RefCalcSet)
        changeValue_(it->second, static_cast<float>(operand));
    else
        changeRefValue_(it->second, calc, operand);
}

void AttributeWidget::valueChanged(QtProperty* property, double value)
{
    if (sRebuilding)
        return;
    const auto it = m_kindOfRow.find(property);
    // A row outside the attribute list reaches the bone handler only when the bone expander has a
    // sub-row of that name; the match goes by name, not by pointer.
    if (it == m_kindOfRow.end()) {
        if (m_expanders[BoneInfo] &&
            findSubProperty(m_expanders[BoneInfo], property->propertyName()))
            changeValueBoneInfo(property);
        return;
    }
    // During a drag value alone counts, so the text in the editor is not tested as an entry.
    if (!m_doubleDragging && refuseUnreadEntry_(property))
        return;
    double operand = 0.0;
    RefCalcType calc = parseEditorText(property->editorText(), value, &operand);
    updatePopup(value);
    if (m_doubleDragging) {
        calc = RefCalcAdd;
        const double step = value - m_doubleDragStart - m_doubleDragTotal;
        m_doubleDragTotal += step;
        operand = step;
    }
    if (calc == RefCalcSet)
        changeValue_(it->second, static_cast<float>(operand));
    else
        changeRefValue_(it->second, calc, operand);
}

void AttributeWidget::valueChanged(QtProperty* property, bool value)
{
    if (sRebuilding)
        return;
    // fillPartRows_ reads these four switches from the part itself and not from keys, so they do
    // not go through changeValue_.
    if (property && (property == m_pMaskInfluenceRow || property == m_pVisibleInsideMaskRow ||
                     property == m_pOutputInfluenceRow || property == m_pWriteMaskRow)) {
        changePartFlag_(property, value);
        // The canvas, the preview and whoever follows playback redraw.
        KvGetEditorViewPort().playbackChangedWithoutUndo();
        return;
    }
    const auto it = m_kindOfRow.find(property);
    if (it != m_kindOfRow.end())
        changeValue_(it->second, value ? 1.0f : 0.0f);
}

void AttributeWidget::valueChanged(QtProperty*, const QString&) {}

bool AttributeWidget::isSubPropertyOf_(Expander which, QtProperty* property) const
{
    return property && m_expanders[which] &&
           m_expanders[which]->subProperties().contains(property);
}

// Sets one attribute to a value given in the row's unit, for the selected parts and frames. The
// group makes the new key and its value one undo step, and it closes before the current attribute
// is announced.
bool AttributeWidget::changeValue_(KvAttributeKind kind, float value)
{
    SavedFlag changing(sChangingPartInfo, true);
    {
        KvUndoGroupScope group;
        const KvAttributeTraits* traits = GetAttributeTraits(kind);
        // The key is added before the value is written, because changeRecord asks for no key to be
        // created.
        if (sCreateKeyAtSetValue)
            changeKey_(kind, true, nullptr);
        KvChangeAttributeParams params = changeRecord(kind);
        params.valuePredicate = &KvAttrValuePredicate_set;
        switch (traits->valueType) {
        case KvValueType::decimal: {
            float v = value;
            if ((kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY) && m_pProject &&
                m_pProject->settings().restrictXYAsInteger)
                v = std::trunc(v);
            v = FromUnitValue(kind, v);
            params.value.f = v;
            break;
        }
        case KvValueType::integer:
            params.value.i = static_cast<int32_t>(value);
            break;
        case KvValueType::boolean:
            params.value.b = value != 0.0f;
            break;
        default:
            return true;
        }
        gModelController.ChangeAttributeEx(params, true);
    }
    // With several parts selected in the tree the current attribute stays as it is. The option is
    // a pair of bits passed on separately: 1 gives true and false, 2 gives false and true, 3 gives
    // both.
    if (gController.GetPartsSelectionInTree().size() <= 1) {
        const int option = gOption ? gOption->intValue("attribute.changeCurrentAttrProc") : 0;
        if (option != 0)
            gController.SetCurrentAttribute(kind, (option & 1) != 0, (option & 2) != 0, false);
    }
    return true;
}

// Applies a relative edit by giving the model an operand and a predicate instead of a finished
// result, so the panel needs no current value. "--5" becomes an addition of -5, and the default
// branch covers plain addition.
bool AttributeWidget::changeRefValue_(KvAttributeKind kind, RefCalcType calc, double operand)
{
    KvCriticalSection lock;
    KvUndoGroupScope group;
    if (sCreateKeyAtSetValue)
        changeKey_(kind, true, nullptr);
    const KvAttributeTraits* traits = GetAttributeTraits(kind);
    KvChangeAttributeParams params = changeRecord(kind);
    switch (calc) {
    case RefCalcSub:
        operand = -operand;
        params.valuePredicate = &KvAttrValuePredicate_add;
        break;
    case RefCalcMul:
        params.valuePredicate = &KvAttrValuePredicate_mul;
        break;
    case RefCalcDiv:
        params.valuePredicate = &KvAttrValuePredicate_div;
        break;
    default:
        params.valuePredicate = &KvAttrValuePredicate_add;
        break;
    }
    if (traits->valueType == KvValueType::decimal) {
        double v = operand;
        if ((kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY) && m_pProject &&
            m_pProject->settings().restrictXYAsInteger)
            v = std::trunc(v);
        params.value.f = FromUnitValue(kind, static_cast<float>(v));
    } else if (traits->valueType == KvValueType::integer) {
        params.value.i = static_cast<int32_t>(operand);
    }
    if (m_pAnimation && m_pAnimation->pack()) {
        if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(m_pAnimation->pack()))
            buffer->resetPerformedFlag();
    }
    {
        // valueChanged(int) has this flag up when it calls here. It is lowered for the model call,
        // so that int and tick signals raised meanwhile are not dropped on its account, and then
        // goes back to its former state.
        SavedFlag changing(sChangingPartInfo, false);
        gModelController.ChangeAttributeEx(params, true);
    }
    return true;
}

// Adds or removes keys at the selected frames. A kindList replaces the kinds that are changed,
// while kind alone still decides about the shape's size and the expander refresh below.
bool AttributeWidget::changeKey_(KvAttributeKind kind, bool add,
                                 std::vector<KvAttributeKind>* kindList)
{
    SavedFlag changing(sChangingPartInfo, true);
    KvChangeAttributeParams params = changeRecord(kind);
    if (kindList)
        params.attrs = *kindList;
    // Undo is enabled for the key change whatever the state was, and the returned former state is
    // put back below.
    const bool recording = KvUndoBuffer::SetUndoEnabled(true);
    if (add) {
        if ((kind == KvAttributeKind::SIZX || kind == KvAttributeKind::SIZY) && m_pPart &&
            m_pPart->type == KvPartType::shape) {
            // Update shows 64 for the size of a shape without keys, so a new size key starts from
            // that number too.
            params.valuePredicate = &KvAttrValuePredicate_set;
            params.value.f = 64.0f;
        }
        KvUndoGroupScope group;
        params.partTimePredicate = &KvPartTimePredicate_addKey;
        SavedFlag performing(sChangingPartInfo, false);
        gModelController.ChangeAttributeEx(params, false);
    } else {
        params.partTimePredicate = &KvPartTimePredicate_removeKey;
        gModelController.ChangeAttributeEx(params, true);
    }
    KvUndoBuffer::SetUndoEnabled(recording);
    // The nine-slice expander shows the part's cell.
    if (kind == KvAttributeKind::CELL && m_pPart)
        updateNinesExpander();
    return true;
}

void AttributeWidget::itemChanged(QTreeWidgetItem* item, int column)
{
    // Column 2 holds the key tick. Ticks the panel sets itself can arrive here too, and the flags
    // tell them from the user's.
    if (column != 2 || sRebuilding || m_updatingKeyState || sChangingPartInfo)
        return;
    SavedFlag changing(sChangingPartInfo, true);
    changeKeyFrameState(item);
}

void AttributeWidget::changeKeyFrameState(QTreeWidgetItem* item)
{
    // Setting a child's tick below raises itemChanged again. This flag makes that nested call
    // return, so that a child's key is not changed a second time.
    SavedFlag updating(m_updatingKeyState, true);
    QtProperty* property = m_pAttributeBrowserPrivate->getProperty(item);
    if (!property)
        return;
    KvUndoGroupScope group;
    if (property->propertyManager() != m_pGroupManager) {
        const auto it = m_kindOfRow.find(property);
        if (it == m_kindOfRow.end())
            return;
        const Qt::CheckState state = item->checkState(2);
        property->setCheck(state == Qt::Checked);
        changeKey_(it->second, state != Qt::Unchecked, nullptr);
        updateKeyFrameState();
        return;
    }
    const Qt::CheckState state = item->checkState(2);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // A half-ticked group ticks its children fully and they get keys; only an unticked group
        // removes keys. A child without a kind in m_kindOfRow changes its tick but no key.
        child->setCheckState(2, state == Qt::PartiallyChecked ? Qt::Checked : state);
        const auto it = m_kindOfRow.find(m_pAttributeBrowserPrivate->getProperty(child));
        if (it != m_kindOfRow.end())
            changeKey_(it->second, state != Qt::Unchecked, nullptr);
    }
}

void AttributeWidget::valueDragChangeStart(int value)
{
    // Opened here and closed in valueDragChangeEnd, so that the steps of one drag are undone
    // together.
    gModelController.BeginUndoGroup();
    m_intDragging = true;
    m_intDragStart = value;
    m_intDragTotal = 0;
    showPopup();
}

void AttributeWidget::valueDragChangeStart(double value)
{
    gModelController.BeginUndoGroup();
    m_doubleDragging = true;
    m_doubleDragStart = value;
    m_doubleDragTotal = 0.0;
    showPopup();
}

void AttributeWidget::valueDragChangeEnd()
{
    // An end without a start is ignored, or it would close an undo group that the drag did not
    // open.
    if (!m_intDragging && !m_doubleDragging)
        return;
    gModelController.EndUndoGroup();
    m_intDragging = false;
    m_doubleDragging = false;
    if (m_pPopupLabel)
        m_pPopupLabel->hide();
}

void AttributeWidget::updateKeyFrameState()
{
    // Item changes raised in answer to the signal must not pass for the user's ticks, which
    // itemChanged turns into key changes.
    SavedFlag updating(m_updatingKeyState, true);
    for (const auto& [name, group] : property_group_dic)
        emit m_pGroupManager->propertyChanged(group);
}

int AttributeWidget::getCurrentItemAttributeKind()
{
    QtBrowserItem* item = m_pForm->attributebrowser->currentItem();
    return item ? getAttributeKind(item->property()) : -1;
}

bool AttributeWidget::isSelectedAttributeItem() const
{
    return m_pForm->attributebrowser->isEnabled() &&
           m_pForm->attributebrowser->currentItem() != nullptr;
}

void AttributeWidget::notifyCurrentAttributeChange(KvAttributeKind kind)
{
    const int option = gOption ? gOption->intValue("attribute.changeCurrentAttrProc") : 0;
    if (option == 0)
        return;
    // Bit 1 applies only while at most one part is selected in the tree, bit 2 whatever the
    // selection is.
    const bool inTimeLine = (option & 1) && gController.GetPartsSelectionInTree().size() <= 1;
    gController.SetCurrentAttribute(kind, inTimeLine, (option & 2) != 0, false);
}

void AttributeWidget::on_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (sRebuilding || m_updatingKeyState || !current)
        return;
    if (!gOption || gOption->intValue("attribute.changeCurrentAttrProc") == 0)
        return;
    const int kind = getCurrentItemAttributeKind();
    if (kind >= 0)
        notifyCurrentAttributeChange(static_cast<KvAttributeKind>(kind));
}

void AttributeWidget::attributeItemClicked(QTreeWidgetItem* item, int column)
{
    // Column 3 opens the interpolation dialog. The item's user data holds the kind as a number and
    // is checked against the range before it is used as one.
    if (column != 3 || sRebuilding || m_updatingKeyState || !item)
        return;
    const int kind = item->data(0, Qt::UserRole).toInt();
    if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num))
        return;
    const auto attribute = static_cast<KvAttributeKind>(kind);
    if (GetAttributeTraits(attribute)->interpolatable)
        KvGetEditorViewPort().attrInterpolateDialogOpen(attribute);
}

// The value popup of a drag: centred over the cursor, its bottom 17 pixels above it, inside
// the screen.
void AttributeWidget::placePopup_(const QString& text)
{
    m_pPopupLabel->setText(text);
    m_pPopupLabel->adjustSize();
    QRect rect = m_pPopupLabel->geometry();
    const QPoint cursor = QCursor::pos();
    // QRect::right is left plus width minus 1, hence the 1 added back. A popup 40 pixels wide with
    // the cursor at x 100 starts at 80.
    rect.moveLeft(cursor.x() - (rect.right() - rect.left() + 1) / 2);
    rect.moveBottom(cursor.y() - 17);
    if (const QScreen* screen = QGuiApplication::screenAt(cursor)) {
        const QRect region = screen->availableGeometry();
        // Right and bottom are corrected first, left and top after them, so a popup larger than
        // the screen keeps its top left corner in view. With no screen found at the cursor the
        // position is left uncorrected.
        if (rect.right() > region.right())
            rect.moveRight(region.right());
        if (rect.bottom() > region.bottom())
            rect.moveBottom(region.bottom());
        if (rect.left() < region.left())
            rect.moveLeft(region.left());
        if (rect.top() < region.top())
            rect.moveTop(region.top());
    }
    m_pPopupLabel->move(rect.topLeft());
}

void AttributeWidget::showPopup()
{
    placePopup_(QStringLiteral("\u00B10"));
    m_pPopupLabel->show();
}

namespace {

// The sign is put in front of magnitude, so callers pass the absolute value. A difference of 0
// ignores magnitude and shows the plus-minus form that showPopup starts with.
QString popupText(double difference, const QString& magnitude)
{
    if (difference > 0)
        return QStringLiteral("\uFF0B") + magnitude;
    if (difference < 0)
        return QStringLiteral("\uFF0D") + magnitude;
    return QStringLiteral("\u00B10");
}

} // namespace

void AttributeWidget::updatePopup(int value)
{
    const int difference = value - m_intDragStart;
    placePopup_(popupText(difference, QString::number(std::abs(difference))));
}

void AttributeWidget::updatePopup(double value)
{
    const double difference = value - m_doubleDragStart;
    // Six significant digits hide the rounding of binary fractions: 0.30000000000000004 shows as
    // 0.3.
    placePopup_(popupText(difference, QString::number(std::abs(difference), 'g', 6)));
}

// Decides whether a finished entry moves on to a neighbouring row. Option 0 never moves, 1 always
// asks for a move, 3 does so unless Alt is held on a key press, and 2 or another value only on a
// key press with Alt. Without options, 2 applies.
void AttributeWidget::on_moveRow(QEvent* event, int direction)
{
    const int option = gOption ? gOption->intValue("attribute.enterProc") : 2;
    const bool keyPress = event && event->type() == QEvent::KeyPress;
    const bool alt =
        keyPress && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier);
    bool move = false;
    switch (option) {
    case 0:
        move = false;
        break;
    case 1:
        move = true;
        break;
    case 3:
        move = !keyPress || !alt;
        break;
    default:
        move = keyPress && alt;
        break;
    }
    // A move already waiting wins: a second request before it is done changes neither its
    // direction nor its delay.
    if (!move || m_enterMoveTimerId >= 0)
        return;
    m_enterMoveDirection = direction;
    m_enterMoveTimerId = startTimer(50, Qt::CoarseTimer);
}

void AttributeWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_enterMoveTimerId || m_enterMoveTimerId < 0) {
        QWidget::timerEvent(event);
        return;
    }
    KvAttributeKeyEditorDelegate* delegate = m_pAttributeBrowserPrivate->keyDelegate;
    QtPropertyEditorView* view = m_pForm->attributebrowser->editorView();
    // The editor's own commit goes first; the timer comes back 50 ms later.
    if (!delegate || !view || delegate->editedItem())
        return;
    QTreeWidgetItem* item = view->currentItem();
    // Walks up for a negative direction and down for a positive one, past rows that are not
    // enabled, editable value rows. Running off either end leaves the current row as it is.
    while (item && m_enterMoveDirection != 0) {
        item = m_enterMoveDirection < 0 ? view->itemAbove(item) : view->itemBelow(item);
        if (!item)
            break;
        const int kind = item->data(0, Qt::UserRole).toInt();
        if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num))
            continue;
        const KvValueType type = GetAttributeTraits(static_cast<KvAttributeKind>(kind))->valueType;
        const bool valueRow = type == KvValueType::boolean || type == KvValueType::integer ||
                              type == KvValueType::decimal;
        const Qt::ItemFlags flags = item->flags();
        if (valueRow && item->columnCount() > 1 && (flags & Qt::ItemIsEditable) &&
            (flags & Qt::ItemIsEnabled)) {
            view->setCurrentItem(item);
            // The key press asks the view to edit the new row. Posting leaves it to the event
            // loop, which also deletes the event, so it is handled after the timer has been
            // stopped below.
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                            Qt::NoModifier, QString(), false, 1));
            break;
        }
    }
    // The timer repeats until it is killed, and the -1 lets on_moveRow start another.
    killTimer(m_enterMoveTimerId);
    m_enterMoveTimerId = -1;
}
