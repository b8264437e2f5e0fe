#pragma once
// The colour space's state for the encoder's own helpers outside the class; nothing outside
// the encoder includes this.

#include "imaging/encoder/colorspace.h"

namespace dnisimplereduce {

inline ColorSpaceState& StateOf(CColorSpace& cs) { return cs; }
inline const ColorSpaceState& StateOf(const CColorSpace& cs) { return cs; }

} // namespace dnisimplereduce
