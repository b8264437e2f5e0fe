#pragma once
// What the attribute panel's source files share: the one panel's row tables, its guard flags
// and the UI text lookups its rows are named with.

#include "model/anim/animation.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class QtProperty;

namespace attributepanel {

struct AttributeRow {
    KvAttributeKind kind;
    QtProperty* row;
    QString text;
};

// One group row per attribute group, by the group's name.
inline std::map<std::string, QtProperty*> property_group_dic;
// The attribute rows in display order, and each kind's position there.
inline std::vector<AttributeRow> sAttributeRows;
inline std::map<KvAttributeKind, int> sAttributeRowOfKind;
inline bool sCreateKeyAtSetValue = true;
inline bool sAdjustHeight = true;
// The panel is filling its rows: no change signal is an edit.
inline bool sRebuilding = false;
// An edit is being applied: nested edit signals are ignored where the roads say so.
inline bool sChangingPartInfo = false;
inline int sPendingPartTypeIndex = 0;
// The bounds types behind the bounds choice, and the short list most part types offer.
inline std::vector<KvBoundsType> sBoundsTypeChoices;
inline KvBoundsType sReducedBoundsTypes[7] = {KvBoundsType::invalid};
inline std::vector<KvAnimation*> sInstanceCandidates;

// Sets a guard flag for a scope and puts the previous state back.
class SavedFlag {
public:
    SavedFlag(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~SavedFlag() { flag_ = saved_; }
    SavedFlag(const SavedFlag&) = delete;
    SavedFlag& operator=(const SavedFlag&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// The UI text of a GUI string id, and of a text-resource id.
QString uiText(const char* id);
QString uiText(const QString& id);

} // namespace attributepanel
