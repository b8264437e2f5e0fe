#include "model/object/fileobject.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/ipc/semaphore.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/safefilewriter.h"
#include "foundation/xml/xmloarchive.h"
#include "model/object/pathscope.h"
#include "model/object/saveturns.h"
#include "model/object/savesrunning.h"
#include "model/undo/undobuffer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <regex>
#include <utility>

namespace {
constexpr int kLockRetries = 10;
constexpr int kLockTimeoutMs = 500;
const char* const kNoImplement = "**NOIMPL**";

int32_t versionNumber(const std::string& text)
{
    KvVersionValue value;
    value.setValue(text, KvVersionValue::threeParts);
    return static_cast<int32_t>(value.integer(KvVersionValue::threeParts));
}
thread_local KvSaveTurnsScope* tTurns = nullptr;

// Writes the finished text: on a worker thread while a scope serves turns, which run until
// the file is written.
bool writeArchive(KvXmlOArchive& ar)
{
    if (!tTurns)
        return ar.saveToFile();
    std::future<bool> written = std::async(std::launch::async, [&ar] { return ar.saveToFile(); });
    KvSaveTurnsWait([&] {
        return written.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    });
    return written.get();
}
} // namespace

KvSaveTurnsScope::KvSaveTurnsScope(std::function<bool()> turn)
    : m_turn(std::move(turn)), m_outer(tTurns)
{
    tTurns = this;
}

KvSaveTurnsScope::~KvSaveTurnsScope() { tTurns = m_outer; }

bool KvSaveTurnsActive() { return tTurns != nullptr; }

namespace {
// Runs the scope's turn with no scope open, so that a save an event of the turn starts is
// written whole, without turns of its own.
bool runTurn(KvSaveTurnsScope* scope, const std::function<bool()>& turn)
{
    struct Reopen {
        KvSaveTurnsScope* scope;
        ~Reopen() { tTurns = scope; }
    } reopen{scope};
    tTurns = nullptr;
    return turn();
}
} // namespace

bool KvSaveTurn()
{
    KvSaveTurnsScope* scope = tTurns;
    if (!scope)
        return true;
    if (scope->m_gaveUp)
        return false;
    if (!runTurn(scope, scope->m_turn))
        scope->m_gaveUp = true;
    return !scope->m_gaveUp;
}

void KvSaveTurnsWait(const std::function<bool()>& done)
{
    KvSaveTurnsScope* scope = tTurns;
    // The text is complete: what the turns report of the model no longer matters.
    while (!done())
        if (scope)
            runTurn(scope, scope->m_turn);
}

const std::string KvFileObject::s_defaultFilePath = ":***INVALID***:";
const KvFileIoOption KvFileObject::s_defaultFileIoOption(false);

namespace {
// The folder of the parent path last asked while a full-path scope is open.
struct ParentFolder {
    int scopes = 0;
    bool held = false;
    std::string path;
    std::string folder;
};
thread_local ParentFolder tParentFolder;

std::string parentFolder(const std::string& path)
{
    ParentFolder& memo = tParentFolder;
    if (memo.scopes == 0)
        return KvPath::getDirectory(path);
    if (!memo.held || memo.path != path) {
        memo.folder = KvPath::getDirectory(path);
        memo.path = path;
        memo.held = true;
    }
    return memo.folder;
}
} // namespace

KvFullPathScope::KvFullPathScope() { ++tParentFolder.scopes; }

KvFullPathScope::~KvFullPathScope()
{
    if (--tParentFolder.scopes == 0)
        tParentFolder = ParentFolder();
}

std::string KvFileObject::fullPath() const
{
    if (KvPath::isAbsolute(filePath))
        return filePath;
    KV_MUST_EXIST(parent);
    KV_ASSERT(KvPath::isAbsolute(parent->filePath));
    return KvPath::makeAbsolute(parentFolder(parent->filePath), projRelPath());
}

std::string KvFileObject::projRelPath() const { return kNoImplement; }

std::string KvFileObject::getDefaultFileExtension() const { return defaultFileExtension(); }

std::string KvFileObject::getFileFilter() const { return fileFilter(); }

std::string KvFileObject::defaultFileExtension() { return kNoImplement; }

std::string KvFileObject::fileFilter() { return kNoImplement; }

bool KvFileObject::isReadOnly() const { return false; }

bool KvFileObject::serialize_(KvXmlOArchive&) { return true; }

bool KvFileObject::deserialize_(KvXmlIArchive&) { return true; }

std::string KvFileObject::filename() const { return KvPath::getFilename(filePath); }

std::string KvFileObject::filenameOnly() const { return KvPath::getFilenameOnly(filePath); }

bool KvFileObject::save(KvXmlOArchive& ar, unsigned version) const
{
    KvObject::save(ar, version);
    ar.save(KvNvp<std::string>("exportPath", &exportPath));
    return true;
}

bool KvFileObject::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    ar.load(KvNvp<std::string>("exportPath", &exportPath));
    return true;
}

namespace {
std::atomic<int> gSavesRunning{0};
} // namespace

int KvSavesRunning() { return gSavesRunning.load(); }

KvSaveRunningScope::KvSaveRunningScope() { ++gSavesRunning; }

KvSaveRunningScope::~KvSaveRunningScope() { --gSavesRunning; }

