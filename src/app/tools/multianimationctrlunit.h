#pragma once
// The multi-animation preview panel: other animations of the project that the canvas draws
// with the current one, each with an offset, an opacity, a start frame and a play flag. The
// choices live in playback's group state of the current animation, which the panel mirrors in
// a tree of check boxes; nothing reaches the project or the undo history.

#include "playback/state/groupanimestate.h"

#include <QDialog>

#include <string>
#include <vector>

class KvAnimation;
class KvIntegerEdit;
class KvPushButton;
class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

class MultiAnimationCtrlUnit : public QDialog {
    Q_OBJECT
public:
    // The one panel, made with that parent on first use.
    static MultiAnimationCtrlUnit* getInstance(QWidget* parent);
    static MultiAnimationCtrlUnit* createInstance(QWidget* parent) { return getInstance(parent); }
    static bool existsInstance() { return mp_Instance != nullptr; }
    ~MultiAnimationCtrlUnit() override;

    // After the current animation changed and playback installed its new state.
    void AnimeStateUpdate();
    // Asks the current canvas to redraw.
    void ViewUpdate();
    // True, with the rows, for an animation item (a child of a pack item).
    bool SearchTreeWidgetItem(QTreeWidgetItem* item, int& packRow, int& animationRow) const;

    QTreeWidget* tree() const { return m_tree; }

public Q_SLOTS:
    void slot_itemChanged(QTreeWidgetItem* item, int column);
    void slot_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_ButtonAllSelect_clicked();
    void on_ButtonAllClear_clicked();
    void on_Button_OK_clicked();
    void on_Button_Cansel_clicked();
    void on_spinBox_x_valueChanged(int value);
    void on_spinBox_y_valueChanged(int value);
    void on_spinBox_alpha_valueChanged(int value);
    void on_spinBox_StartFrame_valueChanged(int value);
    void on_ChkIsPlay_toggled(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent*) override {}
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit MultiAnimationCtrlUnit(QWidget* parent);
    void buildForm_();
    void setTitle_();
    void CreateTreeViewData();
    void AnimationListup();
    void setGroupBoxEnabled(bool enabled);
    void AllAnimationUpdate();
    void IndividualUpdate(int packRow, int animationRow, bool on);
    void Update_CheckState(QTreeWidgetItem* item);
    void Restore_CheckState();
    bool inList_(int packRow, int animationRow) const;
    // Whether a pack of the open project still holds the animation (compared by address).
    bool inProject_(const KvAnimation* animation) const;
    // The group state's entry of the selected animation, looked up afresh: the state can be
    // replaced under the panel.
    KvGroupAnimeState::Member* selectedEntry_() const;
    // Clamps the value, shows it, and writes it into the selected entry.
    int clampShown_(KvIntegerEdit* box, int value, int low, int high);
    void clearTree_();

    static MultiAnimationCtrlUnit* mp_Instance;

    std::vector<std::vector<KvAnimation*>> m_animations;
    std::vector<std::vector<bool>> m_savedTicks;
    int m_selectedPack = -1;
    int m_selectedAnimation = -1;
    std::string m_titleKey;
    bool m_updating = false;

    QTreeWidget* m_tree = nullptr;
    KvIntegerEdit* m_x = nullptr;
    KvIntegerEdit* m_y = nullptr;
    KvIntegerEdit* m_alpha = nullptr;
    KvIntegerEdit* m_startFrame = nullptr;
    QCheckBox* m_play = nullptr;
};
