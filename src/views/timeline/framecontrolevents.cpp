// The time line panel's window events: the routing of its three views' input, its own key,
// tooltip and command-alias handling, the chart's time sync while playing, the dock's show,
// hide and close, the saved splitter and the self-test of the selected rows.

#include "views/timeline/framecontrolfloating.h"

#include "views/timeline/framecontrolstate.h"

#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/windowstate.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// All three numbers lie above QEvent::User (1000), the range Qt leaves to applications. The first
// two types are handled in the view filter, the third in the panel's own event().
constexpr auto kShowTreeContextEvent = static_cast<QEvent::Type>(1301);
constexpr auto kUpdateContentEvent = static_cast<QEvent::Type>(1302);
constexpr auto kTipEvent = static_cast<QEvent::Type>(2201);
// Qt gives wheel turns in eighths of a degree, so one notch of a common mouse wheel is 120. Turns
// from -9 to 9 are dropped, while 10 already counts.
constexpr int kWheelDeadZone = 10;

// A tooltip text to show at a global position, posted so that it comes after the request.
class TipEvent : public QEvent {
public:
    // Made with new and handed to postEvent, so Qt's event queue deletes it after delivery.
    TipEvent(QPoint at, QString text) : QEvent(kTipEvent), at(at), text(std::move(text)) {}
    QPoint at;
    QString text;
};

// Receiver of failed checks, not owned here. While it is null a failure shows only in the returned
// result.
IKvTimeLineExpect* gExpect = nullptr;

// The name of the cell the part's CELL key at or before the frame shows; empty for none.
QString cellNameAt(KvAnimation* animation, KvPart* part, int frame)
{
    // Each step passes a null on to the next one, so a missing animation, part entry, CELL list or
    // key all end in the empty string.
    const KvPartAnime* anime = animation ? animation->anime(part) : nullptr;
    const KvAttrKeyList* list = anime ? anime->keyframes(KvAttributeKind::CELL) : nullptr;
    const KvKeyframe* key = list ? list->leftEqualKey(frame) : nullptr;
    if (!key || !key->value)
        return {};
    // The cast is unchecked. It relies on CELL key lists holding nothing but KvCellAnime values.
    const auto& value = static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value;
    // A bound cell gives its current name. The name stored in the value serves only when no cell
    // is bound.
    return QString::fromStdString(value.cell() ? value.cell()->name() : value.name);
}

} // namespace

IKvTimeLineExpect* KvSetTimeLineExpect(IKvTimeLineExpect* expect)
{
    // Hands back the former receiver, so that a caller can put it back when done.
    return std::exchange(gExpect, expect);
}

// ---- the views' events

