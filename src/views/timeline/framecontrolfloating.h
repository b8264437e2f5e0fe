#pragma once
// The time line panel of the "FrameControl" dock: a header of frame edits and play buttons, a
// toolbar of add-part buttons, the tree of part rows and the chart of keys over frames. The
// tree and chart are drawn into off-screen images that the widgets copy when they paint; the
// overlays (selection, active row, current frame) are drawn on top at paint time.

#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/timelineselection.h"

#include "foundation/values/color.h"
#include "model/part/parttype.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IModelFrameControl;
class KvCell;
class KvLabel;
class QPainter;
class QKeyEvent;
class KvIntegerEdit;
class KvTmplate;
class QLabel;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QDrag;
class QPushButton;
class QScrollBar;
class QSplitter;

// Where a point of the tree or the chart lands.
struct TKVItemFromPointResult {
    TKVItem* item = nullptr;
    bool onShowButton = false;
    bool onLockButton = false;
    bool onExpandButton = false;
    bool onAttrLinesButton = false;
    bool onIcon = false;
    bool onTitle = false;
    int32_t attribute = -1;
    int32_t frame = 0;
};

class TFrameControlFloatingWidget : public QWidget, public IFrameControlPanel {
    Q_OBJECT
public:
    using ChartSelection = KvTimelineSelection::PartCells;
    using AttrSelection = KvTimelineSelection::AttrCells;
    // The colour slots, loaded from the colour table by name.
    enum ColourSlot {
        ChartSliderText, ChartSliderLine, ChartSliderThumb, ChartSliderThumbBorder,
        ChartSliderBottomLine, TreeBack, ChartBack, ChartTimeLine, ChartKeyDragOverlay,
        ChartSelectedOverlay, ChartAttrSelectedOverlay, TreeDragOverBorder, TreeDragOverItem,
        ChartSliderRepeat, ChartSliderRepeatBorder, ChartSliderLabel, ChartSliderOverlay,
        ChartSliderLabelCurrent, ChartTimeLineSelectionAvailable, ChartSliderThumbSelectionAvailable,
        ChartSliderThumbBorderSelectionAvailable, ChartSliderStartEnd, ChartSelectedBase1,
        ChartSelectedBase2, TreeSelectedBorder, SlotCount
    };


    // The one panel; a second one throws std::logic_error.
    static TFrameControlFloatingWidget* CreateInstance(QWidget* parent);
    // Called after every content update with its three flags, so that the part tree
    // follows; returns the previous hook.
    using PartTreeUpdateHook = std::function<void(bool, bool, bool)>;
    static PartTreeUpdateHook setPartTreeUpdateHook(PartTreeUpdateHook hook);
    ~TFrameControlFloatingWidget() override;

    // ---- content
    void Rebuild(KvAnimation* animation) override;
    // Lets go of the animation, rows and all, so that nothing is drawn from a project being
    // closed; returns it for EnableAnimation.
    KvAnimation* DisenableAnimation();
    void EnableAnimation(KvAnimation* animation) { Rebuild(animation); }
    void UpdateContent(bool rebuildRows, bool keepFoldState, bool keepChartSelection) override;
    void UpdatePartAnime(KvPart* part);
    TKVItem* ItemFromPart(const KvPart* part) const override;
    void GetSelectedItems(std::list<TKVItem*>& items) const;
    void GetSelectedAndChildrenItems(std::set<TKVItem*>& items) const;
    void GetBetweenItems(std::set<TKVItem*>& items, TKVItem* a, TKVItem* b) const;
    bool CheckSelectedItemsAncestorOf(const TKVItem* item) const;
    void ExcludeChildrenFromItemList(std::list<TKVItem*>& items) const;
    void ClearChartSelection();
    // The info label: how many key cells are selected.
    void UpdateSelectionStatus();
    void RemoveInvalidSelection();
    void SetEnabled(bool enabled) override;
    void updateEnablePlayButtonAndOther();

    // ---- drops, each one undo step
    void insertParts(const KvTmplate* tmpl);
    void insertAttrs(const KvTmplate* tmpl, const TKVItemFromPointResult& hit);
    void setCells(const std::vector<KvCell*>& cells, KvPart* part, int frame);

