/*
 * Highlights a caption while the pointer is on it or on its nested panel, and runs a command
 * button whose named options fold out below it. The caption keeps a separate flag for itself and
 * for the panel, and returns to grey once both are clear. On the button, addOption picks an editor
 * from the type of the given QVariant, and getOptions reads the editors back through the type tag
 * stored with each. An event filter and the tool button's own signals share pressed_ to tell a
 * click on the arrow from a click on the command.
 */
#include "gui/widgets/propertybutton.h"

#include "gui/widgets/busyindicator.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QMetaObject>
#include <QToolButton>
#include <QVBoxLayout>

// ---- nest label

KvNestLabel::KvNestLabel(QWidget* parent) : QLabel(parent), owner_(new Owner(this))
{
    setAlignment(Qt::AlignCenter);
    setContentsMargins(2, 2, 2, 2);
    setStyleSheet(lookSheet(false));
}

KvNestLabel::~KvNestLabel()
{
    // The panel was handed owner_ when it was made, so it goes first and owner_ after it.
    delete component_;
    component_ = nullptr;
    delete owner_;
}

QString KvNestLabel::lookSheet(bool active)
{
    const QColor c = active ? QColor(0, 255, 255, 255) : QColor(135, 135, 135, 255);
    // Qt style sheets read eight hex digits as AARRGGBB, so alpha is printed first: active gives
    // #ff00ffff, idle #ff878787. With alpha last, the cyan would be #00ffffff, a fully transparent
    // white.
    return QString::asprintf("QLabel { padding: %dpx; color: #%02x%02x%02x%02x; }", 6,
                             c.alpha(), c.red(), c.green(), c.blue());
}

bool KvNestLabel::createComponent(QWidget* parent)
{
    // A second call keeps the first panel and ignores the parent it is given.
    if (!component_)
        component_ = new KvNestComponent(parent, owner_);
    return true;
}

// Reads the flags but does not set them, so a caller has to change its flag before calling this.
void KvNestLabel::doActive()
{
    if (isAnyEnter())
        setStyleSheet(lookSheet(true));
}

void KvNestLabel::doDeactive()
{
    // While the other flag is still set, the highlight stays.
    if (isAllLeave())
        setStyleSheet(lookSheet(false));
}

// Both callers test selfEntered_ first, so the panel is told once per visit of the pointer.
void KvNestLabel::enter()
{
    selfEntered_ = true;
    doActive();
    if (component_)
        component_->onEnterOwner();
}

// Unlike enterEvent, this does not ask whether the label is enabled.
void KvNestLabel::onEnterSelf()
{
    if (!selfEntered_)
        enter();
}

void KvNestLabel::onLeaveSelf()
{
    if (!selfEntered_)
        return;
    selfEntered_ = false;
    doDeactive();
    if (component_)
        component_->onLeaveOwner();
}

// Reached through Owner when the panel reports the pointer. The panel is not told back, as it is
// the source of the news.
void KvNestLabel::onEnterClient()
{
    if (clientEntered_)
        return;
    clientEntered_ = true;
    doActive();
}

void KvNestLabel::onLeaveClient()
{
    if (!clientEntered_)
        return;
    clientEntered_ = false;
    doDeactive();
}

void KvNestLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // A label disabled at this moment neither lights up nor tells its panel.
    if (isEnabled() && !selfEntered_)
        enter();
}

void KvNestLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // No test of isEnabled here: a label disabled while the pointer was on it still has to clear
    // its flag.
    onLeaveSelf();
}

void KvNestLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    adjustSize();
}

// ---- option container

QVariant KvPropertyOptionContainer::Option::getValue() const
{
    // The casts are unchecked and rely on type naming the real class of editor. addOption stores
    // the two together; a wrong pair would be undefined behaviour.
    switch (type) {
    case Check: return static_cast<QCheckBox*>(editor)->isChecked();
    case Int: return static_cast<QSpinBox*>(editor)->value();
    case Double: return static_cast<QDoubleSpinBox*>(editor)->value();
    case Line: return static_cast<QLineEdit*>(editor)->text();
    // The position in the list, not the text; -1 when nothing is selected.
    case Combo: return static_cast<QComboBox*>(editor)->currentIndex();
    // An Option left at None has no editor, so it yields an invalid QVariant.
    default: return QVariant();
    }
}