bool KvFileObject::saveToFile(const std::string& path, const KvFileIoOption&, bool markClean)
{
    KvSaveRunningScope running;
    KvSemaphore lock(kLockRetries, kLockTimeoutMs);
    if (lock.HasError())
        return false;
    const std::string& target = path == s_defaultFilePath ? filePath : path;
    KvXmlOArchive ar(target);
    if (!serialize_(ar) || !KvSaveTurn() || !writeArchive(ar))
        return false;
    if (setCleanDirtyCallbac_)
        setCleanDirtyCallbac_(this, markClean);
    return true;
}

namespace {
// The object being read on this thread and the file it is read from: its filePath may not
// name that file yet, and the version warning names the file.
struct Loading {
    const KvFileObject* object = nullptr;
    const std::string* path = nullptr;
};
thread_local Loading tLoading;
} // namespace

bool KvFileObject::loadFromFile(const std::string& path, const KvFileIoOption& option)
{
    KvSemaphore lock(kLockRetries, kLockTimeoutMs);
    if (lock.HasError())
        return false;
    const std::string target = path == s_defaultFilePath ? filePath : path;
    loaded = false;
    changedWhileLoading = false;
    // A FIFO, a device or a folder would block the reader or read as garbage: only regular
    // files are read, anything else counts as missing.
    if (!KvFile::isRegularFile(target)) {
        missing = true;
        setDirty_(false);
        return false;
    }
    missing = false;
    // What saves of this file killed midway left beside it.
    KvSafeFileWriter::removeLeftovers(target);
    // Objects built as a side effect of reading record nothing.
    KvUndoBuffer::RecordingOff recordingOff;

    KvXmlIArchive ar;
    if (!ar.loadFromFile(target, heldAsideElement_()))
        return false;
    std::string version;
    std::string editorVersion;
    ar.getRootTag(nullptr, nullptr, &version, &editorVersion);
    m_fileVersion = versionNumber(version);
    m_editorVersion = versionNumber(editorVersion);
    bool read = false;
    {
        // Put back also when the read throws: the caller deletes this object.
        struct LoadingScope {
            Loading outer;
            ~LoadingScope() { tLoading = outer; }
        } scope{std::exchange(tLoading, Loading{this, &target})};
        try {
            // A held content that leaves the file unparsable fails it as its whole parse fails.
            read = deserialize_(ar) && ar.finishHeldContents();
        } catch (const KvXmlHeldContentError&) {
            read = false;
        }
    }
    if (!read)
        return false;

    const std::string fileName = KvPath::getFilenameOnly(target);
    if (option.reconcileName && name() != fileName) {
        KvLogId(INF, "NameTagWasReconciled", target.c_str(), name().c_str(), fileName.c_str());
        // The file name wins, and the file counts as changed so that the next save stores it.
        setName(fileName);
        changedWhileLoading = true;
    }
    if (setDirtyWhileLoadingCallback_)
        setDirtyWhileLoadingCallback_(this, changedWhileLoading);
    loaded = true;
    return true;
}

bool KvFileObject::reload(const KvFileIoOption* option)
{
    const bool wasReloading = std::exchange(reloading, true);
    const bool ok = loadFromFile(filePath, option ? *option : s_defaultFileIoOption);
    reloadproc(option);
    reloading = wasReloading;
    return ok;
}

void KvFileObject::reloadproc(const KvFileIoOption* option)
{
    if (setOnReloadCallback_)
        setOnReloadCallback_(classId(), this, option);
}

bool KvFileObject::checkFileVersion(const KvVersionValue& fileVersion,
                                    const KvVersionValue& supportedVersion, bool*) const
{
    if (fileVersion.integer(KvVersionValue::fourParts) <=
        supportedVersion.integer(KvVersionValue::fourParts))
        return true;
    const std::string& path =
        tLoading.object == this && tLoading.path ? *tLoading.path : filePath;
    KvLogId(WRN, "WarningUnknownFileVersion", KvPath::convertSeparatorToNative(path).c_str());
    return false;
}

bool KvFileObject::getFileVersion(const std::string& path, std::string* kind,
                                  KvVersionValue* version, KvVersionValue* editorVersion)
{
    std::FILE* file = KvFile::openRegularFile(path);
    if (!file)
        return false;
    char head[512];
    const size_t count = std::fread(head, 1, sizeof head - 1, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    std::string text(head, count);

    static const std::regex rootTag(R"re(\s*<Kelvora(\w+)\s+(.+)>)re");
    static const std::regex versionAttr(R"re(version\s*=\s*"([0-9.]+)"(.*))re");
    static const std::regex editorVersionAttr(R"re(editorVersion\s*=\s*"([0-9.]+)")re");
    std::smatch m;
    if (!std::regex_search(text, m, rootTag))
        return false;
    if (kind)
        *kind = m[1];
    text = m[2];
    if (!std::regex_search(text, m, versionAttr))
        return false;
    bool result = false;
    if (version) {
        version->setValue(m[1].str(), KvVersionValue::threeParts);
        result = true;
    }
    text = m[2];
    if (std::regex_search(text, m, editorVersionAttr) && editorVersion)
        editorVersion->setValue(m[1].str(), KvVersionValue::threeParts);
    return result;
}

void KvFileObject::saveToFileSub_(long record)
{
    auto* work = reinterpret_cast<SaveRecord*>(record);
    work->result = work->object->serialize_(*work->archive) && work->archive->saveToFile();
}
