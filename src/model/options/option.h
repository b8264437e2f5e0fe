#pragma once
// The editor options of one running editor: fixed settings, four typed key/value tables
// with the allowed values of some keys, the settings records of views, dialogs and tools,
// the defaults new projects start from, four saved layouts and the recent projects. One
// instance per process, loaded from and saved to the option file in the data folder.

#include "foundation/values/enumnames.h"
#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/object/fileobject.h"
#include "model/options/backupsettings.h"
#include "model/options/curveparametersettings.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/options/fmxsettings.h"
#include "model/options/heldsettings.h"
#include "model/options/importpsdoption.h"
#include "model/options/keptxml.h"
#include "model/options/layoutviewsettings.h"
#include "model/options/manualweightoption.h"
#include "model/options/oldversionexportersettings.h"
#include "model/options/previewsettings.h"
#include "model/options/projectoptimizeroption.h"
#include "model/options/uilayoutsettings.h"
#include "model/options/viewsettings.h"
#include "model/options/windowsettings.h"
#include "model/settings/projectsettings.h"
#include "model/settings/renderingsettings.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class KvOption : public KvFileObject {
public:
    static constexpr int uiLayoutSettingsNum_ = 4;

    // The store of this process, made on the first call (not guarded against two first
    // calls at once: the application shell makes it before any worker exists).
    static KvOption* getInstance();
    // Loads the option file at path into the store. When that fails the file is written at
    // once with what the store then holds; a file that could not be read at all is first
    // kept beside it under a name with the time.
    static KvOption* createFromFile(const std::string& path, const KvFileIoOption& option);
    // "KvOption.kvop" in the application data folder.
    static std::string defaultFilePath();

    KvOption();
    ~KvOption() override;

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override;
    std::string getFileFilter() const override;
    bool serialize_(KvXmlOArchive& ar) override;
    bool deserialize_(KvXmlIArchive& ar) override;
    // The children of the root; reading answers whether every counted child was read.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // ---- the key tables; a key the table lacks stops the program

    const std::string& strValue(const std::string& key) const;
    int intValue(const std::string& key) const;
    float floatValue(const std::string& key) const;
    bool boolValue(const std::string& key) const;
    template <class T>
    const T& getValue(const std::string& key) const;
    template <class T>
    std::map<std::string, T>& getValues()
    {
        if constexpr (std::is_same_v<T, std::string>)
            return m_strValues;
        else if constexpr (std::is_same_v<T, int>)
            return m_intValues;
        else if constexpr (std::is_same_v<T, float>)
            return m_floatValues;
        else
            return m_boolValues;
    }
    // Adds the key when it is absent; the key's allowed values are not consulted.
    void setValue(const std::string& key, const char* text);

    // The allowed values of a key, in order; a key without a list stops the program.
    const std::vector<std::string>& strValueList(const std::string& key) const;
    const std::vector<int>& intValueList(const std::string& key) const;
    const std::vector<float>& floatValueList(const std::string& key) const;
    const std::vector<bool>& boolValueList(const std::string& key) const;
    template <class T>
    const std::vector<T>& getValueList(const std::string& key) const;
    template <class T>
    const std::map<std::string, std::vector<T>>& getValueListMap_() const
    {
        if constexpr (std::is_same_v<T, std::string>)
            return m_strValueLists;
        else if constexpr (std::is_same_v<T, int>)
            return m_intValueLists;
        else if constexpr (std::is_same_v<T, float>)
            return m_floatValueLists;
        else
            return m_boolValueLists;
    }

    // The entry at a position of the key's list; a position outside it stops the program.
    std::string strValueFromIndex(const std::string& key, int index) const;
    int intValueFromIndex(const std::string& key, int index) const;
    float floatValueFromIndex(const std::string& key, int index) const;
    bool boolValueFromIndex(const std::string& key, int index) const;
    template <class T>
    T getValueFromIndex(const std::string& key, int index) const;
    // The position of the first entry of the key's string list equal to value; a value the
    // list lacks (an option file can hold one) is logged and answers -1, no entry.
    int indexFromValue(const std::string& key, const std::string& value) const;

    const KvUiLayoutSettings& uiLayoutSettings(int index) const;
    void setUiLayoutSettings(int index, const KvUiLayoutSettings& settings);

    // ---- fixed settings and records, read and written directly by their users

    KvLanguage language = KvLanguage::en;
    KvFmxSettings fmxSettings;
    std::string lastImportDirectory;
    std::string lastProjectDirectory;
    std::string lastBootDate;
    int lastUpdateCheckDate = 0;
    std::string lastRSSBuildDate;
    int undoBufferMax = 100;
    bool includeDependenciesAtExport = true;
    bool addPosDiffAtTopToAllKeysWhenPartMoved = false;
    // Always "pugixml" after a load.
    std::string xmlParser = "pugixml";
    bool logCommand = false;
    bool sendUsageStatistics = true;
    bool adjustXYPosAfterCellPivotChange = true;
    bool adjustXYPosEvenIfPartsAreLocked = false;
    bool enableNewImageLoader = true;
    bool openedEffectEditor = false;
    bool dontQueryGoNotUndoableCommand = false;
    bool dontQueryDeleteFile = false;
    bool cellMapAutoLoad = true;
    bool effectPlaySpeedAcceptsNegative = false;
    bool newProjectCreateFolder = false;
    bool ToolBarSmallIcon = false;
    KvBackupSettings backupSettings;
    KvWindowSettings swsExportDialog;
    KvWindowSettings swsAnimeSelector;
    KvCellListViewSettings cellListViewSettings;
    KvTmplateContainerViewSettings tmplateContainerViewSettings;
    KvCellMapViewSettings cellMapViewSettings;
    KvCellEditViewSettings cellEditViewSettings;
    KvAttributeViewSettings attributeViewSettings;
    KvLayoutViewSettings layoutViewSettings;
    KvFrameControlViewSettings frameControlViewSettings;
    KvPreviewSettings previewSettings;
    KvProjectSettings projectSettings;
    KvAnimationSettings animeSettings;
    KvTexPackSettings texPackSettings;
    KvRenderingSettings renderingSettings;
    KvEffectEditorSettings effectEditorSettings;
    KvCurveParameterSettings curveParameterSettings;
    // The find command's attribute selector replaces the whole list.
    std::vector<KvAttributeKind> findAttributes;
    KvDeprecatedFeaturesConverterSettings deprecatedFeatureConverterSettings;
    KvOldVersionExporterSettings oldVersionExporterSettings;
    KvProjectOptimizerOption projectOptimizerOption;
    KvManualWeightOption manualWeightOption;
    ImportPsdOption importPsdOption;
    bool keepPivotPosition = false;
    bool keepPivotView = false;
    // Normalised when the file is read: slashes only, no repeats.
    std::deque<std::string> recentProjects;

