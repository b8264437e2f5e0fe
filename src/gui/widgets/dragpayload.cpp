/*
 * Writes object addresses into drag payloads and turns them back into objects by search. The
 * writers at the top share one layout of 8-byte values. On the reading side, draggedCell() and
 * draggedAnimation() take the first value and compare it with the address of each candidate in the
 * project, while readProjectRow() checks size and process mark and hands back plain numbers.
 */
#include "gui/widgets/dragpayload.h"

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/mime/mimetype.h"
#include "model/project/project.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QRandomGenerator>

#include <cstdint>

namespace {

constexpr int kValue = int(sizeof(qint64));

qint64 addressOf(const void* p) { return qint64(reinterpret_cast<quintptr>(p)); }

// Tells this process's row payloads from another running editor's.
qint64 processToken()
{
    // Drawn once, at first use, and then fixed for the life of the process. The set low bit keeps
    // it from ever being 0.
    static const qint64 token = qint64(QRandomGenerator::global()->generate64() | 1u);
    return token;
}

QByteArray written(qint64 first, qint64 second)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << first << second;
    return bytes;
}

std::optional<qint64> addressIn(const QMimeData* mime, const QString& kind)
{
    if (!mime || !mime->hasFormat(kind))
        return std::nullopt;
    return KvDragPayload::firstAddress(mime->data(kind));
}

} // namespace

namespace KvDragPayload {

QByteArray cell(const KvCell* cell, const void* row) { return written(addressOf(cell), addressOf(row)); }

QByteArray instance(const KvAnimation* animation) { return written(addressOf(animation), 0); }

QByteArray projectRow(const void* object, const void* row)
{
    // Append places the mark behind the two addresses, at bytes 16 to 23, where readProjectRow()
    // looks for it.
    QByteArray bytes = written(addressOf(object), addressOf(row));
    QDataStream out(&bytes, QIODevice::Append);
    out << processToken();
    return bytes;
}

// Qt gives a null source for a drag that began in another application.
bool fromThisProcess(const QDropEvent* event) { return event && event->source(); }

std::optional<qint64> firstAddress(const QByteArray& payload)
{
    // Longer payloads pass, since only the first 8 bytes are read.
    if (payload.size() < kValue)
        return std::nullopt;
    QDataStream in(payload);
    qint64 address = 0;
    in >> address;
    return address;
}

KvCell* draggedCell(const QMimeData* mime, const KvProject* project)
{
    const std::optional<qint64> address = addressIn(mime, KvMimeType::Cell);
    // A payload written for a null cell holds 0, which names nothing.
    if (!address || *address == 0 || !project)
        return nullptr;
    for (const auto& [path, map] : project->cellMaps()) {
        if (!map)
            continue;
        // The pointer returned comes from the project's own list; the number from the payload is
        // only compared.
        for (KvCell* cell : map->getCellList())
            if (addressOf(cell) == *address)
                return cell;
    }
    return nullptr;
}

KvAnimation* draggedAnimation(const QMimeData* mime, const KvProject* project)
{
    const std::optional<qint64> address = addressIn(mime, KvMimeType::Instance);
    if (!address || *address == 0 || !project)
        return nullptr;
    for (const auto& [path, file] : project->animePacks()) {
        auto* pack = dynamic_cast<KvAnimePack*>(file);
        if (!pack)
            continue;
        // The first entry with this address settles the search: if KvAtom does not report it
        // alive, the result is null and no later pack is tried.
        for (const auto& [name, animation] : pack->animes())
            if (addressOf(animation) == *address)
                return KvAtom::isAlive(animation) ? animation : nullptr;
    }
    return nullptr;
}

std::optional<ProjectRow> readProjectRow(const QByteArray& payload)
{
    // Exactly 24 bytes, so a 16-byte cell or instance payload is refused here.
    if (payload.size() != 3 * kValue)
        return std::nullopt;
    // The mark first: the addresses of another process's payload are never looked at.
    qint64 token = 0;
    {
        QDataStream tail(payload.mid(2 * kValue));
        tail >> token;
    }
    if (token != processToken())
        return std::nullopt;
    ProjectRow row;
    QDataStream in(payload);
    in >> row.object >> row.row;
    return row;
}

} // namespace KvDragPayload
