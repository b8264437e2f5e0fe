// The player capability files: reading them into the process-wide list, and the query
// that falls back to the all-available record.

#include "model/settings/playercapabilities.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"
#include "foundation/xml/easyxmldocument.h"
#include "model/options/option.h"
#include "model/project/versioncompat.h"

#include <algorithm>
#include <type_traits>

namespace {
using Caps = KvPlayerCapabilities;
constexpr int kMaxEntries = Caps::maxTableEntries;
const char* const kFilePattern = "*.kv-playersettings";
const char* const kFileSuffix = ".kv-playersettings";
// Kinds no player is offered any more.
constexpr KvAttributeKind kDeprecatedKinds[] = {KvAttributeKind::FLPH, KvAttributeKind::FLPV,
                                                KvAttributeKind::VCOL, KvAttributeKind::ANCX,
                                                KvAttributeKind::ANCY};

// Built on first use and shared by the static members below. loadFromFile empties it and refills
// it through store.
std::vector<Caps>& globalList()
{
    static std::vector<Caps> list;
    return list;
}

// Handed out by reference, so it has to outlive its callers; being const, one instance can serve
// every failed lookup.
const KvPlayerCapsExtraInfo& emptyExtraInfo()
{
    static const KvPlayerCapsExtraInfo empty;
    return empty;
}

const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

// The names of the draw-order modes as capability files hold them.
KvPartsSortMode sortModeFromName(const std::string& name)
{
    if (name == "prio")
        return KvPartsSortMode::prio;
    if (name == "z")
        return KvPartsSortMode::z;
    return KvPartsSortMode::invalid;
}

// Sort modes go through the table above, other enums through KvFromString. The answer for an
// unknown name is invalid, which readEnumList tests for.
template <class E>
E valueFromName(const std::string& name)
{
    if constexpr (std::is_same_v<E, KvPartsSortMode>) {
        return sortModeFromName(name);
    } else {
        E value = E::invalid;
        KvFromString(&value, name);
        return value;
    }
}

// The children of an XML node can also be text or comments, which the loops over entries and
// records must step over.
bool isElement(const KvEasyXmlNode& node)
{
    return node.handle()->GetNodeType() == KvXmlNodeElement;
}

// The attributes written on an entry, as a record named by the entry's text.
void keepEntryAttributes(const KvEasyXmlNode& entry, const std::string& text,
                         KvPlayerCapsExtraInfo& listInfo)
{
    const KvEasyXmlNodeList attributes = entry.attributes();
    if (!attributes.isValid())
        return;
    KvEasyXmlNode attr = attributes.first();
    if (!attr.isValid())
        return;
    // Made only when there is a first attribute, so a plain entry has no record and refChild
    // answers for it with the empty one. If an entry is repeated with attributes, the later record
    // replaces the earlier.
    KvPlayerCapsExtraInfo* record = listInfo.addChild(text);
    // Attributes beyond the first 1024 are dropped without a message.
    for (int kept = 0; attr.isValid() && kept < kMaxEntries; attr = attr.next(), ++kept)
        record->addInfo(attr.name(), attr.strValue());
}

// Hands each non-empty entry of the record's list to take, after keeping its attributes.
// A record without the list leaves everything as it was.
template <class Take>
void readList(const KvEasyXmlNode& record, const char* name, KvPlayerCapsExtraInfo& extra,
              Take take)
{
    const KvEasyXmlNode listNode = record.child(name);
    if (!listNode.isValid())
        return;
    // Created as soon as the element exists, so an empty list still leaves a record while a
    // missing one leaves none.
    KvPlayerCapsExtraInfo& listInfo = *extra.addChild(name);
    int taken = 0;
    for (KvEasyXmlNode entry = listNode.childNodes().first(); entry.isValid();
         entry = entry.next()) {
        if (!isElement(entry))
            continue;
        const std::string text = entry.strValue();
        if (text.empty())
            continue;
        // Tested before counting, so 1024 entries are taken and the next non-empty one ends the
        // reading. Blank entries do not count towards the limit, but names that take rejects do.
        if (taken == kMaxEntries) {
            KvLog(WRN, "Too many entries\tin node\t%s in player_settings.xml", name);
            break;
        }
        ++taken;
        // take has no way to refuse an entry: the attributes of a name it does not know are still
        // kept in the extra information.
        take(text);
        keepEntryAttributes(entry, text, listInfo);
    }
}

template <class E>
void readEnumList(const KvEasyXmlNode& record, const char* name, KvPlayerCapsExtraInfo& extra,
                  std::vector<E>& out)
{
    readList(record, name, extra, [&](const std::string& text) {
        const E value = valueFromName<E>(text);
        if (value == E::invalid) {
            KvLog(WRN, "Unknown value\tname:%s\tin node\t%s in player_settings.xml",
                  text.c_str(), name);
            return;
        }
        // Entries stay in file order.
        out.push_back(value);
    });
}

void readNameSet(const KvEasyXmlNode& record, const char* name, KvPlayerCapsExtraInfo& extra,
                 std::set<std::string>& out)
{
    readList(record, name, extra, [&](const std::string& text) { out.insert(text); });
}

// Turns one player element into a record. Missing texts become empty and missing numbers or
// switches become 0 or off, so a sparse element still yields a record. userFilePath is empty for
// files of the installation folder.
Caps readRecord(const KvEasyXmlNode& node, const std::string& userFilePath)
{
    Caps r;
    r.editorVersion = node.intChild("editorVersion", 0);
    r.id = node.strChild("id", "");
    r.caption = node.strChild("caption", "");
    // v6_5 itself is included, and the mark becomes part of the stored caption.
    if (r.editorVersion <= static_cast<int32_t>(KvEditorVersionId::v6_5))
        r.caption = "( ! ) " + r.caption;
    r.platform = node.strChild("platform", "");
    r.inputProjectFormat = node.strChild("inputProjectFormat", "");
    r.inputAnimeFormat = node.strChild("inputAnimeFormat", "");
    r.inputCellMapFormat = node.strChild("inputCellMapFormat", "");
    r.settingsFilePath = userFilePath;

    readEnumList(node, "partsSortModes", r.extraInfo, r.partsSortModes);
    // A file that names no known mode still gets prio, so the list is not empty after reading.
    if (r.partsSortModes.empty())
        r.partsSortModes.push_back(KvPartsSortMode::prio);
    readEnumList(node, "attributes", r.extraInfo, r.attributes);
    readEnumList(node, "alphaBlendTypes", r.extraInfo, r.alphaBlendTypes);
    readEnumList(node, "colorBlendTypes", r.extraInfo, r.colorBlendTypes);
    readEnumList(node, "partsColorTypes", r.extraInfo, r.partsColorTypes);
    // Every player can do without bounds.
    r.boundsTypes.push_back(KvBoundsType::none);
    readEnumList(node, "boundsTypes", r.extraInfo, r.boundsTypes);
    readNameSet(node, "features", r.extraInfo, r.features);

    r.enablePMASettings = node.intChild("enablePMASettings", 0) != 0;
    r.convertImageToPMA = node.intChild("convertImageToPMA", 0) != 0;
    r.blendImageAsPMA = node.intChild("blendImageAsPMA", 0) != 0;
    r.unpremultiplyAlpha = node.intChild("unpremultiplyAlpha", 0) != 0;

    // tags is a set, so a repeated word does not use up the limit.
    for (const std::string& word : DnSplitString(node.strChild("tags", ""), " ").strings) {
        if (static_cast<int>(r.tags.size()) == kMaxEntries)
            break;
        r.tags.insert(word);
    }

    const KvEasyXmlNode notification = node.child("notification");
    if (notification.isValid())
        r.notification =
            notification.strChild(KvToString(KvOption::getInstance()->language), "");

    // The names are gathered first and paired with their warnings afterwards, because readList
    // stores an entry's attributes only after take has run. An entry with the text blur and a
    // warning attribute of slow ends up as blur mapped to slow; without the attribute the warning
    // is empty.
    std::set<std::string> shaders;
    readNameSet(node, "availableShaders", r.extraInfo, shaders);
    r.availableShaders.clear();
    if (node.child("availableShaders").isValid()) {
        const KvPlayerCapsExtraInfo& shaderInfo = r.extraInfo.refChild("availableShaders");
        for (const std::string& shader : shaders)
            r.availableShaders[shader] = shaderInfo.refChild(shader).refInfo("warning");
    }
    return r;
}

// A later record of the same id takes the earlier one's place; false when the list is
// full.
bool store(std::vector<Caps>& list, Caps record)
{
    // Searched before the limit is tested, so a full list still accepts a new version of a record
    // it holds. The position is kept: with a, b and c stored, a new b stays second.
    for (Caps& existing : list) {
        if (existing.id == record.id) {
            existing = std::move(record);
            return true;
        }
    }
    if (static_cast<int>(list.size()) == kMaxEntries)
        return false;
    list.push_back(std::move(record));
    return true;
}

// The capability files of a folder by name, in the order the file system gives them.
std::vector<std::string> settingsFileNames(const std::string& folder)
{
    // The size test is strict, which leaves out a file whose whole name is the extension.
    std::vector<std::string> names;
    for (const std::string& path : KvPath::getFiles(folder, kFilePattern, false, false).strings) {
        std::string name = KvPath::getFilename(path);
        // The pattern matches without regard to case; the extension must match exactly.
        if (name.size() > std::char_traits<char>::length(kFileSuffix) &&
            name.ends_with(kFileSuffix))
            names.push_back(std::move(name));
    }
    return names;
}

// Reads one file into the list; false when it is no capability file.
bool readFile(const std::string& path, bool userFolder, std::vector<Caps>& list, bool* stored)
{
    KvEasyXmlDocument doc{KvXmlDocumentHandle()};
    // All the failing returns come before the first record is stored, so a file that is turned
    // down leaves the list as it was.
    if (!doc.load(path)) {
        KvLog(ERR, "  Failed to load xml.");
        return false;
    }
    const KvEasyXmlNodeList top = doc.childNodes();
    if (!top.isValid())
        return false;
    const KvEasyXmlNode listNode = top.find("list");
    if (!listNode.isValid())
        return false;
    int skipped = 0;
    for (KvEasyXmlNode node = listNode.childNodes().first(); node.isValid(); node = node.next()) {
        // A record has to opt in: a missing "available" reads as 0, and such a record is passed
        // over without counting as skipped.
        if (!isElement(node) || node.intChild("available", 0) == 0)
            continue;
        // The flag is set here but not cleared, because the caller collects it over all files of
        // both folders.
        if (store(list, readRecord(node, userFolder ? path : std::string())))
            *stored = true;
        else
            ++skipped;
    }
    if (skipped > 0)
        KvLog(WRN, "Too many players in player_settings.xml; %d skipped", skipped);
    // Also true when the file gave no record; the caller learns that from stored.
    return true;
}
} // namespace

