/*
 * Builds the rows of a parameter list and passes their control changes on in two steps. The widget
 * owns the controls and calls the item through its handler pointer; the item turns those calls
 * into UpdateEvent or KeyDownEvent for its own handler, which can then read the new number back
 * from the item. Changes made by code travel the same path as changes made by the user, so some
 * setters compare before they set. With a null handler at either step the change goes no further.
 */
#include "views/valuedialogs/attrshadereditrows.h"

#include "edit/controllers/controller.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "views/cellmap/cellreferencedialog.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {
QHBoxLayout* rowLayout(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    return layout;
}
} // namespace

// Cuts the fraction instead of rounding: 1.5 gives 1500 and -0.2507 gives -250, not -251. The
// range bounds and SetTrackBarValue share this rule, so a bound and a value that are equal land on
// the same position.
int KvShaderTrackBarPosition(float value) { return static_cast<int>(std::trunc(value * 1000.0f)); }

TKvShaderEditorParamListItemWidget::TKvShaderEditorParamListItemWidget(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* layout = rowLayout(this);
    m_name = new QLabel(this);
    m_name->setFixedWidth(128);
    layout->addWidget(m_name);

    // Both pages come to 264 pixels, 4+100+4+152+4 here and 4+156+4+96+4 for the map page, so the
    // two kinds of row line up. A change to one width needs the same change in the other.
    m_numberPage = new QWidget(this);
    QHBoxLayout* numbers = rowLayout(m_numberPage);
    m_numberBox = new QDoubleSpinBox(m_numberPage);
    m_numberBox->setFixedWidth(100);
    m_numberBox->setDecimals(3);
    m_numberBox->setSingleStep(0.01);
    m_trackBar = new QSlider(Qt::Horizontal, m_numberPage);
    m_trackBar->setFixedWidth(152);
    // Positions are thousandths, so 10 matches the number box's step of 0.01, and a page step of
    // 100 is 0.1.
    m_trackBar->setSingleStep(10);
    m_trackBar->setPageStep(100);
    numbers->addWidget(m_numberBox);
    numbers->addWidget(m_trackBar);
    m_numberPage->hide();
    layout->addWidget(m_numberPage);

    m_mapPage = new QWidget(this);
    QHBoxLayout* maps = rowLayout(m_mapPage);
    m_mapText = new QLineEdit(m_mapPage);
    m_mapText->setReadOnly(true);
    m_mapText->setFixedWidth(156);
    m_mapButton = new QPushButton(m_mapPage);
    m_mapButton->setFixedWidth(96);
    maps->addWidget(m_mapText);
    maps->addWidget(m_mapButton);
    m_mapPage->hide();
    layout->addWidget(m_mapPage);
    layout->addStretch();

    // Qt emits valueChanged for a setValue from code too, and when a new range pushes the value,
    // so filling a row can also reach the handler.
    connect(m_numberBox, &QDoubleSpinBox::valueChanged, this,
            &TKvShaderEditorParamListItemWidget::NumberBoxParam_valueChanged);
    connect(m_trackBar, &QSlider::valueChanged, this, &TKvShaderEditorParamListItemWidget::TrackBarParam_valueChanged);
    connect(m_mapButton, &QPushButton::clicked, this, &TKvShaderEditorParamListItemWidget::ButtonMap_clicked);
}

void TKvShaderEditorParamListItemWidget::NumberBoxParam_valueChanged(double)
{
    if (m_handler)
        m_handler->NumberBoxParamChange(m_numberBox);
}

void TKvShaderEditorParamListItemWidget::TrackBarParam_valueChanged(int)
{
    if (m_handler)
        m_handler->TrackBarParamChange(m_trackBar);
}

void TKvShaderEditorParamListItemWidget::ButtonMap_clicked(bool)
{
    if (m_handler)
        m_handler->ButtonMapClick(m_mapButton);
}

// ---- item

TKvShaderEditorParamListItem::TKvShaderEditorParamListItem(QListWidget* list) : QListWidgetItem(list)
{
    // The row itself cannot be selected or focused; the user works with the controls of the widget
    // laid over it.
    setFlags(Qt::NoItemFlags);
    setData(Qt::SizeHintRole, QSize(412, 32));
    m_widget = new TKvShaderEditorParamListItemWidget(list);
    m_widget->setEventHandler(this);
    list->setItemWidget(this, m_widget);
}

void TKvShaderEditorParamListItem::SetEnable(bool enable)
{
    setHidden(!enable);
    m_widget->setVisible(enable);
}

void TKvShaderEditorParamListItem::SetParamText(const std::string& text)
{
    m_widget->nameLabel()->setText(QString::fromStdString(text));
}

void TKvShaderEditorParamListItem::SetMode(ParamMode mode)
{
    // The pages exclude each other, and NoEditor hides both, leaving just the name.
    m_mode = mode;
    m_widget->numberPage()->setVisible(mode == NumberEditor);
    m_widget->mapPage()->setVisible(mode == MapEditor);
}

