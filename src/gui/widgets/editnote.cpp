#include "gui/widgets/editnote.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

class NoteLabel : public QLabel {
public:
    NoteLabel(QWidget* anchor, const QString& text, const QRect& under)
        : QLabel(text, anchor, Qt::ToolTip | Qt::FramelessWindowHint), anchor_(anchor),
          under_(under.isValid() ? under : anchor->rect())
    {
        setObjectName(QStringLiteral("KvEditNote"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setTextFormat(Qt::PlainText);
        setStyleSheet(QStringLiteral(
            "QLabel{color:white;background:#2D2D30;border:1px solid #A0A0A0;padding:3px;}"));
        anchor->installEventFilter(this);
        qApp->installEventFilter(this);
        shown_.start();
    }

    void place()
    {
        adjustSize();
        QPoint at = anchor_->mapToGlobal(under_.bottomLeft() + QPoint(0, 3));
        if (const QScreen* screen = anchor_->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            if (at.y() + height() > area.bottom())
                at.setY(anchor_->mapToGlobal(under_.topLeft()).y() - height() - 2);
        }
        move(at);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The user's own acts; the events widgets send each other (an editor's closing
        // Escape) are not.
        if (watched == anchor_ && event->type() == QEvent::Hide) {
            close();
            return false;
        }
        // The press or key that finished the edit may still be on its way to its widget
        // (its delivery can outlast the note's showing); the user's next act comes later.
        if (!event->spontaneous() || shown_.elapsed() < kSettleMs)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A modifier held on its own is not yet an act.
            if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
                close();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            close();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kSettleMs = 150;
    QWidget* anchor_;
    QRect under_;
    QElapsedTimer shown_;
};

QPointer<NoteLabel> gNote;

} // namespace

void KvEditNote::show(QWidget* anchor, const QString& text, const QRect& under)
{
    if (gNote)
        gNote->close();
    if (!anchor || text.isEmpty())
        return;
    gNote = new NoteLabel(anchor, text, under);
    gNote->place();
    gNote->show();
    gNote->raise();
}

QLabel* KvEditNote::current() { return gNote && gNote->isVisible() ? gNote.data() : nullptr; }
