#pragma once
// Edits the named brushes of manual bone-weight painting: the current brush's name, radius
// and hardness with a preview of its falloff, New and Delete. Works on a copy of the option
// record and writes the copy back when the popup closes, whatever way it closes.

#include "gui/widgets/compositeslider.h"
#include "gui/widgets/popupdialog.h"
#include "model/options/manualweightoption.h"

class KvCircleGradient;
class KvLineEdit;
class QLabel;
class QPushButton;

class PopupManualWeightBrushSettingDialog : public PopupDialog,
                                            public KvCompositeSlider::EventHandler {
    Q_OBJECT
public:
    // New is offered only below this many brushes.
    static constexpr int maxBrushes = 10;

    explicit PopupManualWeightBrushSettingDialog(QWidget* parent = nullptr);
    ~PopupManualWeightBrushSettingDialog() override;

    // Must be called before the popup is shown; the record is written when it finishes.
    void setOption(KvManualWeightOption* option);
    int exec() override { return PopupDialog::exec(); }

    void FromOption();
    void ToOption();
    KvManualWeightOption::BrushParam* GetCurrentBrushParam();
    int SetCurrentTop();
    int GetUnuseIndex() const;
    void AddBrushParam();
    void DeleteBrushParam();
    void RedrawImageBrush();

    void onValueChanged(QWidget* sender, double value) override;

    const KvManualWeightOption& workingCopy() const { return m_work; }
    KvLineEdit* nameEdit() const { return m_name; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* deleteButton() const { return m_delete; }
    KvCompositeSlider* radiusSlider() const { return m_radius; }
    KvCompositeSlider* hardnessSlider() const { return m_hardness; }
    KvCircleGradient* preview() const { return m_preview; }

private Q_SLOTS:
    void on_PopupManualWeightBrushSettingDialog_finished(int result);
    void on_ButtonNew_clicked();
    void on_ButtonDelete_clicked();

private:
    QLabel* m_labelName = nullptr;
    KvLineEdit* m_name = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    KvCircleGradient* m_preview = nullptr;
    QLabel* m_textRadius = nullptr;
    KvCompositeSlider* m_radius = nullptr;
    QLabel* m_textHardness = nullptr;
    KvCompositeSlider* m_hardness = nullptr;

    KvManualWeightOption* m_option = nullptr;
    KvManualWeightOption m_work;
};
