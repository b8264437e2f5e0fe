#pragma once
// The cell map view: the texture sheet of the current cell map at one of fifteen zoom rates,
// with the selected cells outlined, the current cell bordered with a patterned outline, a
// yellow cross-hair on each selected cell's pivot, an optional grid and a status line, and
// its tool panels of display commands. One instance, made by the main window.

#include <QBrush>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPen>
#include <QTimer>
#include <QWidget>

#include "edit/cellmap/cellmapgeometry.h"
#include "model/attr/value/cellref.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class KvCell;
class KvCellMap;
class KvCrossHair;
class KvFloatingToolWidget;
class KvFlowBox;
class KvToolButton;
class QComboBox;
class QPainter;
class QLabel;
class QScrollArea;

class cellmapWidget : public QWidget, public KvCellMapHit {
    Q_OBJECT
public:
    using Rect = KvCellMapRect;
    // The pivot change posted by a dropped cross-hair.
    class UpdateCellPivot : public QEvent {
    public:
        static constexpr QEvent::Type kType = QEvent::Type(4001);
        UpdateCellPivot(KvCell* c, const KvVector2& p) : QEvent(kType), cell(c), pivot(p) {}
        // Weak: the cell may go before the event is delivered.
        KvWeakCellRef cell;
        KvVector2 pivot;
    };

    explicit cellmapWidget(QWidget* parent = nullptr);
    ~cellmapWidget() override;

    static cellmapWidget* m_pForm;

    // Whether Space is held anywhere in the application (a left press then scrolls by hand);
    // without a hook only a Space pressed in the view counts. Returns the previous hook.
    using SpaceHeldHook = std::function<bool()>;
    static SpaceHeldHook setSpaceHeldHook(SpaceHeldHook hook);

    // What the controllers hand the view.
    void Rebuild(KvCellMap* map);
    void SetCurrentAnimation(void*) {}
    void SetCellSelection(const std::vector<KvCell*>& cells);
    void SetCellSelectionSub(const std::vector<KvCell*>& cells);
    void ClearCellSelectionSub();
    void SetCurrentCell(KvCell* cell);
    void OnCellUpdate(KvCell* cell);
    void Update() { updateCrossHair(); }

    // Display commands.
    void ZoomIn();
    void ZoomOut();
    void ToggleShowGrid();
    void ToggleSnapToGrid();
    void ToggleShowPivot();
    void ToggleShowBGColor();
    void ToggleFitToImage();
    void ShowGridSizeDialog();
    void ShowGridColorDialog();
    void ShowBGColorDialog();
    void ChangeDispMode();
    void SetDispModeBlend();
    void SetDispModeColor();
    void SetDispModeAlpha();
    void OnPaint();
    // Leaves the current cell, keeping its rectangle drawn.
    void DetachCell();
    // The current cell's position and size, and its untrimmed size, typed in a dialog; one
    // undoable change.
    void InputCellPosSize();
    // The map's texture settings dialog and its automatic cells dialog, only with a map.
    void ShowCellMapSettingDialog();
    void ShowCellMapAutoCellDialog();
    // The wrap and filter boxes show the map's override, "(default)" without one.
    void UpdateCellMapWrapFilterValue(KvCellMap* map);
    // Either value -9 (default) switches the override off; not undoable.
    void commitCellMapWrapFilter(KvCellMap* map, int wrap, int filter);

