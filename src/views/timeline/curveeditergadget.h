#pragma once

#include "edit/controllers/curveeditorcontext.h"
#include "gui/qtsupport/windowstate.h"
#include "views/popups/collapsiblebox.h"
#include "views/timeline/curveeditorediting.h"
#include "views/timeline/curveeditorsampling.h"

#include "model/attr/attributekind.h"

#include <QEvent>
#include <QPoint>
#include <QPointF>

#include <QBrush>
#include <QImage>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPen>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class KvAttrKeyList;
class KvComboBox;
class KvVector2;
class KvCurveEditorWindowSettings;
class KvKeyframe;
class KvPart;
class KvPartAnime;
class PopupMenu;
class KvProject;
class KvDecimalEdit;
class KvFloatingToolWidget;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QScrollArea;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The curve editor dock panel: the interpolation and value row, the attribute tree above the
// part list, and the graph area. One instance, reached through m_pForm.
class CurveEditerGadget : public KvDockWidgetItemWidget {
    Q_OBJECT
public:
    explicit CurveEditerGadget(QWidget* parent = nullptr);
    ~CurveEditerGadget() override;

    static CurveEditerGadget* m_pForm;

    // The panel's own command for a generic key command; another name is kept in a named
    // scope and dropped in the global one.
    static QString adjustAlias(const QString& command, const QString& scope);

    // Fills the interpolation boxes and the attribute tree for the project; without one the
    // panel is emptied and disabled.
    void Rebuild(KvProject* project);
    // The title and the top row follow the current list and frame; the graph is repainted.
    void UpdateControl();
    KvComboBox* rightInterpolationBox() const { return m_popupBox2; }
    QCheckBox* syncBox() const { return m_checkBox1; }
    KvDecimalEdit* valueBox() const { return m_numberBox1; }
    const QPen* attrPen(int kind) const;
    QTreeWidget* attributeTree() const { return m_treeWidgetAttr; }
    void setTreeListMove(bool on) { m_bTreeListMove = on; }
    // Posted to the attribute tree: selects the row it carries once the tree's own key
    // handling is over.
    static constexpr int kSelectChangeEvent = QEvent::User + 100;
    KvComboBox* leftInterpolationBox() const { return m_popupBox1; }

    bool isActiveWidget() const;
    void RedrawTimerEnableFlag(bool enable);
    bool isRedrawTimerActive() const;
    // The next redraw timer tick repaints the graph.
    void requestRedraw_();
    void setSplitterState(const QByteArray& state);
    QByteArray getSplitterState() const;

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const Geometry& lastGeometry() const { return m_lastGeometry; }
    // The pens and brushes exist between construction (or a show after a close) and a close.
    bool hasDrawingResources() const { return m_resources != nullptr; }
    bool isClosed() const { return m_bClosed; }

    QSplitter* splitter() const { return m_splitter; }
    QWidget* image() const { return m_image; }
    QScrollArea* scrollBox() const { return m_scrollBox; }

    // ---- the key list being edited and the keys shown with it

    using KeyRef = std::pair<KvAttrKeyList*, const KvKeyframe*>;
    using KeySelection = std::set<KeyRef>;

