#include "model/anim/animationsettings.h"

#include "foundation/values/enumnames.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/versioncompat.h"

#include <algorithm>

namespace {

const std::array<std::string, 2>& sortModeNames()
{
    static const std::array<std::string, 2> names{"prio", "z"};
    return names;
}

bool atLeast(KvEditorVersionId target, KvEditorVersionId version)
{
    return static_cast<int>(target) >= static_cast<int>(version);
}

} // namespace

const std::string& KvToString(KvPartsSortMode mode)
{
    return KvEnumName(static_cast<int>(mode), sortModeNames());
}

void KvFromString(KvPartsSortMode* out, const std::string& name)
{
    *out = static_cast<KvPartsSortMode>(KvEnumValue(name, sortModeNames()));
}

KvBgImageSettings& KvBgImageSettings::operator=(const KvBgImageSettings& other)
{
    imagePath = other.imagePath;
    imageDisp = other.imageDisp;
    imageOffset = other.imageOffset;
    imageCanvas = other.imageCanvas;
    imagePivot = other.imagePivot;
    return *this;
}

bool KvBgImageSettings::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp("imagePath", &imagePath));
    ar.save(KvNvp("imageDisp", &imageDisp));
    KvXmlOArchive::saveNvp(ar, KvNvp("imageOffset", &imageOffset));
    KvXmlOArchive::saveNvp(ar, KvNvp("imageCanvas", &imageCanvas));
    KvXmlOArchive::saveNvp(ar, KvNvp("imagePivot", &imagePivot));
    return true;
}

bool KvBgImageSettings::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("imagePath", &imagePath));
    ar.load(KvNvp("imageDisp", &imageDisp));
    KvXmlIArchive::loadNvp(ar, KvNvp("imageOffset", &imageOffset));
    KvXmlIArchive::loadNvp(ar, KvNvp("imageCanvas", &imageCanvas));
    KvXmlIArchive::loadNvp(ar, KvNvp("imagePivot", &imagePivot));
    return true;
}

bool KvAnimationSettings::save(KvXmlOArchive& ar, unsigned) const
{
    const KvEditorVersionId target = KvGetEditorVersionToSave();
    ar.save(KvNvp("fps", &fps));
    ar.save(KvNvp("frameCount", &frameCount));
    KvXmlOArchive::saveEnumNvp(ar, "sortMode", &sortMode);
    KvXmlOArchive::saveNvp(ar, KvNvp("canvasSize", &canvasSize));
    KvXmlOArchive::saveNvp(ar, KvNvp("pivot", &pivot));
    KvXmlOArchive::saveNvp(ar, KvNvp("bgColor", &bgColor));
    ar.save(KvNvp("gridSize", &gridSize));
    KvXmlOArchive::saveNvp(ar, KvNvp("gridColor", &gridColor));
    if (atLeast(target, KvEditorVersionId::v6_0)) {
        ar.save(KvNvp("ik_depth", &ik_depth));
        ar.save(KvNvp("startFrame", &startFrame));
        ar.save(KvNvp("endFrame", &endFrame));
    }
    if (atLeast(target, KvEditorVersionId::v6_2)) {
        const auto previous = KvXmlOArchive::pushNode_(ar, "bgSettings");
        for (const KvBgImageSettings& image : bgSettings)
            if (!KvXmlOArchive::saveNvp(ar, KvNvp("value", &image)))
                break;
        KvXmlOArchive::popNode_(ar, previous);
    }
    if (atLeast(target, KvEditorVersionId::v7_1_2)) {
        ar.save(KvNvp("playArea.isON", &playArea.isON));
        ar.save(KvNvp("playArea.start", &playArea.start));
        ar.save(KvNvp("playArea.end", &playArea.end));
    }
    if (atLeast(target, KvEditorVersionId::v7_3_0))
        ar.save(KvNvp("loop", &loop));
    if (!atLeast(target, KvEditorVersionId::v7_2_0))
        ar.save(KvNvp("outStartNum", &outStartNum));
    return true;
}

bool KvAnimationSettings::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("fps", &fps));
    ar.load(KvNvp("frameCount", &frameCount));
    {
        KvXmlOptionalScope quiet(ar);
        std::string mode;
        if (ar.load(KvNvp("sortMode", &mode)))
            KvFromString(&sortMode, mode);
    }
    KvXmlIArchive::loadNvp(ar, KvNvp("canvasSize", &canvasSize));
    KvXmlIArchive::loadNvp(ar, KvNvp("pivot", &pivot));
    KvXmlIArchive::loadNvp(ar, KvNvp("bgColor", &bgColor));
    ar.load(KvNvp("gridSize", &gridSize));
    KvXmlIArchive::loadNvp(ar, KvNvp("gridColor", &gridColor));

    KvXmlOptionalScope quiet(ar);
    ar.load(KvNvp("ik_depth", &ik_depth));
    ar.load(KvNvp("startFrame", &startFrame));
    if (!ar.load(KvNvp("endFrame", &endFrame)))
        endFrame = frameCount - 1;
    if (const auto previous = ar.pushNode("bgSettings")) {
        const int count = std::min(ar.childCount(), static_cast<int>(bgSettings.size()));
        for (int i = 0; i < count; ++i)
            if (!KvXmlIArchive::loadNvp(ar, KvNvp("", i, &bgSettings[static_cast<size_t>(i)],
                                                  false)))
                break;
        ar.popNode(previous);
    }
    ar.load(KvNvp("playArea.isON", &playArea.isON));
    ar.load(KvNvp("playArea.start", &playArea.start));
    ar.load(KvNvp("playArea.end", &playArea.end));
    ar.load(KvNvp("loop", &loop));
    ar.load(KvNvp("outStartNum", &outStartNum));
    return true;
}

bool KvLabel::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp("name", &name));
    ar.save(KvNvp("time", &time));
    return true;
}

bool KvLabel::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("name", &name));
    ar.load(KvNvp("time", &time));
    return true;
}

bool KvGuidelineParam::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp("lineType", &lineType));
    ar.save(KvNvp("dispType", &dispType));
    ar.save(KvNvp("position", &position));
    KvXmlOArchive::saveNvp(ar, KvNvp("color", &color));
    return true;
}

bool KvGuidelineParam::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("lineType", &lineType));
    ar.load(KvNvp("dispType", &dispType));
    ar.load(KvNvp("position", &position));
    KvXmlIArchive::loadNvp(ar, KvNvp("color", &color));
    return true;
}

bool KvGuidelineParam::operator==(const KvGuidelineParam& other) const
{
    return lineType == other.lineType && dispType == other.dispType &&
           position == other.position && color == other.color;
}
