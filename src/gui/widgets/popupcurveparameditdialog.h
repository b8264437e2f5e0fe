#pragma once
// Numeric entry of a key's two curve handles (frame and value offsets), read by the curve
// editor after exec(). The left handle never points after its key, the right one never before.

#include "gui/widgets/popupdialog.h"

class KvDecimalEdit;
class QGroupBox;
class QLabel;
class QPushButton;

class PopupCurveParamEditDialog : public PopupDialog {
    Q_OBJECT
public:
    explicit PopupCurveParamEditDialog(QWidget* parent = nullptr);

    // The referenced values are only read.
    void setParams(float& leftX, float& leftY, float& rightX, float& rightY, float resetLeftX,
                   float resetLeftY, float resetRightX, float resetRightY);
    float getLeftX() const;
    float getLeftY() const;
    float getRightX() const;
    float getRightY() const;

private Q_SLOTS:
    void on_Button3_clicked();
    void on_EditLeftX_valueChanged(double value);
    void on_EditRightX_valueChanged(double value);

private:
    QGroupBox* m_left = nullptr;
    QGroupBox* m_right = nullptr;
    QLabel* m_text1 = nullptr;
    QLabel* m_text2 = nullptr;
    QLabel* m_text3 = nullptr;
    QLabel* m_text4 = nullptr;
    KvDecimalEdit* m_leftX = nullptr;
    KvDecimalEdit* m_leftY = nullptr;
    KvDecimalEdit* m_rightX = nullptr;
    KvDecimalEdit* m_rightY = nullptr;
    QPushButton* m_reset = nullptr;
    float m_resetLeftX = 0.0f;
    float m_resetLeftY = 0.0f;
    float m_resetRightX = 0.0f;
    float m_resetRightY = 0.0f;
};