// ---- extra information

const KvPlayerCapsExtraInfo* KvPlayerCapsExtraInfo::child(const std::string& name) const
{
    const auto it = children.find(name);
    return it == children.end() ? nullptr : &it->second;
}

// Lets lookups be chained without null tests, as readRecord does for shader warnings. Use child
// instead where a missing record must be told from an empty one.
const KvPlayerCapsExtraInfo& KvPlayerCapsExtraInfo::refChild(const std::string& name) const
{
    const KvPlayerCapsExtraInfo* found = child(name);
    return found ? *found : emptyExtraInfo();
}

const std::string* KvPlayerCapsExtraInfo::info(const std::string& name) const
{
    const auto it = infos.find(name);
    return it == infos.end() ? nullptr : &it->second;
}

const std::string& KvPlayerCapsExtraInfo::refInfo(const std::string& name) const
{
    const std::string* found = info(name);
    return found ? *found : emptyText();
}

// The pointer stays good while other children are added, since std::map does not move its
// elements. A second call with the same name reuses the element but drops its infos and children,
// so a pointer from the first call then sees the new content.
KvPlayerCapsExtraInfo* KvPlayerCapsExtraInfo::addChild(const std::string& name,
                                                       const KvPlayerCapsExtraInfo* source)
{
    KvPlayerCapsExtraInfo& stored = children[name];
    stored = source ? *source : KvPlayerCapsExtraInfo();
    return &stored;
}