bool TFrameControlFloatingWidget::ViewEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    // Each of the three views has its own instance of this filter, and all of them work on the
    // same panel. Objects other than the three views go straight to the base class.
    auto* widget = qobject_cast<QWidget*>(watched);
    TFrameControlFloatingWidget& p = *m_panel;
    if (!widget || (widget != p.m_pTree && widget != p.m_pChart && widget != p.m_pChartSlider))
        return QObject::eventFilter(watched, event);
    const bool tree = widget == p.m_pTree;
    const bool chart = widget == p.m_pChart;
    // Null for events that are not mouse events, which then get position 0,0 and no modifiers. The
    // press, double-click, release and move cases use it unchecked, as Qt delivers those types as
    // QMouseEvent.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    const auto x = mouse ? static_cast<float>(mouse->position().x()) : 0.0f;
    const auto y = mouse ? static_cast<float>(mouse->position().y()) : 0.0f;
    const int modifiers = mouse ? static_cast<int>(mouse->modifiers()) : 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Remembers the view last clicked: 1 for the chart, 2 for the tree, 3 for the slider. The
        // panel takes the keyboard focus itself, and event() later sends keys on by this number.
        p.m_nFocusArea = tree ? 2 : chart ? 1 : 3;
        p.setFocus(Qt::OtherFocusReason);
        if (chart)
            p.ChartMouseDown(mouse->button(), modifiers, x, y, false);
        else if (tree)
            p.TreeMouseDown(widget, mouse->button(), modifiers, x, y, false);
        else
            p.ChartSliderMouseDown(mouse->button(), modifiers, x, y);
        break;
    // Qt sends this in place of the second press, so the handlers get it as a press with the last
    // argument true. The slider does nothing with it.
    case QEvent::MouseButtonDblClick:
        if (tree) {
            p.m_nFocusArea = 2;
            p.setFocus(Qt::OtherFocusReason);
            p.TreeMouseDown(widget, mouse->button(), modifiers, x, y, true);
        } else if (chart) {
            p.ChartMouseDown(mouse->button(), modifiers, x, y, true);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (chart)
            p.ChartMouseUp(mouse->button(), modifiers, x, y);
        else if (tree)
            p.TreeMouseUp(widget, mouse->button(), modifiers, x, y);
        else
            p.ChartSliderMouseUp(mouse->button(), modifiers, x, y);
        break;
    case QEvent::MouseMove:
        if (chart)
            p.ChartMouseMove(modifiers, x, y);
        else if (tree)
            p.TreeMouseMove(widget, modifiers, x, y);
        else
            p.ChartSliderMouseMove(modifiers, x, y);
        break;
    // A Leave event has no position or button. A chart press still open is therefore ended with
    // the last ones recorded, which keeps a drag from staying open after the pointer has gone.
    case QEvent::Leave:
        if (tree)
            p.TreeMouseLeave(widget);
        else if (chart && p.m_bChartPressed)
            p.ChartMouseUp(p.m_LastButton, p.m_nLastModifiers, static_cast<float>(p.m_LastPos.x()),
                           static_cast<float>(p.m_LastPos.y()));
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (tree)
            p.TreeDragOver(static_cast<QDragMoveEvent*>(event));
        else if (chart)
            p.ChartDragOver(static_cast<QDragMoveEvent*>(event));
        else
            break;
        // True ends the delivery here, so the view widget itself does not see the drag. Over the
        // slider the case breaks instead and takes the normal path.
        return true;
    case QEvent::DragLeave:
        if (tree)
            p.TreeDragLeave();
        else if (chart)
            p.ChartDragLeave();
        break;
    case QEvent::Drop:
        if (tree)
            p.TreeDragDrop(static_cast<QDropEvent*>(event));
        else if (chart)
            p.ChartDragDrop(static_cast<QDropEvent*>(event));
        else
            break;
        return true;
    case QEvent::Wheel:
        if (tree || chart) {
            // Steps under the dead zone count as none on either axis.
            auto* wheel = static_cast<QWheelEvent*>(event);
            auto dead = [](int d) { return std::abs(d) < kWheelDeadZone ? 0 : d; };
            const int dy = dead(wheel->angleDelta().y());
            const int dx = dead(wheel->angleDelta().x());
            const int mods = static_cast<int>(wheel->modifiers());
            bool handled = false;
            // Sideways turns are passed on as a wheel step with Shift as the sole modifier. With a
            // delta of x 40 and y 5 the first call gets 0, because 5 is in the dead zone, and a
            // second call gets 40 with Shift.
            if (tree) {
                p.TreeMouseWheel(widget, mods, dy, handled);
                if (dx != 0)
                    p.TreeMouseWheel(widget, Qt::ShiftModifier, dx, handled);
            } else {
                p.ChartMouseWheel(mods, dy, handled);
                if (dx != 0)
                    p.ChartMouseWheel(Qt::ShiftModifier, dx, handled);
            }
        }
        break;
    case QEvent::Resize:
        if (tree)
            p.TreeResize(widget);
        else if (chart)
            p.ChartResize(widget);
        else
            p.update();
        break;
    // The views are plain widgets, so their whole content is drawn here, while Qt has their paint
    // event open. The tree and chart get their full rectangle, the slider just the exposed part.
    // Returning true keeps the widget's own paint handling from following.
    case QEvent::Paint:
        if (tree)
            p.TreePaint(widget, widget->rect());
        else if (chart)
            p.ChartPaint(widget, widget->rect());
        else {
            QPainter painter(widget);
            p.ChartSliderPaint(painter, static_cast<QPaintEvent*>(event)->rect());
        }
        return true;
    default:
        if (event->type() == kShowTreeContextEvent) {
            p.ShowTreeContext();
        } else if (event->type() == kUpdateContentEvent) {
            // Lays the existing rows out again without making new ones. Their folding is read
            // afresh from the parts.
            p.UpdateContent(false, false, false);
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the panel's own events

namespace {

// A key that one of the panel's number boxes let pass (Return, Escape) was typed there, not in
// the tree or the chart the last click chose.
bool typingInOwnBox(const QWidget* panel)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != panel && panel->isAncestorOf(focus) &&
           (qobject_cast<const QAbstractSpinBox*>(focus) || qobject_cast<const QLineEdit*>(focus));
}

} // namespace

// Sends keys to the view chosen by the last click, then lets most of them go on to QWidget::event
// as well. Tab and Backtab in the tree stop here, since QWidget::event would use them to move the
// focus to another widget.
bool TFrameControlFloatingWidget::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && !typingInOwnBox(this)) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The slider has no key handling of its own and shares the chart's.
        if (m_nFocusArea == 1 || m_nFocusArea == 3)
            ChartKeyDown(key);
        else if (m_nFocusArea == 2) {
            TreeKeyDown(key);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return true;
        }
    } else if (e->type() == QEvent::ToolTip) {
        KvOption* option = KvOption::getInstance();
        // The tip also shows when there is no option object.
        if (!option || option->frameControlViewSettings.showCellKeyToolTip) {
            const QPoint global = static_cast<QHelpEvent*>(e)->globalPos();
            TKVItemFromPointResult hit;
            QString name;
            // The pointer must be over a part's main line. Attribute lines have an attribute other
            // than -1 and get no cell name.
            if (m_pAnimation && ItemFromChartPoint(m_pChart->mapFromGlobal(global), hit, false) &&
                hit.item && hit.item->Part && hit.attribute == -1) {
                // The setup animation's cell comes first as a fallback, and a key in the shown
                // animation then replaces it. With a setup cell "a" and an own key "b" at or
                // before the frame the tip reads "b"; without the own key it reads "a".
                if (KvAnimation* setup = m_pAnimation->getMySetupAnimation(); setup && setup != m_pAnimation)
                    name = cellNameAt(setup, hit.item->Part, hit.frame);
                const QString own = cellNameAt(m_pAnimation, hit.item->Part, hit.frame);
                if (!own.isEmpty())
                    name = own;
            }
            // An empty text makes QToolTip hide, so this pair takes down a tip that is still up
            // before the new one is posted.
            QToolTip::showText(QPoint(0, 0), QStringLiteral("-"));
            QToolTip::showText(QPoint(0, 0), QString());
            if (!name.isEmpty())
                QCoreApplication::postEvent(this, new TipEvent(global, name));
        }
    } else if (e->type() == QEvent::LanguageChange) {
        retranslateUi();
    } else if (e->type() == kTipEvent) {
        auto* tip = static_cast<TipEvent*>(e);
        QToolTip::showText(tip->at, tip->text);
        return true;
    } else if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        // The answer goes back inside the event object, so the sender reads the changed command
        // from it after delivery.
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void TFrameControlFloatingWidget::showEvent(QShowEvent* e)
{
    // Runs on each show, so a panel that was hidden and shown again also reads its saved layout
    // back. The state object is registered before the file is read.
    KvGUI::SetCommandChecked("ShowFrameControl", true);
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new TFrameControlFloatingWidgetState(this));
    states->restoreFromJson(QStringLiteral("default.json"), this);
    QWidget::showEvent(e);
}

