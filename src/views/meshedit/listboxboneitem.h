#pragma once
// The rows of the bone-weight window's bone list: one bone with its active box, name, weight
// (a slider in direct mode, a number in brush mode) with an indicator, and the previous
// value; the header labels that order the rows when clicked; the brush entries of the
// window's brush list.

#include "gui/widgets/compositeslider.h"
#include "gui/widgets/headeredlistbox.h"
#include "model/anim/meshbind.h"
#include "model/options/manualweightoption.h"

#include <QMetaType>
#include <QObject>
#include <QWidget>

class KvCircle;
struct KvWeightRow;
class QCheckBox;
class QLabel;

class KvListBoxBoneItem : public KvListBoxItem, public KvCompositeSlider::EventHandler {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void OnChangeBoneLock(QObject* row) = 0;
        virtual void OnChangeWeightNow(QObject* row) = 0;
    };

    explicit KvListBoxBoneItem(QWidget* parent = nullptr);

    void setEventHandler(EventHandler* handler) { m_handler = handler; }
    // The editing row this widget shows.
    void setRow(KvWeightRow* row) { m_row = row; }
    KvWeightRow* row() const { return m_row; }

    void SetIndex(int boneId) { m_boneId = boneId; }
    int GetIndex() const { return m_boneId; }
    void SetBoneName(const QString& name);
    QString GetBoneName() const;
    void SetRectangleColor(unsigned int argb);
    void SetBoneLock(bool active);
    bool IsBoneLock() const;
    void SetWeightNow(int weight);
    int GetWeightNow() const;
    void SetWeightReset(int weight);
    int GetWeightReset() const;
    void ResetWeight() { SetWeightNow(GetWeightReset()); }
    int GetWeightMin() const;
    int GetWeightMax() const;
    // The row's entries: the first selected vertex's and the others'.
    KvMeshBindInfo::VerticesParam* GetVertexParam() const;
    int GetSubVertexParamCount() const;
    // The indicator of the row's type: 0 white (no weight), 1 blue, 2 orange (the selected
    // vertices disagree).
    void UpdateCircle();
    int GetCircleType() const;
    void SetEditable(bool editable, bool boneOnly);
    bool IsEditable() const;
    bool IsBoneOnly() const;

    QCheckBox* checkBox() const { return m_check; }
    QLabel* nameLabel() const { return m_name; }
    KvCompositeSlider* weightControl() const { return m_weight; }
    QLabel* weightText() const { return m_weightText; }
    KvCircle* indicator() const { return m_circle; }

    void onValueChanged(QWidget* sender, double value) override;
    void onEditFinished(QWidget* sender, double value) override;

private Q_SLOTS:
    void CheckBoxBoneLockChange(int state);

private:
    // The name's colour, the weight control and the row follow the box.
    void applyLock_(bool active);

    QCheckBox* m_check = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_weightCell = nullptr;
    KvCircle* m_circle = nullptr;
    KvCompositeSlider* m_weight = nullptr;
    QLabel* m_weightText = nullptr;
    QLabel* m_previous = nullptr;
    EventHandler* m_handler = nullptr;
    int m_boneId = -1;
    KvWeightRow* m_row = nullptr;
};

// Reports a left-button press on a header label by its column.
class TextListBoxBoneHeaderMouseDown : public QObject {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onMouseDown(int columnId) = 0;
    };

    TextListBoxBoneHeaderMouseDown(QObject* watched, EventHandler* handler, int columnId);
    ~TextListBoxBoneHeaderMouseDown() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_watched;
    EventHandler* m_handler;
    int m_columnId;
};

// One brush of the options as the item data of the window's brush list; never shown.
class KvPopupBoxBrushItem : public QWidget {
    Q_OBJECT
public:
    explicit KvPopupBoxBrushItem(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetBrushParam(KvManualWeightOption::BrushParam* brush) { m_brush = brush; }
    KvManualWeightOption::BrushParam* brushParam() const { return m_brush; }
    int GetIndex() const { return m_brush ? m_brush->index : -1; }
    float GetRadius() const { return m_brush ? m_brush->radius : 1.0f; }
    float GetHardness() const { return m_brush ? m_brush->hardness : 1.0f; }
    void SetRadius(float radius);

private:
    KvManualWeightOption::BrushParam* m_brush = nullptr;
};

Q_DECLARE_METATYPE(KvPopupBoxBrushItem*)
