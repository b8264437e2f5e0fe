/*
 * Builds the five boxes of the compatibility page in code, with no form file behind them. Each
 * constructor names its widget, creates the controls as named children, stores them in public
 * members and lays them out with a shared margin. It then calls connectSlotsByName, which pairs
 * slots with controls purely by object name, so the controls have to exist and be named by then.
 * Only the feature box reacts to its own controls, and combo boxes and lists are left empty here
 * for the owner to fill.
 */
#include "app/preferences/compatibilitypages.h"

#include "app/preferences/projectsettingform.h"
#include "gui/commands/uitexts.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/pushbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using projectsettingform::uiText;

namespace {

constexpr int kMargin = 9;

// The object name is what connectSlotsByName matches later, so a control made without this helper
// could not be reached by an on_name_signal slot. The parent owns the widget.
template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The text is looked up once, while the box is built; nothing here looks it up again afterwards.
QCheckBox* textBox(QWidget* parent, const char* name, const char* textId)
{
    auto* box = named<QCheckBox>(parent, name);
    box->setText(uiText(textId));
    return box;
}

KvPushButton* textButton(QWidget* parent, const char* name, const char* textId)
{
    auto* button = named<KvPushButton>(parent, name);
    button->setText(uiText(textId));
    return button;
}

// Passing owner to the constructor installs the layout on that widget, and a widget takes only
// one. A nested layout therefore has to be made without this helper, as the attribute box does for
// its inner grid.
template <class L>
L* marginLayout(QWidget* owner)
{
    auto* layout = new L(owner);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    return layout;
}

// A fresh item for each call, because the layout it is added to takes ownership. It asks for 40
// pixels and grows, soaking up spare width so that the controls beside it stay compact.
QSpacerItem* horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Three parallel arrays drive the construction: entry i of each one describes the same box. Index
// 2, for instance, ties CB_EnableClippingMaskFeature to its object name and to the feature
// "clippingMask". A new feature needs an entry at the same position in all three.
CompatibilityPageFunction::CompatibilityPageFunction(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPageFunction"));
    auto* column = marginLayout<QVBoxLayout>(this);
    // Addresses of the members rather than their values, since the members hold nothing usable
    // until the loop below stores the new boxes through them.
    QCheckBox** const boxes[] = {&CB_EnableEffectFeature,       &CB_EnableMaskFeature,
                                 &CB_EnableClippingMaskFeature, &CB_EnableSoftMaskFeature,
                                 &CB_EnableWriteMaskFeature,    &CB_EnableBoneMeshFeature,
                                 &CB_EnableTextFeature,         &CB_EnableSoundFeature,
                                 &CB_EnableShapeFeature,        &CB_EnableNinesliceFeature};
    const char* const names[] = {"CB_EnableEffectFeature",       "CB_EnableMaskFeature",
                                 "CB_EnableClippingMaskFeature", "CB_EnableSoftMaskFeature",
                                 "CB_EnableWriteMaskFeature",    "CB_EnableBoneMeshFeature",
                                 "CB_EnableTextFeature",         "CB_EnableSoundFeature",
                                 "CB_EnableShapeFeature",        "CB_EnableNinesliceFeature"};
    const char* const features[] = {"effect", "mask", "clippingMask", "softMask", "writeMask",
                                    "bone",   "text", "sound",        "shape",    "nines"};
    for (size_t i = 0; i < std::size(boxes); ++i) {
        *boxes[i] = named<QCheckBox>(this, names[i]);
        column->addWidget(*boxes[i]);
    }
    // A new check box is unticked and stateChanged fires only on a change, so the slot would not
    // run for masks that stay off. The disabled state is set by hand to agree with that start.
    for (QCheckBox* sub : {CB_EnableClippingMaskFeature, CB_EnableSoftMaskFeature,
                           CB_EnableWriteMaskFeature}) {
        sub->setEnabled(false);
        sub->setStyleSheet(QStringLiteral("padding-left: 16px;"));
    }
    QMetaObject::connectSlotsByName(this);
    for (size_t i = 0; i < std::size(boxes); ++i)
        setFeature(*boxes[i], features[i]);
    // An explicit hide survives the page being shown, and the column layout leaves no gap for a
    // hidden widget.
    CB_EnableSoftMaskFeature->hide();
}

// Text and hint ids are both derived from the feature name: "bone" gives
// proj.settings.compatibility.expander.function.bone, and the same with .hint appended. A new
// feature name therefore needs at least the first of these texts.
void CompatibilityPageFunction::setFeature(QCheckBox* box, const std::string& name)
{
    checkboxes[box] = name;
    const std::string id = "proj.settings.compatibility.expander.function." + name;
    box->setText(uiText(id.c_str()));
    const std::string hint = id + ".hint";
    // The hint is optional. Without one the tooltip is set to an empty string, which shows
    // nothing, instead of looking up an id that does not exist.
    box->setToolTip(KvExistsGUIString(hint) ? uiText(hint.c_str()) : QString());
}

// Connected through its name alone, so renaming the box or this slot breaks the link without a
// compile error. It reads the box itself and ignores the argument.
void CompatibilityPageFunction::on_CB_EnableMaskFeature_stateChanged(int)
{
    const bool masks = CB_EnableMaskFeature->isChecked();
    for (QCheckBox* sub : {CB_EnableClippingMaskFeature, CB_EnableSoftMaskFeature,
                           CB_EnableWriteMaskFeature})
        sub->setEnabled(masks);
}

// The three boxes span all three columns, so their long texts do not widen column 0 alone; the
// button below keeps to that column while the spacer takes the other two.
CompatibilityPagePMA::CompatibilityPagePMA(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPagePMA"));
    auto* grid = marginLayout<QGridLayout>(this);
    CB_convertImageToPMA = textBox(this, "CB_convertImageToPMA",
                                   "proj.settings.compatibility.convertImageToPMA");
    CB_blendImageAsPMA =
        textBox(this, "CB_blendImageAsPMA", "proj.settings.compatibility.blendImageAsPMA");
    CB_unpremultiplyAlpha = textBox(this, "CB_unpremultiplyAlpha",
                                    "proj.settings.compatibility.unpremultiplyAlpha");
    grid->addWidget(CB_convertImageToPMA, 0, 0, 1, 3);
    grid->addWidget(CB_blendImageAsPMA, 1, 0, 1, 3);
    grid->addWidget(CB_unpremultiplyAlpha, 2, 0, 1, 3);
    Btn_setPMAforVer5 =
        textButton(this, "Btn_setPMAforVer5", "proj.settings.compatibility.setPMAforVer5");
    // In a dialog, Enter can press an auto-default button. Switched off so that Enter elsewhere
    // does not trigger this action.
    Btn_setPMAforVer5->setAutoDefault(false);
    grid->addWidget(Btn_setPMAforVer5, 3, 0);
    grid->addItem(horizontalSpacer(), 3, 1, 1, 2);
    QMetaObject::connectSlotsByName(this);
}

// Five columns come from the size row: label, width, "x", height and spacer. The check boxes span
// all five, and the stack limit's spacer covers the last three.
CompatibilityPageOther::CompatibilityPageOther(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPageOther"));
    auto* grid = marginLayout<QGridLayout>(this);
    CB_VertexFloat = textBox(this, "CB_VertexFloat", "ProjectOptionPage4CheckBox_VertexFloat");
    CB_IntegerizeAttrXYPosValue = textBox(this, "CB_IntegerizeAttrXYPosValue",
                                          "ProjectOptionPage4CheckBox_IntergerizeAttrXYPosValue");
    CB_AllowNPOT = textBox(this, "CB_AllowNPOT", "ProjectOptionPage4CheckBox_AllowNPOT");
    grid->addWidget(CB_VertexFloat, 0, 0, 1, 5);
    grid->addWidget(CB_IntegerizeAttrXYPosValue, 1, 0, 1, 5);
    grid->addWidget(CB_AllowNPOT, 2, 0, 1, 5);

    grid->addWidget(projectsettingform::addLabel(this, "label", "ProjectOptionPage4Label1"), 3, 0);
    ImageWidthMaxPopupBox = named<QComboBox>(this, "ImageWidthMaxPopupBox");
    grid->addWidget(ImageWidthMaxPopupBox, 3, 1);
    auto* times = named<QLabel>(this, "label_3");
    times->setText(QStringLiteral("x"));
    grid->addWidget(times, 3, 2);
    ImageHeightMaxPopupBox = named<QComboBox>(this, "ImageHeightMaxPopupBox");
    grid->addWidget(ImageHeightMaxPopupBox, 3, 3);
    grid->addItem(horizontalSpacer(), 3, 4);

    grid->addWidget(
        projectsettingform::addLabel(this, "label_2", "ProjectOptionPage4Label_InstanceStackMax"),
        4, 0);
    Edit_InstanceStackMax = named<KvIntegerEdit>(this, "Edit_InstanceStackMax");
    Edit_InstanceStackMax->setRange(1, 9999);
    grid->addWidget(Edit_InstanceStackMax, 4, 1);
    grid->addItem(horizontalSpacer(), 4, 2, 1, 3);

    // StrongFocus accepts Tab and clicks but not the wheel, so scrolling across the page does not
    // move the focus into a field. The list type is spelled out because the pointers differ in
    // type and could not be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{
             ImageWidthMaxPopupBox, ImageHeightMaxPopupBox, Edit_InstanceStackMax})
        field->setFocusPolicy(Qt::StrongFocus);
    QMetaObject::connectSlotsByName(this);
}

