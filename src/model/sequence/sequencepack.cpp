/*
 * Keeps the sequences of one file in a map that owns them and is keyed by name, and reads and
 * writes that file. A sequence's name and its key must stay equal, because entries are found again
 * through the name; each renaming path therefore erases the entry first, changes the name and
 * enters it anew. Project files go through serialize_ and deserialize_, the latter checking root
 * name and version, while the independent pair works on a path directly. Both ways share save and
 * load, which handle only the content inside the root.
 */
#include "model/sequence/sequencepack.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/currentproject.h"
#include "model/project/filetype.h"
#include "model/project/uniquename.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequence.h"
#include "model/undo/undobuffer.h"

#include <iterator>
#include <set>
#include <typeindex>

namespace {
// Written by writeRoot_ and demanded by deserialize_, so changing it would make existing files
// unreadable there.
const char* const kRootName = "KelvoraSequencePack";

KvVersionValue versionOf(const std::string& text)
{
    KvVersionValue value;
    value.setValue(text, KvVersionValue::threeParts);
    return value;
}

KvVersionValue newestVersion()
{
    // The newest version rather than the save target, so choosing an older target does not make
    // current files look too new.
    return KvGetFileVersionDesc(KvEditorVersionId(int(KvEditorVersionId::num) - 1)).sequencePack;
}
} // namespace

KvSequencePack::KvSequencePack() = default;

KvSequencePack::~KvSequencePack()
{
    for (auto& [name, seq] : sequences_)
        delete seq;
}

void KvSequencePack::onChangeDirty(bool dirty)
{
    if (dirty == isDirty())
        return;
    // Only cleaning is handed down; a pack that becomes dirty leaves its sequences as they are.
    if (!dirty)
        for (auto& [name, seq] : sequences_)
            seq->setDirty_(false);
}

std::string KvSequencePack::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::None);
}

std::string KvSequencePack::defaultFileExtension() { return gKvFileExtEditSequence; }

std::string KvSequencePack::fileFilter()
{
    return dnlib::Format("Sequence files (*.%s)", defaultFileExtension().c_str());
}

std::string KvSequencePack::getDefaultFileExtension() const { return defaultFileExtension(); }

std::string KvSequencePack::getFileFilter() const { return fileFilter(); }

KvSequence* KvSequencePack::sequence(const std::string& name) const
{
    const auto it = sequences_.find(name);
    return it == sequences_.end() ? nullptr : it->second;
}

std::map<std::string, KvSequence*>::iterator KvSequencePack::find_(KvSequence* seq)
{
    // Works only while seq still carries the name it was entered under, so call it before any
    // renaming.
    auto it = sequences_.find(seq->name());
    KV_ASSERT_MSG(it != sequences_.end(), "must exist->%s", "it != sequences_.end()");
    return it;
}

void KvSequencePack::addSequence(KvSequence* seq)
{
    const auto it = sequences_.find(seq->name());
    // With a taken name nothing is entered and seq remains the caller's to destroy. An entry
    // holding null does not count as taken and is overwritten.
    if (it != sequences_.end() && it->second)
        return;
    sequences_[seq->name()] = seq;
    seq->pack_ = this;
    seq->setDeleting(false);
}

KvSequence* KvSequencePack::createSequence(const std::string& name, int index, bool add)
{
    auto* seq = new KvSequence;
    // An empty name gets a number in any case, while a given one is numbered only if needed. The
    // empty last argument exempts no name.
    seq->setName(name.empty() ? getUniqueSequenceName("sequence", true, std::string())
                              : getUniqueSequenceName(name, false, std::string()));
    // An own index of -1 exempts no sequence that has an index of 0 or more. With 0, 1 and 3 in
    // use, asking for 0 gives 2.
    seq->index = getUniqueSequenceIndex(index, -1, false);
    if (add)
        addSequence(seq);
    return seq;
}

KvSequence* KvSequencePack::deleteSequence(KvSequence* seq, bool destroy)
{
    auto it = find_(seq);
    KvSequence* neighbour = nullptr;
    // Picked while the entry is still in the map. Among a, b and c, deleting b returns a, and
    // deleting a returns b, the new first.
    if (it != sequences_.begin())
        neighbour = std::prev(it)->second;
    if (destroy) {
        delete it->second;
    } else {
        // The object lives on outside the pack and is no longer owned by it. With pack_ cleared,
        // its later renames and dirtiness do not reach this pack.
        seq->setDeleting(true);
        seq->pack_ = nullptr;
    }
    sequences_.erase(it);
    if (sequences_.empty())
        return nullptr;
    return neighbour ? neighbour : sequences_.begin()->second;
}

void KvSequencePack::updateSequence(KvSequence* seq, const KvSequence& source)
{
    // Erased under the old name, as copy replaces it. source's name must be free or seq's own,
    // since addSequence enters nothing under a taken one. addSequence also sets pack_ again, which
    // copy took from source.
    sequences_.erase(find_(seq));
    seq->copy(source);
    addSequence(seq);
}

bool KvSequencePack::changeSequenceName(KvSequence* seq, const std::string& newName,
                                        std::string* suggestion)
{
    // The suggestion is optional, and on refusal neither the map nor seq changes.
    if (sequences_.count(newName)) {
        if (suggestion)
            *suggestion = getUniqueSequenceName(newName, false, std::string());
        return false;
    }
    // The old key has to go before setName, or find_ would look for the new name.
    sequences_.erase(find_(seq));
    seq->setName(newName);
    sequences_[newName] = seq;
    return true;
}

