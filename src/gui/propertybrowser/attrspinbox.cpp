/*
 * Provides the integer and decimal spin boxes of a property editor, which accept relative input
 * such as "++5" besides plain numbers. valueFromText() records text that is no number in
 * KvEditedText, and stepBy() records a step in the same notation. The factory's slots pass that
 * text to the property together with the box's value. KvApplyEditorText() works out the number
 * such a text stands for. Typed text counts only when committed with Return or Enter; losing the
 * focus restores the shown value and closes the editor.
 */
#include "gui/propertybrowser/attrspinbox.h"

#include "foundation/math/kvmath.h"
#include "gui/widgets/editnote.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>
#include <type_traits>
#include <utility>

namespace {
// Characters outside digits and + , - . / * = make the integer box's text invalid.
const QRegularExpression& invalidIntChars()
{
    static const QRegularExpression re(QStringLiteral("[^01213456789//+-//*///=]"));
    return re;
}

// Text typed and never set with Return goes with the focus; the box says so beside itself
// first, so that the value shown again is not taken for the one typed.
void tellDropped(QAbstractSpinBox* box, KvEditedText& edited, const QFocusEvent* event)
{
    // The flag is cleared on every path, so one typed text is reported at most once.
    const bool typed = std::exchange(edited.typed, false);
    QWidget* view = box->parentWidget();
    if (!typed || !view || event->reason() == Qt::PopupFocusReason)
        return;
    KvEditNote::show(view,
                     QStringLiteral("\u201c%1\u201d was not set: a typed value is set with Return.")
                         .arg(edited.typedText.trimmed()),
                     box->geometry());
}

// Escape typed by the user gives the text up on purpose: nothing to say when the focus goes.
// The item delegate takes its key press first; the shortcut check before it still reaches the box.
void notingEscape(const QEvent* event, KvEditedText& edited)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
        edited.typed = false;
}

void cancelEditing(QWidget* box)
{
    // The delegate filtering the editor treats Escape as cancel and closes it, so text not
    // committed with Enter is dropped.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
    // Sent synchronously as a key press, so it passes the event filters on the box before this
    // returns.
    QCoreApplication::sendEvent(box, &escape);
}

} // namespace

// Hands the text out once: a second call gets an empty string until interpreted() or beginStep()
// records something new.
QString KvEditedText::take()
{
    if (!pending_)
        return QString();
    pending_ = false;
    return text_;
}

// Records a step as relative text, for example "--10" for ten down. stepping_ keeps interpreted()
// from overwriting it while the base class changes the value.
void KvEditedText::beginStep(bool down, const QString& magnitude)
{
    typed = false;
    text_ = (down ? QStringLiteral("--") : QStringLiteral("++")) + magnitude;
    pending_ = true;
    stepping_ = true;
}

// Only text that is no plain number stays pending: "12" leaves nothing to take, because the box's
// value says it all, while "++5" is kept for the property.
void KvEditedText::interpreted(const QString& text, bool parsed)
{
    if (stepping_)
        return;
    text_ = text;
    pending_ = !parsed;
}

namespace {
bool isCommitKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

QValidator::State KvAttrSpinBox::validate(QString& text, int&) const
{
    if (text.isEmpty())
        return QValidator::Acceptable;
    // Operator text has to be Acceptable and not merely Intermediate, because the spin box does
    // not pass unacceptable text to valueFromText().
    return text.contains(invalidIntChars()) ? QValidator::Invalid : QValidator::Acceptable;
}

KvAttrSpinBox::KvAttrSpinBox(QWidget* parent) : QSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        edited_.typed = true;
        edited_.typedText = text;
    });
}

bool KvAttrSpinBox::event(QEvent* event)
{
    notingEscape(event, edited_);
    return QSpinBox::event(event);
}

void KvAttrSpinBox::keyPressEvent(QKeyEvent* event)
{
    // Cleared before the base class handles the key, so a focus change during the commit reports
    // nothing as dropped.
    if (isCommitKey(event))
        edited_.typed = false;
    edited_.setCommitting(isCommitKey(event));
    QSpinBox::keyPressEvent(event);
    edited_.setCommitting(false);
}

void KvAttrSpinBox::focusOutEvent(QFocusEvent* event)
{
    // The order matters: the note needs the typed text, setValue() then puts the current value
    // back into the line edit, and the cancel comes last. The base handler, which would interpret
    // the text and emit editingFinished, is not called.
    tellDropped(this, edited_, event);
    setValue(value());
    cancelEditing(this);
}

