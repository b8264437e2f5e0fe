#pragma once
// The small dock panel with the current animation's canvas settings: width and height, the
// pivot as one of nine anchors, the part sort mode, and whether the front and back background
// images show, each with its popup. Every edit is one undoable change of the animation.

#include "gui/widgets/anchorbutton.h"
#include "model/anim/animationsettings.h"

#include <QWidget>

#include <vector>

class KvAnimation;
class PopupCanvasImageSettingDialog;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class LayoutInfoGadget : public QWidget {
    Q_OBJECT
public:
    explicit LayoutInfoGadget(QWidget* parent = nullptr);
    ~LayoutInfoGadget() override;

    // The one panel while it exists.
    static inline LayoutInfoGadget* m_pForm = nullptr;

    // The canvas pivot of an anchor, and the anchor of a pivot (none when it is no anchor's).
    static KvVector2 pivotOf(KvAnchorButton::Anchor anchor);
    static KvAnchorButton::Anchor anchorOf(const KvVector2& pivot);

    void Rebuild(KvAnimation* animation, bool = false);
    void FormCreate() { Rebuild(nullptr); }
    void SetEnabled(bool enabled);
    void imageDispUpdate();
    // Null until an image button first opens it.
    PopupCanvasImageSettingDialog* popup() const { return m_popup; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private Q_SLOTS:
    void on_Edit1_editingFinished();
    void on_Edit2_editingFinished();
    void on_PivotButton_anchorChanged(KvAnchorButton::Anchor anchor);
    void on_PartsSortModePopupBox_currentIndexChanged(int index);
    void on_Button_FrontImageDisp_stateChanged(int state);
    void on_Button_BackImageDisp_stateChanged(int state);
    void on_Button_FrontImage_clicked();
    void on_Button_BackImage_clicked();

private:
    // A typed size limited to 1 to 99999, written back into its box.
    int limited_(QSpinBox* box);
    void imageDisp_(int type, bool shown);
    void openImagePopup_(int type);

    QWidget* m_content = nullptr;
    QGroupBox* m_group = nullptr;
    QLabel* m_widthText = nullptr;
    QSpinBox* m_width = nullptr;
    QLabel* m_heightText = nullptr;
    QSpinBox* m_height = nullptr;
    QLabel* m_pivotText = nullptr;
    KvAnchorButton* m_pivot = nullptr;
    QLabel* m_sortText = nullptr;
    QComboBox* m_sort = nullptr;
    QCheckBox* m_frontDisp = nullptr;
    QPushButton* m_front = nullptr;
    QCheckBox* m_backDisp = nullptr;
    QPushButton* m_back = nullptr;
    PopupCanvasImageSettingDialog* m_popup = nullptr;
    bool m_enabled = true;
    bool m_rebuilding = false;
    KvAnimation* m_animation = nullptr;
    std::vector<int> m_sortModes;
    KvBgImageSettings m_frontSettings;
    KvBgImageSettings m_backSettings;
};