    // ---- drags over the tree and the chart
    void TreeDragOver(QDragMoveEvent* e);
    void TreeDragLeave();
    void TreeDragDrop(QDropEvent* e);
    void ChartDragOver(QDragMoveEvent* e);
    void ChartDragLeave();
    void ChartDragDrop(QDropEvent* e);
    // Whether the parts an outside drag would make (a cell's, or an instance without one), or
    // the rows of the tree's own part drag, may go under the target.
    bool IsBoneMeshDragOK(KvPart* target, KvCell* cell, bool external);
    // A part drag this close below a row's top goes before the row.
    static constexpr int m_TreeDragOnBorderWidth = 5;
    // Left for panels built on this one; the time line itself does nothing in them.
    virtual void DragEnter(QDragEnterEvent*) {}
    virtual void DragLeave(QDragLeaveEvent*) {}
    virtual void DragOver(QDragMoveEvent*) {}
    virtual void DragDrop(QDropEvent*) {}
    TKVItem* dropTarget() const { return m_pDragTargetItem; }
    int dropPosition() const { return m_nDropPosition; }
    bool treeDropIndicator() const { return m_bTreeDragOver; }
    int dropFrame() const { return m_nDropFrame; }

    // ---- drawing and hit tests
    void TreeResize(QObject* sender = nullptr);
    void ChartResize(QObject* sender = nullptr);
    void UpdateTreeBuffer(QSize* delta, bool scrolled);
    void UpdateChartBuffer(QSize* delta, bool scrolled);
    void TreeSBChange(QObject* sender = nullptr);
    void ChartSBChange(QObject* sender = nullptr);
    void TreePaint(QWidget* widget, const QRectF& rect);
    void ChartPaint(QWidget* widget, const QRectF& rect);
    void RedrawTreeItem(TKVItem& row);
    void RedrawChartItem(TKVItem& row);
    void TreeEnsureVisible(TKVItem* row, KvAttributeKind kind);
    void ChartEnsureVisible(int frame);
    bool ItemFromTreePoint(QPoint point, TKVItemFromPointResult& result, bool contentCoords) const;
    bool ItemFromChartPoint(QPoint point, TKVItemFromPointResult& result, bool contentCoords) const;

    // ---- the rest of the editor's view of the panel
    int GetFrameCount() const override { return m_nFrameCount; }
    void SetChartCurrentTime(int frame, bool scroll, bool notify) override;
    int GetChartCurrentTime() const override { return m_nCurrentFrame; }
    void SetPlayArea(int start, int end) override;
    void ClearPlayArea() override;
    // The play range's length, 0 while none is set; the ends go to the outputs given.
    int GetPlayArea(int* start = nullptr, int* end = nullptr) const;
    // The leftmost chart column and how many of its pixels are scrolled away.
    std::pair<int, int> ChartLeftTime_() const;
    std::vector<KvPart*> GetVisibleParts() const override;
    int VisibleRowOf(const KvPart* part) const override;
    void GetSelectedParts(std::list<KvPart*>& parts) const;
    // A part without a row answers from its own flags; no part answers true.
    bool IsPartsLocked(const KvPart* part) const;
    bool IsPartFolded(const KvPart* part) const;
    void MoveChartSelection(int frame, bool force);
    void ToggleChartSelection(int frame);
    void SetActivePart(bool only, KvPart* part, KvAttributeKind kind) override;
    KvPart* GetActivePart() const override;
    bool SetFrameControlSelection(const KvFrameControlSelection& selection) override;
    bool GetFrameControlSelection(KvFrameControlSelection& selection) override;
    void SetChartCurrentTimeSync(int frame) override { m_nSyncTime = frame; }
    void BeginChartTimeSync() override;
    void EndChartTimeSync(bool flag, int frame) override;
    void ChartZoomIn() override;
    void ChartZoomOut() override;
    void UpdatePart(KvPart* part) override;
    int GetActiveAttribute() const override { return m_Sel.activeAttr; }
    bool IsChartFocused() const override { return m_nFocusArea == 1; }
    void TreeFoldOrExpand() override;
    void TreeExpandActivePartAttributeLinesOnly() override;
    bool ShowsAttributeLines() const override { return m_bShowAttrLines; }
    bool ShowsIcons() const override { return m_bShowIcons; }
    bool ShowsLockButtons() const override { return m_bShowLockButtons; }
    const TKVItem* ActiveItem() const override { return m_Sel.active; }
    bool IsSelectingAttributeLines() const override { return m_Sel.attrLineMode; }

    // The form's texts in the current language; the buttons show icons and tooltips only.
    void retranslateUi();
    // Writes the frame-rate edit only.
    void SetFPS(int fps);