void TFrameControlFloatingWidget::hideEvent(QHideEvent* e)
{
    KvGUI::SetCommandChecked("ShowFrameControl", false);
    QWidget::hideEvent(e);
}

void TFrameControlFloatingWidget::closeEvent(QCloseEvent* e)
{
    // Saved before the base class handles the close, while the splitter still has the sizes the
    // user left.
    QtlWindowStateFile::getInstance()->saveToJson(QStringLiteral("default.json"), -1);
    QWidget::closeEvent(e);
}

// ---- the chart's time sync while playing

void TFrameControlFloatingWidget::BeginChartTimeSync()
{
    // Starting from the shown frame means that the first tick finds nothing to change until
    // m_nSyncTime moves. A 16 ms interval gives about 60 ticks a second.
    m_nSyncTime = m_nCurrentFrame;
    m_pSyncPaintTimer->start(16);
    updatePlayButtonType();
}

void TFrameControlFloatingWidget::onSyncPaintTimer()
{
    // Clamps to the last frame first and to 0 second. With 100 frames, 120 becomes 99. With no
    // frames the first step gives -1 and the second turns it into 0, so the order matters.
    int f = m_nSyncTime;
    if (f + 1 >= m_nFrameCount)
        f = m_nFrameCount - 1;
    if (f <= 0)
        f = 0;
    // Ticks that land on the frame already shown cost no scrolling and no repaint.
    if (f == m_nCurrentFrame)
        return;
    m_nCurrentFrame = f;
    ChartEnsureVisible(f);
    m_pChartSlider->update();
    m_pChart->update();
}

