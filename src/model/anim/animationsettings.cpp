/*
 * Turns the settings of an animation and its small records into named XML elements and back. The
 * plain records list their elements once, in a template shared by writing and reading. The
 * animation settings have a separate writer and reader, because the writer picks elements by the
 * editor version the files are saved for, while the reader tries them all and leaves a field as it
 * was when its element is missing. A new setting therefore needs a version test in the writer and
 * an optional read in the reader.
 */
#include "model/anim/animationsettings.h"

#include "foundation/values/enumnames.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/options/xmlmember.h"
#include "model/project/versioncompat.h"

#include <algorithm>

namespace {

// A name's position is its enum value: "prio" at 0 and "z" at 1. Reordering the array would change
// the meaning of saved files.
const std::array<std::string, 2>& sortModeNames()
{
    static const std::array<std::string, 2> names{"prio", "z"};
    return names;
}

// Compares the ids as numbers, so the enumerators have to grow with the editor version.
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

// Assignment copies by hand, so a new field has to be added here too; the defaulted copy
// constructor and comparison pick it up by themselves. Assigning a whole KvAnimationSettings also
// comes through here, once for either image.
KvBgImageSettings& KvBgImageSettings::operator=(const KvBgImageSettings& other)
{
    imagePath = other.imagePath;
    imageDisp = other.imageDisp;
    imageOffset = other.imageOffset;
    imageCanvas = other.imageCanvas;
    imagePivot = other.imagePivot;
    return *this;
}

namespace {
// The order of these calls is the order of the elements in the file.
template <class Ar, class Self>
void bgImageMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "imagePath", self.imagePath);
    KvXmlMember(ar, "imageDisp", self.imageDisp);
    KvXmlMember(ar, "imageOffset", self.imageOffset);
    KvXmlMember(ar, "imageCanvas", self.imageCanvas);
    KvXmlMember(ar, "imagePivot", self.imagePivot);
}
} // namespace
KV_XML_MEMBERS_IO(KvBgImageSettings, bgImageMembers)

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
    // The front image is written first, since the reader assigns the images by position. A failed
    // write ends the loop, but the node is still popped so that later elements land beside it, not
    // inside it.
    if (atLeast(target, KvEditorVersionId::v6_2)) {
        const auto previous = KvXmlOArchive::pushNode_(ar, "bgSettings");
        for (const KvBgImageSettings& image : bgSettings)
            if (!KvXmlOArchive::saveNvp(ar, KvNvp("value", &image)))
                break;
        KvXmlOArchive::popNode_(ar, previous);
    }
    if (atLeast(target, KvEditorVersionId::v7_1_2)) {
        // The dot is part of a flat element name; there is no enclosing "playArea" element.
        ar.save(KvNvp("playArea.isON", &playArea.isON));
        ar.save(KvNvp("playArea.start", &playArea.start));
        ar.save(KvNvp("playArea.end", &playArea.end));
    }
    if (atLeast(target, KvEditorVersionId::v7_3_0))
        ar.save(KvNvp("loop", &loop));
    // The test is reversed: this element is for targets before 7.2.0. Saving for 7.1.2 writes the
    // play area and this number but no "loop"; saving for 7.2.0 writes the play area and neither
    // of the other two.
    if (!atLeast(target, KvEditorVersionId::v7_2_0))
        ar.save(KvNvp("outStartNum", &outStartNum));
    return true;
}

bool KvAnimationSettings::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("fps", &fps));
    ar.load(KvNvp("frameCount", &frameCount));
    {
        // The scope ends with this block, so the elements read next are not treated as optional.
        // Text that is no known mode sets the field to invalid, whereas a missing element leaves
        // it alone.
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

    // Optional from here to the end: the writer leaves these elements out for some target
    // versions.
    KvXmlOptionalScope quiet(ar);
    ar.load(KvNvp("ik_depth", &ik_depth));
    ar.load(KvNvp("startFrame", &startFrame));
    // Without an end frame the range runs to the last frame: a frame count of 11 gives 10. The
    // frame count must have been read by now.
    if (!ar.load(KvNvp("endFrame", &endFrame)))
        endFrame = frameCount - 1;
    if (const auto previous = ar.pushNode("bgSettings")) {
        // Children beyond the two images are ignored; with fewer, the remaining entries keep their
        // values.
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

namespace {
template <class Ar, class Self>
void labelMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "name", self.name);
    KvXmlMember(ar, "time", self.time);
}
} // namespace
KV_XML_MEMBERS_IO(KvLabel, labelMembers)

namespace {
template <class Ar, class Self>
void guidelineMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "lineType", self.lineType);
    KvXmlMember(ar, "dispType", self.dispType);
    KvXmlMember(ar, "position", self.position);
    KvXmlMember(ar, "color", self.color);
}
} // namespace
KV_XML_MEMBERS_IO(KvGuidelineParam, guidelineMembers)

bool KvGuidelineParam::operator==(const KvGuidelineParam& other) const
{
    return lineType == other.lineType && dispType == other.dispType &&
           position == other.position && color == other.color;
}
