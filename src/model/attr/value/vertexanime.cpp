/*
 * Stores the vertex value in one of three forms: a skew, fractional corners or whole-pixel
 * corners. The editor version being saved for picks the form, and load consults the same version,
 * so a skew is read back only when that version is 7.1.0 or later.
 */
#include "model/attr/value/vertexanime.h"

#include "foundation/values/point.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/versioncompat.h"

namespace {
// Same order as offsets, so index 2 is "LB" both when saving and when loading.
const char* const kCornerNames[4] = {"LT", "RT", "LB", "RB"};

// Older files hold whole pixels, rounded half up.
int32_t toWholePixel(float v) { return static_cast<int32_t>(v + 0.5f); }
} // namespace

std::string KvVertexAnime::ToString() const
{
    std::string text;
    for (const KvVector2& corner : offsets)
        text += "offsets[i]: " + corner.toString() + " ";
    return text;
}

bool KvVertexAnime::save(KvXmlOArchive& ar, unsigned) const
{
    const KvEditorVersionId target = KvGetEditorVersionToSave();
    // A skew is written only for editors that know it; older ones get the corners.
    if (target >= KvEditorVersionId::v7_1_0 && useSkew) {
        ar.save(KvNvp<bool>("useSkew", &useSkew));
        KvXmlOArchive::saveNvp(ar, KvNvp<KvVector2>("skew", &skew));
        return true;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        // The comparison is strict: a target of exactly v6_0 still gets whole pixels, where an
        // offset of 2.5 is written as 3 and 2.4 as 2.
        if (target > KvEditorVersionId::v6_0) {
            KvXmlOArchive::saveNvp(ar, KvNvp<KvVector2>(kCornerNames[i], &offsets[i]));
        } else {
            const KvPoint2 whole(toWholePixel(offsets[i].x), toWholePixel(offsets[i].y));
            KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>(kCornerNames[i], &whole));
        }
    }
    return true;
}

bool KvVertexAnime::load(KvXmlIArchive& ar, unsigned)
{
    if (KvGetEditorVersionToSave() < KvEditorVersionId::v7_1_0) {
        // A flag left from earlier use would otherwise send the load into the skew branch below.
        useSkew = false;
    } else {
        // Written only for a skew value.
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        ar.load(KvNvp<bool>("useSkew", &useSkew));
    }
    if (useSkew) {
        KvXmlIArchive::loadNvp(ar, KvNvp<KvVector2>("skew", &skew));
        // The skew form holds no corners, so offsets keep their earlier values.
        return true;
    }
    for (size_t i = 0; i < offsets.size(); ++i)
        KvXmlIArchive::loadNvp(ar, KvNvp<KvVector2>(kCornerNames[i], &offsets[i]));
    return true;
}

bool KvVertexAnime::operator==(const KvVertexAnime& other) const
{
    if (useSkew)
        return skew.x == other.skew.x && skew.y == other.skew.y;
    return offsets == other.offsets;
}
