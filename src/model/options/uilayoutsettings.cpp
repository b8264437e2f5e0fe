#include "model/options/uilayoutsettings.h"

#include "model/options/xmlmember.h"

template <class Ar, class Self>
void KvUiLayoutSettings::members_(Ar& ar, Self& self)
{
    KvXmlMember(ar, "name", self.name);

    const auto window = [&ar](const char* name, auto& record) {
        record.isSerialized = KvXmlMember(ar, name, record);
    };
    window("swsMainForm", self.swsMainForm);
    window("swsSourceList", self.swsSourceList);
    window("swsObjectList", self.swsObjectList);
    window("swsSourceObject", self.swsSourceObject);
    window("swsFrameControl", self.swsFrameControl);
    window("swsLayout", self.swsLayout);
    window("swsLayoutInfo", self.swsLayoutInfo);
    window("swsAttribute", self.swsAttribute);
    window("swsCurveEditor", self.swsCurveEditor);
    window("swsEffectEditor", self.swsEffectEditor);
    window("swsUserDataEditor", self.swsUserDataEditor);
    window("swsCellSelector", self.swsCellSelector);
    window("swsProjectOption", self.swsProjectOption);
    window("swsMeshEditor", self.swsMeshEditor);
    window("swsSignalEditor", self.swsSignalEditor);
    window("swsPreview", self.swsPreview);

    // The file has always carried this splitter first.
    KvXmlMember(ar, "FrameControlSplitter", self.FrameControlSplitter);
    KvXmlMember(ar, "LeftPanelSplitter", self.LeftPanelSplitter);
    KvXmlMember(ar, "CenterTopPanelSplitter", self.CenterTopPanelSplitter);
    KvXmlMember(ar, "RightPanelSplitter", self.RightPanelSplitter);
    KvXmlMember(ar, "CenterTopLayoutSplitter", self.CenterTopLayoutSplitter);
    KvXmlMember(ar, "LeftLayoutSplitter", self.LeftLayoutSplitter);
    KvXmlMember(ar, "RightLayoutSplitter", self.RightLayoutSplitter);
}

KV_XML_MEMBERS_IO(KvUiLayoutSettings, members_)