// A text already stored under the name is overwritten. The reference points into infos and allows
// the stored text to be changed in place.
std::string& KvPlayerCapsExtraInfo::addInfo(const std::string& name, const std::string& text)
{
    std::string& stored = infos[name];
    stored = text;
    return stored;
}

// ---- the list

bool KvPlayerCapabilities::loadFromFile()
{
    std::vector<Caps>& list = globalList();
    // Emptied before anything is read, so after a load that stores nothing each id falls back to
    // initAllAvailable in KvGetPlayerCapabilities.
    list.clear();
    struct Folder {
        std::string path;
        bool user;
    };
    // The order sets the precedence: store lets the later record win, so a user file replaces an
    // installed player of the same id.
    const Folder folders[] = {
        {KvGetInstalledFilePath() + "/player_settings/", false},
        {KvPath::combine(KvGetUserBaseDirectory(false), "plugins/player_settings/"), true},
    };
    bool stored = false;
    bool found = false;
    for (const Folder& folder : folders) {
        const std::vector<std::string> names = settingsFileNames(folder.path);
        // Remembers that some file was there, whether or not it could be read. It only chooses the
        // log level at the end.
        found = found || !names.empty();
        KvLog(INF, "%d file(s) in %s", static_cast<int>(names.size()), folder.path.c_str());
        // A file that fails does not stop the loop. The others are still read, and one stored
        // record is enough for the function to answer true.
        bool allRead = true;
        for (const std::string& name : names) {
            const std::string path = KvPath::getDirectory(folder.path) + "/" + name;
            if (folder.user)
                KvLog(INF, "  %s", name.c_str());
            if (!readFile(path, folder.user, list, &stored))
                allRead = false;
        }
        if (allRead)
            KvLog(INF, "  Done.");
        else
            KvLog(ERR, "  Failed to read some settings.");
    }
    if (!stored) {
        // No settings file is no fault: every player is then offered everything.
        KvLog(found ? ERR : INF, "Failed to load \"player_settings.xml\"");
        return false;
    }
    return true;
}

