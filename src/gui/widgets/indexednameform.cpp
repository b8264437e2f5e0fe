#include "gui/widgets/indexednameform.h"

#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/project/consistency.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

struct IndexedNameForm::Form {
    QGridLayout* gridLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* text[4] = {};
    KvLineEdit* edit0 = nullptr;
    QComboBox* edit1 = nullptr;
    KvIntegerEdit* edit2 = nullptr;
    KvIntegerEdit* edit3 = nullptr;
    QGroupBox* groupBoxPreview = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    KvLineEdit* editPreview = nullptr;
};

IndexedNameForm::IndexedNameForm(QWidget* parent) : QWidget(parent), form_(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("IndexedNameForm"));
    resize(334, 120);
    setWindowTitle(QString());
    Form& f = *form_;
    f.gridLayout = new QGridLayout(this);
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setSpacing(4);
    f.gridLayout->setContentsMargins(4, 4, 4, 4);
    f.formLayout = new QFormLayout;
    f.formLayout->setObjectName(QStringLiteral("formLayout"));
    f.formLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f.formLayout->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f.formLayout->setHorizontalSpacing(24);
    f.formLayout->setVerticalSpacing(4);
    const char* const labels[4] = {"Base name", "Separator", "Decimal", "Begin"};
    for (int i = 0; i < 4; ++i) {
        f.text[i] = new QLabel(tr(labels[i]), this);
        f.text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
    }
    f.edit0 = new KvLineEdit(this);
    f.edit0->setObjectName(QStringLiteral("Edit0"));
    f.edit1 = new QComboBox(this);
    f.edit1->setObjectName(QStringLiteral("Edit1"));
    f.edit1->addItems({tr("None"), tr("Hyphen"), tr("Underline")});
    f.edit1->setCurrentIndex(2);
    f.edit2 = new KvIntegerEdit(this);
    f.edit2->setObjectName(QStringLiteral("Edit2"));
    f.edit2->setRange(1, 6);
    f.edit2->setValue(4);
    f.edit3 = new KvIntegerEdit(this);
    f.edit3->setObjectName(QStringLiteral("Edit3"));
    f.edit3->setRange(0, 999999);
    f.edit3->setValue(1);
    f.formLayout->addRow(f.text[0], f.edit0);
    f.formLayout->addRow(f.text[1], f.edit1);
    f.formLayout->addRow(f.text[2], f.edit2);
    f.formLayout->addRow(f.text[3], f.edit3);
    f.gridLayout->addLayout(f.formLayout, 0, 0);
    f.groupBoxPreview = new QGroupBox(tr("Preview"), this);
    f.groupBoxPreview->setObjectName(QStringLiteral("groupBoxPreview"));
    f.verticalLayout = new QVBoxLayout(f.groupBoxPreview);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.editPreview = new KvLineEdit(f.groupBoxPreview);
    f.editPreview->setObjectName(QStringLiteral("EditPreview"));
    f.editPreview->setReadOnly(true);
    f.verticalLayout->addWidget(f.editPreview);
    f.gridLayout->addWidget(f.groupBoxPreview, 0, 1);
    f.gridLayout->setColumnStretch(1, 1);
    setTabOrder(f.edit0, f.edit1);
    setTabOrder(f.edit1, f.edit2);
    setTabOrder(f.edit2, f.editPreview);
    setTabOrder(f.editPreview, f.edit3);
    QMetaObject::connectSlotsByName(this);

    f.edit0->setMaxLength(120);
    f.edit0->setFocus(Qt::OtherFocusReason);
    f.edit0->selectAll();
}

IndexedNameForm::~IndexedNameForm() { delete form_; }

void IndexedNameForm::setBaseName(const QString& name) { form_->edit0->setText(name); }
QString IndexedNameForm::getBaseName() const { return form_->edit0->text(); }
void IndexedNameForm::setSeparator(int index) { form_->edit1->setCurrentIndex(index); }
int IndexedNameForm::getSeparator() const { return form_->edit1->currentIndex(); }
void IndexedNameForm::setDecimal(int digits) { form_->edit2->setValue(digits); }
int IndexedNameForm::getDecimal() const { return form_->edit2->value(); }
void IndexedNameForm::setDecimalRange(int min, int max) { form_->edit2->setRange(min, max); }
void IndexedNameForm::setBegin(int number) { form_->edit3->setValue(number); }
int IndexedNameForm::getBegin() const { return form_->edit3->value(); }
void IndexedNameForm::setBeginRange(int min, int max) { form_->edit3->setRange(min, max); }

QString IndexedNameForm::getSeparatorName(int index) const
{
    switch (index) {
    case 1: return QStringLiteral("-");
    case 2: return QStringLiteral("_");
    default: return QString();
    }
}

QString IndexedNameForm::makeIndexedName(const QString& base, const QString& separator,
                                         int digits, int number, bool* valid) const
{
    QString name = base + separator + QStringLiteral("%1").arg(number, digits, 10, QChar('0'));
    const bool ok = KvProjectConsistency::isObjectNameAccepted(name.toUtf8().toStdString());
    if (!ok)
        name = qtliblayer::qtlStringResource::getTextsString("Message", "WarningRenameObjectName");
    if (valid)
        *valid = ok;
    return name;
}

QString IndexedNameForm::makeIndexedName(int number, bool* valid) const
{
    return makeIndexedName(getBaseName(), getSeparatorName(getSeparator()), getDecimal(), number,
                           valid);
}

namespace {

// The width at which a line edit shows the text whole, as its size hint counts its room.
int wholeTextWidth(const QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    // Two pixels of room on each side of the text, and the cursor after it.
    const QSize contents(edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right(),
                         edit->fontMetrics().height() + margins.top() + margins.bottom());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

} // namespace

void IndexedNameForm::updatePreview()
{
    bool valid = false;
    const QString name = makeIndexedName(getBegin(), &valid);
    KvLineEdit* preview = form_->editPreview;
    preview->setText(name);
    // A refused name previews a whole sentence: the field widens to show it from its start.
    preview->setMinimumWidth(valid ? 0 : wholeTextWidth(preview, name));
    preview->setCursorPosition(0);
    emit previewChanged(name, valid);
}

QString IndexedNameForm::previewText() const { return form_->editPreview->text(); }

void IndexedNameForm::on_Edit0_textChanged(const QString&) { updatePreview(); }
void IndexedNameForm::on_Edit1_currentIndexChanged(int) { updatePreview(); }
void IndexedNameForm::on_Edit2_valueChanged(int) { updatePreview(); }
void IndexedNameForm::on_Edit3_valueChanged(int) { updatePreview(); }

void IndexedNameForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updatePreview();
}