    // ---- commands and controls (framecontrolcommands.cpp)
    // The operation a window call names, with its numbers; false for an unknown one.
    bool callOperation(const std::string& operation, const std::vector<double>& numbers);
    // Each nudge and set is one undo step over the time line's selection; keys are made where
    // a selected frame has none.
    void AddAttrPos(float x, float y);
    void AddAttrScale(float x, float y);
    void AddAttrScaleKeepRatio(float amount);
    void AddAttrRot(float degrees);
    void SetAttrScale(float x, float y);
    void SetAttrRot(float degrees);
    void PartToggleVisibility();
    void PartToggleAllVisibility();
    void PartToggleExcludeVisibility();
    void FoldOrAllExpandPartType(bool fold, KvPartType type);
    void TreeExpandAllChildren();
    void TreeFoldAllAttributeLines();
    void SetActiveItem(bool exclusive, TKVItem* row, int kind);
    void doEditAttr();
    void updatePlayButtonType();
    // The time line's own name of a generic command for the focused area.
    QString adjustAlias(const QString& name, const QString& scope) const;
    // 0 none, 1 chart, 2 tree, 3 time ruler.
    int focusArea() const { return m_nFocusArea; }
    void setFocusArea(int area) { m_nFocusArea = area; }
    // 0 before the first refresh, 1 the play face, 2 the stop face.
    int playButtonState() const { return m_PlayFace.state; }
    // A redraw of the part's chart row at the next chart paint; a part without row is dropped.
    void RequestChartRedraw(KvPart* part);
    void RepaintAll();
    virtual void changeTime(int) {}

    // ---- the time ruler and the frame edits (framecontrolruler.cpp)
    void ChartSliderPaint(QPainter& painter, const QRectF& dirty);
    void ChartSliderMouseDown(Qt::MouseButton button, int modifiers, float x, float y);
    void ChartSliderMouseMove(int modifiers, float x, float y);
    void ChartSliderMouseUp(Qt::MouseButton button, int modifiers, float x, float y);
    void TotalFramesEditExit(int value);
    void TotalFramesEditExitOnTimer();
    bool rulerDragging() const { return m_bRulerDragging; }
    bool playAreaShown() const { return m_playStart >= 0; }
    KvLabel* selectedLabel() const { return m_pSelectedLabel; }
    QWidget* rulerWidget() const { return m_pChartSlider; }
    void OnFloatingStateChange(bool) {}
    void ResetWindowSettings() { m_WindowRect = {}; }

    // Routes the tree's, chart's and chart slider's paint and resize events to the panel.
    class ViewEventHandler : public QObject {
    public:
        explicit ViewEventHandler(TFrameControlFloatingWidget* panel) : m_panel(panel) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        TFrameControlFloatingWidget* m_panel;
    };

    // ---- window events, state and self-test (framecontrolevents.cpp)
    bool event(QEvent* event) override;
    void setSplitterState(const QByteArray& state);
    QByteArray getSplitterState() const;
    // The selected rows' key lists against the model; failures go to the expectation hook.
    bool test_ItemValidation();
    bool syncTimerActive() const;

    // ---- tree input (framecontroltree.cpp)
    void TreeMouseDown(QObject*, Qt::MouseButton button, int modifiers, float x, float y, bool doubleClick);
    void TreeMouseMove(QObject*, int modifiers, float x, float y);
    void TreeMouseUp(QObject*, Qt::MouseButton button, int modifiers, float x, float y);
    // Sets handled whenever delta is not 0.
    void TreeMouseWheel(QObject*, int modifiers, int delta, bool& handled);
    int TreeKeyDown(QKeyEvent* event);
    void TreeMouseLeave(QObject*);
    void ShowTreeContext();
    virtual void KeyDown(QKeyEvent* event);
    // Runs a part drag; the default executes it with the copy and move actions. Tests replace
    // it to see the drag without a drop.
    std::function<Qt::DropAction(QDrag&)> treeDragExec;
    static constexpr int m_DragStartThreshold = 4;
    bool treeDragging() const { return m_bTreeDragging; }
    bool treePressPending() const { return m_bTreePressPending; }
    KvPart* pendingRenamePart() const { return m_pPendingRenamePart; }
    bool clickTimerActive() const { return m_ClickTimer.isActive(); }
    void onClickTimerTimeout();

