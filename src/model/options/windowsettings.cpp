#include "model/options/windowsettings.h"

#include "model/options/xmlmember.h"

#include <algorithm>

namespace {
template <class Ar, class Self>
void baseMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "isDataSaved", self.isDataSaved);
    KvXmlMember(ar, "size", self.size);
    KvXmlMember(ar, "sizeFloating", self.sizeFloating);
    KvXmlMember(ar, "zoom", self.zoom);
    KvXmlMember(ar, "isFloating", self.isFloating);
    KvXmlMember(ar, "isVisible", self.isVisible);
    KvXmlMember(ar, "isMaximized", self.isMaximized);
    KvXmlMember(ar, "isFullScreen", self.isFullScreen);
}
} // namespace

bool KvWindowSettings::save(KvXmlOArchive& ar, unsigned) const
{
    baseMembers(ar, *this);
    return true;
}

bool KvWindowSettings::load(KvXmlIArchive& ar, unsigned)
{
    baseMembers(ar, *this);
    return true;
}

bool KvCellSelectorWindowSettings::save(KvXmlOArchive& ar, unsigned version) const
{
    KvWindowSettings::save(ar, version);
    KvXmlMember(ar, "itemHeight", itemHeight);
    return true;
}

bool KvCellSelectorWindowSettings::load(KvXmlIArchive& ar, unsigned version)
{
    KvWindowSettings::load(ar, version);
    KvXmlMember(ar, "itemHeight", itemHeight);
    return true;
}

bool KvCurveEditorWindowSettings::save(KvXmlOArchive& ar, unsigned version) const
{
    KvWindowSettings::save(ar, version);
    KvXmlMember(ar, "syncXYZoom", syncXYZoom);
    KvXmlMember(ar, "zoomMulFactorByWheel", zoomMulFactorByWheel);
    return true;
}

bool KvCurveEditorWindowSettings::load(KvXmlIArchive& ar, unsigned version)
{
    KvWindowSettings::load(ar, version);
    KvXmlMember(ar, "syncXYZoom", syncXYZoom);
    KvXmlMember(ar, "zoomMulFactorByWheel", zoomMulFactorByWheel);
    zoomMulFactorByWheel = std::clamp(zoomMulFactorByWheel, 1.0f, 256.0f);
    return true;
}

bool KvMeshEditorWindowSettings::save(KvXmlOArchive& ar, unsigned version) const
{
    KvWindowSettings::save(ar, version);
    KvXmlMember(ar, "bgColor", bgColor);
    return true;
}

bool KvMeshEditorWindowSettings::load(KvXmlIArchive& ar, unsigned version)
{
    KvWindowSettings::load(ar, version);
    KvXmlMember(ar, "bgColor", bgColor);
    return true;
}
