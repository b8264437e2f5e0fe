#pragma once
// Everything a project decides for itself: its folders and exports, the target player and
// the compatibility switches for older players, the allowed interpolation types, kinds and
// features, the defaults of new cell maps and keys, image limits, attribute-selection
// presets, cell tags, and the rendering, effect-editor and bookmark-bar records. Every
// project holds one; the option store holds one more as the defaults of new projects.

#include "foundation/interp/interpolation.h"
#include "foundation/values/enumnames.h"
#include "foundation/values/tag.h"
#include "model/attr/attributekind.h"
#include "model/attr/coordunit.h"
#include "model/attr/texmode.h"
#include "model/settings/bookmarksettings.h"
#include "model/settings/effectsettings.h"
#include "model/settings/renderingsettings.h"

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

class KvXmlOArchive;
class KvXmlIArchive;

class KvProjectSettings {
public:
    using KindList = std::deque<KvAttributeKind>;
    static constexpr int attrSelPresetNum = 10;

    // Narrows initializeAvailableAttrs: true keeps the kind.
    class AttrFilter {
    public:
        virtual bool accept(KvAttributeKind kind) = 0;

    protected:
        ~AttrFilter() = default;
    };

    KvProjectSettings();

    // Writes what the editor version being saved for knows; reads every element present.
    // Both then bring the instance depth and the export formats back within bounds, in
    // memory only (a write keeps the file as the values were). Both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // Refills availableAttributes with the kinds of the all-available player (fewer under
    // strictVer4), in their order, as far as the filter accepts them.
    void initializeAvailableAttrs(AttrFilter* filter);
    // The types offered under strictVer4 or without it; the user's own choice,
    // availableInterpolationTypeSet, is not consulted.
    void availableInterpolationTypes(std::set<KvInterpolationType>* out) const;
    void availableCoordUnits(std::vector<KvCoordUnit>* out) const;
    // Formats that write one file per animation.
    bool exportsEachAnimation() const;

    bool operator==(const KvProjectSettings&) const = default;

    std::string animeBaseDirectory;
    std::string cellMapBaseDirectory;
    std::string imageBaseDirectory;
    std::string effectBaseDirectory;
    std::string exportBaseDirectory = "Export";
    bool queryExportBaseDirectory = true;
    bool copyWhenImportImageIsOutside = true;
    // Kept to formats that can be exported (see save and load).
    mutable KvFileFormat exportAnimeFileFormat = KvFileFormat::oldAnimeXml;
    mutable KvFileFormat exportCellMapFileFormat = KvFileFormat::invalid;
    bool exportCellMap = false;
    bool copyImageWhenExportCellmap = true;
    // Free text for the data converter, carried unchanged.
    std::string kvConverterOptions;
    // The target player's id: "any" for the all-available set, "custom" for the project's
    // own subsets.
    std::string player = "any";
    // The signal settings file; empty: the default signals.
    std::string signal;
    bool strictVer4 = false;
    bool dontUseMatrixForTransform = false;
    bool rootPartFunctionAsVer4 = false;
    bool interpolateColorBlendAsVer4 = true;
    bool interpolateVertexOffsetAsVer4 = true;
    bool restrictXYAsInteger = false;
    // Set while the editor runs when a part uses the deprecated inheritance; never stored.
    bool deprecatedInheritanceUsed = false;
    // The types the user allows, stored as "availableInterpolationTypes" (the name of the
    // computed list above).
    std::set<KvInterpolationType> availableInterpolationTypeSet = allInterpolationTypes_();
    KindList availableAttributes;
    std::set<std::string> availableFeatures{"bone", "clippingMask", "effect", "mask",
                                            "mesh", "nines", "shape", "sound",
                                            "text", "writeMask"};
    bool inheritRatesNoKeySave = true;
    bool convertImageToPMA = false;
    bool blendImageAsPMA = false;
    bool unpremultiplyAlpha = false;
    bool vertexAnimeFloat = false;
    bool intergerizeAttrXYPosValue = false;
    bool allowNPOT = false;
    int maxLoadableImageWidth = 8192;
    int maxLoadableImageHeight = 8192;
    int64_t maxLoadableImageFileSize = 73400320;
    // Kept within 1 to 9999 (see save and load).
    mutable int instanceStackMax = 100;
    // The kinds that receive keys when default keys are set.
    KindList defaultSetAttributes{KvAttributeKind::POSX, KvAttributeKind::POSY,
                                  KvAttributeKind::ROTZ, KvAttributeKind::PRIO,
                                  KvAttributeKind::HIDE};
    // Of new cell maps and new keys.
    KvTexWrapMode wrapMode = KvTexWrapMode::clamp;
    KvTexFilterMode filterMode = KvTexFilterMode::linear;
    KvInterpolationType interpolationType = KvInterpolationType::linear;
    KvCoordUnit coordUnit = KvCoordUnit::rate;
    KvRenderingSettings renderingSettings;
    KvEffectSettings effectSettings;
    std::vector<KvTag> cellTags;
    int useDecimalDigit = 2;
    bool opacifyOutsideCanvasFrame = true;
    // The presets A to J.
    int selectedAttrSelPreset = 0;
    std::array<std::string, attrSelPresetNum> attrSelPresetName;
    std::array<KindList, attrSelPresetNum> attrSelPreset;
    // Palette indexes loaded as transparent.
    std::vector<int> transparentColorIndexes;
    KvBookmarkBarSettings bookmarkBarSettings;
    bool simulatePixelArt = false;
    int simulatePixelArtWidth = 2048;
    int simulatePixelArtHeight = 2048;

private:
    static std::set<KvInterpolationType> allInterpolationTypes_();
};
