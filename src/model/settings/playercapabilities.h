#pragma once
// What each target player can play, read from the "*.kv-playersettings" files of the
// installation folder and of the user's plugins folder into one process-wide list. Every
// other part of the editor asks for a player by id; KvGetPlayerCapabilities always yields
// a usable record.

#include "foundation/values/enumnames.h"
#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// What the files say beyond the plain lists: the attributes written on list entries, as a
// tree of named records (list name, then entry text).
class KvPlayerCapsExtraInfo {
public:
    // Null when there is none.
    const KvPlayerCapsExtraInfo* child(const std::string& name) const;
    // A shared, always-empty record when there is none.
    const KvPlayerCapsExtraInfo& refChild(const std::string& name) const;
    const std::string* info(const std::string& name) const;
    // A shared empty text when there is none.
    const std::string& refInfo(const std::string& name) const;
    // Replaces the child of that name wholesale with a copy of source, or with an empty
    // record for a null source.
    KvPlayerCapsExtraInfo* addChild(const std::string& name,
                                    const KvPlayerCapsExtraInfo* source = nullptr);
    std::string& addInfo(const std::string& name, const std::string& text);

    bool operator==(const KvPlayerCapsExtraInfo&) const = default;

    std::map<std::string, std::string> infos;
    std::map<std::string, KvPlayerCapsExtraInfo> children;
};

class KvPlayerCapabilities {
public:
    // Every text and list empty, editorVersion 0, every switch off.
    KvPlayerCapabilities() = default;

    // Rebuilds the process-wide list from both folders; true when a record was stored.
    // Records are overwritten in place by later ones of the same id. Pointers and
    // references into the list are good until the next call.
    static bool loadFromFile();
    // Fills a freshly constructed record with what a player that names no capabilities
    // of its own may use.
    static void initAllAvailable(KvPlayerCapabilities* record);
    static const std::vector<KvPlayerCapabilities>& list();
    static int32_t count();
    // The first record of that id, compared byte for byte; null when none.
    static const KvPlayerCapabilities* get(const std::string& id);

    // Most entries one list of a file may give, and most records the list keeps; a file
    // can hold no more.
    static constexpr int maxTableEntries = 1024;

    bool operator==(const KvPlayerCapabilities&) const = default;

    std::string id;
    // "( ! ) " in front for records made for an old editor.
    std::string caption;
    std::string platform;
    std::string inputProjectFormat;
    std::string inputAnimeFormat;
    std::string inputCellMapFormat;
    // Set only for files of the user folder.
    std::string settingsFilePath;
    // A KvEditorVersionId value.
    int32_t editorVersion = 0;
    std::vector<KvPartsSortMode> partsSortModes;
    std::vector<KvAttributeKind> attributes;
    std::vector<KvBlendType> alphaBlendTypes;
    std::vector<KvBlendType> colorBlendTypes;
    std::vector<KvBlendType> partsColorTypes;
    KvPlayerCapsExtraInfo extraInfo;
    std::vector<KvBoundsType> boundsTypes;
    std::set<std::string> features;
    // Shader name and its warning text (empty when none).
    std::map<std::string, std::string> availableShaders;
    bool enablePMASettings = false;
    bool convertImageToPMA = false;
    bool blendImageAsPMA = false;
    bool unpremultiplyAlpha = false;
    // In the editor's language when the file was read.
    std::string notification;
    std::set<std::string> tags;
};

// Fills result, a freshly constructed record, with what a project that targets id may
// use: that player's record, or the all-available one when the id is not loaded; without
// the deprecated attribute kinds, and cut down to the version-4 player under strictVer4.
void KvGetPlayerCapabilities(std::string id, bool strictVer4, KvPlayerCapabilities* result);
