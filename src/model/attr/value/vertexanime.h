#pragma once
// The value of the vertex attribute: offsets of a part's four corners, or one skew vector
// instead. Files for editors before 7.1 know no skew, and those up to 6.1 keep the corners as
// whole numbers.

#include "foundation/values/vector.h"

#include <array>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvVertexAnime {
public:
    KvVertexAnime() = default;

    // The four corners on one line; the skew is not shown.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // In the form of the editor version being saved for (KvGetEditorVersionToSave): "useSkew"
    // and "skew" for a skew value from 7.1 on, else the corners "LT", "RT", "LB", "RB". The
    // value itself is left as it is.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // By the left-hand side's useSkew: the skew only, or the four corners only.
    bool operator==(const KvVertexAnime& other) const;

    std::array<KvVector2, 4> offsets; // LT, RT, LB, RB
    bool useSkew = false;             // the value is the skew; offsets are not used
    KvVector2 skew;
};
