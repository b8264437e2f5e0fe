/*
 * Builds two small popups on a common base that supplies the style sheet and an empty grid. One is
 * filled from a table of icon buttons; the other pairs two radio buttons with number fields and
 * sends the chosen value out as a signal. Object names are part of the logic: each constructor
 * ends by letting Qt connect slots to children by name, so renaming a child cuts its connection.
 */
#include "gui/widgets/popupaligndialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "gui/widgets/integeredit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// The rules match flat buttons only, so a button without setFlat(true) keeps its usual look. Qt
// reads eight-digit colours as alpha first: #20FFFFFF is white at 32/255, about 13%, for hover,
// and #60FFFFFF at 96/255, about 38%, for pressed.
QString KvFlatPopupButtonStyleSheet()
{
    return QStringLiteral(
        "QPushButton:flat{\n\tbackground-color: transparent;\n\tmin-width: 24px;\n\tmin-height: "
        "24px;\n}\nQPushButton:flat:hover{background-color:#20FFFFFF;border: 1px solid "
        "#9E9E9E;}\nQPushButton:flat:pressed{background-color:#60FFFFFF;border: 1px solid "
        "#9E9E9E;}\nQPushButton:flat:on{border: 1px solid #0078D7; background-color: #4C4C4C; "
        "color:white;}\n");
}

PopupAlignDialogBase::PopupAlignDialogBase(QWidget* parent, const char* name, QSize size)
    : PopupDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    resize(size);
    setWindowTitle(QString());
    setStyleSheet(KvFlatPopupButtonStyleSheet());
    // Constructing the grid with the dialog as parent also installs it as the dialog's layout. It
    // has to happen here because the derived constructors fill the grid as soon as this one
    // returns.
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(4);
    m_grid->setContentsMargins(8, 8, 8, 8);
}

PopupAlignAnchorDialog::PopupAlignAnchorDialog(QWidget* parent)
    : PopupAlignDialogBase(parent, "PopupAlignAnchorDialog", QSize(120, 84))
{
    QGridLayout* grid = this->grid();
    struct Spec {
        const char* name;
        int row;
        int column;
        const char* icon;
        const char* tip;
    };
    // The order of entries is also the tab order: along row 1, then along row 2. The tip is a
    // translation key looked up in this dialog's context, not the text shown.
    static constexpr Spec specs[] = {
        {"pushButtonLeft", 1, 0, ":/LayoutUI/align-anchor-left", "AlignAnchorLeft"},
        {"pushButtonTop", 1, 1, ":/LayoutUI/align-anchor-top", "AlignAnchorTop"},
        {"pushButtonVCenter", 1, 4, ":/LayoutUI/align-anchor-vcenter", "AlignAnchorVCenter"},
        {"pushButtonRight", 2, 0, ":/LayoutUI/align-anchor-right", "AlignAnchorRight"},
        {"pushButtonBottom", 2, 1, ":/LayoutUI/align-anchor-bottom", "AlignAnchorBottom"},
        {"pushButtonHCenter", 2, 4, ":/LayoutUI/align-anchor-hcenter", "AlignAnchorHCenter"},
    };
    QWidget* previous = nullptr;
    for (const Spec& spec : specs) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setFlat(true);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setIcon(KvResourceIcon(QString::fromLatin1(spec.icon)));
        button->setToolTip(QCoreApplication::translate("PopupAlignAnchorDialog", spec.tip));
        grid->addWidget(button, spec.row, spec.column);
        // The first button has no predecessor, so six entries give five links.
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    // Finds only children that already exist and are named, so it must stay after the loop.
    QMetaObject::connectSlotsByName(this);
}

PopupAlignDirectDialog::PopupAlignDirectDialog(QWidget* parent)
    : PopupAlignDialogBase(parent, "PopupAlignDirectDialog", QSize(178, 96))
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("PopupAlignDirectDialog", text);
    };
    QGridLayout* grid = this->grid();
    const auto field = [this](const char* name) {
        auto* edit = new KvDecimalEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setRange(-9999.0, 9999.0);
        return edit;
    };
    m_horz = new QRadioButton(tr("AlignHorz"), this);
    m_horz->setObjectName(QStringLiteral("radioButtonHorz"));
    m_horzValue = field("doubleSpinBoxHorz");
    m_vert = new QRadioButton(tr("AlignVert"), this);
    m_vert->setObjectName(QStringLiteral("radioButtonVert"));
    m_vertValue = field("doubleSpinBoxVert");
    // Set by hand because the toggled slots aren't connected until the end of the constructor: the
    // setChecked(true) below won't reach them. The starting state, horizontal field enabled and
    // vertical one disabled, must therefore match the checked button.
    m_vertValue->setEnabled(false);
    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName(QStringLiteral("pushButtonApply"));
    grid->addWidget(m_horz, 0, 0);
    grid->addWidget(m_horzValue, 0, 1);
    grid->addWidget(m_vert, 1, 0);
    grid->addWidget(m_vertValue, 1, 1);
    grid->addWidget(apply, 2, 1);
    m_horz->setChecked(true);
    setTabOrder(m_horz, m_horzValue);
    setTabOrder(m_horzValue, m_vert);
    setTabOrder(m_vert, m_vertValue);
    setTabOrder(m_vertValue, apply);
    // Pairs a slot with a child by its name, for example on_pushButtonApply_clicked with the
    // clicked signal of "pushButtonApply".
    QMetaObject::connectSlotsByName(this);
}

// Radio buttons under one parent exclude each other, so choosing the vertical one fires both
// slots: this one with false, the next with true. One field is thus enabled at a time.
void PopupAlignDirectDialog::on_radioButtonHorz_toggled(bool on) { m_horzValue->setEnabled(on); }

void PopupAlignDirectDialog::on_radioButtonVert_toggled(bool on) { m_vertValue->setEnabled(on); }

// With one radio button checked, a click sends one signal. The value narrows from double to float;
// near the limit of 9999 a float's steps are about 0.001, so finer decimals are lost. Nothing here
// closes the popup or resets the fields.
void PopupAlignDirectDialog::on_pushButtonApply_clicked()
{
    if (m_horz->isChecked())
        emit alignHorz(float(m_horzValue->value()));
    if (m_vert->isChecked())
        emit alignVert(float(m_vertValue->value()));
}