void KvAttrSpinBox::stepBy(int steps)
{
    // Widened before multiplying, so that a large step count cannot overflow int. Two steps down
    // with a single step of 5 give -10, recorded as "--10".
    const long long amount = static_cast<long long>(steps) * singleStep();
    edited_.beginStep(amount < 0, QString::number(std::llabs(amount)));
    QSpinBox::stepBy(steps);
    edited_.endStep();
}

int KvAttrSpinBox::valueFromText(const QString& text) const
{
    // Outside interpretation the current value is the answer, so half-typed text changes nothing.
    if (!edited_.interpreting())
        return value();
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    edited_.interpreted(text, ok);
    // For "++5" the box takes 0, bounded by its range; the meaning of the input is in the recorded
    // text alone.
    return ok ? parsed : 0;
}

QString KvAttrSpinBox::textFromValue(int value) const
{
    // Plain digits without group separators, which toInt() can read back.
    return QStringLiteral("%1").arg(QString::number(value));
}

KvAttrDoubleSpinBox::KvAttrDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    // Connected before the factory connects its slot, and Qt calls slots in connection order, so a
    // near-zero value is already 0 when slotSetValue() reads it.
    connect(this, &QDoubleSpinBox::valueChanged, this, &KvAttrDoubleSpinBox::on_valueChanged);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        edited_.typed = true;
        edited_.typedText = text;
    });
}

KvAttrDoubleSpinBox::~KvAttrDoubleSpinBox()
{
    disconnect(this, &QDoubleSpinBox::valueChanged, this, &KvAttrDoubleSpinBox::on_valueChanged);
}

QValidator::State KvAttrDoubleSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

bool KvAttrDoubleSpinBox::event(QEvent* event)
{
    notingEscape(event, edited_);
    return QDoubleSpinBox::event(event);
}

void KvAttrDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (isCommitKey(event))
        edited_.typed = false;
    edited_.setCommitting(isCommitKey(event));
    QDoubleSpinBox::keyPressEvent(event);
    edited_.setCommitting(false);
}

void KvAttrDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    tellDropped(this, edited_, event);
    setValue(value());
    cancelEditing(this);
}

void KvAttrDoubleSpinBox::stepBy(int steps)
{
    const double amount = steps * singleStep();
    // Six significant digits drop binary rounding noise: three steps of 0.1 are recorded as
    // "++0.3", not "++0.30000000000000004".
    edited_.beginStep(amount < 0, QString::number(std::fabs(amount), 'g', 6));
    QDoubleSpinBox::stepBy(steps);
    edited_.endStep();
}

double KvAttrDoubleSpinBox::valueFromText(const QString& text) const
{
    if (!edited_.interpreting())
        return value();
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    edited_.interpreted(text, ok);
    return ok ? parsed : 0.0;
}

QString KvAttrDoubleSpinBox::textFromValue(double value) const
{
    // No padding to decimals(): 2.50 shows as "2.5".
    return QStringLiteral("%1").arg(value, 0, 'g');
}

void KvAttrDoubleSpinBox::on_valueChanged(double x)
{
    // With 2 decimals the limit is 0.1 to the 7th power. setValue(0.0) may emit valueChanged
    // again, but the nested call finds 0 already set and the recursion ends.
    if (std::fabs(x) < std::pow(0.1, decimals() + 5))
        setValue(0.0);
}

template <class Manager, class Box>
QWidget* KvAttrSpinBoxFactoryBase<Manager, Box>::createEditor(Manager* manager,
                                                              QtProperty* property,
                                                              QWidget* parent)
{
    auto* box = new Box(parent);
    // Decimals come first because the box rounds range and value to them, and the range comes
    // before the value because the default upper limit of 99 would clamp a 500. The signals are
    // connected last, so this setup does not write to the property.
    if constexpr (std::is_same_v<Box, KvAttrDoubleSpinBox>)
        box->setDecimals(manager->decimals(property));
    box->setSingleStep(manager->singleStep(property));
    box->setRange(manager->minimum(property), manager->maximum(property));
    box->setValue(manager->value(property));
    box->setKeyboardTracking(false);
    box->setReadOnly(manager->isReadOnly(property));
    QObject::connect(box, &Box::valueChanged, this, &KvAttrSpinBoxFactoryBase::slotSetValue);
    QObject::connect(box, &QAbstractSpinBox::editingFinished, this,
                     &KvAttrSpinBoxFactoryBase::slotEdited);
    QObject::connect(box, &QObject::destroyed, this,
                     &KvAttrSpinBoxFactoryBase::slotEditorDestroyed);
    editorToProperty_[box] = property;
    return box;
}