KvPropertyOptionContainer::KvPropertyOptionContainer(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvPropertyOptionContainer"));
    resize(18, 18);
    formLayout_ = new QFormLayout(this);
    formLayout_->setObjectName(QStringLiteral("formLayout"));
    formLayout_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout_->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget* KvPropertyOptionContainer::addBoolRow(QFormLayout* layout, const QString& name,
                                               bool value)
{
    auto* box = new QCheckBox(QString(), this);
    box->setChecked(value);
    layout->addRow(name, box);
    return box;
}

QWidget* KvPropertyOptionContainer::addIntRow(QFormLayout* layout, const QString& name, int value)
{
    // The default limits clamp the value: 20000 shows, and reads back, as 9999.
    return addRangeIntRow(layout, name, value, -9999, 9999);
}

QWidget* KvPropertyOptionContainer::addDoubleRow(QFormLayout* layout, const QString& name,
                                                 double value)
{
    return addRangeDoubleRow(layout, name, value, -9999.0, 9999.0);
}

QWidget* KvPropertyOptionContainer::addStringRow(QFormLayout* layout, const QString& name,
                                                 const QString& value)
{
    auto* edit = new KvLineEdit(this);
    // Text beyond 255 characters is cut off.
    edit->setMaxLength(255);
    edit->setText(value);
    layout->addRow(name, edit);
    return edit;
}

QWidget* KvPropertyOptionContainer::addListRow(QFormLayout* layout, const QString& name,
                                               int index, const QStringList& items)
{
    auto* combo = new KvComboBox(this);
    combo->addItems(items);
    // The items have to be in first, since an empty combo box has no row for index to select.
    combo->setCurrentIndex(index);
    layout->addRow(name, combo);
    return combo;
}

namespace {
// T is deduced from value, min and max alike, so the three must have the same type.
template <class Spin, class T>
QWidget* addSpinRow(QWidget* owner, QFormLayout* layout, const QString& name, T value, T min,
                    T max)
{
    auto* spin = new Spin(owner);
    // A spin box clamps a value to the range it has at that moment, so the range goes first. Under
    // Qt's default range of 0 to 99, a value of 500 would be cut to 99.
    spin->setRange(min, max);
    spin->setValue(value);
    layout->addRow(name, spin);
    return spin;
}
} // namespace

QWidget* KvPropertyOptionContainer::addRangeIntRow(QFormLayout* layout, const QString& name,
                                                   int value, int min, int max)
{
    return addSpinRow<KvIntegerEdit>(this, layout, name, value, min, max);
}

QWidget* KvPropertyOptionContainer::addRangeDoubleRow(QFormLayout* layout, const QString& name,
                                                      double value, double min, double max)
{
    return addSpinRow<KvDecimalEdit>(this, layout, name, value, min, max);
}

// The value is only read. A plain bool, int, double or string gets a row with default limits; a
// list carries more: {5, 0, 10} makes a spin box at 5 running from 0 to 10, and {1, {"a", "b"}} a
// combo box showing "b". Each refusal returns before a row is added, so the form stays as it was.
bool KvPropertyOptionContainer::addOption(const QString& name, QVariant& value)
{
    // The name is the key in options_: a second option of that name would replace the first there
    // while both rows stayed on the form.
    if (options_.contains(name))
        return false;
    Option option;
    switch (value.typeId()) {
    case QMetaType::Bool:
        option = {Option::Check, addBoolRow(formLayout_, name, value.toBool())};
        break;
    case QMetaType::Int:
        option = {Option::Int, addIntRow(formLayout_, name, value.toInt())};
        break;
    case QMetaType::Double:
        option = {Option::Double, addDoubleRow(formLayout_, name, value.toDouble())};
        break;
    case QMetaType::QString:
        option = {Option::Line, addStringRow(formLayout_, name, value.toString())};
        break;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        // An empty list has no first element to ask; the unknown type matches none of the shapes
        // below.
        const int first = list.isEmpty() ? QMetaType::UnknownType : list[0].typeId();
        // The first element alone decides between whole and decimal numbers; the two limits are
        // converted to its type.
        if (list.size() == 3 && first == QMetaType::Int) {
            option = {Option::Int, addRangeIntRow(formLayout_, name, list[0].toInt(),
                                                  list[1].toInt(), list[2].toInt())};
        } else if (list.size() == 3 && first == QMetaType::Double) {
            option = {Option::Double,
                      addRangeDoubleRow(formLayout_, name, list[0].toDouble(), list[1].toDouble(),
                                        list[2].toDouble())};
        } else if (list.size() == 2 && first == QMetaType::Int) {
            option = {Option::Combo,
                      addListRow(formLayout_, name, list[0].toInt(), list[1].toStringList())};
        } else {
            // A list of another shape adds no row, and says so.
            return false;
        }
        break;
    }
    default:
        return false;
    }
    options_.insert(name, option);
    return true;
}

