#pragma once
// The payloads of drags inside the editor, written and read in one place. A payload names
// objects of the process that wrote it by their addresses, so a reader takes one only from a
// drag this process started, and turns an address into an object only by finding it among the
// objects it may be (the cells or animations of the project), never by reading through it.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class KvAnimation;
class KvCell;
class KvProject;
class QDropEvent;
class QMimeData;

namespace KvDragPayload {

// A cell dragged from a list: the cell, then the list row that carries it.
QByteArray cell(const KvCell* cell, const void* row);
// An animation to make an instance of: the animation, then a picture field kept at 0.
QByteArray instance(const KvAnimation* animation);
// A project tree row: its object, the row, and a mark of this process, so that a row of
// another running editor is told apart without a look at its addresses.
QByteArray projectRow(const void* object, const void* row);

// The drag was started by a widget of this process; payloads of any other drag are refused.
bool fromThisProcess(const QDropEvent* event);

// The first value of a payload, or none when it is too short to hold one.
std::optional<qint64> firstAddress(const QByteArray& payload);
// The project's cell or animation that the drag's cell or instance payload names; null when
// the drag carries none, or the address is no cell or animation of the project.
KvCell* draggedCell(const QMimeData* mime, const KvProject* project);
KvAnimation* draggedAnimation(const QMimeData* mime, const KvProject* project);

// The object and row of a project tree row's payload; none for a payload of another process
// or of another size.
struct ProjectRow {
    qint64 object = 0;
    qint64 row = 0;
};
std::optional<ProjectRow> readProjectRow(const QByteArray& payload);

} // namespace KvDragPayload
