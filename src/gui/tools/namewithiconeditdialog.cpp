#include "gui/tools/namewithiconeditdialog.h"

#include "gui/tools/tooltexts.h"
#include "gui/widgets/iconbutton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

NameWithIconEditDialog::NameWithIconEditDialog(QWidget* parent) : QDialog(parent)
{
    const char* context = "NameWithIconEditDialog";
    setObjectName(QString::fromLatin1(context));
    resize(320, 120);
    setModal(true);
    setSizeGripEnabled(true);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    auto* iconLabel = new QLabel(kvtools::formText(context, "Icon"), this);
    iconLabel->setObjectName(QStringLiteral("label"));
    m_icon = new KvIconButton(this);
    m_icon->setObjectName(QStringLiteral("pushButton"));
    auto* nameLabel = new QLabel(kvtools::formText(context, "Name"), this);
    nameLabel->setObjectName(QStringLiteral("label_2"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("lineEdit"));
    form->addRow(iconLabel, m_icon);
    form->addRow(nameLabel, m_name);
    layout->addLayout(form);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);
    for (QWidget* w : {static_cast<QWidget*>(iconLabel), static_cast<QWidget*>(nameLabel),
                       static_cast<QWidget*>(m_buttons)})
        w->setContextMenuPolicy(Qt::NoContextMenu);
    QMetaObject::connectSlotsByName(this);
    // Keys typed as the dialog opens go to the name, not to the icon or a button.
    m_name->setFocus(Qt::OtherFocusReason);
}

void NameWithIconEditDialog::setPosition(const QPoint& p) { kvtools::placeInsideScreen(this, p); }
void NameWithIconEditDialog::setIconId(KvImageStore::IconId id) { m_icon->setIconId(id); }
KvImageStore::IconId NameWithIconEditDialog::getIconId() const { return m_icon->getIconId(); }
void NameWithIconEditDialog::setName(const QString& name) { m_name->setText(name); }
QString NameWithIconEditDialog::getName() const { return m_name->text(); }
void NameWithIconEditDialog::setNameMaxLength(int length) { m_name->setMaxLength(length); }

void NameWithIconEditDialog::on_buttonBox_accepted() { done(1); }
void NameWithIconEditDialog::on_buttonBox_rejected() { done(0); }

void NameWithIconEditDialog::showEvent(QShowEvent* event)
{
    m_name->selectAll();
    QDialog::showEvent(event);
}
