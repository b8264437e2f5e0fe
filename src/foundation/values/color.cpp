/*
 * Formats colours as readable text and stores 8-bit ones as a single packed number, which loading
 * splits in the same byte order.
 */
#include "foundation/values/color.h"

#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"

#include <cstdint>

template <>
std::string KvTColor<unsigned char>::toString() const
{
    return dnlib::Format("r: %d g: %d b: %d a: %d ", r, g, b, a);
}

template <>
std::string KvTColor<float>::toString() const
{
    return dnlib::Format("r: %f g: %f b: %f a: %f ", static_cast<double>(r),
                         static_cast<double>(g), static_cast<double>(b),
                         static_cast<double>(a));
}

template <>
bool KvTColor<unsigned char>::save(KvXmlOArchive& ar, unsigned) const
{
    // Red 255, green 128, blue 0 and alpha 255 pack to FFFF8000.
    const uint32_t argb = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    return kvvalue::saveText(ar, dnlib::IntToHex(static_cast<int32_t>(argb), 8));
}

template <>
bool KvTColor<unsigned char>::load(KvXmlIArchive& ar, unsigned)
{
    const std::string text = kvvalue::loadText(ar);
    uint32_t argb = 0;
    try {
        // The number goes into a local first, so a throw leaves the channels untouched.
        argb = static_cast<uint32_t>(dnlib::KvIntFromString(text, 16));
    } catch (...) {
        return false;
    }
    a = static_cast<unsigned char>(argb >> 24);
    // The cast keeps the low eight bits, so the alpha above them needs no mask.
    r = static_cast<unsigned char>(argb >> 16);
    g = static_cast<unsigned char>(argb >> 8);
    b = static_cast<unsigned char>(argb);
    return true;
}
