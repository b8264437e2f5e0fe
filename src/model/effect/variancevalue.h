#pragma once
// A parameter of an effect element that is a range to draw from rather than one number: a
// start speed between 3 and 7, a life between 20 and 40 frames, a colour between two colours.
// Stored as the attributes "value" and "subvalue" of the element the owner writes for it.
//
// Reading an int or float that is missing or not a number throws KvXmlArchiveException: the
// whole effect file is then refused, not read with a made-up number.

#include "foundation/values/color.h"

class KvXmlIArchive;
class KvXmlOArchive;

template <class T>
class VarianceValue {
public:
    VarianceValue() = default;
    VarianceValue(T value_, T subvalue_) : value(value_), subvalue(subvalue_) {}

    // Into and from the attributes of the archive's current node.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // Never stored; every element builds its values as a range.
    int mode = 1;
    T value{};
    T subvalue{};
};

template <>
bool VarianceValue<int>::save(KvXmlOArchive& ar, unsigned version) const;
template <>
bool VarianceValue<int>::load(KvXmlIArchive& ar, unsigned version);
template <>
bool VarianceValue<float>::save(KvXmlOArchive& ar, unsigned version) const;
template <>
bool VarianceValue<float>::load(KvXmlIArchive& ar, unsigned version);
template <>
bool VarianceValue<KvTColor<unsigned char>>::save(KvXmlOArchive& ar, unsigned version) const;
template <>
bool VarianceValue<KvTColor<unsigned char>>::load(KvXmlIArchive& ar, unsigned version);

namespace kveffect {
// The text forms of one end: ints in decimal, floats as "%g", colours as AARRGGBB.
std::string intText(int value);
std::string floatText(float value);
std::string colorText(const KvTColor<unsigned char>& value);
// As the file holds them; the first two throw KvXmlArchiveException for a text that does
// not start with a number, or one beyond the float range.
float readFloat(const std::string& text);
int readInt(const std::string& text);
KvTColor<unsigned char> readColor(const std::string& text);
} // namespace kveffect