    // Makes a key list current (null clears it): its kind, value limits and range; the
    // visible curves are the current one.
    void SetKeyList(KvAttrKeyList* list);
    // The list being edited; null while it is the stand-in list of a part without keys.
    KvAttrKeyList* GetKeyList() const { return m_pKeyList == m_pDummyKeyList.get() ? nullptr : m_pKeyList; }
    int CurrentAttributeKind() const { return m_currentKind; }
    // Key lists that an edit, undo or redo replaced (sorted, each once): their keys leave the
    // selection.
    void InvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists);
    void SetCurrent(int frame);
    int GetCurrent() const { return m_currentFrame; }

    // Shows a list (the dummy list stands for a part without keys of the kind), fitting the
    // view when the list is new or the selection is reset.
    void Update(KvAttrKeyList* list, bool resetSelection, bool rebuildVisible);
    // No list, the first zoom and scroll.
    void Reset();
    // Reset, and the part list and the stand-in list let go of the animation's parts: the
    // project or animation they belong to is going.
    void ResetForAnimation();
    void UpdatePart(KvPart* part);
    void ChangePart(KvPart* part);
    void SetPartsSelection(const std::vector<KvPart*>& parts);
    void updatePartList(const std::vector<KvPart*>* parts);
    void ValidatePartAnime(KvPartAnime* anime);
    // Part animations taken out (sorted, each once): they leave the part list.
    void InvalidatePartAnimes(const std::vector<KvPartAnime*>& animes);
    void updateVisibleAttrKeyListMap(bool force);
    std::vector<KvAttrKeyList*> getVisibleAttrKeyList(int kind) const;
    std::vector<KvAttrKeyList*> GetVisibleKeyLists() const;
    bool hasAttrKeyList(const KvAttrKeyList* list) const;
    void SetKeySelection(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& keys);
    void ClearKeySelection();
    int LastAttributeKind() const { return m_lastKind; }
    void SetCurrentAttributeKind(int kind, bool notify);
    // The controller's current attribute: its list of the current part when it has one.
    void SetCurrentAttribute(KvAttributeKind kind);
    KvPart* getCurrentPart() const;
    bool UpdateMinMax(int first, int last);
    void ZoomValuesInFrames(int first, int last);
    void ZoomAllKeys();
    void ZoomKeysInFrames(int first, int last);
    void ZoomKeysIn(const std::vector<KeyRef>& keys);
    void GetCurrentContext(CurveEditorContext* context) const;
    CurveEditorContext GetCurrentContext() const;
    void SetCurrentContext(const CurveEditorContext& context);
    // The panel's own checks of what it points at; each failure goes to the hook.
    bool test() const;
    using SelfTestFailure = void (*)(const char* expression, const char* file, int line);
    static SelfTestFailure setSelfTestFailureHook(SelfTestFailure hook);
    void setCurrentKind(int kind, bool notify);
    // The row of the part list showing the list's part becomes current and selected.
    void setCurrentPart(KvAttrKeyList* list, bool notify);
    // The frames under the visible width of the graph, 5 pixels to spare on each side.
    std::pair<int, int> GetVisibleTime() const;
    // Stored value to shown value and back: UV translation is shown in pixels of the current
    // part's cell map while the project counts in pixels; everything else as stored.
    float ToUnitValue(const KvAttrKeyList* list, float v) const;
    float FromUnitValue(const KvAttrKeyList* list, float v) const;
    bool GetUnitRatio(const KvAttrKeyList* list, float& ratio) const;
    // The image size of the cell map of the current part's cell at the current frame.
    bool GetCurrentCellMapSize(const KvAttrKeyList* list, KvVector2& size) const;
    // The kind's trait record, the pixel records for UV translation counted in pixels.
    const KvAttributeTraits* GetAttributeTraits(int kind) const { return traitsOf(kind); }

    // ---- zoom and the show and hide commands
    // The wheel's zoom settings: made with their defaults, never loaded or saved.
    static const KvCurveEditorWindowSettings& wheelSettings();
    void ZoomChangeHV(int direction, bool atMouse);
    void ZoomChangeH(int direction, bool atMouse);
    void ZoomChangeV(int direction, bool atMouse);
    void ZoomIn() { ZoomChangeHV(+1, true); }
    void ZoomOut() { ZoomChangeHV(-1, true); }
    void ZoomInH();
    void ZoomOutH();
    void ZoomInV();
    void ZoomOutV();
    void ZoomKeysSelectedOrInPlaybackRange();
    void ShowAllParts() { setAllParts(true); }
    void HideAllParts() { setAllParts(false); }
    void ShowAllAttributes() { setAllAttributes(true); }
    void HideAllAttributes() { setAllAttributes(false); }
    void SetVerticalScroll(float pixels);
    int CalcGraphSize();
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    float viewMin() const { return m_viewMin; }
    float viewMax() const { return m_viewMax; }
    float viewMinMargin() const { return m_viewMinMargin; }
    float viewMaxMargin() const { return m_viewMaxMargin; }
    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    bool isRateMode() const { return m_bRateMode; }
    const QString& rateStartLabel() const { return m_rateStartLabel; }
    const QString& rateEndLabel() const { return m_rateEndLabel; }
    QListWidget* partList() const { return m_listWidgetPart; }
    // The first and last frame whose grid line the last paint drew.
    int visibleFirstFrame() const { return m_visibleFirstFrame; }
    int visibleLastFrame() const { return m_visibleLastFrame; }

    // ---- painting
    void onPaintImage();
    // A list's keys as the painting shows them, with the flat head and tail ends.
    KvCurvePaintDic CreatePaintDic(KvAttrKeyList* list);
    std::vector<QPoint> CreateDataLine(const KvCurvePaintDic& dic, KvAttrKeyList* list);
    KvCurveSampler CreateSampler(KvAttrKeyList* list);
    const KvKeyframe* headKey() const { return m_pHeadKey.get(); }
    const KvKeyframe* tailKey() const { return m_pTailKey.get(); }
    // Raised while the editor itself makes a frame current.
    static inline bool m_bOwnTimeChange = false;
    const KeySelection& keySelection() const { return m_keySelection; }
    void ClearSelection();
    KvCurveViewport viewport() const;
    // The value drawn for a key, in display units.
    float GetKeyValue(const KvAttrKeyList* list, const KvKeyframe* key) const;
    // The key to show for a model key: a running box scale's copy, else the key.
    const KvKeyframe* ConvDispKey(KvAttrKeyList* list, const KvKeyframe* key) const;

    // ---- mouse and wheel (positions in "ScrollBox1" coordinates)

    bool isEnter() const { return m_bEntered; }
    void onMouseDownScrollBox(float x, float y, int button, int modifiers, bool doubleClick);
    void onMouseMoveScrollBox(float x, float y, int button, int modifiers, bool flag);
    void onMouseUpScrollBox(float x, float y, int button, int modifiers, bool doubleClick);
    void onContextMenuScrollBox(float globalX, float globalY);
    void MouseWheelFunc(int delta, int modifiers, bool& handled);
    // Drops a running drag without writing anything.
    void CancelDrag();
    // Whether Space is held: a left press then scrolls the view by hand. Not held without one.
    using SpaceHeldHook = std::function<bool()>;
    static SpaceHeldHook setSpaceHeldHook(SpaceHeldHook hook);

    // Hit tests in image coordinates.
    bool IsMouseOverFrame(float x, float y) const;
    bool IsMouseOverKey(float x, float y, KvAttrKeyList*& list, const KvKeyframe*& key) const;
    bool IsMouseOverHandle(float x, float y, KvAttrKeyList*& list, const KvKeyframe*& key,
                           bool& isStart, const QPoint* tolerance = nullptr) const;
    bool IsVerticalDragKeyType(const KvAttrKeyList* list) const;
    bool IsHorizonDragKey(const KvAttrKeyList* list, int frame) const;
    int GetNearestKeyFrameTime(float x) const;

    bool isKeyDragging() const { return m_drag.kind == Drag::Key; }
    bool isHandleDragging() const { return m_drag.kind == Drag::Handle; }
    bool isSelectDragging() const { return m_drag.kind == Drag::Select; }
    bool isLineDragging() const { return m_drag.kind == Drag::Line; }
    // The key lists whose curve passed under the mouse at the last hover.
    const std::vector<KvAttrKeyList*>& labelLines() const { return m_labelLines; }
    // Whether the curve of the list passes within 6 pixels of the point.
    bool IsMouseOverDataLine(float x, float y, const KvAttrKeyList* list) const;
    bool isScrollDragging() const { return m_drag.kind == Drag::Scroll; }
    // The dragged key's copy during a key or handle drag.
    const KvKeyframe* workKey(int slot) const;
    Qt::CursorShape cursorShape() const { return m_cursor; }

    // ---- commands

    // Runs a command's operation; false for an operation the panel does not have.
    bool callOperation(const std::string& operation, const std::vector<double>& numbers);
    bool callViewOperation(const std::string& operation);
    bool AddOrMoveKeyHere();
    bool AddOrMoveKeyFrame(float x, float y);
    void SetAddOrMoveKeyHereParameter(const QPointF* point);
    void InputCurveParam();
    void CopyCurveParam();
    void PasteCurveParam(bool flip);
    void CopyKeyframe();
    void CutKeyframe();
    void DeleteKeyframe();
    void ShowCurveEditorOnKeyContextMenu(float x, float y);
    void ShowCurveEditorNotOnKeyContextMenu(float x, float y);
    void myAddKeyframe(int frame);
    void myChangeKeyframe(KvAttrKeyList* list, const KvKeyframe& key);
    void myMoveKeyframe(int fromFrame, int toFrame);
    void myChangeAttribute(float value);
    // The menu being shown, for the tests that look into it.
    static PopupMenu* shownMenu();
    // Numeric handle entry asks through this; the default runs the popup at the cursor.
    using CurveParamAsker = bool (*)(KvCurveParamInput& values, const KvCurveParamInput& reset);
    static CurveParamAsker setCurveParamAsker(CurveParamAsker asker);

    // ---- box scale

    class AttrKeyModifier;
    AttrKeyModifier& modifier() { return *m_modifier; }

    // The smallest size the panel keeps.
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 120;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private slots:
    void RedrawTimerTimer();
    void on_PopupBox1_currentIndexChanged(int index);
    void on_PopupBox2_currentIndexChanged(int index);
    void on_CheckBox1_stateChanged(int state);
    void on_NumberBox1_valueChanged(double value);
    void on_listWidgetPart_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_listWidgetPart_itemChanged(QListWidgetItem* item);
    void on_treeWidgetAttr_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_treeWidgetAttr_itemChanged(QTreeWidgetItem* row, int column);
    void on_HScrollBar_sliderMoved(int position);

