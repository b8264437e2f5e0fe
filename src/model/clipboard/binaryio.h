#pragma once
// Strings and attribute values as flat runs of bytes: the form clipboard payloads carry
// between running editors. Every size, offset, padding and reserved slot is fixed; all
// numbers are little-endian and unaligned.
//
// The caller asks for the size, allocates at least that much and writes; a write produces
// exactly the announced bytes. Readers are given the bytes available and never read past
// them: a record that does not fit is refused (-1), since payloads come from other processes.

#include <string>

class KvAttrValue;
class KvByteReader;
class KvByteWriter;
class KvKeyframe;

class KvBinaryIO {
public:
    // 4 + 4 x the bytes of the text before its first zero byte.
    static int GetStringSize(const std::string& text);
    static int WriteString(const std::string& text, void* dst);
    // Replaces text; returns 4 + 4 x the unit count, or -1 when the form does not fit in
    // avail bytes or holds a unit above 255 (no byte has such a value).
    static int ReadString(std::string& text, const void* src, int avail);

    // Bytes of the value record; -1 for a null value or an unknown value type.
    static int GetValueSize(const KvAttrValue* value);
    // Returns the bytes written, or -1 (nothing written) as for GetValueSize.
    static int WriteValue(const KvAttrValue* value, void* dst);
    // Makes a new value of the tagged type (the caller owns it) and returns the bytes read;
    // -1 for an unknown tag or a record that does not fit, leaving value unchanged.
    static int ReadValue(KvAttrValue*& value, const void* src, int avail);

    // The same forms inside a larger record. A read that fails leaves the reader failed.
    static void WriteString(KvByteWriter& out, const std::string& text);
    static bool ReadString(KvByteReader& in, std::string& text);
    // False, writing nothing, for a null value or an unknown value type.
    static bool WriteValue(KvByteWriter& out, const KvAttrValue* value);
    // A new value owned by the caller; null for an unknown tag or a record cut short.
    static KvAttrValue* ReadValue(KvByteReader& in);
    // A key's time, interpolation type, curve (56 bytes: reserved 8, the four handle values,
    // the two key frames, the carried-handle flag and 3 reserved, the carried end handle,
    // the sync flag and 3 reserved, reserved 8) and value record; the easing rate stays.
    static void WriteKey(KvByteWriter& out, const KvKeyframe& key);
    // The same with a value record of valueSize bytes, passed over whatever it holds: a new
    // key owned by the caller, or null when its value cannot be read.
    static KvKeyframe* ReadKey(KvByteReader& in, int valueSize);
};
