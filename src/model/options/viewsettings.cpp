#include "model/options/viewsettings.h"

#include "model/options/xmlmember.h"

namespace {

template <class Ar, class Self>
void effectEditorMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "debugDraw", s.debugDraw);
    KvXmlMember(ar, "gridDraw", s.gridDraw);
}

template <class Ar, class Self>
void cellListMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "itemHeight", s.itemHeight);
    KvXmlMember(ar, "viewMode", s.viewMode);
}

template <class Ar, class Self>
void tmplateContainerMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "itemHeightList", s.itemHeightList);
    KvXmlMember(ar, "itemHeightGrid", s.itemHeightGrid);
    KvXmlMember(ar, "viewMode", s.viewMode);
}

template <class Ar, class Self>
void cellMapMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "zoom", s.zoom);
    KvXmlMember(ar, "gridSize", s.gridSize);
    KvXmlMember(ar, "gridColor", s.gridColor);
    KvXmlMember(ar, "bgColor", s.bgColor);
    KvXmlMember(ar, "showGrid", s.showGrid);
    KvXmlMember(ar, "snapToGrid", s.snapToGrid);
    KvXmlMember(ar, "alphaBlend", s.alphaBlend);
    KvXmlMember(ar, "dispMode", s.dispMode);
    KvXmlMember(ar, "showPivot", s.showPivot);
    KvXmlMember(ar, "showBgColor", s.showBgColor);
    KvXmlMember(ar, "fitToImage", s.fitToImage);
}

template <class Ar, class Self>
void cellEditMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "showBgColor", s.showBgColor);
}

template <class Ar, class Self>
void attributeMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "createKeyAtSetValue", s.createKeyAtSetValue);
    KvXmlMember(ar, "adjustHeightWhenPartChanged", s.adjustHeightWhenPartChanged);
}

template <class Ar, class Self>
void frameControlMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "syncTimeSliderWhilePlaying", s.syncTimeSliderWhilePlaying);
    KvXmlOptionalScope<Ar> quiet(ar);
    KvXmlMember(ar, "copyFoldedKeyframes", s.copyFoldedKeyframes);
    KvXmlMember(ar, "copyNotFoldedKeyframes", s.copyNotFoldedKeyframes);
    KvXmlMember(ar, "copyUnkeyedFrames", s.copyUnkeyedFrames);
    KvXmlMember(ar, "expandActiveAttributeLineOnly", s.expandActiveAttributeLineOnly);
    KvXmlMember(ar, "totalFrameLinkEndFrame", s.totalFrameLinkEndFrame);
    KvXmlMember(ar, "chartChipWidth", s.chartChipWidth);
    KvXmlMember(ar, "extraRenameTrigger", s.extraRenameTrigger);
    KvXmlMember(ar, "jumpToSourceAnimeByDoubleClick", s.jumpToSourceAnimeByDoubleClick);
    KvXmlMember(ar, "keyOnlyEdgesInSelection", s.keyOnlyEdgesInSelection);
    KvXmlMember(ar, "clearSelectionWhenCursorOut", s.clearSelectionWhenCursorOut);
    KvXmlMember(ar, "showCellKeyToolTip", s.showCellKeyToolTip);
    KvXmlMember(ar, "requiresShiftKeyForDragSelection", s.requiresShiftKeyForDragSelection);
}

template <class Ar, class Self>
void floatingToolMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "expanded", s.expanded);
    KvXmlMember(ar, "anchorX", s.anchorX);
    KvXmlMember(ar, "anchorY", s.anchorY);
}

template <class Ar, class Self>
void drawPrioMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "enabled", s.enabled);
    KvXmlMember(ar, "begin", s.begin);
    KvXmlMember(ar, "range", s.range);
}

} // namespace

KV_XML_MEMBERS_IO(KvEffectEditorSettings, effectEditorMembers)
KV_XML_MEMBERS_IO(KvCellListViewSettings, cellListMembers)
KV_XML_MEMBERS_IO(KvTmplateContainerViewSettings, tmplateContainerMembers)
KV_XML_MEMBERS_IO(KvCellMapViewSettings, cellMapMembers)
KV_XML_MEMBERS_IO(KvCellEditViewSettings, cellEditMembers)
KV_XML_MEMBERS_IO(KvAttributeViewSettings, attributeMembers)
KV_XML_MEMBERS_IO(KvFrameControlViewSettings, frameControlMembers)
KV_XML_MEMBERS_IO(KvFloatingToolSettings, floatingToolMembers)
KV_XML_MEMBERS_IO(KvDrawPrioSettings, drawPrioMembers)
