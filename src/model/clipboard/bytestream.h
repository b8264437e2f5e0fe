#pragma once
// Little-endian, unaligned byte forms of the clipboard payloads. The writer either writes or,
// without a destination, only counts, so a size and the bytes written come from the same
// code. The reader never reads past the end it was given: a read that would marks it failed
// and yields zeros, and the caller checks ok() once at the end.

#include <bit>
#include <cstdint>
#include <cstring>

class KvByteWriter {
public:
    // Null dst: count only.
    explicit KvByteWriter(void* dst = nullptr) : m_dst(static_cast<unsigned char*>(dst)) {}

    int pos() const { return m_pos; }
    unsigned char* at(int offset) const { return m_dst ? m_dst + offset : nullptr; }

    void bytes(const void* src, int n)
    {
        if (m_dst && n > 0)
            std::memcpy(m_dst + m_pos, src, static_cast<size_t>(n));
        m_pos += n;
    }
    void zeros(int n)
    {
        if (m_dst && n > 0)
            std::memset(m_dst + m_pos, 0, static_cast<size_t>(n));
        m_pos += n;
    }
    // Passes over bytes that another writer put there.
    void skip(int n) { m_pos += n; }
    void u8(uint8_t v) { bytes(&v, 1); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v)
    {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    // Writes v at an earlier position, for counts known only after what follows them.
    void patchI32(int offset, int32_t v)
    {
        if (!m_dst)
            return;
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_dst[offset + i] = static_cast<unsigned char>(u >> (8 * i));
    }

private:
    unsigned char* m_dst;
    int m_pos = 0;
};

class KvByteReader {
public:
    KvByteReader(const void* src, int size)
        : m_src(static_cast<const unsigned char*>(src)), m_size(size < 0 ? 0 : size)
    {
    }

    bool ok() const { return m_ok; }
    int pos() const { return m_pos; }
    int remaining() const { return m_size - m_pos; }
    const unsigned char* here() const { return m_src + m_pos; }
    void fail() { m_ok = false; }

    // False, and the reader failed, when fewer than n bytes are left.
    bool need(int64_t n)
    {
        if (!m_ok || n < 0 || n > remaining())
            m_ok = false;
        return m_ok;
    }
    void skip(int64_t n)
    {
        if (need(n))
            m_pos += static_cast<int>(n);
    }
    uint8_t u8()
    {
        if (!need(1))
            return 0;
        return m_src[m_pos++];
    }
    bool flag() { return u8() != 0; }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        const unsigned char* p = m_src + m_pos;
        m_pos += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64()
    {
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    // A count of items of at least itemSize bytes each that must still fit; -1 (and failed)
    // for a negative count or one the remaining bytes cannot hold.
    int32_t count(int itemSize)
    {
        const int32_t n = i32();
        if (!m_ok || n < 0 || int64_t(n) * itemSize > remaining()) {
            m_ok = false;
            return -1;
        }
        return n;
    }

private:
    const unsigned char* m_src;
    int m_size;
    int m_pos = 0;
    bool m_ok = true;
};