bool TFrameControlFloatingWidget::syncTimerActive() const { return m_pSyncPaintTimer->isActive(); }

// ---- the splitter

void TFrameControlFloatingWidget::setSplitterState(const QByteArray& state) { formSplitter()->restoreState(state); }

QByteArray TFrameControlFloatingWidget::getSplitterState() const { return formSplitter()->saveState(); }

TFrameControlFloatingWidgetState::TFrameControlFloatingWidgetState(QWidget* window) : QtlWindowState(window) {}

void TFrameControlFloatingWidgetState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    // The splitter belongs to the one live panel, reached through the global pointer, so without a
    // panel just the base state is written.
    if (!FrameControlFloating)
        return;
    // The splitter state is binary, and hex text lets it sit in a JSON string: the bytes 0 and 255
    // become "00ff".
    m_splitterState = QString::fromLatin1(FrameControlFloating->getSplitterState().toHex());
    json.insert(QStringLiteral("splitter_state"), m_splitterState);
}

void TFrameControlFloatingWidgetState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    // A missing key gives an undefined value, which is not a string. The splitter then stays as it
    // is.
    const QJsonValue value = json.value(QStringLiteral("splitter_state"));
    if (!FrameControlFloating || !value.isString())
        return;
    m_splitterState = value.toString();
    FrameControlFloating->setSplitterState(QByteArray::fromHex(m_splitterState.toLatin1()));
}

// Forgets the stored text but does not move the splitter.
void TFrameControlFloatingWidgetState::reset() { m_splitterState.clear(); }

// ---- self-test

namespace {

// Null counts as valid, since an absent object cannot be stale. isAlive has to come first, because
// isDeleting is a call on the object itself.
bool validData(const KvAtom* atom) { return !atom || (KvAtom::isAlive(atom) && !atom->isDeleting()); }

bool expect(bool ok, const char* expression, const char* function, int line)
{
    // The condition is returned unchanged, so the check can stand inside a larger expression. A
    // report goes out on failure alone.
    if (!ok && gExpect)
        gExpect->expectFailed(expression, __FILE__, function, line);
    return ok;
}

template <class Map>
bool validLists(const Map* lists, bool result, const char* expression, int line)
{
    // An absent map has nothing to check and leaves the caller's result as it was.
    if (!lists)
        return result;
    bool all = true;
    // The check stands before "&& all", so that it still runs after an earlier failure and each
    // bad entry is reported. A map with two bad entries gives three reports: one for each entry
    // and one for the map.
    for (const auto& e2 : *lists)
        all = expect(validData(e2.second), "_result = kvtest::edit::isValidData(e2.second)",
                     "test_ItemValidation", __LINE__) && all;
    return expect(all, expression, "test_ItemValidation", line);
}

} // namespace

// Checks the active row's part first, then the three key list maps of each selected row. Once
// false, the result stays false, yet the remaining rows are still checked and reported.
bool TFrameControlFloatingWidget::test_ItemValidation()
{
    bool result = true;
    if (m_Sel.active && m_Sel.active->Part)
        result = expect(validData(m_Sel.active->Part), "_result = kvtest::edit::isValidData(ActiveItem->Part)",
                        "test_ItemValidation", __LINE__);
    std::list<TKVItem*> selected;
    GetSelectedItems(selected);
    for (TKVItem* e : selected) {
        result = validLists(e->Attrs, result, "_result = isValidList(e->Attrs)", __LINE__) && result;
        result = validLists(e->AttrsSetup, result, "_result = isValidList(e->AttrsSetup)", __LINE__) && result;
        result = validLists(&e->AttrsMerged, result, "_result = isValidList(&e->AttrsMerged)", __LINE__) && result;
    }
    return result;
}