    // ---- chart input (framecontrolchart.cpp)
    void ChartMouseDown(Qt::MouseButton button, int modifiers, float x, float y, bool doubleClick);
    void ChartMouseMove(int modifiers, float x, float y);
    void ChartMouseUp(Qt::MouseButton button, int modifiers, float x, float y);
    void ChartMouseWheel(int modifiers, int delta, bool& handled);
    void ChartKeyDown(QKeyEvent* event);
    void showEditAttributeValue(KvPart* part, int kind);
    // Called with the part-key and attribute-key selections after a chart press or release.
    std::function<void(const ChartSelection&, const AttrSelection&)> onChartSelectionChange;
    bool chartPressed() const { return m_bChartPressed; }
    bool boxSelecting() const { return m_bBoxSelecting; }
    bool keyDragStarted() const { return m_nKeyDrags > 0; }

    // State the tests and the shell read.
    KvAnimation* animation() const { return m_pAnimation; }
    // The play area; -1 and -1 while none is set.
    int playStart() const { return m_playStart; }
    int playEnd() const { return m_playEnd; }
    QWidget* chartWidget() const { return m_pChart; }
    QWidget* treeWidget() const { return m_pTree; }
    TKVItem* rootItem() const { return m_pRootItem.get(); }
    const std::vector<TKVItem*>& visibleRows() const { return m_VisibleRows; }
    const QRect& treeContentRect() const { return m_TreeContentRect; }
    const QRect& chartContentRect() const { return m_ChartContentRect; }
    ChartSelection& chartSelection() { return m_Sel.partCells; }
    AttrSelection& attrSelection() { return m_Sel.attrCells; }
    const QImage* chartBuffer() const { return m_pChartBuffer.get(); }
    bool widgetEnabled() const { return m_bWidgetEnabled; }
    void setActiveItem(TKVItem* row, int attr)
    {
        m_Sel.active = row;
        m_Sel.activeAttr = attr;
        m_Sel.attrLineMode = attr != -1;
    }
    const KvTimelineSelection& selectionState() const { return m_Sel; }
    void setCurrentFrame(int frame) { m_nCurrentFrame = frame; }
    void setChartAttrSelectingItem(TKVItem* row, bool mode)
    {
        m_Sel.owner = row;
        m_Sel.chartAttrMode = mode;
    }
    TKVItem* chartAttrSelectingItem() const { return m_Sel.owner; }
    KvTColor<unsigned char> slotColour(int slot) const { return m_Colors[static_cast<size_t>(slot)]; }
    void setDropTarget(TKVItem* row) { m_pDragTargetItem = row; }
    // A drag over the tree as its handlers leave it: target row and drop position code.
    void setTreeDragOver(TKVItem* row, int code)
    {
        m_bTreeDragOver = row != nullptr;
        m_pDragTargetItem = row;
        m_nDropPosition = code;
    }
    const QImage* treeBuffer() const { return m_pTreeBuffer.get(); }

protected:
    explicit TFrameControlFloatingWidget(QWidget* parent);
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_zoonPlus_clicked();
    void on_zoonMinus_clicked();
    void on_EditAttr_clicked();
    void on_btn_GotoTopFrame_pressed();
    void on_btn_StepBack_pressed();
    void on_btn_playstop_pressed();
    void on_btn_StepForward_pressed();
    void on_btn_GotoBottomFrame_pressed();
    void loopTgnClicked();
    void valuechanged_UnitTimeEdit(int);
    void editingFinished_StartFrameEdit();
    void editingFinished_EndFrameEdit();
    void on_btnFpsSelect_clicked(bool);
    void valuechanged_nowEditingTime(int);
    void editingFinished_TotalFramesEditExit();
    void onSyncPaintTimer();
    void change_scrollbar_chartsb(int);
    void change_scrollbar_treehsb(int);
    void change_scrollbar_treevsb(int);

private:
    // The play button's face: the play icon for states 0 and 1, the stop icon for 2.
    struct PlayFace {
        QPushButton* button = nullptr;
        int state = 0;
        QIcon play, stop;
        void apply();
    };
    void connectControls();
    KvTimelineSelectionHooks selectionHooks();
    // Lays the views out again and redraws both buffers.
    void resizeAndRedraw();
    void zoomChart(bool in);
    void FrameTimeEditExit(KvIntegerEdit* edit);
    // The frame under a ruler point, inside the played animation.
    int rulerFrame(float x, int frameCount) const;
    QPushButton* formButton(const char* name) const;
    QSplitter* formSplitter() const;
    void playback(void (*run)(IModelFrameControl&));
    void changeSelectedAttribute(KvAttributeKind kind, float value, bool add);
    void applyVisibility(TKVItem& row, bool show);
    void StartFrameEditExit(KvIntegerEdit* edit);
    void EndFrameEditExit(KvIntegerEdit* edit);
    void UnitTimeDropDownMouseDown();
    void setupForm();
    void initCommand();
    void FormCreate(QObject* sender);
    void FormDestroy(QObject* sender);
    void RebuildSub(TKVItem& row, KvPart* part);
    void UpdateContentSub(TKVItem& row, int level, int depth, QRect& contentRect, int& maxFrame,
                          int& rowCounter);
    void UpdateTreeBufferSub1(QSize* delta, bool scrolled);
    void UpdateChartBufferSub1(QSize* delta, bool scrolled);
    void UpdateTreeBufferSub2(FMXCanvas& canvas, TKVItem& row, int& y, const QRect& view,
                              const QRect& valid, const QRect& exposed, int hPos, int vPos);
    void UpdateChartBufferSub2(FMXCanvas& canvas, TKVItem& row, int& y, const QRect& view,
                               const QRect& valid, const QRect& exposed, int hPos, int vPos,
                               int first, int last);
    TKVItem* ItemFromPointSub(bool tree, QPoint point, TKVItemFromPointResult& result,
                              TKVItem& row, int level, int& y, int hScroll, int vScroll,
                              bool contentCoords) const;
    bool isAlive(const TKVItem* row) const;
    // The tree's own part drag, running now, with its payload.
    bool isOwnPartDrag(const QDropEvent* e) const;
    // The selected rows without those under another selected row, in tree order.
    std::list<TKVItem*> draggedRows() const;
    int treeHPos() const;
    int treeVPos() const;
    int chartHPos() const;
    void fillColour(QPainter& p, const QRect& rect, int slot) const;
    void drawTreeRow(FMXCanvas& canvas, TKVItem& row, int top, int hPos, int vPos,
                     const QRect& view, const QRect& valid, const QRect& exposed);