template <class Manager, class Box>
Box* KvAttrSpinBoxFactoryBase<Manager, Box>::senderBox(QtProperty** property)
{
    // sender() is set only while a signal is being delivered, so this works only when called from
    // a slot.
    auto* box = qobject_cast<Box*>(this->sender());
    *property = box ? editorToProperty_.value(box) : nullptr;
    return box;
}

template <class Manager, class Box>
void KvAttrSpinBoxFactoryBase<Manager, Box>::slotSetValue()
{
    QtProperty* property = nullptr;
    Box* box = senderBox(&property);
    if (!box)
        return;
    const QString text = box->getEditedText();
    if (!property)
        return;
    // Stored before the value, so that listeners told of the change find the text already on the
    // property.
    property->setEditorText(text);
    // The box's own value: a snapped near-zero value reports the 0 it became.
    if (Manager* manager = this->propertyManager(property))
        manager->setValue(property, box->value());
}

// Covers input that leaves the box's value alone: "++5" typed at 0 is read as 0, so valueChanged
// stays silent. The manager's signal is therefore emitted by hand. Without text there is nothing
// to pass on.
template <class Manager, class Box>
void KvAttrSpinBoxFactoryBase<Manager, Box>::slotEdited()
{
    QtProperty* property = nullptr;
    Box* box = senderBox(&property);
    if (!box)
        return;
    const QString text = box->getEditedText();
    if (!property || text.isEmpty())
        return;
    property->setEditorText(text);
    if (Manager* manager = this->propertyManager(property))
        emit manager->valueChanged(property, box->value());
}

template <class Manager, class Box>
void KvAttrSpinBoxFactoryBase<Manager, Box>::slotEditorDestroyed(QObject* object)
{
    for (auto it = editorToProperty_.begin(); it != editorToProperty_.end(); ++it) {
        // Only addresses are compared: when destroyed() is emitted the object is no longer a Box,
        // and qobject_cast would fail.
        if (it.key() == object) {
            editorToProperty_.erase(it);
            return;
        }
    }
}

// The template bodies are in this source file, so other units can link only against the
// instantiations named here.
template class KvAttrSpinBoxFactoryBase<KvIntPropertyManager, KvAttrSpinBox>;
template class KvAttrSpinBoxFactoryBase<KvDoublePropertyManager, KvAttrDoubleSpinBox>;

bool KvAttributeKeyEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return asks for the next row and Shift+Return for the previous one; the key still goes
        // on to the base filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            emit moveRow(event, (key->modifiers() & Qt::ShiftModifier) ? -1 : 1);
    }
    return QtPropertyEditorDelegate::eventFilter(object, event);
}

QWidget* KvAttributeKeyEditorDelegate::createEditor(QWidget* parent,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    // Only column 1 can be edited.
    if (index.column() != 1)
        return nullptr;
    return QtPropertyEditorDelegate::createEditor(parent, option, index);
}

// With current 10, "++5" gives 15, "--10" gives 0 and "//4" gives 2.5. A single sign is no
// operator, so "-5" is evaluated as a whole and gives -5. Empty text, or a whole expression that
// fails or is not finite, gives reported.
double KvApplyEditorText(const QString& editorText, double current, double reported)
{
    const QString op = editorText.left(2);
    if (op == QLatin1String("++") || op == QLatin1String("--") || op == QLatin1String("**") ||
        op == QLatin1String("//")) {
        bool ok = false;
        double operand = KvMath::eval(editorText.mid(2), &ok);
        if (!ok || !std::isfinite(operand))
            operand = 0.0;
        if (op == QLatin1String("++"))
            return current + operand;
        if (op == QLatin1String("--"))
            return current - operand;
        if (op == QLatin1String("**"))
            return current * operand;
        // Division by 0 keeps the current value; an operand that could not be evaluated was set to
        // 0 above and ends here too.
        return operand == 0.0 ? current : current / operand;
    }
    if (editorText.isEmpty())
        return reported;
    bool ok = false;
    const double value = KvMath::eval(editorText, &ok);
    return ok && std::isfinite(value) ? value : reported;
}