std::string KvSequencePack::getUniqueSequenceName(const std::string& name, bool alwaysNumber,
                                                  const std::string& except) const
{
    // A copy of the map, so that except can be dropped from it without touching the real entries;
    // the sequences themselves are not copied.
    std::map<std::string, KvSequence*> taken = sequences_;
    if (!except.empty())
        taken.erase(except);
    return KvGetUniqueName(taken, name, alwaysNumber, kMaxSequenceNameLength, true);
}

int KvSequencePack::getUniqueSequenceIndex(int start, int ownIndex, bool downward) const
{
    std::set<int> used;
    for (const auto& [name, seq] : sequences_)
        if (seq->index != ownIndex)
            used.insert(seq->index);
    // A free start is returned as given, without a range check; the limits apply only to the
    // searches below.
    if (!used.count(start))
        return start;
    // With 3, 4 and 5 in use and a start of 5, the downward search gives 2 and the upward one 6.
    if (downward) {
        for (int i = start - 1; i >= 0; --i)
            if (!used.count(i))
                return i;
    } else {
        for (int i = start + 1; i <= kMaxSequenceIndex; ++i)
            if (!used.count(i))
                return i;
    }
    // Nothing is free in the chosen direction, so the sequence keeps what it has: downward from a
    // used 0 with an own index of 7 gives 7. A caller passing -1 has nothing to keep and reaches
    // the assert.
    if (ownIndex >= 0 && ownIndex <= kMaxSequenceIndex)
        return ownIndex;
    KV_ASSERT_MSG(false, "Couldn't find an usable index: %d", start);
    return ownIndex;
}

void KvSequencePack::correctInvalidData(bool* changed)
{
    // No sequence is altered, so the answer is always false; the pointer may be null, as in load.
    if (changed)
        *changed = false;
}

void KvSequencePack::writeRoot_(KvXmlOArchive& ar)
{
    // Uses the save target's version, so a pack saved for 6.4 is marked 1.00.00 and one saved for
    // 7.5.0 is marked 2.00.00.
    const KvVersionValue version =
        KvGetFileVersionDesc(KvGetEditorVersionToSave()).sequencePack;
    ar.createRootTag(kRootName, "", version.string(KvVersionValue::threeParts), "");
}

bool KvSequencePack::serialize_(KvXmlOArchive& ar)
{
    // The root must exist first, because save writes into the current element.
    writeRoot_(ar);
    return save(ar, 0);
}

bool KvSequencePack::deserialize_(KvXmlIArchive& ar)
{
    std::string rootName;
    std::string version;
    if (!ar.getRootTag(&rootName, nullptr, &version) || rootName != kRootName)
        return false;
    // The result is not used, so the content is loaded whatever the version is.
    checkFileVersion(versionOf(version), newestVersion(), nullptr);
    return load(ar, 0);
}

bool KvSequencePack::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    // The returned handle is the element to go back to, so the pop must follow once all sequences
    // are written.
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "sequenceList");
    for (const auto& [name, seq] : sequences_)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvSequence>("sequence", seq));
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvSequencePack::load(KvXmlIArchive& ar, unsigned version)
{
    KvFileObject::load(ar, version);
    bool failed = false;
    const KvXmlNodeHandle list = ar.pushNode("sequenceList");
    // A file without the list is not an error: load adds no sequences and still returns true.
    if (list) {
        const int count = ar.childCount();
        for (int i = 0; i < count; ++i) {
            auto* seq = new KvSequence;
            seq->pack_ = this;
            const KvXmlNodeHandle previous = ar.pushNode(i);
            // One unreadable element is remembered and skipped, so the sequences after it are
            // still read; the failure shows in the return value.
            if (!previous) {
                delete seq;
                KvLog(ERR, "Failed to read sequence: count:%d", i);
                failed = true;
                continue;
            }
            seq->load(ar, version);
            ar.popNode(previous);
            // The first sequence of a name wins, including one present before the load. The test
            // is made here because addSequence would leave a duplicate without an owner.
            if (sequences_.count(seq->name()))
                delete seq;
            else
                addSequence(seq);
        }
        ar.popNode(list);
    }
    correctInvalidData(nullptr);
    if (failed) {
        KvLog(ERR, "Failed to read sequence file: %s", filePath.c_str());
        return false;
    }
    return true;
}

KvSequencePack* KvSequencePack::createFromFile(const std::string& path,
                                               const KvFileIoOption& option)
{
    return createLoaded_<KvSequencePack>(path, option);
}

bool KvSequencePack::loadFromFileIndependently(const std::string& path)
{
    // Lasts for the whole load, including the creation of the sequences.
    KvUndoBuffer::RecordingOff recordingOff;
    // Set before reading, as load names filePath in its error log; it stays set when reading
    // fails.
    filePath = path;
    KvXmlIArchive ar;
    if (!KvFile::exists(path) || !ar.loadFromFile(path))
        return false;
    std::string version;
    std::string editorVersion;
    // The root name is not asked for, so it cannot lead to a refusal. The versions are only stored
    // below, as integers.
    ar.getRootTag(nullptr, nullptr, &version, &editorVersion);
    setFileVersions_(int32_t(versionOf(version).integer(KvVersionValue::threeParts)),
                     int32_t(versionOf(editorVersion).integer(KvVersionValue::threeParts)));
    return load(ar, 0);
}

bool KvSequencePack::saveToFileIndependently(const std::string& path)
{
    KvXmlOArchive ar(path);
    writeRoot_(ar);
    save(ar, 0);
    // The return value rests on this call alone.
    if (ar.saveToFile())
        return true;
    KvLogId(ERR, "ErrorFileSaveFailed", KvPath::convertSeparatorToNative(filePath).c_str(),
            ar.errorCode, ar.reason.c_str());
    return false;
}
