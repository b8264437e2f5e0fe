#pragma once
// The colour space's state for the encoder's own helpers outside the class; nothing outside
// the encoder includes this.

#include "imaging/encoder/colorspace.h"

namespace dnisimplereduce {

struct CColorSpace::Work {
    static ColorSpaceState& State(CColorSpace& cs) { return cs; }
    static const ColorSpaceState& State(const CColorSpace& cs) { return cs; }
};

inline ColorSpaceState& StateOf(CColorSpace& cs) { return CColorSpace::Work::State(cs); }
inline const ColorSpaceState& StateOf(const CColorSpace& cs) { return CColorSpace::Work::State(cs); }

} // namespace dnisimplereduce
