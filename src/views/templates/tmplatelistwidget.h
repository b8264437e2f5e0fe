#pragma once
// The list of the template panel. It accepts no drop and starts no drag of its own: a drag
// of an item posts an ItemDragStartEvent for the pressed item to the list itself, which its
// owner (filtering the list's events) turns into the drag of the template.

#include <QEvent>
#include <QListWidget>

class TmplateListWidget : public QListWidget {
    Q_OBJECT
public:
    class ItemDragStartEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 10);
        explicit ItemDragStartEvent(QListWidgetItem* item) : QEvent(kType), item(item) {}
        QListWidgetItem* item;
    };

    explicit TmplateListWidget(QWidget* parent = nullptr);
    ~TmplateListWidget() override;

    QListWidgetItem* pressedItem() const { return m_pressed; }
    // Whether the item is still one of this list's rows.
    bool holds(const QListWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QListWidgetItem* m_pressed = nullptr;
};
