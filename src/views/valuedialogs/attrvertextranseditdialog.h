#pragma once
// The vertex deformation key of the current part at the current frame: an offset per corner,
// typed as offsets or as the corners' positions on the layout, or, where the player supports
// it, one skew.

#include "model/attr/value/vertexanime.h"
#include "views/valuedialogs/attreditdialog.h"

class KvDecimalEdit;
class KvPartState;
class QCheckBox;
class QGroupBox;

class AttrVertexTransEditDialog : public AttrEditDialog {
    Q_OBJECT
public:
    explicit AttrVertexTransEditDialog(QWidget* parent);
    ~AttrVertexTransEditDialog() override;

    const KvVertexAnime& value() const { return m_value; }
    bool isSkewAvailable() const;
    // The corner's position on the layout for the offset, in absolute mode; else the offset.
    KvVector2 toAbs(int corner, const KvVector2& offset) const;
    // The offset that puts the corner at the position, in absolute mode; else the position.
    KvVector2 fromRel(int corner, const KvVector2& position) const;

public Q_SLOTS:
    void on_num1X_valueChanged(double);
    void on_num1Y_valueChanged(double);
    void on_num2X_valueChanged(double);
    void on_num2Y_valueChanged(double);
    void on_num3X_valueChanged(double);
    void on_num3Y_valueChanged(double);
    void on_num4X_valueChanged(double);
    void on_num4Y_valueChanged(double);
    void on_num1X_editingFinished();
    void on_ClearButton_clicked();
    void on_groupBox_toggled(bool checked);
    void on_groupBox_2_toggled(bool checked);
    void on_num1X_2_valueChanged(double x);
    void on_num1Y_2_valueChanged(double y);
    void on_checkBoxAbs_stateChanged(int);

protected:
    void changeProject() override;
    void update(KvAttrKeyList* keys) override;

private:
    void resetSize();
    void showCorners();
    void cornerChanged(int box);
    void commitNow();
    bool floatOffsets() const;

    KvVertexAnime m_value;
    // What the boxes showed at the last refresh or commit: leaving a box with nothing typed
    // (closing the dialog takes the focus away) has nothing to commit.
    KvVertexAnime m_shown;
    KvDecimalEdit* m_boxes[8] = {};
    KvDecimalEdit* m_skewX = nullptr;
    KvDecimalEdit* m_skewY = nullptr;
    QGroupBox* m_vertexGroup = nullptr;
    QGroupBox* m_skewGroup = nullptr;
    QCheckBox* m_absolute = nullptr;
    KvPart* m_currentPart = nullptr;
    KvPartState* m_partState = nullptr;
};
