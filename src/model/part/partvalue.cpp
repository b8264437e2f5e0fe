/*
 * Gives a part value the tag string that tells its kind, and puts that tag first in the byte form,
 * so that a derived value can refuse the bytes of another kind before it reads its own fields.
 */
#include "model/part/partvalue.h"

#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"

KvPartValue::KvPartValue(const std::string& tag) : m_tag(tag) {}

KvPartValue::~KvPartValue() = default;

int KvPartValue::GetSize() const { return KvBinaryIO::GetStringSize(m_tag); }

int KvPartValue::EncodeData(void* dst) const { return KvBinaryIO::WriteString(m_tag, dst); }

int KvPartValue::DecodeData(const void* src, int size)
{
    return KvBinaryIO::ReadString(m_tag, src, size);
}

KvPartValue* KvPartValue::duplicate() const { return new KvPartValue(m_tag); }

void KvPartValue::writeTag(KvByteWriter& out) const { KvBinaryIO::WriteString(out, m_tag); }

bool KvPartValue::readOwnTag(KvByteReader& in) const
{
    std::string tag;
    if (!KvBinaryIO::ReadString(in, tag))
        return false;
    if (tag != m_tag) {
        // Fails the reader as well, so a tag mismatch ends the reading just as a short buffer
        // does.
        in.fail();
        return false;
    }
    return true;
}
