/*
 * Keeps a nine-slice's margins and fill mode in an owned KvNines and puts off its recalculation.
 * The geometry setters pass their value on and mark a change; update(), which getNines() calls
 * first, then does the work once for several changes. The byte form is the tag, the mask flag, the
 * cell marker and the geometry's block of fixed size.
 */
#include "model/part/partvaluenines.h"

#include "model/clipboard/bytestream.h"
#include "model/geometry/nines.h"

const char* const KvPartValueNines::TAG = "nines";

KvPartValueNines::KvPartValueNines() : KvPartValue(TAG), m_nines(std::make_unique<KvNines>()) {}

KvPartValueNines::~KvPartValueNines() = default;

void KvPartValueNines::setCoord(const QRectF& coord)
{
    m_nines->setCoord(coord);
    m_changed = true;
}

void KvPartValueNines::setRegion(const QRectF& region)
{
    m_nines->setRegion(region);
    m_changed = true;
}

void KvPartValueNines::setMargin(const QMargins& margin)
{
    m_nines->setMargin(margin);
    m_changed = true;
}

void KvPartValueNines::setFillMode(int mode)
{
    m_nines->setFillMode(mode);
    m_changed = true;
}

void KvPartValueNines::setSize(const QSizeF& size)
{
    m_nines->setSize(size);
    m_changed = true;
}

bool KvPartValueNines::update()
{
    if (!m_changed)
        return false;
    m_nines->update();
    m_changed = false;
    return true;
}

KvNines* KvPartValueNines::getNines()
{
    update();
    return m_nines.get();
}

// The 2 stands for the mask flag and the cell marker, and must agree with what EncodeData writes
// and DecodeData demands.
int KvPartValueNines::GetSize() const { return KvPartValue::GetSize() + 2 + KvNines::kDataSize; }

int KvPartValueNines::EncodeData(void* dst) const
{
    KvByteWriter out(dst);
    writeTag(out);
    out.flag(m_mask);
    out.u8(static_cast<uint8_t>(m_cell));
    // The geometry writes into the buffer directly, so the writer has to be moved past the block
    // by hand.
    m_nines->EncodeData(out.at(out.pos()));
    out.skip(KvNines::kDataSize);
    return out.pos();
}

int KvPartValueNines::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    // The full length is checked before the first member is assigned, so short input leaves the
    // value as it was.
    if (!readOwnTag(in) || !in.need(2 + KvNines::kDataSize))
        return -1;
    m_mask = in.flag();
    m_cell = static_cast<char>(in.u8());
    m_nines->DecodeData(in.here(), in.remaining());
    in.skip(KvNines::kDataSize);
    m_changed = true;
    return in.pos();
}

KvPartValue* KvPartValueNines::duplicate() const
{
    auto* copy = new KvPartValueNines;
    *copy->m_nines = *m_nines;
    copy->m_mask = m_mask;
    copy->m_cell = m_cell;
    return copy;
}
