#pragma once
// The one cell editor: the name and the pivot of a cell over its zoomable image, with a
// cross-hair through the pivot. The pivot is dragged, nudged by the arrow keys, typed as an
// offset or in pixels, or set to an anchor; each change goes to the edited cell and to the
// cells selected in the cell list as one undo step. A tool window the main window makes once.

#include "foundation/values/vector.h"

#include <QDialog>
#include <QImage>

#include <memory>

class KvAnchorButton;
class KvBitmap;
class KvCell;
class KvDecimalEdit;
class KvIntegerEdit;
class KvLineEdit;
class QCheckBox;
class QLabel;
class QListWidgetItem;

class CellEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Where a pivot change comes from; each source converts it to the target cells its way.
    enum class Rule { Pixel, Decimal };

    static CellEditorDialog* createInstance(QWidget* parent);
    static CellEditorDialog* getInstance();
    // The live dialog or null; never makes one.
    static CellEditorDialog* existing() { return m_pSelf; }

    ~CellEditorDialog() override;

    bool execute(KvCell* cell, KvBitmap* bitmap, QListWidgetItem* item);
    void Init(KvCell* cell, KvBitmap* bitmap, QListWidgetItem* item);
    void update();
    void updateFromCell();
    void setEnable(bool on);
    void pivotEditSetFocus(bool on);
    void setName(const QString& name);
    void ToggleShowBGColor();
    void updateCheckBoxes();
    // Runs the window operation of that name; false for a name it does not know.
    bool runOperation(const std::string& operation);

    KvCell* cell() const { return m_cell; }
    int zoom() const { return m_zoom; }
    KvVector2 pivot() const { return m_pivot; }
    KvVector2 imageOrigin() const { return m_origin; }
    QPoint marker() const { return {m_markerX, m_markerY}; }
    bool markerActive() const { return m_markerActive; }
    QWidget* imageWidget() const { return m_image; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void on_CellNameEdit_returnPressed();
    void on_PositionTextX_editingFinished();
    void on_PositionTextY_editingFinished();
    void on_PivotPixelEditX_editingFinished();
    void on_PivotPixelEditY_editingFinished();
    void on_Button1_clicked();
    void on_CheckBox_CellEditAdjustXYPosAfterCellPivotChange_stateChanged(int state);
    void on_CheckBox_CellEditAdjustXYPosEvenIfPartsAreLocked_stateChanged(int state);
    void onAnchorChanged(int anchor);
    void onStateChanged(int state);

private:
    explicit CellEditorDialog(QWidget* parent);
    void buildForm();

    // Image view.
    void FormShow();
    void FormResize();
    bool FormMouseWheel(QWheelEvent* event);
    void zoomStep(bool in);
    void BkGndRectMouseDown(Qt::MouseButton button, float x, float y);
    void BkGndRectMouseMove(float x, float y);
    void BkGndRectMouseUp();
    void BkGndRectKeyDown(int key);
    void PaintImage(QPainter& painter, const QRect& rect);
    void updateBkGndSize();
    // The three images from the bitmap (none shown without one) and the size label.
    void loadImages(KvBitmap* bitmap);
    void makeShownImage();

    // Arithmetic of the view.
    int baseWidth() const;
    int baseHeight() const;
    void updateDisplaySize();
    void updateMarker();
    QPoint pixelPivot(const KvVector2& pivot, int a, int b) const;

    void PivotUpdated();
    void toText();
    void selectAnchor(float x, float y);
    void commitPivot();
    // Applies the pivot to the target cells in one undo step; true when some target's
    // converted pivot differs from the shown one.
    bool commit(Rule rule);
    void ZoomRateUpdated();
    void Button1Click();
    void commitName();
    bool FormCloseQuery();
    bool pixelUnit() const;
    void setLineColours(bool active);

    static CellEditorDialog* m_pSelf;
    static bool m_bUpdating;

    struct Form;
    std::unique_ptr<Form> m_form;
    QCheckBox* m_keepPivotBox = nullptr;
    QWidget* m_image = nullptr;
    QImage m_pattern;
    std::unique_ptr<QImage> m_sourceImage;
    std::unique_ptr<QImage> m_workImage;
    std::unique_ptr<QImage> m_shownImage;
    bool m_spaceHeld = false;
    bool m_decimalCommit = false;
    bool m_refreshing = false;
    bool m_panning = false;
    bool m_markerActive = false;
    bool m_panStarted = false;
    bool m_captured = false;
    KvVector2 m_lastPointer;
    KvCell* m_cell = nullptr;
    QListWidgetItem* m_item = nullptr;
    KvVector2 m_pivot;
    int m_zoom = 100;
    KvVector2 m_origin;
    int m_originX = 0;
    int m_originY = 0;
    int m_displayW = 0;
    int m_displayH = 0;
    int m_markerX = 0;
    int m_markerY = 0;
    QRgb m_vLineColour = qRgb(255, 255, 0);
    QRgb m_hLineColour = qRgb(255, 255, 0);
};