bool KvPropertyOptionContainer::getOptions(QMap<QString, QVariant>& out) const
{
    if (options_.isEmpty())
        return false;
    out.clear();
    // The values are what the editors hold now. They come out ordered by name, not in the order of
    // the rows.
    for (auto it = options_.cbegin(); it != options_.cend(); ++it)
        out.insert(it.key(), it.value().getValue());
    return true;
}

// ---- property button

KvPropertyButton::KvPropertyButton(QWidget* parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvPropertyButton"));
    resize(24, 41);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QCheckBox {\n  spacing: 0px;\n  padding: 0px;\n}\n\n"
                                 "QCheckBox::indicator {\n  margin: 0px;\n}\n"));
    layout_ = new QVBoxLayout(this);
    layout_->setObjectName(QStringLiteral("verticalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    toolButton_ = new QToolButton(this);
    toolButton_->setObjectName(QStringLiteral("toolButton"));
    toolButton_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    toolButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    container_ = new KvPropertyOptionContainer(this);
    container_->setObjectName(QStringLiteral("optionContainer"));
    layout_->addWidget(toolButton_);
    layout_->addWidget(container_);
    // Connects the on_toolButton_ slots by the object name of the child, so the button must exist
    // and be named by now.
    QMetaObject::connectSlotsByName(this);

    // The filter sees the button's mouse events before the button does, which the use of pressed_
    // depends on.
    toolButton_->installEventFilter(this);
    toolButton_->setPopupMode(QToolButton::DelayedPopup);
    setOptionVisible(false);
}

// Qt takes a button's shortcut from the & in its text and clears it where there is none, so a
// setShortcut made before this call is lost.
void KvPropertyButton::setText(const QString& text) { toolButton_->setText(text); }

void KvPropertyButton::setShortcut(const QKeySequence& keys) { toolButton_->setShortcut(keys); }

QKeySequence KvPropertyButton::getShortcut() const { return toolButton_->shortcut(); }

bool KvPropertyButton::addOption(const QString& name, QVariant& value)
{
    if (!container_->addOption(name, value))
        return false;
    // Brings up the arrow; the panel itself stays as it is, folded at first.
    setOptionEnable(true);
    return true;
}

bool KvPropertyButton::getOptions(QMap<QString, QVariant>& out) const
{
    return container_->getOptions(out);
}

// Turning the options off also folds the panel, but the rows remain and getOptions still returns
// their values.
void KvPropertyButton::setOptionEnable(bool enable)
{
    optionEnabled_ = enable;
    toolButton_->setPopupMode(enable ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    if (!enable)
        setOptionVisible(false);
}

void KvPropertyButton::setOptionVisible(bool visible)
{
    // The arrow image depends on the state, so the whole sheet is set again at each change.
    toolButton_->setStyleSheet(
        QStringLiteral("QToolButton{padding-right: 32px;}QToolButton::menu-button{width: 32px;"
                       "border-left: 1 solid #333333;}QToolButton::menu-arrow{width: 16px;"
                       "height: 16px;image: url(%1);}")
            .arg(visible ? QStringLiteral(":/FCI/TreeBtn4") : QStringLiteral(":/FCI/TreeBtn3")));
    optionVisible_ = visible;
    toolButton_->hide();
    container_->setVisible(visible);
    toolButton_->show();
}

// A press sets pressed_ before the tool button handles it. If a left press lands on the command
// part, the button then emits pressed and that slot clears the flag, so the release folds nothing.
// A press on the menu arrow emits no such signal: the flag lasts until the release, which toggles
// the panel.
bool KvPropertyButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolButton_ && optionEnabled_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed_ = true;
            break;
        case QEvent::MouseButtonRelease:
            if (pressed_)
                setOptionVisible(!optionVisible_);
            pressed_ = false;
            break;
        // Moving off the button before letting go cancels the toggle.
        case QEvent::Leave:
        case QEvent::HoverLeave:
            pressed_ = false;
            break;
        default:
            break;
        }
    }
    // The event is not consumed, so the button still handles its own clicks.
    return QFrame::eventFilter(watched, event);
}

// Undoes what eventFilter set for this same press: the command part was hit, not the arrow.
void KvPropertyButton::on_toolButton_pressed() { pressed_ = false; }

void KvPropertyButton::on_toolButton_released() { pressed_ = false; }

void KvPropertyButton::on_toolButton_clicked()
{
    pressed_ = false;
    // The shortcut also arrives here as a click. Passing the button itself lets one slot serve
    // several of them.
    emit triggered(*this);
}