float TKvShaderEditorParamListItem::GetNumberBoxValue() const
{
    return static_cast<float>(m_widget->numberBox()->value());
}

void TKvShaderEditorParamListItem::UpdateNumberBoxValue(float value)
{
    QDoubleSpinBox* box = m_widget->numberBox();
    // A float such as 0.1 differs from the double in the box and still reaches setValue, but the
    // box rounds to three decimals, finds its old value and emits nothing.
    if (box->value() != static_cast<double>(value))
        box->setValue(value);
}

// Raising the minimum above the current value moves the controls, which is reported like an edit.
void TKvShaderEditorParamListItem::SetTrackBarMin(float value)
{
    m_widget->numberBox()->setMinimum(value);
    m_widget->trackBar()->setMinimum(KvShaderTrackBarPosition(value));
}

void TKvShaderEditorParamListItem::SetTrackBarMax(float value)
{
    m_widget->numberBox()->setMaximum(value);
    m_widget->trackBar()->setMaximum(KvShaderTrackBarPosition(value));
}

void TKvShaderEditorParamListItem::SetTrackBarValue(float value)
{
    m_widget->trackBar()->setValue(KvShaderTrackBarPosition(value));
}

float TKvShaderEditorParamListItem::GetTrackBarValue() const
{
    return static_cast<float>(m_widget->trackBar()->value()) * 0.001f;
}

void TKvShaderEditorParamListItem::UpdateTrackBarValue(float value)
{
    QSlider* bar = m_widget->trackBar();
    // Clamping comes before the comparison: with a range of 0 to 1000 and the bar at 1000, a value
    // of 1.25 becomes 1250, then 1000, and the bar is left alone.
    float p = value * 1000.0f;
    if (p < static_cast<float>(bar->minimum()))
        p = static_cast<float>(bar->minimum());
    else if (p > static_cast<float>(bar->maximum()))
        p = static_cast<float>(bar->maximum());
    if (p != static_cast<float>(bar->value()))
        bar->setValue(static_cast<int>(std::trunc(p)));
}

void TKvShaderEditorParamListItem::UpdateEditText(const std::string& cellName, const std::string& cellMapPath)
{
    const std::string text =
        !cellName.empty() && !cellMapPath.empty() ? cellName + " (" + cellMapPath + ")" : std::string();
    const QString shown = QString::fromStdString(text);
    if (shown == m_widget->mapText()->text())
        return;
    m_cellName = cellName;
    m_cellMapPath = cellMapPath;
    m_widget->mapText()->setText(shown);
}

void TKvShaderEditorParamListItem::report(UpdateType type, int value, const void* data)
{
    if (m_handler)
        m_handler->UpdateEvent(this, type, value, data);
}

// The report carries no number; the receiver calls GetNumberBoxValue on the item.
void TKvShaderEditorParamListItem::NumberBoxParamChange(QObject*) { report(NumberBoxChanged); }

void TKvShaderEditorParamListItem::NumberBoxParamKeyDown(QObject*, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (m_handler)
        m_handler->KeyDownEvent(this, key, modifiers);
}

void TKvShaderEditorParamListItem::TrackBarParamMouseWheel(QObject*, Qt::KeyboardModifiers, int delta, bool&)
{
    report(TrackBarWheel, delta);
}

void TKvShaderEditorParamListItem::TrackBarParamChange(QObject*) { report(TrackBarMoved); }

void TKvShaderEditorParamListItem::TrackBarParamExit(QObject*) { report(TrackBarLeft); }

void TKvShaderEditorParamListItem::EditMapKeyDown(QObject*, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (m_handler)
        m_handler->KeyDownEvent(this, key, modifiers);
}

// Looks up the shown cell by map path, then by name. If the project, the map or the cell is not
// found, the picker starts with a null cell.
void TKvShaderEditorParamListItem::ButtonMapClick(QObject*)
{
    if (!m_handler)
        return;
    KvProject* project = gController.getProject();
    KvCell* cell = nullptr;
    if (project) {
        const auto& maps = project->cellMaps();
        auto found = maps.find(m_cellMapPath);
        if (found != maps.end() && found->second)
            cell = found->second->findCellByName(m_cellName);
    }
    // Declared outside the picker's block because the result is read after the picker is
    // destroyed. The handler gets the address of this local, so it must take what it needs during
    // the call.
    CellSelectorParams params;
    params.modal = true;
    params.cell = cell;
    params.tagList = project ? &project->settings().cellTags : nullptr;
    params.parent = m_widget;
    {
        CellReferenceDialog picker(m_widget);
        picker.Execute(&params, CellReferenceFormDispType::AllCells);
    }
    if (params.resultCell)
        report(CellChosen, 0, &params);
}
