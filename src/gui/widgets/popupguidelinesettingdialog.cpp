/*
 * Lets the user pick a guide line's colour with a colour button and its type with two radio
 * buttons. Both are set and read through the widgets; the popup keeps no copy of its own. The
 * colour button reports the opening and closing of its colour dialog to the nested handler, which
 * hides and shows the popup. That handler is a member of the popup, so it is attached at the end
 * of construction and detached in the destructor.
 */
#include "gui/widgets/popupguidelinesettingdialog.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

void PopupGuidelineSettingDialog::ColorButtonHandler::onShowColorDialog(QWidget*)
{
    // The owner is null in a default-constructed handler, as m_handler is until the constructor
    // calls setOwner().
    if (m_owner)
        m_owner->hide();
}

void PopupGuidelineSettingDialog::ColorButtonHandler::onExitColorDialog(QWidget*)
{
    if (m_owner)
        m_owner->show();
}

PopupGuidelineSettingDialog::PopupGuidelineSettingDialog(QWidget* parent) : PopupDialog(parent)
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("PopupGuidelineSettingDialog", text);
    };
    setObjectName(QStringLiteral("PopupGuidelineSettingDialog"));
    resize(156, 64);
    auto* form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(4);
    form->setContentsMargins(4, 4, 4, 4);

    auto* labelColor = new QLabel(tr("color"), this);
    labelColor->setObjectName(QStringLiteral("labelColor"));
    auto* colorBox = new QHBoxLayout;
    colorBox->setObjectName(QStringLiteral("horizontalLayout_2"));
    colorBox->setSpacing(4);
    m_color = new KvColorButton(this);
    m_color->setObjectName(QStringLiteral("buttonColor"));
    m_color->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_color->setMinimumSize(48, 24);
    m_color->setMaximumSize(48, 24);
    // Return in a dialog can press an auto-default button, which here would open the colour
    // dialog.
    m_color->setAutoDefault(false);
    m_color->setFlat(false);
    m_color->setText(QString());
    colorBox->addWidget(m_color);
    form->addRow(labelColor, colorBox);

    auto* labelType = new QLabel(tr("type"), this);
    labelType->setObjectName(QStringLiteral("labelType"));
    auto* typeBox = new QHBoxLayout;
    typeBox->setObjectName(QStringLiteral("horizontalLayout"));
    typeBox->setSpacing(4);
    // The labels are signs that picture a solid and a dotted line, so they do not go through tr().
    m_solid = new QRadioButton(QStringLiteral("\u2501"), this);
    m_solid->setObjectName(QStringLiteral("buttonSolid"));
    m_solid->setMinimumHeight(24);
    m_solid->setAutoExclusive(true);
    m_dot = new QRadioButton(QStringLiteral("\u2026"), this);
    m_dot->setObjectName(QStringLiteral("buttonDot"));
    m_dot->setMinimumHeight(24);
    typeBox->addWidget(m_solid);
    typeBox->addWidget(m_dot);
    form->addRow(labelType, typeBox);

    m_handler.setOwner(this);
    m_color->setEventHandler(&m_handler);
}

// m_handler is destroyed before the child widgets, which the base destructor deletes. Without this
// the button would hold a pointer to a dead handler in between.
PopupGuidelineSettingDialog::~PopupGuidelineSettingDialog() { m_color->setEventHandler(nullptr); }

void PopupGuidelineSettingDialog::setColor(const QColor& color) { m_color->setColor(color); }

QColor PopupGuidelineSettingDialog::getColor() const { return m_color->getColor(); }

void PopupGuidelineSettingDialog::setType(LayoutGuideline::DispType type)
{
    switch (type) {
    case LayoutGuideline::none:
        // Both off: exclusivity would keep one of them checked.
        for (QRadioButton* button : {m_solid, m_dot}) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            // Exclusivity is back on at once, so the user's next click again leaves just one
            // button checked.
            button->setAutoExclusive(true);
        }
        break;
    case LayoutGuideline::dotted:
        m_dot->setChecked(true);
        break;
    case LayoutGuideline::solid:
        m_solid->setChecked(true);
        break;
    }
}

LayoutGuideline::DispType PopupGuidelineSettingDialog::getType() const
{
    // Neither button checked is a valid state: after setType(none) and no click, this gives none
    // again.
    if (m_solid->isChecked())
        return LayoutGuideline::solid;
    return m_dot->isChecked() ? LayoutGuideline::dotted : LayoutGuideline::none;
}
