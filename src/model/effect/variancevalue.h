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

// Defined for int, float and 8-bit colours.
extern template class VarianceValue<int>;
extern template class VarianceValue<float>;
extern template class VarianceValue<KvTColor<unsigned char>>;

namespace kveffect {
// The text forms of one end: ints in decimal, floats as "%g", colours as AARRGGBB.
std::string text(int value);
std::string text(float value);
std::string text(const KvTColor<unsigned char>& value);
// As the file holds them; a float or int throws KvXmlArchiveException for a text that does
// not start with a number, or one beyond the float range.
void read(const std::string& text, float* value);
void read(const std::string& text, int* value);
void read(const std::string& text, KvTColor<unsigned char>* value);
} // namespace kveffect
