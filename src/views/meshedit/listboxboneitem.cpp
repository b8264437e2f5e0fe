/*
 * Builds one row of the bone list and keeps its widgets and the attached KvWeightRow in step. A
 * change of the box or the weight updates the row's look, is stored in the KvWeightRow and is then
 * reported to the handler. The setters can take the same path, so filling a row from code may call
 * the handler too, and setRow has to come first if the values are to be stored. The rest turns
 * presses on header labels into column numbers and limits a brush's radius.
 */
#include "views/meshedit/listboxboneitem.h"

#include "edit/meshedit/manualweightedit.h"
#include "gui/widgets/circle.h"

#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Sets the colour both in the palette, for all three groups, and in a style sheet. Two padded hex
// digits per channel keep the sheet valid: light gray becomes #c0c0c0.
void paintText(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(QString::asprintf("QLabel { color : #%02x%02x%02x; }", colour.red(),
                                           colour.green(), colour.blue()));
}

} // namespace

KvListBoxBoneItem::KvListBoxBoneItem(QWidget* parent) : KvListBoxItem(parent)
{
    resize(472, 32);
    m_check = new QCheckBox(this);
    m_check->resize(24, 32);
    m_check->setMinimumSize(24, 32);
    m_check->setMaximumSize(24, 32);
    m_name = new QLabel(this);
    m_name->resize(216, 24);
    m_weightCell = new QWidget(this);
    m_weightCell->resize(128, 24);
    auto* cell = new QHBoxLayout(m_weightCell);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);
    m_circle = new KvCircle(m_weightCell);
    m_circle->setFixedSize(16, 16);
    m_weight = new KvCompositeSlider(m_weightCell);
    m_weight->resize(240, 24);
    m_weight->setValueType(KvCompositeSlider::Integer);
    m_weight->setMin(KvManualWeightEdit::kMinWeight);
    m_weight->setMax(KvManualWeightEdit::kMaxWeight);
    m_weight->setStep(1);
    m_weightText = new QLabel(m_weightCell);
    m_weightText->resize(88, 24);
    m_previous = new QLabel(this);
    m_previous->resize(104, 24);

    connect(m_check, &QCheckBox::stateChanged, this, &KvListBoxBoneItem::CheckBoxBoneLockChange);
    // Comes after m_weightText exists, because onEditFinished writes to that label without a null
    // test.
    m_weight->setEventHandler(this);
    cell->addWidget(m_circle);
    cell->addWidget(m_weight);
    cell->addWidget(m_weightText);
    const int widths[] = {24, 216, 256, 64};
    QWidget* cells[] = {m_check, m_name, m_weightCell, m_previous};
    for (int i = 0; i < 4; ++i) {
        const int index = addWidget(cells[i]);
        // Equal minimum and maximum fix the width of the column.
        setWidgetMinWidth(index, widths[i]);
        setWidgetMaxWidth(index, widths[i]);
    }
    setObjectName(QStringLiteral("KvListBoxBoneItem"));
}

void KvListBoxBoneItem::SetBoneName(const QString& name) { m_name->setText(name); }

QString KvListBoxBoneItem::GetBoneName() const { return m_name->text(); }

// The palette keeps the alpha but the style sheet drops it: 0x8000A7D4 gives the background
// #00a7d4.
void KvListBoxBoneItem::SetRectangleColor(unsigned int argb)
{
    const QColor colour = QColor::fromRgba(argb);
    QPalette palette = m_check->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Window, colour);
    m_check->setPalette(palette);
    m_check->setStyleSheet(QString::asprintf("QCheckBox { background : #%02x%02x%02x; }",
                                             colour.red(), colour.green(), colour.blue()));
}

// The handler hears of this only when the box really changes, through CheckBoxBoneLockChange.
void KvListBoxBoneItem::SetBoneLock(bool active)
{
    // An unchanged box sends no signal, but a new row still needs its look.
    if (m_check->isChecked() == active)
        applyLock_(active);
    else
        m_check->setChecked(active);
}

void KvListBoxBoneItem::applyLock_(bool active)
{
    paintText(m_name, active ? QColor(Qt::white) : QColor(Qt::lightGray));
    m_weight->setEnabled(active);
    if (m_row)
        m_row->active = active;
}

// True means that the box is checked and the weight can be edited, not that the weight is frozen.
bool KvListBoxBoneItem::IsBoneLock() const { return m_check->isChecked(); }

