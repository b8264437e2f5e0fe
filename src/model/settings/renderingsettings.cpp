/*
 * Ties the rendering options to their XML elements. One template list per record names each
 * element beside its member and serves both directions; the macro lines at the end give each
 * record its save and load from that list. The outer list holds the four option records as nested
 * elements. Version gates affect writing only, because KvXmlSince is always true for a reader.
 */
#include "model/settings/renderingsettings.h"

#include "model/options/xmlmember.h"
#include "model/settings/settingsxml.h"

namespace {
template <class Ar, class Self>
void gifMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "keepBGColor", s.keepBGColor);
}

template <class Ar, class Self>
void webpMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "lossyType", s.lossyType);
    KvXmlMember(ar, "qualityFactor", s.qualityFactor);
    KvXmlMember(ar, "compMethod", s.compMethod);
    // Stored files carry this spelling; changing the string would leave the value in existing
    // files unread.
    KvXmlMember(ar, "useLoselessPreset", s.useLoselessPreset);
    KvXmlMember(ar, "losslessPreset", s.losslessPreset);
}

template <class Ar, class Self>
void mp4Members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "bitrate", s.bitrate);
}

template <class Ar, class Self>
void kvMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "width", s.width);
    KvXmlMember(ar, "height", s.height);
    KvXmlMember(ar, "square", s.square);
    KvXmlMember(ar, "samecell", s.samecell);
}

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    using V = KvEditorVersionId;
    KvXmlMember(ar, "outputFolder", s.outputFolder);
    KvXmlMember(ar, "outputType", s.outputType);
    // Saving for 7.1.0 leaves these three out, while loading takes them from a file of any
    // version.
    if (KvXmlSince<Ar>(V::v7_2_0)) {
        KvXmlMember(ar, "outStartNum", s.outStartNum);
        KvXmlMember(ar, "frameInterval", s.frameInterval);
        KvXmlMember(ar, "loopCount", s.loopCount);
    }
    KvXmlMember(ar, "bgColor", s.bgColor);
    KvXmlMember(ar, "addAnimeName", s.addAnimeName);
    KvXmlMember(ar, "addTimeStamp", s.addTimeStamp);
    KvXmlMember(ar, "addAlphaChanel", s.addAlphaChanel);
    KvXmlMember(ar, "outputPreviewHTML", s.outputPreviewHTML);
    if (KvXmlSince<Ar>(V::v7_3_1))
        KvXmlMember(ar, "usepixart", s.usepixart);
    if (KvXmlSince<Ar>(V::v6_0)) {
        KvXmlMember(ar, "imageSizeRatioW", s.imageSizeRatioW);
        KvXmlMember(ar, "imageSizeRatioH", s.imageSizeRatioH);
        KvXmlMember(ar, "imageSizeRatioFix", s.imageSizeRatioFix);
        KvXmlMember(ar, "imageSizeIsPixcel", s.imageSizeIsPixcel);
        // A later gate inside the 6.0 block: a save for 7.1.0 writes the ratios and expansions but
        // not this one.
        if (KvXmlSince<Ar>(V::v7_3_2))
            KvXmlMember(ar, "applyViewportSize", s.applyViewportSize);
        KvXmlMember(ar, "imageSizeExpansion0", s.imageSizeExpansion0);
        KvXmlMember(ar, "imageSizeExpansion1", s.imageSizeExpansion1);
        KvXmlMember(ar, "imageSizeExpansion2", s.imageSizeExpansion2);
        KvXmlMember(ar, "imageSizeExpansion3", s.imageSizeExpansion3);
    }
    // Each option record is read only when its element is there.
    if (KvXmlSince<Ar>(V::v7_3_0))
        KvXmlMember(ar, "gifSettings", s.gifSettings);
    // The gates follow the element order, not the version order: a save for 7.1.0 writes
    // webpSettings, mp4Settings and kvSettings but no gifSettings.
    if (KvXmlSince<Ar>(V::v6_6_3))
        KvXmlMember(ar, "webpSettings", s.webpSettings);
    if (KvXmlSince<Ar>(V::v7_1_0)) {
        KvXmlMember(ar, "mp4Settings", s.mp4Settings);
        KvXmlMember(ar, "kvSettings", s.kvSettings);
    }
}
} // namespace

// These lines stand outside the unnamed namespace because member functions of a global class
// cannot be defined inside it.
KV_XML_MEMBERS_IO(KvGifRenderingSettings, gifMembers)
KV_XML_MEMBERS_IO(KvWebPRenderingSettings, webpMembers)
KV_XML_MEMBERS_IO(KvMP4RenderingSettings, mp4Members)
KV_XML_MEMBERS_IO(KvKVRenderingSettings, kvMembers)
KV_XML_MEMBERS_IO(KvRenderingSettings, members)
