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

template <class Ar, class Self>
void cellSelectorMembers(Ar& ar, Self& self)
{
    baseMembers(ar, self);
    KvXmlMember(ar, "itemHeight", self.itemHeight);
}

template <class Ar, class Self>
void curveEditorMembers(Ar& ar, Self& self)
{
    baseMembers(ar, self);
    KvXmlMember(ar, "syncXYZoom", self.syncXYZoom);
    KvXmlMember(ar, "zoomMulFactorByWheel", self.zoomMulFactorByWheel);
    if constexpr (kvIsReading<Ar>)
        self.zoomMulFactorByWheel = std::clamp(self.zoomMulFactorByWheel, 1.0f, 256.0f);
}

template <class Ar, class Self>
void meshEditorMembers(Ar& ar, Self& self)
{
    baseMembers(ar, self);
    KvXmlMember(ar, "bgColor", self.bgColor);
}
} // namespace

KV_XML_MEMBERS_IO(KvWindowSettings, baseMembers)
KV_XML_MEMBERS_IO(KvCellSelectorWindowSettings, cellSelectorMembers)
KV_XML_MEMBERS_IO(KvCurveEditorWindowSettings, curveEditorMembers)
KV_XML_MEMBERS_IO(KvMeshEditorWindowSettings, meshEditorMembers)
