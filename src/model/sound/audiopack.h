#pragma once
// A sound list: a numbered list of sound files, each known by an alias through which sound
// parts refer to it, stored as one file of the project.
//
//   <KelvoraSoundList version="1.00.00" editorVersion="...">
//     <name>..</name> ... <exportPath/>
//     <table><id>3</id><Alias>se</Alias>
//       <sounds><value>
//         <Alias>hit</Alias><filename>se/hit.ogg</filename><msec>250</msec>
//       </value></sounds>
//     </table>
//   </KelvoraSoundList>

#include "model/object/fileobject.h"

#include <cstdint>
#include <string>
#include <vector>

class KvXmlIArchive;
class KvXmlOArchive;

// One entry of a sound list.
class KvSoundFile {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string alias;
    // Relative to the folder of the sound list file.
    std::string filename;
    // The playing time as last measured; 0 when never measured or missing.
    int32_t msec = 0;
    // Found at the last measurement; not stored.
    bool exists = false;
};

// The list itself, as the file stores it under "table".
class KvSoudFileList {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // Replaces the entries by those read, so that a reload does not add them twice.
    bool load(KvXmlIArchive& ar, unsigned version);

    // Unique among the project's sound lists; the project sees to it.
    int32_t id = 0;
    std::string alias;
    std::vector<KvSoundFile> sounds;
};

class KvAudioPack : public KvFileObject {
public:
    KvAudioPack();
    ~KvAudioPack() override;

    // The path in the project's relative form; a relative one is taken from the project folder.
    std::string projRelPath() const override;
    std::string getDefaultFileExtension() const override;
    std::string getFileFilter() const override;
    bool serialize_(KvXmlOArchive& ar) override;
    bool deserialize_(KvXmlIArchive& ar) override;
    // The file object part and "table", into the current element.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // "kvse" and "audio files (*.kvse)".
    static std::string defaultFileExtension();
    static std::string fileFilter();

    // loadFromFile with the default option.
    bool loadFromFileIndependently(const std::string& path);
    // Always an object, owned by the caller; one whose file failed to load is missing and clean.
    static KvAudioPack* createFromFile(const std::string& path, const KvFileIoOption& option);
    // The project sets up a new sound list itself: does nothing and returns false.
    bool create(const std::string& path, int id, bool flag);

    // Appends an entry for the file, stored relative to this list's folder, unmeasured; no
    // check for a repeated alias or file.
    bool addSoundFile(const std::string& path, const std::string& alias);
    // Removes the entries at those positions of the current order; others are ignored. The
    // caller marks the change.
    void removeSoundFileInfo(const std::vector<int>& positions);
    // The first entry whose file name, or else alias, is name; otherwise one shared empty
    // entry that belongs to no list and is emptied again on every miss.
    KvSoundFile* findSoundFileInfo(const std::string& name);
    // Measures every entry's file below this list's folder; leaves the dirty flag alone.
    void updateSoundFilePlayTime();

    KvSoudFileList& table() { return m_table; }
    const KvSoudFileList& table() const { return m_table; }

private:
    // The absolute folder of this list's file.
    std::string folder_() const;

    KvSoudFileList m_table;
};
