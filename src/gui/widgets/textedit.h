#pragma once
// The editor's multi-line plain text fields. KvTextEditResizable is resized by dragging its
// 4-pixel border: the padding around the text area is the grip, so a press inside the text
// still edits the text.

#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>

class KvTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit KvTextEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class KvTextEditResizable : public KvTextEdit {
    Q_OBJECT
public:
    explicit KvTextEditResizable(QWidget* parent = nullptr);

    bool isResizing() const { return m_resizing; }
    // For callers that track the mouse themselves: a press, a move and a release, each at a
    // global point.
    void beginResize(const QPoint& global);
    void doResize(const QPoint& global);
    void endResize(const QPoint& global);
    // Picks which of the nine parts (0 top-left, row by row, to 8 bottom-right) the local
    // point lies in, with margins of the border's width, and shows the matching cursor.
    void updateNinePosition(const QPoint& local, int marginX, int marginY);
    int region() const { return m_region; }

protected:
    bool event(QEvent* event) override;

private:
    QRect resizedGeometry_(const QPoint& global) const;

    int m_region = 0;
    bool m_resizing = false;
    QPoint m_pressPoint;
    QRect m_startGeometry;
};
