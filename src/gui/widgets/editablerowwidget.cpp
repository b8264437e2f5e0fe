/*
 * Builds a row from four areas side by side and switches its name between a label and a line edit.
 * beginEditName() opens the editor; Return or a loss of focus leads to the finishing slot, Escape
 * to the cancelling one, and both go back through showDisplayState(). The editing_ flag ties this
 * together: while it is set, changes of visibility are only stored, and once it is cleared, late
 * signals from the editor are ignored.
 */
#include "gui/widgets/editablerowwidget.h"

#include "gui/widgets/lineedit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>

namespace {
// Lets whatever the view paints behind the row, such as a selection, show through.
const char* const kClearSheet = "QWidget { background: transparent; }";

// Makes one area with an empty row layout without gaps. The layout belongs to the returned widget,
// and the reference only gives the caller access to it. The caller still has to place the area in
// the row.
QWidget* area(QWidget* parent, const char* name, QHBoxLayout*& layout, const char* layoutName)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setStyleSheet(QString::fromLatin1(kClearSheet));
    layout = new QHBoxLayout(w);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}
} // namespace

KvEditableRowWidget::KvEditableRowWidget(QWidget* parent, const char* formName,
                                         bool statusVisible, bool colorSheet)
    : QWidget(parent), colorSheet_(colorSheet)
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(formName));
    resize(113, 22);
    layout_ = new QHBoxLayout(this);
    layout_->setObjectName(QStringLiteral("layout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);

    widgetStatus_ = area(this, "widgetStatus", layoutStatus_, "layoutStatus");
    widgetLeft_ = area(this, "widgetLeft", layoutLeft_, "layoutLeft");
    widgetRight_ = area(this, "widgetRight", layoutRight_, "layoutRight");
    widgetRight_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    labelName_ = new QLabel(widgetRight_);
    labelName_->setObjectName(QStringLiteral("labelName"));
    lineEditName_ = new KvLineEdit(widgetRight_);
    lineEditName_->setObjectName(QStringLiteral("lineEditName"));
    lineEditName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    lineEditName_->setMaxLength(255);
    lineEditName_->hide();
    layoutRight_->addWidget(labelName_);
    layoutRight_->addWidget(lineEditName_);
    widgetTool_ = area(this, "widgetTool", layoutTool_, "layoutTool");
    widgetTool_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    layout_->addWidget(widgetStatus_);
    layout_->addWidget(widgetLeft_);
    layout_->addWidget(widgetRight_);
    layout_->addWidget(widgetTool_);
    widgetStatus_->setVisible(statusVisible);
    widgetTool_->hide();
    // Connects the on_lineEditName_ slots by object name. The line edit must therefore exist and
    // be called "lineEditName" by now; renaming either side breaks the editing without a compile
    // error.
    QMetaObject::connectSlotsByName(this);

    lineEditName_->setStyleSheet(
        QStringLiteral("QLineEdit{background:#2D2D30;}QMenu{background:#2D2D30;}"));
    lineEditName_->installEventFilter(this);
    // Asks Qt for the HoverEnter and HoverLeave events that event() handles.
    setAttribute(Qt::WA_Hover);
}

void KvEditableRowWidget::setName(const QString& name) { labelName_->setText(name); }

QString KvEditableRowWidget::getName() const { return labelName_->text(); }

void KvEditableRowWidget::setNameColor(const QColor& color)
{
    QPalette p = labelName_->palette();
    // Set for all colour groups, so the name keeps its colour in an inactive window or a disabled
    // row.
    p.setBrush(QPalette::All, QPalette::WindowText, color);
    labelName_->setPalette(p);
    // The style sheet form puts alpha first: opaque red becomes #ffff0000. The palette is set in
    // both cases because getNameColor() reads it.
    if (colorSheet_)
        labelName_->setStyleSheet(QString::asprintf("QLabel { color : #%02x%02x%02x%02x; }",
                                                    color.alpha(), color.red(), color.green(),
                                                    color.blue()));
}

QColor KvEditableRowWidget::getNameColor() const
{
    return labelName_->palette().color(QPalette::WindowText);
}

void KvEditableRowWidget::setNameFont(const QFont& font) { labelName_->setFont(font); }

QFont KvEditableRowWidget::getNameFont() const { return labelName_->font(); }

void KvEditableRowWidget::setNameEnable(bool enable)
{
    nameEnabled_ = enable;
    // During an edit the label must stay hidden and the right area, which holds the editor, must
    // stay visible. showDisplayState() applies the stored value later.
    if (!editing_) {
        labelName_->setVisible(enable);
        widgetRight_->setVisible(enable);
    }
}

void KvEditableRowWidget::setNameMaxLength(int length) { lineEditName_->setMaxLength(length); }

void KvEditableRowWidget::setToolWidgetEnable(bool enable)
{
    // Shares its flag with the hover handling, so the setting lasts only until the pointer next
    // enters or leaves the row.
    toolArea_ = enable;
    if (!editing_)
        widgetTool_->setVisible(enable);
}

void KvEditableRowWidget::addWidget(QWidget* widget) { layoutRight_->addWidget(widget); }

void KvEditableRowWidget::addLeftWidget(QWidget* widget) { layoutLeft_->addWidget(widget); }

void KvEditableRowWidget::addStatusWidget(QWidget* widget) { layoutStatus_->addWidget(widget); }

void KvEditableRowWidget::addToolWidget(QWidget* widget) { layoutTool_->addWidget(widget); }

void KvEditableRowWidget::beginEditName()
{
    if (!nameEditable_)
        return;
    oldName_ = labelName_->text();
    // Two texts are kept: oldName_ is what the label showed, editText_ what the editor starts with
    // after the listener had its say. The finishing slot needs both.
    editText_ = oldName_;
    if (handler_)
        handler_->onBeginEditName(this, editText_);
    lineEditName_->setText(editText_);
    // Set before the editor gets the focus, since the event filter acts on its keys and focus
    // changes only while this is true.
    editing_ = true;
    widgetLeft_->hide();
    widgetTool_->hide();
    labelName_->hide();
    // The right area may be hidden because the name is turned off; the editor inside it would then
    // stay invisible.
    widgetRight_->show();
    lineEditName_->show();
    lineEditName_->setFocus(Qt::OtherFocusReason);
    lineEditName_->selectAll();
}

// Takes over the editor's text without telling the listener. A direct call therefore ends the edit
// silently; the announcements are made by on_lineEditName_editingFinished().
void KvEditableRowWidget::endEditName()
{
    if (!nameEditable_)
        return;
    labelName_->setText(lineEditName_->text());
    showDisplayState();
}

void KvEditableRowWidget::showDisplayState()
{
    // Cleared before the editor is hidden: hiding takes its focus away, and the resulting signals
    // must find no edit in progress.
    editing_ = false;
    lineEditName_->hide();
    labelName_->setVisible(nameEnabled_);
    widgetRight_->setVisible(nameEnabled_);
    widgetLeft_->show();
    widgetTool_->setVisible(toolArea_);
    // Hands the keyboard back to the widget that holds the row.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

// Drops characters outside the filter; an empty filter allows everything. With "0123456789", the
// text "a1b2" becomes "12". Setting it calls this slot once more, and the recursion ends there
// because nothing is left to drop.
void KvEditableRowWidget::on_lineEditName_textChanged(QString text)
{
    if (inputFilter_.isEmpty())
        return;
    QString kept;
    for (QChar c : text) {
        if (inputFilter_.contains(c, Qt::CaseSensitive))
            kept.append(c);
    }
    if (kept != text)
        lineEditName_->setText(kept);
}

void KvEditableRowWidget::on_lineEditName_editingFinished()
{
    // Hiding the editor moves the focus, and the editor then reports once more.
    if (finishing_ || cancelling_ || !editing_)
        return;
    finishing_ = true;
    // Moves the text to the label first, as the comparison and both listener calls below work on
    // the label.
    endEditName();
    // Compared with the starting text, not the old name. If the label shows "Walk (3)" and the
    // listener offers "Walk", leaving "Walk" brings back "Walk (3)" without onNameChanged, while
    // typing "Run" announces "Run".
    if (labelName_->text() == editText_)
        labelName_->setText(oldName_);
    else if (handler_)
        handler_->onNameChanged(this, labelName_->text());
    // Repeated although endEditName() has done it, since onNameChanged may have altered the row or
    // begun another edit. The listener must not delete the row during these calls, because its
    // members are used afterwards.
    showDisplayState();
    if (handler_)
        handler_->onEndEditName(this, labelName_->text());
    finishing_ = false;
}

void KvEditableRowWidget::on_lineEditName_inputRejected()
{
    if (finishing_ || cancelling_ || !editing_)
        return;
    // Keeps a focus loss during the cancel from being taken for a finished rename.
    cancelling_ = true;
    // The old name goes into the editor as well, so the rejected text is not left there.
    lineEditName_->setText(oldName_);
    labelName_->setText(oldName_);
    showDisplayState();
    if (handler_)
        handler_->onCancelEditName(this, labelName_->text());
    cancelling_ = false;
}

bool KvEditableRowWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the editor's events before the editor does. Focus lost to a popup, such as its context
    // menu, does not end the edit.
    if (watched == lineEditName_ && editing_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the numeric keypad carries KeypadModifier. Combinations with Shift, Ctrl or
            // Alt are left to the line edit.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    // Emitted by hand, and the key is swallowed, so neither the line edit nor the
                    // view around it acts on the same key press.
                    emit lineEditName_->editingFinished();
                    return true;
                }
                if (key->key() == Qt::Key_Escape) {
                    emit lineEditName_->inputRejected();
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // The line edit reports a focus loss only when its text changed; an unchanged
            // rename must end as well.
            on_lineEditName_editingFinished();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KvEditableRowWidget::setHovered(bool hovered)
{
    // Remembered even during an edit, when the tool area stays hidden; the area then appears at
    // the end if the pointer is still over the row.
    toolArea_ = hovered;
    if (!editing_)
        widgetTool_->setVisible(hovered);
}

bool KvEditableRowWidget::event(QEvent* event)
{
    // One crossing can bring both the plain and the hover event; handling it twice does no harm,
    // as the same value is set again. All events still go on to QWidget.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        setHovered(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHovered(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void KvEditableRowWidget::paintEvent(QPaintEvent* event)
{
    // The listener comes last, so what it paints lies over the row's own background. It is called
    // inside the paint event, where it may open a painter on the row.
    QWidget::paintEvent(event);
    if (handler_)
        handler_->onPaint(this, event);
}
