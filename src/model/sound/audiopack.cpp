/*
 * Reads, writes and edits a list of sound files. The file object calls enter through serialize_
 * and deserialize_, which handle the root tag and version and then pass the body to save and load.
 * Entries hold paths relative to the list's own folder, so adding and measuring both go through
 * folder_ and depend on filePath being set first. Only addSoundFile marks the list as changed;
 * removing and measuring leave that to the caller.
 */
#include "model/sound/audiopack.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/currentproject.h"
#include "model/project/filetype.h"
#include "model/project/versioncompat.h"
#include "model/sound/soundplaytime.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <set>
#include <typeindex>

namespace {
const char* const kRootName = "KelvoraSoundList";

// The enumerator just before num is the last editor version, so a version added ahead of num is
// picked up here without an edit.
KvVersionValue newestVersion()
{
    return KvGetFileVersionDesc(KvEditorVersionId(int(KvEditorVersionId::num) - 1)).audioPack;
}
} // namespace

bool KvSoundFile::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("Alias", &alias));
    ar.save(KvNvp<std::string>("filename", &filename));
    ar.save(KvNvp<int>("msec", &msec));
    return true;
}

bool KvSoundFile::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("Alias", &alias));
    ar.load(KvNvp<std::string>("filename", &filename));
    ar.load(KvNvp<int>("msec", &msec));
    return true;
}

bool KvSoudFileList::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<int>("id", &id));
    ar.save(KvNvp<std::string>("Alias", &alias));
    KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvSoundFile>>("sounds", &sounds), "value");
    return true;
}

// The exists flag is not among the stored elements, so freshly read entries have it false until
// updateSoundFilePlayTime runs.
bool KvSoudFileList::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<int>("id", &id));
    ar.load(KvNvp<std::string>("Alias", &alias));
    sounds.clear();
    // Every child is an entry, whatever its name.
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvSoundFile>>("sounds", &sounds));
    return true;
}

KvAudioPack::KvAudioPack() = default;

KvAudioPack::~KvAudioPack() = default;

std::string KvAudioPack::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::None);
}

std::string KvAudioPack::defaultFileExtension() { return gKvFileExtAudio; }

std::string KvAudioPack::fileFilter()
{
    return dnlib::Format("audio files (*.%s)", defaultFileExtension().c_str());
}

std::string KvAudioPack::getDefaultFileExtension() const { return defaultFileExtension(); }

std::string KvAudioPack::getFileFilter() const { return fileFilter(); }

bool KvAudioPack::serialize_(KvXmlOArchive& ar)
{
    // The version written is the one belonging to the editor being saved for, which can be older
    // than newestVersion.
    const KvVersionValue version = KvGetFileVersionDesc(KvGetEditorVersionToSave()).audioPack;
    ar.createRootTag(kRootName, "", version.string(KvVersionValue::threeParts), "");
    return save(ar, 0);
}

bool KvAudioPack::deserialize_(KvXmlIArchive& ar)
{
    std::string rootName;
    std::string versionText;
    // A missing or different root ends the load before the current table is touched.
    if (!ar.getRootTag(&rootName, nullptr, &versionText) || rootName != kRootName)
        return false;
    KvVersionValue fileVersion;
    fileVersion.setValue(versionText, KvVersionValue::threeParts);
    // The result is not used here, so it does not decide whether the body is read.
    checkFileVersion(fileVersion, newestVersion(), nullptr);
    return load(ar, 0);
}

bool KvAudioPack::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    KvXmlOArchive::saveNvp(ar, KvNvp<KvSoudFileList>("table", &m_table));
    return true;
}

bool KvAudioPack::load(KvXmlIArchive& ar, unsigned version)
{
    KvFileObject::load(ar, version);
    KvXmlIArchive::loadNvp(ar, KvNvp<KvSoudFileList>("table", &m_table));
    return true;
}

bool KvAudioPack::loadFromFileIndependently(const std::string& path)
{
    return loadFromFile(path, s_defaultFileIoOption);
}

KvAudioPack* KvAudioPack::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    return createLoaded_<KvAudioPack>(path, option);
}

bool KvAudioPack::create(const std::string&, int, bool) { return false; }

std::string KvAudioPack::folder_() const
{
    // An absolute path needs no resolving, and without a parent filePath is used as it stands;
    // otherwise fullPath supplies the location.
    if (KvPath::isAbsolute(filePath) || !parent)
        return KvPath::getDirectory(filePath);
    return KvPath::getDirectory(fullPath());
}

bool KvAudioPack::addSoundFile(const std::string& path, const std::string& alias)
{
    KvSoundFile entry;
    entry.alias = alias;
    // With the list in /p and the sound at /p/se/hit.ogg, the entry stores se/hit.ogg.
    entry.filename = KvPath::makeRelative(folder_(), path);
    m_table.sounds.push_back(entry);
    setDirty_(true);
    return true;
}

void KvAudioPack::removeSoundFileInfo(const std::vector<int>& positions)
{
    // The set makes repeated positions harmless: from a, b, c, d the positions 1, 1, 9 leave a, c,
    // d. Pass all positions in one call, since those behind a removed entry shift afterwards.
    // Pointers from findSoundFileInfo do not survive the replacement of the vector.
    const std::set<int> doomed(positions.begin(), positions.end());
    std::vector<KvSoundFile> kept;
    for (size_t i = 0; i < m_table.sounds.size(); ++i)
        if (!doomed.count(int(i)))
            kept.push_back(std::move(m_table.sounds[i]));
    m_table.sounds = std::move(kept);
}

KvSoundFile* KvAudioPack::findSoundFileInfo(const std::string& name)
{
    // Both names are tested entry by entry, so an earlier entry matching by alias wins over a
    // later one matching by file name.
    for (KvSoundFile& entry : m_table.sounds)
        if (entry.filename == name || entry.alias == name)
            return &entry;
    static KvSoundFile none;
    none.alias.clear();
    none.filename.clear();
    none.msec = 0;
    return &none;
}

void KvAudioPack::updateSoundFilePlayTime()
{
    const std::string folder = folder_();
    for (KvSoundFile& entry : m_table.sounds) {
        const std::string path = KvPath::makeAbsolute(folder, entry.filename);
        qDebug().noquote() << QString::fromStdString(" sound load : " + path);
        // A missing file is never passed to the measuring function and gets 0. An existing file
        // can also end at 0 when no measuring function is registered, so exists tells the two
        // apart. The cast drops fractions: 250.9 becomes 250.
        entry.exists = KvFile::exists(path);
        entry.msec = entry.exists
                         ? int32_t(KvGetSoundFilePlaybackTimes(QString::fromStdString(path)))
                         : 0;
    }
}
