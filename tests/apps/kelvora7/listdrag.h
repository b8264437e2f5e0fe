#pragma once
// Drags a row of a real list in the started editor: the row's press and two moves with the
// button held start the list's own drag, and inside it the target gets the entry, a move and
// the drop, as Qt delivers them.

#include "dragtest.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace kvtest {

// Inside a drag that a child QDrag of owner runs: the entry, a move and the drop at the point
// of the target, as Qt delivers them. Whether the target took the drop.
inline bool dropOwnDrag(QObject* owner, QWidget* onto, QPoint to)
{
    const QList<QDrag*> drags = owner->findChildren<QDrag*>();
    EXPECT_FALSE(drags.isEmpty());
    if (drags.isEmpty())
        return false;
    const QMimeData* mime = drags.last()->mimeData();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(to, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto, &enter);
    QDragMoveEvent move(to, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto, &move);
    QDropEvent drop(QPointF(to), actions, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(onto, &drop);
    return drop.isAccepted();
}

// Whether the target took the drop.
inline bool dragListEntry(QListWidget* box, int entry, QWidget* onto, QPoint to)
{
    bool dropped = false;
    QWidget* viewport = box->viewport();
    box->scrollToItem(box->item(entry));
    const QPoint from = box->visualItemRect(box->item(entry)).center() + QPoint(30, 0);
    const bool ran = duringDrag(
        [&] {
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            QTest::mouseMove(viewport, from + QPoint(2, 0));
            QTest::mouseMove(viewport, from + QPoint(40, 0));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(40, 0));
        },
        [&] { dropped = dropOwnDrag(box, onto, to); });
    EXPECT_TRUE(ran) << "no drag could be started";
    return dropped;
}

} // namespace kvtest