CompatibilityPageSignal::CompatibilityPageSignal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPageSignal"));
    auto* grid = marginLayout<QGridLayout>(this);
    SignalPopupBox = named<QComboBox>(this, "SignalPopupBox");
    grid->addWidget(SignalPopupBox, 0, 0);
    SignalEditButton = textButton(this, "SignalEditButton", "ButtonOpenSettingFile");
    SignalCreateButton = textButton(this, "SignalCreateButton", "ButtonCreateSettingFile");
    SignalDeleteButton = textButton(this, "SignalDeleteButton", "ButtonDeleteSettingFile");
    SignalExportButton = textButton(this, "SignalExportButton", "ButtonExportSettingFile");
    SignalEditButton->setAutoDefault(false);
    // The counter places the buttons in columns 1 to 4 and ends at 5, where the spacer goes;
    // another button in the list shifts the spacer by itself.
    int column = 1;
    for (KvPushButton* button :
         {SignalEditButton, SignalCreateButton, SignalDeleteButton, SignalExportButton})
        grid->addWidget(button, 0, column++);
    grid->addItem(horizontalSpacer(), 0, column);
    QMetaObject::connectSlotsByName(this);
}

CompatibilityPageAttribute::CompatibilityPageAttribute(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPageAttribute"));
    auto* outer = marginLayout<QGridLayout>(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* group = named<QGroupBox>(this, "groupBox");
    group->setTitle(uiText("ProjectOptionPage4Group1"));
    outer->addWidget(group, 0, 0);
    outer->addItem(horizontalSpacer(), 0, 1);

    auto* column = marginLayout<QVBoxLayout>(group);
    // Created without a parent because column is already the group's layout; addLayout then takes
    // ownership of it.
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    column->addLayout(grid);
    PlayerPopupBox = named<QComboBox>(group, "PlayerPopupBox");
    PlayerPopupBox->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(PlayerPopupBox, 0, 0);
    customFileOpenButton = textButton(group, "customFileOpenButton", "ButtonOpenSettingFile");
    customFileOpenButton->setAutoDefault(false);
    grid->addWidget(customFileOpenButton, 0, 1);
    AttributeListBox = named<QListWidget>(group, "AttributeListBox");
    // Spans rows 1 to 3, so the column beside it can hold the update button at the top and a
    // vertical spacer in row 3 that keeps it there.
    grid->addWidget(AttributeListBox, 1, 0, 3, 1);
    ButtonUpdate = textButton(group, "ButtonUpdate", "ButtonOpenUpdate");
    ButtonUpdate->setAutoDefault(false);
    grid->addWidget(ButtonUpdate, 1, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    // The search for named children is recursive, so the controls inside the group are found as
    // well.
    QMetaObject::connectSlotsByName(this);
}
