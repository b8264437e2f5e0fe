/*
 * Keeps a version as four 8-bit parts and converts it to and from a packed number or dotted text.
 * The object does not remember which Type it was set with, so the caller must pass the same one
 * when reading it back.
 */
#include "foundation/values/versionvalue.h"

#include "foundation/log/assert.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"

#include <QString>
#include <QStringList>

void KvVersionValue::setValue(unsigned number, Type type)
{
    m_empty = false;
    switch (type) {
    case threeParts:
        // The casts keep the low 8 bits of each shift: 0x010203 gives first 1, second 2 and last
        // 3, shown as "1.02.03".
        first = static_cast<uint8_t>(number >> 16);
        second = static_cast<uint8_t>(number >> 8);
        // Clears what an earlier four-part value may have left, since operator== compares third as
        // well.
        third = 0;
        last = static_cast<uint8_t>(number);
        break;
    case fourParts:
        first = static_cast<uint8_t>(number >> 24);
        second = static_cast<uint8_t>(number >> 16);
        third = static_cast<uint8_t>(number >> 8);
        last = static_cast<uint8_t>(number);
        break;
    default: KV_NO_IMPLEMENT();
    }
}

void KvVersionValue::setValue(const std::string& text, Type type)
{
    if (type != threeParts && type != fourParts)
        KV_NO_IMPLEMENT();
    m_empty = false;
    first = second = third = last = 0;
    // Empty pieces are kept so that later ones hold their position: "1..3" with three parts gives
    // 1, 0, 3.
    const QStringList pieces = QString::fromStdString(text).split('.', Qt::KeepEmptyParts);
    auto part = [&](int i) -> uint8_t {
        if (i >= pieces.size())
            return 0;
        bool ok = false;
        const int v = pieces[i].toInt(&ok);
        // A number above 255 wraps, so 257 becomes 1.
        return ok ? static_cast<uint8_t>(v) : 0;
    };
    first = part(0);
    second = part(1);
    if (type == fourParts) {
        third = part(2);
        last = part(3);
    } else {
        last = part(2);
    }
}

unsigned KvVersionValue::integer(Type type) const
{
    switch (type) {
    case threeParts: return (unsigned(first) << 16) | (unsigned(second) << 8) | last;
    case fourParts:
        // Without the conversion to unsigned, a first part of 128 or more would be shifted into
        // the sign bit of an int.
        return (unsigned(first) << 24) | (unsigned(second) << 16) | (unsigned(third) << 8) | last;
    default: KV_NO_IMPLEMENT();
    }
}

std::string KvVersionValue::string(Type type) const
{
    switch (type) {
    case threeParts: return dnlib::Format("%d.%02d.%02d", first, second, last);
    case fourParts: return dnlib::Format("%d.%02d.%02d.%02d", first, second, third, last);
    default: KV_NO_IMPLEMENT();
    }
}

std::string KvVersionValue::getApplicationVersionString(bool withBuild)
{
    return KvGetFileVersionString(withBuild);
}
