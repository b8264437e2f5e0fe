#pragma once
// The settings a project decides for itself, as far as the option store's defaults for new
// projects need them: the version-4 compatibility switches, the allowed attribute kinds and
// features, and the vertex offset form. Every other element of a stored record is kept as
// it was read and written back after these, so that nothing of it is lost.

#include "model/attr/attributekind.h"
#include "model/options/keptxml.h"

#include <deque>
#include <set>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvProjectSettings {
public:
    // Narrows initializeAvailableAttrs: true keeps the kind.
    class AttrFilter {
    public:
        virtual bool accept(KvAttributeKind kind) = 0;

    protected:
        ~AttrFilter() = default;
    };

    KvProjectSettings();

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    // Refills availableAttributes with the kinds every player may use (fewer under
    // strictVer4), in their order, as far as the filter accepts them.
    void initializeAvailableAttrs(AttrFilter* filter);

    bool operator==(const KvProjectSettings&) const = default;

    bool strictVer4 = false;
    bool dontUseMatrixForTransform = false;
    bool rootPartFunctionAsVer4 = false;
    bool interpolateColorBlendAsVer4 = true;
    bool interpolateVertexOffsetAsVer4 = true;
    bool restrictXYAsInteger = false;
    std::deque<KvAttributeKind> availableAttributes;
    std::set<std::string> availableFeatures{"bone", "clippingMask", "effect", "mask",
                                            "mesh", "nines", "shape", "sound",
                                            "text", "writeMask"};
    bool vertexAnimeFloat = false;

    // The elements of a stored record that the members above do not cover.
    KvKeptXml otherElements;
};
