#pragma once
// The dock panel of the layout canvas: its OpenGL view shows the canvas core, every input of
// the view goes to the core, the shared ticker turns a redraw request or a due playback frame
// into one repaint, and the panel answers the canvas commands and keeps the dock's title with
// the zoom and canvas size.

#include "gui/widgets/openglwidget.h"
#include "views/canvas/layoutcore.h"

#include <QEvent>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <string>
#include <vector>

class KvAnimation;
class KvFloatingToolWidget;
class KvFlowBox;
class KvNestLabel;
class KvPart;
class ManualWeightDialog;
class QDropEvent;
class QGridLayout;
class QVBoxLayout;

class LayoutGadget : public QWidget, public KvOpenGLWidget::EventHandler {
    Q_OBJECT
public:
    class GlRenderEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1011);
        GlRenderEvent() : QEvent(kType) {}
    };

    explicit LayoutGadget(QWidget* parent = nullptr);
    ~LayoutGadget() override;

    static LayoutGadget* getCurrent() { return s_current; }
    static void setCurrent(LayoutGadget* panel) { s_current = panel; }
    static void unsetCurrent(LayoutGadget* panel)
    {
        if (s_current == panel)
            s_current = nullptr;
    }
    // The program's one-time OpenGL set-up, run when the view makes its context. Returns the
    // previous one.
    using GLInitHook = std::function<void()>;
    static GLInitHook setGLInitHook(GLInitHook hook);

    LayoutCore& core() { return m_core; }
    KvOpenGLWidget* view() const { return m_view; }
    // The panel's bone-weight window, made on first call.
    ManualWeightDialog* manualWeightDialog();
    // The window once made or while a project is open; else null, as the window has nothing
    // to show or answer without a project.
    ManualWeightDialog* projectWeightDialog();
    bool isRenderPending() const { return m_renderPending.load(); }
    // The tool groups "edit" to "settings" in that order, the row they dock into, and each
    // group's hover label (null unless the group is folded into one).
    static constexpr int kToolGroupCount = 8;
    KvFloatingToolWidget* toolGroup(int index) const { return m_toolGroups[size_t(index)]; }
    KvNestLabel* nestLabel(int index) const { return m_nestLabels[size_t(index)]; }
    KvFlowBox* toolBar() const { return m_toolBarLayout; }

    void Rebuild(KvAnimation* animation);
    void ProjectLoadSetup();
    void ResetViewPosition();
    bool SetPartsSelection(const std::list<KvPart*>& parts);
    void UpdateSubStatus() { SetSubStatus(static_cast<KvAnimation*>(nullptr)); }
    void SetSubStatus(KvAnimation* animation);
    void SetSubStatus(const QString& text);
    void OnChangeTime(int frame) { m_core.OnChangeTime(frame); }
    void UpdateCursor();
    // The panel's own command for a command bound in that key-binding context; "" runs none.
    static QString adjustAlias(const QString& command, const QString& context);

    // The canvas commands (by their operation names), numbers the group commands' index;
    // false for an operation not answered.
    bool callOperation(const std::string& operation, const std::vector<double>& numbers = {});
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    void StepBackAnime();
    void StepForwardAnime();
    void MoveToPrevKeyAnime();
    void MoveToNextKeyAnime();
    void TogglePlayStateAnime();
    void Deselect();
    void FocusSelectionViewPosition();
    void ToggleShowGizmoNormal();
    void ToggleDeformDragMode();
    void ToggleBoneCreateMode();
    void ToggleParentalRelation();
    void ToggleManualWeight();
    void ToggleAutoWeight();
    void ChangeTransMode();
    void ChangeScaleMode();
    void ChangeRotationMode();
    void SelectBackPart();
    void SelectForwardPart();
    void ApplyMeshWeightAll();
    void ResetMeshWeightAll();
    void ShowGridSizeDialog();
    void ShowGridColorDialog();
    void ShowBGColorDialog();
    void ShowIKLinkDialog();
    void ShowGuidelineSettingDialog();
    void DrawPrioSetting();
    void AlignAnchor();
    void AlignDirect();
    void ChangeManualWeightBrush(int index);
    void ChangeManualWeightBone(int index);
    // One flip of an option flag: the command's check follows it and the canvas redraws.
    void toggleSwitch(bool* flag, const char* command);
    // The edit mode (0, 2, 4 or 8) toggled on the core, and the mode commands' checks after it.
    void ToggleSwitchChange(int mode);
    // The gizmo only where no deform drag, bone creation or weight painting is on.
    void UpdateGizmoCommandStatus();
    void ShowManualWeightDialog();
    void HideManualWeightDialog();
    // The window closed, by its command or by itself: its keys go and the commands follow.
    void onManualWeightFinished();

    // KvOpenGLWidget::EventHandler
    void onInitializeGL() override;
    void onResizeGL(int width, int height) override;
    void onPaintGL() override;
    void onMouseDown(float x, float y, int button, int modifiers, bool doubleClick) override;
    void onMouseUp(float x, float y, int button, int modifiers) override;
    void onMouseMove(float x, float y, int buttons, int modifiers) override;
    void onMouseWheel(int delta, int modifiers) override;
    void onKeyDown(int key, int modifiers) override;
    void onKeyUp(int key, int modifiers) override;
    void onActive(int reason) override;
    void onDeactive(int reason) override;
    void onEnter() override;
    void onLeave() override;
    void onProgress() override;
    bool wantsNextPass() const override;
    void onContextMenu(float x, float y, int reason) override;

    // A cell or animation dragged over the view, and dropped on it at pos (the view's own
    // pixels): action becomes 1 (copy) when the canvas takes it there, 0 when it refuses it; a
    // drag carrying neither kind leaves it alone. Only drags of this process are read.
    void ContentLayoutDragOver(QObject* object, const QDropEvent* event, const QPointF& pos, int& action);
    void ContentLayoutDragDrop(QObject* object, const QDropEvent* event, const QPointF& pos, int& action);

    // The canvas menus, shown at (x, y) on the screen and gone when they close.
    void ShowRulerContextMenu(float x, float y);
    void ShowContextMenu(float x, float y);
    void ShowManualWeightDirectContextMenu(float x, float y);
    void ShowManualWeightBrushContextMenu(float x, float y);