void KvPlayerCapabilities::initAllAvailable(KvPlayerCapabilities* record)
{
    *record = KvPlayerCapabilities();
    record->id = "any";
    record->caption = "dammy";
    record->platform = "any";
    record->inputAnimeFormat = "kvae";
    record->editorVersion = static_cast<int32_t>(KvEditorVersionId::v6_6_3);
    record->partsSortModes = {KvPartsSortMode::prio, KvPartsSortMode::z};
    // The lists are filled by numeric value with the upper bound included, so they depend on the
    // enumerators running from 0 without gaps. A kind added after TCHG is not offered until this
    // bound moves.
    for (int kind = 0; kind <= static_cast<int>(KvAttributeKind::TCHG); ++kind)
        record->attributes.push_back(static_cast<KvAttributeKind>(kind));
    for (int type = 0; type <= static_cast<int>(KvBlendType::overlay2); ++type)
        record->alphaBlendTypes.push_back(static_cast<KvBlendType>(type));
    // Colour and part colour blending end at sub, while the alpha list above goes on to overlay2.
    for (int type = 0; type <= static_cast<int>(KvBlendType::sub); ++type) {
        record->colorBlendTypes.push_back(static_cast<KvBlendType>(type));
        record->partsColorTypes.push_back(static_cast<KvBlendType>(type));
    }
    for (int type = 0; type <= static_cast<int>(KvBoundsType::circle_smax); ++type)
        record->boundsTypes.push_back(static_cast<KvBoundsType>(type));
    record->features = {"effect", "mask", "bone", "mesh", "shape", "skew", "easing_v1"};
    record->availableShaders = {{"all", ""}};
    record->enablePMASettings = true;
}

const std::vector<KvPlayerCapabilities>& KvPlayerCapabilities::list() { return globalList(); }

int32_t KvPlayerCapabilities::count() { return static_cast<int32_t>(globalList().size()); }

// store keeps the ids unique, so the first match is also the only one.
const KvPlayerCapabilities* KvPlayerCapabilities::get(const std::string& id)
{
    for (const Caps& record : globalList())
        if (record.id == id)
            return &record;
    return nullptr;
}

void KvGetPlayerCapabilities(std::string id, bool strictVer4, KvPlayerCapabilities* result)
{
    // The record is copied, so the filters below change the caller's result and leave the shared
    // list as it was loaded.
    if (const Caps* found = Caps::get(id))
        *result = *found;
    else
        Caps::initAllAvailable(result);
    // Applies to a loaded record and to the all-available one alike. Of the sort modes only prio
    // can remain.
    if (strictVer4) {
        std::erase_if(result->attributes, [](KvAttributeKind kind) {
            return !KvAttributeConst::get(kind)->v4Compatible;
        });
        std::erase_if(result->partsSortModes,
                      [](KvPartsSortMode mode) { return mode != KvPartsSortMode::prio; });
    }
    // Runs whatever strictVer4 says, because both a capability file and the full range in
    // initAllAvailable can bring these kinds in.
    std::erase_if(result->attributes, [](KvAttributeKind kind) {
        return std::find(std::begin(kDeprecatedKinds), std::end(kDeprecatedKinds), kind) !=
               std::end(kDeprecatedKinds);
    });
}