private:
    template <class T>
    using Table = std::map<std::string, T>;
    template <class T>
    using ListTable = std::map<std::string, std::vector<T>>;

    void defineKeys_();
    void addKey_(const std::string& key, const std::string& value,
                 const std::vector<std::string>& allowed);
    template <class T>
    void addKey_(const std::string& key, T value);

    // Steps of reading the file, after the children.
    void afterLoad_();
    void upgrade_(const KvVersionValue& fileVersion);
    void normalizeRecentProjects_();
    // A file at the path that could not be read is moved aside; false when it could not be.
    bool keepUnreadableFile_(const std::string& path) const;

    Table<std::string> m_strValues;
    Table<int> m_intValues;
    Table<float> m_floatValues;
    Table<bool> m_boolValues;
    ListTable<std::string> m_strValueLists;
    ListTable<int> m_intValueLists;
    ListTable<float> m_floatValueLists;
    ListTable<bool> m_boolValueLists;
    std::array<KvUiLayoutSettings, uiLayoutSettingsNum_> m_uiLayoutSettings;

    // The store, made by the first getInstance.
    static KvOption* makeInstance_();

    // What the last read met: whether it got past parsing the file, and whether the file
    // was no readable option file at all.
    bool m_contentReached = false;
    bool m_unreadable = false;
    // The whole content of a file written by a newer editor, merged into every later write.
    std::optional<KvKeptXmlNode> m_newerContent;
};

extern KvOption* gOption;

// Inline: read several times by every edit.
inline KvOption* KvOption::getInstance() { return gOption ? gOption : makeInstance_(); }
