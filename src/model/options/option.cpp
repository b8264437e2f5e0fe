/*
 * Builds the one store of editor options and answers lookups by key. The constructor picks the
 * language and fills the typed tables with defaults, so the store is usable before an option file
 * is read. A lookup chooses its table by the value type, so the type asked for must be the one the
 * key was defined with. Typed wrappers such as strValue and intValue go through getValue,
 * getValueList and getValueFromIndex, where a missing key or a bad position stops the program.
 */
#include "model/options/option.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/stringresource.h"

#include <cstdint>

// Null until the first getInstance and again once the store is destroyed; a getInstance after that
// makes a new store holding defaults.
KvOption* gOption = nullptr;

KvOption* KvOption::makeInstance_()
{
    // The pointer is set only after the constructor returns. Code run by the constructor must
    // therefore not call getInstance, which would still find null and construct again without end.
    gOption = new KvOption;
    return gOption;
}

KvOption::KvOption()
{
    // Only a default: a language read from the option file replaces it. Codes other than "ja" and
    // "zh" give English.
    const std::string code = qtliblayer::qtlStringResource::getProcessLanguage().toStdString();
    if (code == "ja")
        language = KvLanguage::ja;
    else if (code == "zh")
        language = KvLanguage::zh;
    else
        language = KvLanguage::en;
    defineKeys_();
}

KvOption::~KvOption()
{
    // Another instance may be destroyed without touching the store, so the pointer is cleared only
    // by the object it points to.
    if (gOption == this)
        gOption = nullptr;
}

// Chosen when a list of allowed values is given. The default is not checked against that list, so
// it has to be one of its entries for indexFromValue to find it.
void KvOption::addKey_(const std::string& key, const std::string& value,
                       const std::vector<std::string>& allowed)
{
    m_strValueLists[key] = allowed;
    m_strValues[key] = value;
}

// The type of the argument selects the table: 2 goes to the int table, true to the bool table. A
// lone text needs S(...) around it, because a bare literal deduces const char*, for which there is
// no table, and does not compile.
template <class T>
void KvOption::addKey_(const std::string& key, T value)
{
    getValues<T>()[key] = value;
}

// A key read through the typed getters has to be defined here with the type it is read as. No key
// here is a float, so the float table starts empty.
void KvOption::defineKeys_()
{
    using S = std::string;
    const std::vector<S> ignoreConditions = {"none", "invisible", "locked", "invisibleOrLocked"};

    addKey_("layout.treePosWherePartsAdd", "nextToCurrent",
            {"nextToCurrent", "topChild", "bottomChild", "topSibling", "bottomSibling"});
    addKey_("layout.layoutPopup", "useOnSpace", {"nouse", "useOnSpace"});
    addKey_("attribute.AbsNumBoxAcceptsMouseWheel", true);
    addKey_("attribute.enterProc", 2);
    addKey_("attribute.changeCurrentAttrProc", 0);
    addKey_("cellList.enableJumpToCellNamedInputKeyChar", true);
    addKey_("cellList.changeActiveCellWhenPartChanged", true);
    addKey_("cellList.cellTagFontSize", 11);
    addKey_("partTree.prioDropTermVal", 1);
    addKey_("partTree.prioDropTermAsk", true);
    addKey_("edit.SetDefaultKeysForOtherAnimesWhenAddingPart", false);
    addKey_("edit.AdjustCellPivotToPixelUnit", false);
    addKey_("server.tcp.connect_timeout", 10000);
    addKey_("server.tcp.read_timeout", 10000);
    addKey_("server.tcp.retry_num", 10);
    addKey_("server.http.connect_timeout", 20000);
    addKey_("server.http.read_timeout", 20000);
    addKey_("lastConvertDeprecatedFolder", S());
    addKey_("env.other.guiDrawType", "GDIP", {"DXHardware", "DXSoftware", "GDIP"});
    addKey_("env.other.renderKVWaterMark", S("undefined"));
    addKey_("env.other.dontQueryClearRenderingOutputFolder", false);
    addKey_("debug.logUndoObject", true);
    addKey_("debug.logUndoUpdater", false);
    addKey_("debug.logUndoObjectAlways", false);
    // ARGB, alpha in the top byte.
    addKey_("env.edit.partsColorDefaultColor", static_cast<int>(int32_t(0xff808080u)));
    addKey_("env.other.soundFileDataCacheSize", 32);
    addKey_("env.other.preloadSoundFile", true);
    addKey_("cellList.changeActiveCellWhenTimeChanged", true);
    addKey_("debug.showAlwaysCellKey", false);
    addKey_("curveEditor.extraMarginForHandleNearLine", 8);
    addKey_("layout.conditionToIgnoreBinding", "none", ignoreConditions);
    addKey_("layout.conditionToIgnoreMeshWhenAutoWeight", "none", ignoreConditions);
    // How long one call of a snippet's "init" or "main" may run before it is stopped.
    addKey_("snippetTimeLimitMs", 30000);
    // How far the process may grow in one such call, in megabytes, before it is stopped.
    addKey_("snippetMemoryLimitMB", 1024);
    // The program a player capability file is opened with when the desktop has no
    // application for it; started without a shell, the file its one argument. Empty: none.
    addKey_("textEditorCommand", S());
}

