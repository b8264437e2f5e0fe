/*
 * Edits a set of brushes on a working copy, m_work, and writes it back to the caller's option when
 * the dialog finishes. setOption() makes the copy and FromOption() shows the current brush in the
 * widgets; ToOption() carries the widget values back into the copy. Between those calls the
 * widgets may be ahead of m_work, so ToOption() has to run before another brush is shown if the
 * edits are to be kept. Brushes are identified by their index field, not by their place in the
 * vector.
 */
#include "views/popups/popupmanualweightbrushsettingdialog.h"

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/lineedit.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Without a matching translation the key itself is shown, as QCoreApplication::translate() returns
// its source text.
QString formText(const char* text)
{
    return QCoreApplication::translate("PopupManualWeightBrushSettingDialog", text);
}

// Installs the form as the layout of the given parent. A negative margin leaves the style's
// default margins in place.
QFormLayout* formLayout(QWidget* parent, const char* name, int margin)
{
    auto* form = new QFormLayout(parent);
    form->setObjectName(QString::fromLatin1(name));
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(4);
    if (margin >= 0)
        form->setContentsMargins(margin, margin, margin, margin);
    return form;
}

} // namespace

PopupManualWeightBrushSettingDialog::PopupManualWeightBrushSettingDialog(QWidget* parent)
    : PopupDialog(parent)
{
    setObjectName(QStringLiteral("PopupManualWeightBrushSettingDialog"));
    resize(326, 192);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(formText("ManualWeightBrushSettingCaption"));
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(4, 4, 4, 4);

    // Name and the two buttons.
    auto* layout4 = new QWidget(this);
    layout4->setObjectName(QStringLiteral("Layout4"));
    layout4->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout4->setMinimumHeight(64);
    auto* row1 = new QHBoxLayout(layout4);
    row1->setObjectName(QStringLiteral("horizontalLayout_2"));
    row1->setSpacing(0);
    row1->setContentsMargins(0, 0, 0, 0);
    // Created without a parent because layout4 already has row1 as its layout; addLayout() then
    // hands this form to row1.
    auto* nameForm = new QFormLayout;
    nameForm->setObjectName(QStringLiteral("Layout6"));
    nameForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameForm->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameForm->setHorizontalSpacing(24);
    nameForm->setVerticalSpacing(4);
    m_labelName = new QLabel(formText("ManualWeightBrushSettingLabelName"), layout4);
    m_labelName->setObjectName(QStringLiteral("LabelName"));
    m_labelName->setFixedSize(72, 24);
    m_name = new KvLineEdit(layout4);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_name->setMinimumHeight(24);
    m_name->setMaxLength(128);
    nameForm->addRow(m_labelName, m_name);
    row1->addLayout(nameForm);
    auto* layout5 = new QWidget(layout4);
    layout5->setObjectName(QStringLiteral("Layout5"));
    layout5->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout5->setMinimumWidth(112);
    auto* buttons = new QGridLayout(layout5);
    buttons->setObjectName(QStringLiteral("gridLayout"));
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_new = new QPushButton(formText("ManualWeightBrushSettingButtonNew"), layout5);
    m_new->setObjectName(QStringLiteral("ButtonNew"));
    m_new->setFixedSize(96, 24);
    m_delete = new QPushButton(formText("ManualWeightBrushSettingButtonDelete"), layout5);
    m_delete->setObjectName(QStringLiteral("ButtonDelete"));
    m_delete->setFixedSize(96, 24);
    buttons->addWidget(m_new, 0, 0);
    buttons->addWidget(m_delete, 1, 0);
    row1->addWidget(layout5);
    vertical->addWidget(layout4);

    // Preview, radius and hardness.
    auto* layout9 = new QWidget(this);
    layout9->setObjectName(QStringLiteral("Layout9"));
    layout9->setMinimumHeight(120);
    auto* row2 = new QHBoxLayout(layout9);
    row2->setObjectName(QStringLiteral("horizontalLayout_3"));
    row2->setSpacing(0);
    row2->setContentsMargins(0, 0, 0, 0);
    auto* layout10 = new QWidget(layout9);
    layout10->setObjectName(QStringLiteral("Layout10"));
    layout10->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout10->setMinimumWidth(128);
    auto* previewBox = new QHBoxLayout(layout10);
    previewBox->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_preview = new KvCircleGradient(layout10);
    m_preview->setObjectName(QStringLiteral("ImageBrush"));
    m_preview->setFixedSize(96, 96);
    previewBox->addWidget(m_preview);
    row2->addWidget(layout10);
    auto* layout11 = new QWidget(layout9);
    layout11->setObjectName(QStringLiteral("Layout11"));
    layout11->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout11->setMinimumHeight(56);
    QFormLayout* sliders = formLayout(layout11, "formLayout", 0);
    // Creates a label and slider pair and hands both back through the reference parameters, so the
    // member pointers are set by the calls below.
    const auto sliderRow = [layout11, sliders](const char* textName, const char* text,
                                               const char* sliderName, QLabel*& label,
                                               KvCompositeSlider*& slider) {
        label = new QLabel(formText(text), layout11);
        label->setObjectName(QString::fromLatin1(textName));
        label->setFixedSize(96, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        slider = new KvCompositeSlider(layout11);
        slider->setObjectName(QString::fromLatin1(sliderName));
        slider->setFrameShape(QFrame::StyledPanel);
        slider->setFrameShadow(QFrame::Raised);
        sliders->addRow(label, slider);
    };
    sliderRow("TextRadius", "ManualWeightBrushSettingTextRadius", "NumberBoxRadius", m_textRadius,
              m_radius);
    sliderRow("TextHardness", "ManualWeightBrushSettingTextHardness", "NumberBoxHardness",
              m_textHardness, m_hardness);
    row2->addWidget(layout11);
    vertical->addWidget(layout9);

    // Runs once the names are set, including the dialog's own: the slot for finished() is matched
    // against the dialog itself, not against a child.
    QMetaObject::connectSlotsByName(this);
    // A slider report just redraws the preview, which exists by now, so the limits can be set
    // after the handler is attached.
    m_radius->setEventHandler(this);
    m_hardness->setEventHandler(this);
    m_radius->setValueType(0);
    m_radius->setMin(0);
    m_radius->setMax(499);
    m_radius->setStep(1);
    m_hardness->setValueType(1);
    m_hardness->setMin(0);
    m_hardness->setMax(1);
    m_hardness->setStep(0.01);
}

// The sliders are children and are deleted after this object's own part is gone, so they must stop
// pointing to it as their handler.
PopupManualWeightBrushSettingDialog::~PopupManualWeightBrushSettingDialog()
{
    m_radius->setEventHandler(nullptr);
    m_hardness->setEventHandler(nullptr);
}

// Keeps the pointer without owning it, so the option has to live until the dialog has finished.
// With null the working copy keeps its former content and the result is written nowhere.
void PopupManualWeightBrushSettingDialog::setOption(KvManualWeightOption* option)
{
    m_option = option;
    if (option)
        m_work = *option;
    FromOption();
}

// Looks up the brush whose index equals currentIndex: with indexes 0, 2 and 5 and currentIndex 2
// it returns the second element. Null if none matches. The pointer goes into the vector, so it
// must not be kept across adding or deleting a brush.
KvManualWeightOption::BrushParam* PopupManualWeightBrushSettingDialog::GetCurrentBrushParam()
{
    for (KvManualWeightOption::BrushParam& brush : m_work.brushParams)
        if (brush.index == m_work.currentIndex)
            return &brush;
    return nullptr;
}

// Overwrites the widgets, so unsaved edits in them are lost. Without a current brush it returns
// early and leaves the widgets and both buttons as they were.
void PopupManualWeightBrushSettingDialog::FromOption()
{
    const KvManualWeightOption::BrushParam* brush = GetCurrentBrushParam();
    if (!brush)
        return;
    m_name->setText(QString::fromStdString(brush->name));
    m_radius->setValue(brush->radius);
    m_hardness->setValue(brush->hardness);
    const int count = int(m_work.brushParams.size());
    // The limits on the set are kept by these two buttons: New goes off at maxBrushes, and Delete
    // needs at least two brushes so that one remains.
    m_new->setEnabled(count < maxBrushes);
    m_delete->setEnabled(count >= 2);
    RedrawImageBrush();
}

// Despite the name, this writes to the working copy; the caller's option changes when the dialog
// finishes. It does nothing if there is no current brush.
void PopupManualWeightBrushSettingDialog::ToOption()
{
    KvManualWeightOption::BrushParam* brush = GetCurrentBrushParam();
    if (!brush)
        return;
    brush->name = m_name->text().toStdString();
    brush->radius = float(m_radius->getValue());
    brush->hardness = float(m_hardness->getValue());
}

// Makes the first brush in the vector current, whatever its index is, or falls back to 0 for an
// empty set.
int PopupManualWeightBrushSettingDialog::SetCurrentTop()
{
    m_work.currentIndex = m_work.brushParams.empty() ? 0 : m_work.brushParams.front().index;
    return m_work.currentIndex;
}

// Finds the lowest index not in use, so numbers freed by a deletion are taken again: with 0, 1 and
// 3 present it returns 2. If 0 to 9999 are all taken it returns 0.
int PopupManualWeightBrushSettingDialog::GetUnuseIndex() const
{
    for (int index = 0; index <= 9999; ++index)
        if (std::none_of(m_work.brushParams.begin(), m_work.brushParams.end(),
                         [index](const auto& brush) { return brush.index == index; }))
            return index;
    return 0;
}

// Does not test the limit itself but relies on the New button being disabled at maxBrushes. The
// new brush becomes current before FromOption() so that the widgets show it.
void PopupManualWeightBrushSettingDialog::AddBrushParam()
{
    KvManualWeightOption::BrushParam brush;
    brush.index = GetUnuseIndex();
    // The name counts from one while the index counts from zero: index 2 gives NewBrush_3.
    brush.name = "NewBrush_" + std::to_string(brush.index + 1);
    brush.radius = KvManualWeightOption::DEFAULT_BRUSH_RADIUS;
    brush.hardness = KvManualWeightOption::DEFAULT_BRUSH_HARDNESS;
    m_work.brushParams.push_back(brush);
    m_work.currentIndex = brush.index;
    FromOption();
}

void PopupManualWeightBrushSettingDialog::DeleteBrushParam()
{
    auto& brushes = m_work.brushParams;
    // Copied before the erase so that the comparison uses a fixed value. Deleting index 1 from 0,
    // 1 and 2 leaves 0 and 2, and SetCurrentTop() then selects 0.
    const int current = m_work.currentIndex;
    brushes.erase(std::remove_if(brushes.begin(), brushes.end(),
                                 [current](const auto& brush) { return brush.index == current; }),
                  brushes.end());
    SetCurrentTop();
    FromOption();
}

// Takes the hardness from the slider, not from the working copy, so the preview follows a drag
// before the value is stored. The radius has no effect on the picture.
void PopupManualWeightBrushSettingDialog::RedrawImageBrush()
{
    m_preview->setHardness(m_hardness->getValue());
    m_preview->setPower(1.0);
    m_preview->update();
}

void PopupManualWeightBrushSettingDialog::onValueChanged(QWidget*, double) { RedrawImageBrush(); }

// The result code is ignored: the edits are written back however the dialog ends. ToOption() comes
// first to pick up values still held by the widgets.
void PopupManualWeightBrushSettingDialog::on_PopupManualWeightBrushSettingDialog_finished(int)
{
    ToOption();
    // Without a record there is nowhere to write the edits.
    if (m_option)
        *m_option = m_work;
}

void PopupManualWeightBrushSettingDialog::on_ButtonNew_clicked()
{
    // Saves the brush on screen first, because AddBrushParam() refills the widgets with the new
    // one.
    ToOption();
    AddBrushParam();
}

// No ToOption() here: the values on screen belong to the brush being deleted, and the others are
// already in the working copy.
void PopupManualWeightBrushSettingDialog::on_ButtonDelete_clicked() { DeleteBrushParam(); }
