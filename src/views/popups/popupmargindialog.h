#pragma once
// Edits four margins of an image by dragging marker lines over it or by typing into four
// fields around it; every change is reported at once with marginChanged.

#include "gui/widgets/popupdialog.h"

#include <QBrush>
#include <QImage>
#include <QMargins>
#include <QPen>

class KvIntegerEdit;

class PopupMarginDialog : public PopupDialog {
    Q_OBJECT
public:
    explicit PopupMarginDialog(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setMargin(const QMargins& margins);
    QMargins getMargin() const { return m_margins; }
    // The overlap rule for a size; a side of 0 or less skips its direction. True when m changed.
    bool adjustMargin(QMargins& m, const QSize& size) const;
    // 0..8: corners and lines of the grid of markers, 4 for none of them.
    int pickMarker(const QPoint& p) const;
    static Qt::CursorShape markerCursor(int marker);
    void updateValue();
    void updateMarker();

    void mousePress(const QPoint& p);
    void mouseMove(const QPoint& p);
    void mouseRelease(const QPoint& p);
    void paintImage(QPainter& painter, const QRect& r);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* preview() const { return m_preview; }
    KvIntegerEdit* spinBoxL() const { return m_left; }
    KvIntegerEdit* spinBoxT() const { return m_top; }
    KvIntegerEdit* spinBoxR() const { return m_right; }
    KvIntegerEdit* spinBoxB() const { return m_bottom; }

Q_SIGNALS:
    void marginChanged(QMargins margins);

private Q_SLOTS:
    void on_spinBoxL_valueChanged(int value);
    void on_spinBoxT_valueChanged(int value);
    void on_spinBoxR_valueChanged(int value);
    void on_spinBoxB_valueChanged(int value);

private:
    QSize previewSize() const;

    KvIntegerEdit* m_top = nullptr;
    KvIntegerEdit* m_left = nullptr;
    KvIntegerEdit* m_right = nullptr;
    KvIntegerEdit* m_bottom = nullptr;
    QWidget* m_preview = nullptr;

    QBrush m_background;
    QPen m_solidPen;
    QPen m_dashedPen;
    QImage m_image;
    QMargins m_margins;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QMargins m_pressMargins;
    int m_marker = 0;
};