// ---- key tables

template <class T>
const T& KvOption::getValue(const std::string& key) const
{
    // getValues exists only in a non-const form, hence the cast; the map is only read here.
    const auto& map = const_cast<KvOption*>(this)->getValues<T>();
    const auto it = map.find(key);
    // Logged before the assertion so that the key is named when the program stops.
    if (it == map.end())
        KvLog(ERR, "Not found key in *values. key=%s", key.c_str());
    KV_ASSERT(it != map.end());
    return it->second;
}

// Finds only keys that were registered together with their allowed values, such as
// "layout.layoutPopup"; having a value is not enough.
template <class T>
const std::vector<T>& KvOption::getValueList(const std::string& key) const
{
    const auto& map = getValueListMap_<T>();
    const auto it = map.find(key);
    KV_ASSERT(it != map.end());
    return it->second;
}

// Returns a copy because an element of a const std::vector<bool> comes as a temporary bool, to
// which no lasting reference could be given.
template <class T>
T KvOption::getValueFromIndex(const std::string& key, int index) const
{
    const std::vector<T>& list = getValueList<T>(key);
    KV_ASSERT_RANGE(index, 0, (int)list.size());
    return list[static_cast<size_t>(index)];
}

// The template bodies are visible only in this source file, so the types that other sources use
// must be instantiated here; a further type would fail to link without its own line.
template const std::string& KvOption::getValue<std::string>(const std::string&) const;
template const int& KvOption::getValue<int>(const std::string&) const;
template const float& KvOption::getValue<float>(const std::string&) const;
template const bool& KvOption::getValue<bool>(const std::string&) const;
template const std::vector<std::string>& KvOption::getValueList(const std::string&) const;
template const std::vector<int>& KvOption::getValueList(const std::string&) const;
template const std::vector<float>& KvOption::getValueList(const std::string&) const;
template const std::vector<bool>& KvOption::getValueList(const std::string&) const;
template std::string KvOption::getValueFromIndex(const std::string&, int) const;
template int KvOption::getValueFromIndex(const std::string&, int) const;
template float KvOption::getValueFromIndex(const std::string&, int) const;
template bool KvOption::getValueFromIndex(const std::string&, int) const;

const std::string& KvOption::strValue(const std::string& key) const
{
    return getValue<std::string>(key);
}
int KvOption::intValue(const std::string& key) const { return getValue<int>(key); }
float KvOption::floatValue(const std::string& key) const { return getValue<float>(key); }
bool KvOption::boolValue(const std::string& key) const { return getValue<bool>(key); }

// Text must not be null, since a std::string is assigned from it. A reference obtained earlier
// from strValue for the same key sees the new text.
void KvOption::setValue(const std::string& key, const char* text) { m_strValues[key] = text; }

const std::vector<std::string>& KvOption::strValueList(const std::string& key) const
{
    return getValueList<std::string>(key);
}
const std::vector<int>& KvOption::intValueList(const std::string& key) const
{
    return getValueList<int>(key);
}
const std::vector<float>& KvOption::floatValueList(const std::string& key) const
{
    return getValueList<float>(key);
}
const std::vector<bool>& KvOption::boolValueList(const std::string& key) const
{
    return getValueList<bool>(key);
}

std::string KvOption::strValueFromIndex(const std::string& key, int index) const
{
    return getValueFromIndex<std::string>(key, index);
}
int KvOption::intValueFromIndex(const std::string& key, int index) const
{
    return getValueFromIndex<int>(key, index);
}
float KvOption::floatValueFromIndex(const std::string& key, int index) const
{
    return getValueFromIndex<float>(key, index);
}
bool KvOption::boolValueFromIndex(const std::string& key, int index) const
{
    return getValueFromIndex<bool>(key, index);
}

// For "layout.conditionToIgnoreBinding" the value "locked" gives 2, the third entry. Check for -1
// before passing the answer to strValueFromIndex, which stops the program on it.
int KvOption::indexFromValue(const std::string& key, const std::string& value) const
{
    const std::vector<std::string>& list = strValueList(key);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value)
            return static_cast<int>(i);
    const std::string message = "Not found value " + value + "in " + key;
    // Reports without stopping, unlike the assertions above. The "%s" keeps a percent sign in the
    // key or value from being taken as a format.
    KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "%s", message.c_str());
    return -1;
}

// Valid positions are 0 to 3. The reference points into the store, so a later setUiLayoutSettings
// for the same position changes what it shows.
const KvUiLayoutSettings& KvOption::uiLayoutSettings(int index) const
{
    KV_ASSERT_RANGE(index, 0, uiLayoutSettingsNum_);
    return m_uiLayoutSettings[static_cast<size_t>(index)];
}

void KvOption::setUiLayoutSettings(int index, const KvUiLayoutSettings& settings)
{
    KV_ASSERT_RANGE(index, 0, uiLayoutSettingsNum_);
    m_uiLayoutSettings[static_cast<size_t>(index)] = settings;
}