void KvListBoxBoneItem::SetWeightNow(int weight)
{
    // A changed value reports a finished edit, which stores it (onEditFinished).
    m_weight->setValue(weight);
    // Reads the value back from the control, so the label shows what the control holds rather than
    // the argument.
    m_weightText->setText(QString::number(GetWeightNow()));
}

int KvListBoxBoneItem::GetWeightNow() const { return static_cast<int>(m_weight->getValue()); }

void KvListBoxBoneItem::SetWeightReset(int weight) { m_previous->setText(QString::number(weight)); }

// The label's text is the only store of the previous weight. Before SetWeightReset it is empty and
// yields 0, so ResetWeight would then set 0.
int KvListBoxBoneItem::GetWeightReset() const
{
    bool ok = false;
    const int value = m_previous->text().toInt(&ok);
    return ok ? value : 0;
}

int KvListBoxBoneItem::GetWeightMin() const { return static_cast<int>(m_weight->getMin()); }

int KvListBoxBoneItem::GetWeightMax() const { return static_cast<int>(m_weight->getMax()); }

KvMeshBindInfo::VerticesParam* KvListBoxBoneItem::GetVertexParam() const
{
    return m_row ? m_row->main : nullptr;
}

int KvListBoxBoneItem::GetSubVertexParamCount() const
{
    return m_row ? static_cast<int>(m_row->further.size()) : 0;
}

int KvListBoxBoneItem::GetCircleType() const { return m_row ? m_row->circleType : 0; }

// Nothing in this class calls it by itself, so call it after the row or its circleType changes.
// Types outside 0 to 2 are drawn as the nearest end: 5 shows orange.
void KvListBoxBoneItem::UpdateCircle()
{
    static const QColor kColours[] = {QColor(255, 255, 255), QColor(0, 167, 212),
                                      QColor(212, 167, 0)};
    m_circle->setFillColor(kColours[std::clamp(GetCircleType(), 0, 2)]);
    m_circle->update();
}

// The slider and the number take turns in the same cell. boneOnly hides that whole cell and the
// previous value, whatever editable says.
void KvListBoxBoneItem::SetEditable(bool editable, bool boneOnly)
{
    m_weight->setVisible(editable);
    m_weightText->setVisible(!editable);
    m_weightCell->setVisible(!boneOnly);
    m_previous->setVisible(!boneOnly);
}

// isHidden reads the widget's own flag, so the answer holds while the window is not shown or
// boneOnly hides the surrounding cell; isVisible would be false in both cases.
bool KvListBoxBoneItem::IsEditable() const { return !m_weight->isHidden(); }

bool KvListBoxBoneItem::IsBoneOnly() const { return m_weightCell->isHidden(); }

// Values reported before an edit is finished are not stored; the label, the row and the handler
// wait for onEditFinished.
void KvListBoxBoneItem::onValueChanged(QWidget*, double) {}

void KvListBoxBoneItem::onEditFinished(QWidget*, double value)
{
    const int weight = static_cast<int>(value);
    m_weightText->setText(QString::number(weight));
    // Stored before the handler is called, so it finds the new weight in the row. Of the vertex
    // entries only main is written here, not those in further.
    if (m_row) {
        m_row->weight = weight;
        if (m_row->main)
            m_row->main->weight = weight;
    }
    if (m_handler)
        m_handler->OnChangeWeightNow(this);
}

void KvListBoxBoneItem::CheckBoxBoneLockChange(int)
{
    applyLock_(m_check->isChecked());
    if (m_handler)
        m_handler->OnChangeBoneLock(this);
}

// ---- header labels

TextListBoxBoneHeaderMouseDown::TextListBoxBoneHeaderMouseDown(QObject* watched,
                                                               EventHandler* handler, int columnId)
    : QObject(watched), m_watched(watched), m_handler(handler), m_columnId(columnId)
{
    if (m_watched)
        m_watched->installEventFilter(this);
}

TextListBoxBoneHeaderMouseDown::~TextListBoxBoneHeaderMouseDown()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

// The event type is tested first, since the cast is valid only for mouse events. A reported press
// is consumed and does not reach the label; without a handler it passes on.
bool TextListBoxBoneHeaderMouseDown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_handler) {
        m_handler->onMouseDown(m_columnId);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- brush entries

void KvPopupBoxBrushItem::SetRadius(float radius)
{
    if (m_brush)
        m_brush->radius = std::clamp(radius, 0.0f, 499.0f);
}