    struct Ui;
    std::unique_ptr<Ui> m_pUi;
    QWidget* m_pChart = nullptr;
    QWidget* m_pTree = nullptr;
    QWidget* m_pChartSlider = nullptr;
    QWidget* m_pContentFrame = nullptr;
    QLabel* m_pInfoText = nullptr;
    KvIntegerEdit* m_pFpsEdit = nullptr;
    KvIntegerEdit* m_pFrameEdit = nullptr;
    KvIntegerEdit* m_pTotalFramesEdit = nullptr;
    KvIntegerEdit* m_pPartsCountEdit = nullptr;
    KvIntegerEdit* m_pStartFrameEdit = nullptr;
    KvIntegerEdit* m_pEndFrameEdit = nullptr;
    QScrollBar* m_pTreeVSB = nullptr;
    QScrollBar* m_pTreeHSB = nullptr;
    QScrollBar* m_pChartHSB = nullptr;
    KvAnimation* m_pAnimation = nullptr;
    bool m_bShowAttrLines = true;
    bool m_bShowIcons = true;
    bool m_bShowLockButtons = true;
    int m_nTreeHPos = 0;
    int m_nTreeVPos = 0;
    int m_nChartHPos = 0;
    std::unique_ptr<TKVItem> m_pRootItem;
    // Rows by part, rebuilt with the rows.
    std::unordered_map<const KvPart*, TKVItem*> m_PartRows;
    KvTimelineSelection m_Sel;
    TKVItem* m_pLastVisibleItem = nullptr;
    QRect m_TreeContentRect{0, 0, -1, -1};
    QRect m_ChartContentRect{0, 0, -1, -1};
    std::unique_ptr<QImage> m_pTreeBuffer, m_pChartBuffer, m_pTreeScratch, m_pChartScratch;
    QSize m_TreeViewSize{0, 0};
    QSize m_ChartViewSize{0, 0};
    std::vector<TKVItem*> m_VisibleRows;
    bool m_bTreeScrollAdjusting = false;
    bool m_bChartScrollAdjusting = false;
    bool m_bTreeDragOver = false;
    bool m_bMouseDown = false;
    TKVItem* m_pDragTargetItem = nullptr;
    int m_nDropPosition = -1;
    // The drop position the own part drag's cursor was last set for.
    int m_nDropCursorMode = -1;
    TKVItemFromPointResult m_MouseDownHit;
    bool m_bShowPendingSelection = false;
    bool m_bKeyDragging = false;
    int m_nKeyDragFrame = -1;
    std::vector<long> m_DragCursors;
    std::vector<QPixmap> m_CursorPixmaps;
    int m_nFrameCount = 0;
    int m_nStartFrame = 0;
    int m_nEndFrame = 0;
    int m_nCurrentFrame = 0;
    bool m_bUpdating = false;
    QTimer m_ClickTimer;
    // Tree press: what was hit and where, a copy of the row for the drag image.
    TKVItemFromPointResult m_TreePressHit;
    QPointF m_TreePressPos;
    std::unique_ptr<TKVItem> m_pPressedItemCopy;
    bool m_bTreePressPending = false;
    bool m_bTreeDragging = false;
    QDrag* m_pOwnDrag = nullptr;
    KvPart* m_pPendingRenamePart = nullptr;
    QPointF m_PendingRenamePos;
    bool m_bLastClickOnPartRow = true;
    // Pan with the middle button or Space, in the tree or the chart.
    static bool startsPan(Qt::MouseButton button);
    void beginPan(QWidget* view, QScrollBar* columns, QPoint at);
    // Moves the view's own horizontal bar and the shared vertical one by the pointer's way
    // from the pan's start.
    void panTo(QWidget* view, QScrollBar* columns, float x, float y);
    bool m_bTreePanning = false;
    bool m_bChartPanning = false;
    QPoint m_PanStart;
    int m_nPanHStart = 0;
    int m_nPanVStart = 0;
    // Tree press helpers.
    void treeRowClick(Qt::MouseButton button, int modifiers, const TKVItemFromPointResult& hit, QPointF at);
    void treeClickTail(bool rowsChanged, bool wholeContent);
    void makeRowCurrent(TKVItem* row);
    void makeNothingCurrent();
    void startTreeDrag();
    void stopRenameClick();
    bool treeKeyUpDown(bool up);
    KvPart* m_pTreeRedrawPart = nullptr;
    KvPart* m_pChartRedrawPart = nullptr;
    bool m_bWidgetEnabled = false;
    std::vector<KvTColor<unsigned char>> m_Colors;
    KvTRect<int> m_WindowRect{};
    std::unique_ptr<ViewEventHandler> m_pTreeHandler, m_pChartHandler, m_pSliderHandler;
    QTimer* m_pSyncPaintTimer = nullptr;
    int m_loopTimer = 0;
    int m_nFocusArea = 0;
    // Cleared while a chart press makes a part current.
    bool m_bAutoExpand = true;
    // Set while the panel itself makes a part or attribute current.
    bool m_bUpdatingCurrent = false;
    bool m_bRulerDragging = false;
    bool m_bPlayAreaDragging = false;
    bool m_bLabelDragging = false;
    int m_nLabelDragFrom = 0;
    int m_nLabelDragTo = 0;
    KvLabel* m_pDraggedLabel = nullptr;
    KvLabel* m_pSelectedLabel = nullptr;
    int m_nRulerTextSize = 10;
    int m_nSyncTime = 0;
    // The frame count typed, applied a moment after the edit finished.
    QTimer m_TotalFramesTimer;
    KvAnimation* m_pPendingCountAnimation = nullptr;
    int m_nPendingCount = 0;
    bool m_bStateRegistered = false;
    // Chart press state.
    bool m_bChartPressed = false;
    bool m_bPressOnKey = false;
    bool m_bBoxSelecting = false;
    bool m_bBoxAllowed = false;
    int m_nPressTime = -1;
    QPoint m_PressPos, m_PressContentPos, m_AnchorContentPos;
    TKVItemFromPointResult m_LastChartPress;
    Qt::MouseButton m_LastButton = Qt::NoButton;
    int m_nLastModifiers = 0;
    QPointF m_LastPos;
    int m_nKeyDrags = 0;
    int m_nDropFrame = -1;
    PlayFace m_PlayFace;
    int m_playStart = -1;
    int m_playEnd = -1;
    IFrameControlPanel* m_previousPanel = nullptr;
    // "debug.showAlwaysCellKey" for the layout pass under way.
    bool m_bAlwaysCellLine = false;
};

// Whether Space is held, for panning with the left button; null counts as not held.
using KvTimelineSpaceHeld = bool (*)();
KvTimelineSpaceHeld KvSetTimelineSpaceHeld(KvTimelineSpaceHeld hook);

// The one panel while it exists.
extern TFrameControlFloatingWidget* FrameControlFloating;

// The part commands offered for the part: add-part commands by what its parent allows, the
// others by what the part allows. Null changes nothing.
void FrameControlFucntionButtonShow(KvPart* part);