public slots:
    void onTopLevelChanged(bool floating);
    // A tool group moved or docked: its place is kept in the options.
    void onMovedToolWidget(const QPointF& anchor);
    void onExpandedToolWidget(bool expanded);
    // Every selected part, or vertex while deforming or weighting, onto that world x or y, as
    // one undo step.
    void onAlignHorz(float x);
    void onAlignVert(float y);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildToolGroups_();
    void deleteToolGroups_();
    void setToolGroupsEnabled_(bool enabled);
    void adjustToolGroups_();
    void showToolBarIfDocked_();
    // The command states that follow the options and the mode.
    void updateCommandStates_();
    // The selection's box for the alignment popups; false when there is nothing to align.
    bool alignBox_(KvVector3& leftTop, KvVector3& rightBottom);
    void align_(float value, bool vertical);
    template <class Popup> void runAlignPopup_();

    QVBoxLayout* m_verticalLayout = nullptr;
    KvFlowBox* m_toolBarLayout = nullptr;
    QWidget* m_contentLayout = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    KvOpenGLWidget* m_view = nullptr;
    std::array<KvNestLabel*, kToolGroupCount> m_nestLabels{};
    std::array<KvFloatingToolWidget*, kToolGroupCount> m_toolGroups{};
    LayoutCore m_core;
    ManualWeightDialog* m_weightDialog = nullptr; // a child
    std::atomic<bool> m_renderPending{false};
    // Whether an animation is shown, as the last rebuild on the main thread said: the ticker
    // asks this, not the project the main thread changes.
    std::atomic<bool> m_showsAnimation{false};
    QCursor m_cursor;
    long m_customCursor = 0;
    QString m_baseTitle;
    // Wheels that report fractions of a step add up to whole steps of 120.
    int m_wheelRest = 0;

    static inline LayoutGadget* s_current = nullptr;
};
