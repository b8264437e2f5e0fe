/*
 * Packs copied keys into bytes, reads them back and makes deep copies. Measuring and encoding
 * share one writing routine, while decoding builds local lists, checks them as a whole and only
 * then hands them to the object. Entries do not free their keyframes, so each path that drops
 * entries must delete the keys explicitly.
 */
#include "model/clipboard/keyframeandtimelist.h"

#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"

#include <memory>

namespace {
// The bytes of an entry around its value record.
constexpr int kEntryFrame = 76;

using Entries = std::vector<KvKeyframeAndTime>;

void deleteKeys(Entries& entries)
{
    for (KvKeyframeAndTime& e : entries) {
        delete e.keyframe;
        e.keyframe = nullptr;
    }
}

// Writes the count of the entries that pack, then those entries.
void putEntries(KvByteWriter& out, const Entries& entries)
{
    // The count is known only after the loop, so its place is reserved here and patched at the
    // end: three entries of which one does not pack give a count of 2.
    const int countAt = out.pos();
    out.i32(0);
    int32_t written = 0;
    for (const KvKeyframeAndTime& e : entries) {
        const KvKeyframe* key = e.keyframe;
        // An entry without a keyframe takes the same way out as a value that does not pack.
        const int vs = key ? KvBinaryIO::GetValueSize(key->value) : -1;
        if (vs < 0)
            continue;
        out.i32(vs);
        out.i32(static_cast<int32_t>(e.kind));
        KvBinaryIO::WriteKey(out, *key);
        out.i32(e.time);
        ++written;
    }
    out.patchI32(countAt, written);
}

// Reads a count of entries and those entries; false when they do not fit.
bool getEntries(KvByteReader& in, Entries& entries)
{
    const int32_t n = in.count(kEntryFrame);
    for (int32_t i = 0; i < n && in.ok(); ++i) {
        const int32_t vs = in.i32();
        // The 76 bytes include the size word just read, so 72 + vs must remain; with vs = 8 that
        // is 80 bytes.
        if (vs < 0 || !in.need(int64_t(kEntryFrame) - 4 + vs))
            return false;
        const auto kind = static_cast<KvAttributeKind>(in.i32());
        std::unique_ptr<KvKeyframe> key(KvBinaryIO::ReadKey(in, vs));
        // Read even when the key came back null, so that the reader stands at the start of the
        // next entry.
        const int32_t time = in.i32();
        // A value this editor cannot read drops its entry; the next one is found by vs.
        if (key)
            entries.emplace_back(kind, key.release(), time);
    }
    return in.ok();
}
// Every kind is one this editor knows and every key lies inside the copied range, so that a
// paste never meets a kind it cannot file or a frame beyond the range it made room for.
bool fitsRange(const std::vector<Entries>& rows, const Entries& keys,
               const std::vector<int32_t>& steps, int32_t length)
{
    if (length < 0)
        return false;
    auto fits = [length](const Entries& entries) {
        for (const KvKeyframeAndTime& e : entries) {
            const auto kind = static_cast<int32_t>(e.kind);
            if (kind < -1 || kind >= static_cast<int32_t>(KvAttributeKind::num))
                return false;
            // Times count from 0: a length of 10 admits 0 to 9, and a length of 0 admits no key at
            // all.
            if (e.time < 0 || e.time >= length)
                return false;
        }
        return true;
    };
    for (const Entries& row : rows)
        if (!fits(row))
            return false;
    for (int32_t step : steps)
        if (step < 0)
            return false;
    return fits(keys);
}
} // namespace

KvKeyframeAndTimeList::~KvKeyframeAndTimeList() { deleteKeys_(); }

void KvKeyframeAndTimeList::deleteKeys_()
{
    for (Entries& row : rows)
        deleteKeys(row);
    deleteKeys(keys);
}

// The copy has its own keyframes, so either list can be destroyed first; entries without a
// keyframe stay in place as null.
KvKeyframeAndTimeList* KvKeyframeAndTimeList::duplicate() const
{
    auto copy = std::make_unique<KvKeyframeAndTimeList>();
    auto copyEntries = [](const Entries& from, Entries& to) {
        for (const KvKeyframeAndTime& e : from)
            to.emplace_back(e.kind, e.keyframe ? e.keyframe->duplicate() : nullptr, e.time);
    };
    for (const Entries& row : rows) {
        copy->rows.emplace_back();
        copyEntries(row, copy->rows.back());
    }
    copyEntries(keys, copy->keys);
    copy->frameLength = frameLength;
    return copy.release();
}

// The order here (rows, loose keys, row steps, frame length) is the order DecodeData reads; change
// both together.
int KvKeyframeAndTimeList::write_(void* dst) const
{
    KvByteWriter out(dst);
    out.i32(static_cast<int32_t>(rows.size()));
    for (const Entries& row : rows)
        putEntries(out, row);
    putEntries(out, keys);
    out.i32(static_cast<int32_t>(rowSteps.size()));
    for (int32_t step : rowSteps)
        out.i32(step);
    out.i32(frameLength);
    return out.pos();
}

// Runs the full writing pass without a destination, so the size follows the same skipping of
// entries as EncodeData.
int KvKeyframeAndTimeList::GetSize() const { return write_(nullptr); }

int KvKeyframeAndTimeList::EncodeData(void* dst) const { return write_(dst); }

int KvKeyframeAndTimeList::DecodeData(const void* src, int size)
{
    // The old keys go before the vectors are cleared, since clearing alone would leak them. After
    // a refused form the list therefore holds no rows, keys or steps.
    deleteKeys_();
    rows.clear();
    keys.clear();
    rowSteps.clear();

    KvByteReader in(src, size);
    std::vector<Entries> readRows;
    Entries readKeys;
    std::vector<int32_t> readSteps;
    // Frees what was read so far. A row is added to readRows before it is filled, so the keys of a
    // half-read row are found here too.
    auto drop = [&] {
        for (Entries& row : readRows)
            deleteKeys(row);
        deleteKeys(readKeys);
        return -1;
    };
    const int32_t rowCount = in.count(4);
    for (int32_t r = 0; r < rowCount && in.ok(); ++r) {
        readRows.emplace_back();
        if (!getEntries(in, readRows.back()))
            return drop();
    }
    if (!getEntries(in, readKeys))
        return drop();
    const int32_t steps = in.count(4);
    for (int32_t i = 0; i < steps && in.ok(); ++i)
        readSteps.push_back(in.i32());
    const int32_t length = in.i32();
    if (!in.ok() || !fitsRange(readRows, readKeys, readSteps, length))
        return drop();

    // Moving the vectors passes the keyframe pointers on without copying keys; from here this
    // object's destructor frees them.
    rows = std::move(readRows);
    keys = std::move(readKeys);
    rowSteps = std::move(readSteps);
    frameLength = length;
    return in.pos();
}
