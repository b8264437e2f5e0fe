#pragma once
// The "Edit Priority" window: renumbers the draw priority of many parts at once, by numbering
// the parts of the setup animation or of an animation, or by renumbering the values an
// animation keys. The result is calculated in timer steps, previewed, and applied as one
// undo step.

#include "edit/valuedialogs/attrprioprocessors.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/dial.h"

#include <QDialog>

#include <array>

class KvAnimation;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class EditAttrPrioDialog : public QDialog,
                           public EditAttrPrioDialogBase,
                           public KvCompositeDial::EventHandler {
    Q_OBJECT
public:
    // Made without parent on first use and kept for the rest of the run.
    static EditAttrPrioDialog* getInstance();
    static bool existsInstance() { return m_pSelf != nullptr; }
    // The main window's teardown.
    static void destroyInstance();
    ~EditAttrPrioDialog() override;

    void setSetup(KvAnimation* setup);
    void setAnimation(KvAnimation* animation);
    void setTime(int frame) { m_frame = frame; }
    void changeTarget(Target target);
    void startCalcResult();
    void Open(bool placeAtCursor);
    // What the command does: set to the animations, target and frame, recalculated, then
    // closed when shown, else opened.
    static void toggle(KvAnimation* setup, KvAnimation* animation, Target target, int frame);
    void Close();

    void onValueChanged(QWidget* dial, double value) override;
    void onEditFinished(QWidget* dial, double value) override;

    bool isShown() const { return m_shown; }
    bool isBusy() const { return m_busy; }
    Target target() const { return m_target; }
    int shownSlot() const { return m_shownSlot; }
    const Result& result(int slot) const { return m_results[static_cast<size_t>(slot)]; }
    QTreeWidget* preview() const { return m_preview; }
    QTabWidget* tabs() const { return m_tabs; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* applyButton() const { return m_apply; }
    KvCompositeDial* dial(const char* name) const;

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_pushButtonApply_clicked();
    void on_pushButtonClose_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_radioButtonAnimationSetnum_toggled(bool checked);
    void on_radioButtonAnimationRenum_toggled(bool checked);

private:
    EditAttrPrioDialog();
    void setupForm();
    void stopCalcResult();
    void stopApply();
    void setBusy(bool busy);
    void setResultFixed(int slot);
    void fitPreviewColumns();
    static void killTimerId(QObject* owner, int& id);

    static inline EditAttrPrioDialog* m_pSelf = nullptr;

    bool m_shown = false;
    float m_minimum = -9999;
    float m_maximum = 9999;
    KvAnimation* m_setup = nullptr;
    KvAnimation* m_animation = nullptr;
    int m_frame = 0;
    Target m_target = SetupSetnum;
    bool m_busy = false;
    // Numbering begin and step (shared by the Setup and the Animation numbering dials), then
    // renumbering begin and step.
    std::array<double, 4> m_lastDial{-1, -1, -1, -1};
    int m_calcTimer = -1;
    int m_delayTimer = -1;
    int m_applyTimer = -1;
    int m_shownSlot = -1;
    int m_calcSlot = -1;
    int m_applySlot = -1;
    std::array<Result, 4> m_results;

    QTreeWidget* m_preview = nullptr;
    QTabWidget* m_tabs = nullptr;
    QRadioButton* m_animationSetnum = nullptr;
    QRadioButton* m_animationRenum = nullptr;
    QWidget* m_frameAnimationSetnum = nullptr;
    QWidget* m_frameAnimationRenum = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_close = nullptr;
};

class EditAttrPrioDialogState : public QtlShownWindowState {
    Q_OBJECT
public:
    explicit EditAttrPrioDialogState(QWidget* window);
};
