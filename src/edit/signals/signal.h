#pragma once
// The signal settings of a project: which signal commands exist, the parameters each takes
// and the choices of the parameters that pick from a list. One file ("kv-signalsettings",
// root "KelvoraSignal") holds one set; the open project's set is gSignal.
//
// The maps point into the vectors: they are valid only after resetMap() and until the next
// change of a vector. A record copied out of a KvSignal must not use its own map.

#include "model/attr/value/signalattr.h"
#include "model/object/fileobject.h"
#include "model/project/filesethooks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KvXmlIArchive;
class KvXmlOArchive;

struct KvSignalCommandSettings {
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string id;
    std::string name;
    // The value definition that supplies the command's parameters.
    std::string valueId;
};

struct KvSignalParamSettings {
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string id;
    std::string name;
    KvSignalParamType type = KvSignalParamType::none;
    // For an index parameter: the list whose items are the choices.
    std::string listId;
};

struct KvSignalValueSettings {
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string id;
    std::vector<KvSignalParamSettings> params;
    std::map<std::string, KvSignalParamSettings*> paramMap;
};

struct KvSignalListItem {
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    int32_t id = 0;
    std::string name;
};

struct KvSignalListSettings {
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string id;
    std::vector<KvSignalListItem> items;
    std::map<int32_t, KvSignalListItem*> itemMap;
};

class KvSignal : public KvFileObject {
public:
    KvSignal() = default;
    ~KvSignal() override = default;

    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    bool serialize_(KvXmlOArchive& ar) override;
    // False for another root.
    bool deserialize_(KvXmlIArchive& ar) override;
    // The base part, "commands", "values" and "lists".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // Appends what the sequences hold; a missing one is skipped. Always true.
    bool load(KvXmlIArchive& ar, unsigned version);

    // Makes gSignal hold the settings of the file at path and returns it. A missing file is
    // written at once with empty settings; a file that does not load is left as it is and
    // gSignal holds empty lists.
    static KvSignal* createFromFile(const std::string& path, const KvFileIoOption& option);
    static void destroy();
    // "default.kv-signalsettings" in the application data folder.
    static std::string getDefaultFilePath();
    static std::string defaultFileExtension();
    static std::string fileFilter();

    // Rebuilds the maps from the vectors; of records sharing an id the last one wins.
    void resetMap();

    std::vector<KvSignalCommandSettings> commands;
    std::vector<KvSignalValueSettings> values;
    std::vector<KvSignalListSettings> lists;
    std::map<std::string, KvSignalCommandSettings*> commandMap;
    std::map<std::string, KvSignalValueSettings*> valueMap;
    std::map<std::string, KvSignalListSettings*> listMap;
};

// The open project's signal settings; null until the first createFromFile.
extern KvSignal* gSignal;

// Whether a project may name its signal settings so: the name becomes a file name inside
// "plugins/signal_settings", so it may not leave that folder or hide its file.
bool KvIsSafeSignalSettingsName(const std::string& name);
