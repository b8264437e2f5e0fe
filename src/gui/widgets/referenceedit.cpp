/*
 * Builds the child controls of three small widgets in code and keeps what they show in step with
 * their fields. In the reference editor a button click ends in request(), which calls the listener
 * at once, while a new reference goes to the line edit first and is then announced. The snippet
 * column adds widgets to an inner layout above a stretching spacer. The tool tip borrows one
 * widget at a time and gives it back through release().
 */
#include "gui/widgets/referenceedit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

// ---- reference edit

KvReferencePropertyEdit::KvReferencePropertyEdit(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvReferencePropertyEdit"));
    resize(188, 24);
    setWindowTitle(QCoreApplication::translate("KvReferencePropertyEdit", "Form"));
    layout_ = new QHBoxLayout(this);
    layout_->setObjectName(QStringLiteral("horizontalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    lineEdit_ = new QLineEdit(this);
    lineEdit_->setObjectName(QStringLiteral("lineEdit"));
    lineEdit_->setFrame(false);
    lineEdit_->setReadOnly(true);
    pushButtonRef_ = new QPushButton(QStringLiteral("..."), this);
    pushButtonRef_->setObjectName(QStringLiteral("pushButtonRef"));
    pushButtonEdit_ = new QPushButton(QString(QChar(0x2699)), this);
    pushButtonEdit_->setObjectName(QStringLiteral("pushButtonEdit"));
    for (QPushButton* b : {pushButtonRef_, pushButtonEdit_}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setFixedWidth(24);
    }
    layout_->addWidget(lineEdit_, 1, Qt::AlignVCenter);
    layout_->addWidget(pushButtonRef_, 0, Qt::AlignVCenter);
    layout_->addWidget(pushButtonEdit_);
    // The two clicked slots are found by the children's object names, so this has to follow
    // setObjectName(), and a renamed button or slot loses its connection.
    QMetaObject::connectSlotsByName(this);
}

void KvReferencePropertyEdit::setReference(const QString& reference)
{
    // Setting the same reference again emits nothing, so a slot that writes the value back does
    // not start a loop.
    if (reference == reference_)
        return;
    reference_ = reference;
    updateText();
    emit referenceChanged(reference_);
}

void KvReferencePropertyEdit::updateText()
{
    // The earlier blocking state is put back rather than false, so a caller's own block outlasts
    // this one.
    const bool blocked = lineEdit_->blockSignals(true);
    lineEdit_->setText(reference_);
    lineEdit_->blockSignals(blocked);
}

void KvReferencePropertyEdit::setEditable(bool editable)
{
    if (editable == editable_)
        return;
    editable_ = editable;
    const bool blocked = pushButtonEdit_->blockSignals(true);
    pushButtonEdit_->setEnabled(editable);
    pushButtonEdit_->blockSignals(blocked);
}

void KvReferencePropertyEdit::request(int type)
{
    if (!listener_)
        return;
    // The event lives on this stack and event() is called directly: the request is over on return,
    // event filters are bypassed, and the listener must not keep or delete the event.
    QEvent e(static_cast<QEvent::Type>(type));
    listener_->event(&e);
}

void KvReferencePropertyEdit::on_pushButtonRef_clicked() { request(kChooseEvent); }

void KvReferencePropertyEdit::on_pushButtonEdit_clicked() { request(kEditEvent); }

void KvReferencePropertyEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    lineEdit_->setFocus();
    lineEdit_->selectAll();
}

// ---- snippet container

KvSnippetContainer::KvSnippetContainer(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvSnippetContainer"));
    verticalLayout_ = new QVBoxLayout(this);
    verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout_->setSpacing(4);
    verticalLayout_->setContentsMargins(0, 0, 0, 0);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    contents_ = new QWidget;
    contents_->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalLayout3_ = new QVBoxLayout(contents_);
    verticalLayout3_->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3_->setSpacing(4);
    verticalLayout3_->setContentsMargins(0, 0, 0, 0);
    layoutSnippets_ = new QVBoxLayout;
    layoutSnippets_->setObjectName(QStringLiteral("layoutSnippets"));
    layoutSnippets_->setSpacing(4);
    verticalLayout3_->addLayout(layoutSnippets_);
    // Takes the spare height, so a few snippets stay together at the top.
    verticalLayout3_->addItem(
        new QSpacerItem(20, 59, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea_->setWidget(contents_);
    verticalLayout_->addWidget(scrollArea_);
}

KvSnippetContainer::~KvSnippetContainer()
{
    group_.clear();
    widgets_.clear();
}

void KvSnippetContainer::addWidget(QWidget* widget)
{
    if (!widget || widgets_.contains(widget))
        return;
    layoutSnippets_->addWidget(widget);
    widgets_.append(widget);
}

// ---- tool tip

KvToolTip::KvToolTip(QWidget* parent) : QWidget(parent, Qt::ToolTip)
{
    layout_ = new QVBoxLayout(this);
}

KvToolTip::~KvToolTip()
{
    // Has to come before the QWidget destructor, which deletes the children, the shown widget
    // among them.
    release();
    delete layout_;
    layout_ = nullptr;
}

void KvToolTip::release()
{
    if (!widget_)
        return;
    // removeWidget() leaves the parent as it is, hence the separate setParent() below. The widget
    // comes back with no parent, not with the one it had before setWidget().
    layout_->removeWidget(widget_);
    widget_->hide();
    // The widget is its owner's: it must not go with this window.
    if (widget_->parentWidget() == this)
        widget_->setParent(nullptr);
    widget_ = nullptr;
}

void KvToolTip::setWidget(QWidget* widget)
{
    // Runs for null too, so setWidget(nullptr) empties the tool tip.
    release();
    if (!widget)
        return;
    layout_->addWidget(widget);
    widget->show();
    widget_ = widget;
}