private:
    // The frames in view at a horizontal scroll position.
    std::pair<int, int> visibleTimeAt_(double scroll) const;
    // The value axis fitted to the frames in view at the scroll position once they leave those
    // the last paint drew.
    void fitValuesWhenViewLeftPainted_(double scroll);
    struct DrawingResources {
        QBrush grid{QColor(102, 102, 102, 255)};
        QBrush guide{QColor(238, 79, 50, 255)};
        QBrush guideRange{QColor(102, 102, 102, 255)};
        QPen label{QColor(255, 255, 255, 255), 2};
        QPen keyMarker{QColor(255, 89, 179, 255), 2};
        QPen selectedKey{QColor(255, 12, 157, 255), 2};
        QPen otherKey{QColor(128, 0, 80, 255), 2};
        QPen handle{QColor(60, 232, 97, 208), 2};
        QBrush currentLine{QColor(232, 205, 60, 255)};
        QBrush background{QColor(0, 0, 0, 255)};
        QBrush boxFrame{QColor(0, 144, 144, 128)};
        QBrush boxHandle{QColor(0, 255, 255, 170)};
    };

    void buildForm();
    void addToolButtons();
    void changeInterpolation(bool leftBox);
    void fitIfPending();
    // A new list is fitted to the graph's area as the layout sizes it (the area reaches its
    // size after the panel's own resize, or only when a hidden dock shows), until the user
    // zooms or works in the graph.
    void fitShownGraph();
    // Home, End, Page Up and Page Down pressed in the graph; false for other keys.
    bool handleGraphKey(QKeyEvent* e);
    void loadMarkers();
    // The marker images, made once for the program: loaded and tinted by the first panel.
    struct Markers {
        bool loaded = false;
        QImage addKey, key, keySel, keyActive, keyOther, handle;
    };
    static Markers& markers();
    void onListChange();
    void setAutoVisible(QListWidgetItem* item, bool on);
    void setAutoVisible(QTreeWidgetItem* row, bool on);
    KvAttrKeyList* keyListOrDummy(KvPart* part, int kind);
    void setAllParts(bool shown);
    void setAllAttributes(bool shown);
    void updatePadding();
    bool updateMinMaxValueFromVisibleAttr(float& min, float& max) const;
    void GetMinMaxValue(const std::vector<KeyRef>& keys, float* min, float* max, int* first, int* last) const;
    void GetMinMaxValueInRange(int first, int last, const std::vector<KvAttrKeyList*>& lists, float* min,
                               float* max) const;
    float GetFrameValue(const KvAttrKeyList* list, int frame) const;
    const KvAttributeTraits* traitsOf(int kind) const;
    double visibleWidth() const;
    double visibleHeight() const;
    bool showsAsCurve(int kind) const;
    int hBarHeight() const;
    int vBarWidth() const;
    std::vector<KvAttrKeyList*> getCurrentPartAttrKeyList(int kind) const;
    // Painting layers.
    void PaintHGridLine(QPainter& p);
    void PaintVGridLine(QPainter& p);
    void PaintGuideLine(QPainter& p);
    void PaintCurrentLine(QPainter& p);
    void PaintDataLine(QPainter& p, KvAttrKeyList* list, const std::vector<QPoint>& points);
    void PaintKeyMarker(const KvCurvePaintDic& dic, QPainter& p, KvAttrKeyList* list);
    void PaintHandle(const KvCurvePaintDic& dic, QPainter& p, KvAttrKeyList* list);
    void PaintAddMarker(QPainter& p);
    void PaintAttrKeyListLabel(QPainter& p, float x, float y, const std::vector<KvAttrKeyList*>& lists);
    void DrawBitmapMarker(QPainter& p, float x, float y, const QImage* image, float opacity);
    double CalcStepY() const;
    void installGraphFilter();
    class GraphEventFilter;
    // In the attribute tree only Up and Down move; a group row met on the way is stepped over.
    void installTreeFilter();
    class TreeEventFilter;
    QObject* m_treeFilter = nullptr;
    bool m_bTreeListMove = false;
    struct WorkKey {
        KvAttrKeyList* list = nullptr;
        std::unique_ptr<KvKeyframe> key;
    };
    struct Drag {
        enum Kind { None, Key, Handle, Line, Select, Scroll } kind = None;
        bool handleIsStart = true;
        KvKeyDragAxis axis = KvKeyDragAxis::None;
        int frame = 0;  // reached by a horizontal key drag
        WorkKey original;
        // Key and handle drags: the dragged key, and the key whose linked handle follows. Line
        // drags: the keys before, at and after the bent segment's start.
        WorkKey work[3];
        std::vector<WorkKey> carried;
    };

    QPointF contentPoint(float x, float y) const;
    void mySetCurrentTime(int frame);
    void mySetCursor(Qt::CursorShape shape);
    void sendSelectionToTimeLine(KvPart* part);
    void FreeWorkKey();
    void refreshRange();
    void updateLastKeyFrame();
    void layoutGraph();
    void KeyDragStart(KvAttrKeyList* list, const KvKeyframe* key);
    void KeyDragFunc();
    void KeyDragEnd();
    void HandleDragStart(KvAttrKeyList* list, const KvKeyframe* key, bool isStart);
    void HandleDragFunc();
    void HandleDragEnd();
    void LineDragStart();
    void LineDragFunc();
    void LineDragEnd();
    void DragSelectionFunc();
    void DragScrollFunc();
    void SetKeyValue(KvAttrKeyList* list, KvKeyframe* key, float value) const;
    std::vector<KvAttrKeyList*> visibleKeyLists() const;
    static inline SpaceHeldHook spaceHeldHook;
    std::unique_ptr<KvAttrKeyList> m_pDummyKeyList;
    std::unique_ptr<KvKeyframe> m_pHeadKey, m_pTailKey;
    KvAttrKeyList* m_pPaintKeyList = nullptr;
    // The cell map size looked up once for a paint: every key value shown asks for it.
    struct PaintMapSize {
        bool held = false, found = false;
        float x = 0, y = 0;
    };
    mutable PaintMapSize m_paintMapSize;
    // The curves of the last paint, drawn again while their keys and the view stay.
    KvCurveSampleCache m_sampleCache;
    int m_lastKind = 1;
    std::vector<KvPartAnime*> m_visibleParts;
    std::set<int> m_visibleKinds;
    std::map<int, std::vector<KvAttrKeyList*>> m_visibleKeyLists;
    bool m_bVisibleMapDirty = false;
    float m_viewMin = 0;
    float m_viewMax = 0;
    bool m_bRateMode = false;
    QString m_rateStartLabel, m_rateEndLabel;
    float m_rateStart = 0, m_rateEnd = 1;
    bool m_bFitPending = true;
    bool m_bFitWhenShown = false;
    bool m_bMovingKey = false;
    bool m_bInUpdate = false;
    bool m_bInUpdateControl = false;
    bool m_bInHandler = false;
    bool m_bUpdatingPartList = false;
    int m_visibleFirstFrame = 9999;
    int m_visibleLastFrame = 1;
    int m_frameLabelHeight = 20;
    double m_zeroY = 0;
    float m_paintScrollX = 0;
    float m_paintScrollY = 0;
    KvPart* partOf(const KvAttrKeyList* list) const;

    KvAttrKeyList* m_pKeyList = nullptr;
    int m_currentFrame = 0;
    int m_frameCount = 1;
    int m_lastKeyFrame = 0;
    float m_minValue = 0;
    float m_maxValue = 0;
    float m_scaleX = 10;
    float m_scaleY = 10;
    int m_leftMargin = 50;
    float m_padding = 1;
    float m_viewMinMargin = 0;
    float m_viewMaxMargin = 0;
    int m_activeKeyFrame = -1;
    KeySelection m_keySelection;
    KeySelection m_keySelectionAtPress;
    KeyRef m_pressedKey{nullptr, nullptr};
    bool m_bPressState = false;
    bool m_bChangingPart = false;
    QPointF m_pressPos;
    QPointF m_dragPos;
    QPointF m_lastMovePos{-1e30, -1e30};
    QPoint m_pressCursorPos;
    QPoint m_pressScroll;
    QPointF m_addOrMoveKeyHerePos;
    KeyRef m_deleteKeyParam{nullptr, nullptr};
    std::vector<KvAttrKeyList*> m_labelLines;
    KvAttrKeyList* m_pActiveLine = nullptr;
    const KvKeyframe* m_pLinePrevKey = nullptr;
    const KvKeyframe* m_pLineLeftKey = nullptr;
    const KvKeyframe* m_pLineRightKey = nullptr;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    Drag m_drag;
    std::unique_ptr<AttrKeyModifier> m_modifier;
    QObject* m_graphFilter = nullptr;

    bool m_bWindowActive = false;
    bool m_bEntered = false;
    bool m_bRedrawRequested = false;
    // Off while playback runs; the timer itself runs only while a redraw is asked for.
    bool m_bRedrawEnabled = true;
    bool m_bClosed = false;
    bool m_bStateRegistered = false;
    bool m_bControlsLive = true;
    bool m_bRefreshing = false;
    int m_currentKind = -1;
    QList<QWidget*> m_topRow;
    // The first row of controls, the value box and tool panel at its end, and the row they
    // take when the pane is narrower than one row.
    QHBoxLayout* m_row1 = nullptr;
    QHBoxLayout* m_rowTail = nullptr;
    QHBoxLayout* m_row2 = nullptr;
    void wrapTopRow();
    QList<QTreeWidgetItem*> m_attrItems;
    QMap<int, QPen> m_attrPens;
    Geometry m_lastGeometry;
    DrawingResources* m_resources = nullptr;
    QTimer* m_pRedrawTimer = nullptr;
    KvFloatingToolWidget* m_pToolWidget = nullptr;

    QLabel* m_label1 = nullptr;
    KvComboBox* m_popupBox1 = nullptr;
    KvComboBox* m_popupBox2 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    KvDecimalEdit* m_numberBox1 = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_treeWidgetAttr = nullptr;
    QListWidget* m_listWidgetPart = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_image = nullptr;
};

// The panel's window state: the geometry and the splitter layout as lowercase hexadecimal
// under "splitter_state".
class CurveEditerGadgetState : public QtlWindowState {
    Q_OBJECT
public:
    explicit CurveEditerGadgetState(QWidget* window);

    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

    const QString& splitterText() const { return m_splitterState; }

private:
    QString m_splitterState;
};