    // Mouse editing of the rectangle, in scroll-box (viewport) coordinates.
    void ScrollBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x,
                            double y, bool doubleClick);
    void ScrollBoxMouseMove(Qt::KeyboardModifiers modifiers, double x, double y);
    void ScrollBoxMouseUp(Qt::MouseButton button, double x, double y);
    void ScrollBoxMouseWheel(Qt::KeyboardModifiers modifiers, int delta);
    void ScrollBoxOnExit();
    bool HitTestSelection(double x, double y, HitPosType& pos) const;
    Rect fitToImage(const Rect& imageRect) const;
    void updateCellPivot(KvCell* cell, const KvVector2& pivot);
    // Keys, fields and the cell commands.
    void ScrollBoxKeyDown(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    void ScrollBoxKeyUp(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    void commitCellPosSize(KvCell* cell, int x, int y, int w, int h);
    void CreateCell(bool openEditor);
    void ScrollBoxOnContexMenu(int globalX, int globalY);
    void ShowSourceObjectSelectionContextMenu(int x, int y);
    void ShowCellMapBlankContextMenuContextMenu(int x, int y);
    bool isCellmapLocked() const;
    // The UV frame of the current part at the current frame.
    void OnUVAnimeChange();
    bool posInsideUVAnimeFrame(double x, double y, HitPosType& pos) const;
    bool isInsideUVAnimeFrame(double x, double y) const;
    void updateUVAnime(int kind, float value, bool add);
    void UVAnimeBorderPaint(QPainter& painter);
    bool isUVAnimeBorderValid() const { return uvAnimeBorderValid; }
    bool isUVAnimeDragging() const { return uvAnimeDragging; }
    const kvcellmap::UvFrame& uvAnimeFrame() const { return uvFrame; }
    QWidget* uvOverlay() const { return uvAnimeBorderOverlay; }
    QScrollArea* scrollBox() const { return m_scroll; }
    QWidget* field(int index) const { return m_fields[size_t(index)]; }
    // Scroll-box coordinates of an image pixel.
    QPoint viewPointOfPixel(double x, double y) const;

    void SetZoomRate(unsigned index);
    void Zoom(bool zoomIn, bool anchorAtMouse);
    void UpdateStatusText(int x, int y, bool withSize, unsigned w, unsigned h, bool keepMain);
    void SetSubStatus(const QString& text);
    void UpdateCellPosSizeMinMax(KvCellMap* map);
    void UpdateCellPosSizeValue(KvCell* cell);
    void UpdateCreateCellState();
    void updateCrossHair();
    void updateCrossHairPosition();
    void updateCrossHairVisible(bool visible);
    void OnPaintCellBorder();
    void UpdateCellBorder();
    void OnPaintRectangleSelection();
    void UpdateRectangleSelection();
    void ScrollBoxResize();
    void Timer1Timer();

    // Runs the named operation of this view; false for a name it does not know.
    bool runOperation(const std::string& operation);
    QString adjustAlias(const QString& command) const;

    // What tests and the other Parts of the view read.
    float zoomRate() const { return zoomRates[size_t(zoomIndex)]; }
    int getZoomIndex() const { return zoomIndex; }
    const Rect& borderRect() const { return cellBorderRect; }
    bool isBorderVisible() const { return cellBorderVisible; }
    const QList<KvCrossHair*>& getCrossHairs() const { return crossHairs; }
    QWidget* imageWidget() const { return m_image; }
    QWidget* holderWidget() const { return m_holder; }
    QWidget* borderOverlay() const { return cellBorderOverlay; }
    QIcon dispModeIcon() const;
    const QIcon& blendIcon() const { return iconDispModeBlend; }
    const QIcon& colorIcon() const { return iconDispModeColor; }
    const QIcon& alphaIcon() const { return iconDispModeAlpha; }
    QString statusText() const;
    // The grid step in view pixels when the grid is drawn, 0 otherwise.
    double shownGridStep() const;

    // The painting layers, called by the image and overlay widgets.
    void paintImage(QPainter& painter);
    void paintSelection(QPainter& painter);
    void paintBorder(QPainter& painter);

public Q_SLOTS:
    void onExpandedToolWidget(bool expanded);
    void on_comboBoxWrap_currentIndexChanged(int index);
    void on_comboBoxFilter_currentIndexChanged(int index);
    void on_Timer1_timeout();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void FormCreate();
    void onFieldChanged(int index, int value);
    void onFieldFinished();
    void refreshDragFeedback();
    void endUvDrag();
    void startUvDrag(const QPointF& pixel);
    void moveUvDrag(const QPointF& pixel, Qt::KeyboardModifiers modifiers);
    KvCell* uvCell() const;
    QPointF pixelAt(double x, double y) const;
    void onCrossHairUp();
    void buildForm();
    void buildToolPanels();
    void rebuildImages(const QImage* texture);
    void clearImages();
    void repaintImage();
    void placeBorderOverlay();
    void placeSelectionOverlay();
    void setChecked(const char* name, bool on);
    QPoint pivotPixel(const KvCell* cell) const;
    bool cellInMap(const KvCell* cell) const;

    KvFloatingToolWidget* toolEdit = nullptr;
    KvFloatingToolWidget* toolZoom = nullptr;
    KvFloatingToolWidget* toolGuide = nullptr;
    KvFloatingToolWidget* toolView = nullptr;
    KvFloatingToolWidget* toolSettings = nullptr;
    QIcon iconDispModeBlend, iconDispModeColor, iconDispModeAlpha;
    KvToolButton* dispModeButton = nullptr;
    QWidget* rectangleSelectionOverlay = nullptr;
    QWidget* cellBorderOverlay = nullptr;
    QWidget* uvAnimeBorderOverlay = nullptr;
    QList<KvCrossHair*> crossHairs;
    QString baseWindowTitle;
    long rotateCursor = 0;
    QImage checkerPattern;
    QBrush bgBrush;
    QImage* imageBlend = nullptr;
    QImage* imageColor = nullptr;
    QImage* imageAlpha = nullptr;
    QImage* cellBorderPattern = nullptr;
    Rect cellBorderRect;
    Rect uvAnimeBorderRect;
    bool mapHasImage = false;
    bool cellBorderVisible = false;
    bool uvAnimeBorderValid = false;
    QTimer refreshTimer;
    std::map<HitPosType, QCursor> selectionCursors;
    std::map<HitPosType, QCursor> uvFrameCursors;
    QImage* borderBitmap1 = nullptr;
    QImage* borderBitmap2 = nullptr;
    QImage* borderBitmap3 = nullptr;
    QImage* borderBitmap4 = nullptr;
    std::vector<float> zoomRates;
    int zoomIndex = 7;
    int borderPhase = 0;
    int maxCellSize = 4096;
    KvCellMap* currentCellMap = nullptr;
    KvCell* currentCell = nullptr;
    std::vector<KvCell*> cellSelection;
    QPen selectionPenSolid, selectionPenDash;
    std::vector<KvCell*> cellSelectionSub;
    QPen subSelectionPenSolid, subSelectionPenDash;
    QString statusMain;

    // Mouse drag state.
    bool rectDragging = false;
    HitPosType rectHitPos = HitNone;
    bool drawingNewRect = false;
    bool rectChanged = false;
    QPointF dragStartMouse;
    Rect dragStartRect;
    bool handScrolling = false;
    QPoint handScrollStartCursor;
    QPoint handScrollStartValues;
    Qt::MouseButton lastButton = Qt::NoButton;
    Qt::KeyboardModifiers lastModifiers;
    double lastMouseX = 0, lastMouseY = 0;
    std::map<int, bool> keysDown;
    static inline SpaceHeldHook spaceHeldHook;
    // The UV frame and its drag.
    bool uvAnimeFrameActive = false;
    bool uvAnimeDragging = false;
    KvVector2 uvTranslate;
    float uvRotation = 0;
    KvVector2 uvScale{1, 1};
    kvcellmap::UvFrame uvFrame;
    HitPosType uvHitPos = HitNone;
    KvVector2 uvDragStart, uvDragCenter, uvDragOffset, uvDragHalfExtent;
    float uvDragStartRotation = 0;
    KvVector2 uvDragStartScale{1, 1};
    bool uvUndoSuspended = false;
    bool uvGroupOpen = false;
    int pendingUvAttr = -1;
    KvVector2 pendingUvValue;

    QWidget* m_formWidget = nullptr;
    QWidget* m_formWidget2 = nullptr;
    KvFlowBox* m_toolBar = nullptr;
    QComboBox* m_wrap = nullptr;
    QComboBox* m_filter = nullptr;
    void boxChanged(QComboBox* changed, QComboBox* other);
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_holder = nullptr;
    QWidget* m_image = nullptr;
    QLabel* m_status = nullptr;
    std::vector<QWidget*> m_fields;
};
