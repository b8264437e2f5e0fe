/*
 * Keeps a table of the numbered messages, built from constant rows and the translated texts, and
 * formats message texts with printf-style arguments. Functions that take an id go through
 * KvFindMessageInfo_ and ensureBuilt, which reuses the published table while its generation
 * matches the translations and otherwise has build make another. Functions that take a name skip
 * the table and look the text up on each call. A current table is read through one atomic pointer
 * without the lock; older tables are kept so that references into them remain valid.
 */
#include "model/message/message.h"

#include "foundation/log/assert.h"
#include "foundation/qtsupport/stringresource.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Row {
    KvMessageId id;
    const char* name;
    KvMsgDlgType type;
    unsigned buttons;
    KvMsgDlgBtn defaultButton;
};

constexpr unsigned kOk = KvMsgDlgBtn_Ok;
constexpr unsigned kOkHelp = KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help;
constexpr unsigned kOkCustom1 = KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1;
constexpr unsigned kYesNo = KvMsgDlgBtn_Yes | KvMsgDlgBtn_No;
constexpr unsigned kYesNoCancel = KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel;
constexpr unsigned kYesNoToAll =
    KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_NoToAll;
constexpr KvMsgDlgBtn kFirst = KvMsgDlgBtn(0);

// One name yields both the enumerator and, through #name, the string, so the two cannot drift
// apart. Renaming an enumerator therefore also changes the key its translation is looked up under.
#define KV_MESSAGE(name, type, buttons, defaultButton)                                       \
    {KvMessageId::name, #name, KvMsgDlgType_##type, buttons, defaultButton}

// Each enumerator needs a row: an id without one compiles but ends in the assertion of
// KvFindMessageInfo_. Ids must be unique here, since a later row with the same id would replace
// the earlier one in the map.
const Row kRows[] = {
    KV_MESSAGE(InfoRestartToApplyChange, Information, kOk, kFirst),
    KV_MESSAGE(WarningLackOfSettings, Warning, kOk, kFirst),
    KV_MESSAGE(WarningSameNameFileExists, Warning, kOk, kFirst),
    KV_MESSAGE(WarningSameNameCellExists, Warning, kOk, kFirst),
    KV_MESSAGE(WarningSameNamePartExists, Warning, kOk, kFirst),
    KV_MESSAGE(WarningSameNameAnimeExists, Warning, kOk, kFirst),
    KV_MESSAGE(WarningDestinationEqualsSource, Warning, kOk, kFirst),
    KV_MESSAGE(WarningBaseDirChanged, Warning, kOk, kFirst),
    KV_MESSAGE(WarningMultiCellmapAttached, Warning, kOk, kFirst),
    KV_MESSAGE(WarningMultiAnchorAttached, Warning, kOk, kFirst),
    KV_MESSAGE(WarningMultiSizeAttached, Warning, kOk, kFirst),
    KV_MESSAGE(WarningNoVer5Player, Warning, kOk, kFirst),
    KV_MESSAGE(WarningNotAvailableFeature, Warning, kOkHelp, kFirst),
    KV_MESSAGE(WarningTurnedOffNotAvailableFeature, Warning, kOkHelp, kFirst),
    KV_MESSAGE(WarningEffectEditorFirstOpen, Warning, kOk, kFirst),
    KV_MESSAGE(WarningKvaxMultiImage, Warning, kOk, kFirst),
    KV_MESSAGE(WarningCellmapIsPacked, Warning, kYesNoCancel, KvMsgDlgBtn_No),
    KV_MESSAGE(ErrorUnknown, Error, kOk, kFirst),
    KV_MESSAGE(ErrorMemAllocFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileNotFound, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileCreateFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileOpenFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileLoadFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileLoadFailedTooBig, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileLoadFailedInvalid, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileSaveFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileCopyFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileDeleteFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileRenameFailed, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileNameInvalid, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFilePathInvalid, Error, kOk, kFirst),
    KV_MESSAGE(ErrorCreateFilePathInvalid, Error, kOk, kFirst),
    KV_MESSAGE(ErrorIllegalFrameSizeForMP4, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileUnknownType, Error, kOk, kFirst),
    KV_MESSAGE(ErrorFileUnknownVersion, Error, kOk, kFirst),
    KV_MESSAGE(ErrorProjectFileAlreadyRegisterd, Error, kOk, kFirst),
    KV_MESSAGE(ErrorXmlParseError, Error, kOk, kFirst),
    KV_MESSAGE(ErrorXmlNodeNotFound, Error, kOk, kFirst),
    KV_MESSAGE(ErrorCellNotFound, Error, kOk, kFirst),
    KV_MESSAGE(ErrorKvaxMayNotUTF8, Error, kOk, kFirst),
    KV_MESSAGE(ErrorKvaxTagNotFound, Error, kOk, kFirst),
    KV_MESSAGE(ErrorKvaxUnityOptionNotFound, Error, kOk, kFirst),
    KV_MESSAGE(ErrorKvaxOldVersion, Error, kOk, kFirst),
    KV_MESSAGE(ErrorKvaxUnknown, Error, kOk, kFirst),
    KV_MESSAGE(QuerySaveAllAndNewProject, Warning, kYesNoCancel, kFirst),
    KV_MESSAGE(QuerySaveAllFiles, Warning, kYesNoCancel, kFirst),
    KV_MESSAGE(QuerySaveAllFilesNoCancel, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryOverwriteFile, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryAbortToCopyAndReferToSource, Question, kYesNo, kFirst),
    KV_MESSAGE(QueryAutoNamingFiles, Question, kYesNo, kFirst),
    KV_MESSAGE(QueryAutoNamingFilesOnKvaxImport, Question, kYesNo, kFirst),
    KV_MESSAGE(QuerySameNamedCellMapExists, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryImageSizeModified, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryResizeAnimeFromImageModified, Question, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteFile, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteUsingCellMap, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteUsingCellMapEffect, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteUsingAnimation, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteUsingEffect, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryAbortProcess, Question, kYesNo, kFirst),
    KV_MESSAGE(QueryOpenGLInitError, Warning, kYesNo, KvMsgDlgBtn_Yes),
    KV_MESSAGE(QueryOpenGLExInitFailed, Error, kOkCustom1, kFirst),
    KV_MESSAGE(QueryNewFolderCreate, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryUnknownFileVersion, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryDeleteLabel, Warning, kYesNo, KvMsgDlgBtn_No),
    KV_MESSAGE(QueryCannotBeUndone, Warning, kYesNo, kFirst),
    KV_MESSAGE(QueryLinkMissingCellRefToOtherCellMap, Question, kYesNoToAll, kFirst),
    KV_MESSAGE(QuerySelectTheSameSubsequently, Question, kYesNo, kFirst),
};

#undef KV_MESSAGE

// One build of the table, in the texts of one generation of the translations. A build is
// never changed or freed once published: callers keep references to its texts, so a build
// for newer texts is published beside it.
struct Table {
    unsigned generation = 0;
    std::map<KvMessageId, KvMessageInfo> sMessageIdToStringTable;
};

// Serialises builds and guards the vector behind builds(). It is not recursive, so build must not
// be called while holding it.
std::mutex sBuildMutex;
std::atomic<const Table*> sCurrent{nullptr};

// Owns the tables, current and superseded. The vector may move its pointers as it grows, but the
// tables stay where they are, so references into them hold. Call it with sBuildMutex held.
std::vector<std::unique_ptr<Table>>& builds()
{
    static std::vector<std::unique_ptr<Table>> all;
    return all;
}

// Makes and publishes a new table without asking whether the current one would do; ensureBuilt
// asks that first. Each call therefore adds a table that stays in memory.
const Table& build()
{
    std::lock_guard<std::mutex> lock(sBuildMutex);
    auto table = std::make_unique<Table>();
    // Taken before the lookups: texts changed during the build make the next use build again.
    table->generation = qtliblayer::qtlStringResource::textsGeneration();
    for (const Row& row : kRows) {
        KvMessageInfo info;
        info.name = row.name;
        info.text = KvLookupMessageText(row.name);
        info.type = row.type;
        info.buttons = row.buttons;
        info.defaultButton = row.defaultButton;
        table->sMessageIdToStringTable[row.id] = std::move(info);
    }
    // Taken while table still owns the object, because the move into the vector leaves it null.
    const Table* published = table.get();
    builds().push_back(std::move(table));
    // The release store pairs with the acquire loads in ensureBuilt: a thread that sees the
    // pointer also sees the filled map. It comes after the loop, so no reader can meet a
    // half-built table.
    sCurrent.store(published, std::memory_order_release);
    return *published;
}

// File loaders on worker threads are among the users; the table follows the translations.
const Table& ensureBuilt()
{
    const Table* table = sCurrent.load(std::memory_order_acquire);
    if (table && table->generation == qtliblayer::qtlStringResource::textsGeneration())
        return *table;
    {
        // Waits for a build already running and then checks again, so that its result can be used
        // instead of building once more. The block must end before build() is called, because
        // build takes the same mutex.
        std::lock_guard<std::mutex> lock(sBuildMutex);
        table = sCurrent.load(std::memory_order_acquire);
        if (table && table->generation == qtliblayer::qtlStringResource::textsGeneration())
            return *table;
    }
    // Two threads can both arrive here; each then builds a table, and the later one stays
    // published.
    return build();
}

} // namespace

const KvMessageInfo& KvFindMessageInfo_(KvMessageId id, const char* function)
{
    const auto& sMessageIdToStringTable = ensureBuilt().sMessageIdToStringTable;
    const auto it = sMessageIdToStringTable.find(id);
    if (it == sMessageIdToStringTable.end()) {
        KvPrintAssertMsg_("KvMessage", __LINE__, function, "%s", "MessageId was not found");
        KvAssertFail_("it != sMessageIdToStringTable.end()", "KvMessage", __LINE__, function);
    }
    return it->second;
}

// The prefix test looks only at the start, and one prefix is removed: "Message_ErrorUnknown" and
// "ErrorUnknown" both give the key "ErrorUnknown".
std::string KvLookupMessageText(std::string name)
{
    static const std::string prefix = "Message_";
    const std::string key = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
    const QString text = qtliblayer::qtlStringResource::getTextsString("Message", key);
    // An empty translation counts as a missing one, so the caller gets "MsgId:ErrorUnknown" and
    // not a blank text.
    if (text.isEmpty())
        return "MsgId:" + key;
    return text.toStdString();
}

bool KvInitMessage()
{
    build();
    return true;
}

const std::string& KvGetRawMessage(KvMessageId id)
{
    return KvFindMessageInfo_(id, "KvGetRawMessage").text;
}

// WarningNotAvailableFeature has Ok and Help, 0x0404: asked for Help, 0x0400, it gives true; for
// Yes, 0x0001, false. A button of 0 gives false.
bool KvMessageHasButton(KvMessageId id, KvMsgDlgBtn button)
{
    const unsigned buttons = KvFindMessageInfo_(id, "KvMessageHasButton").buttons;
    return (buttons & static_cast<unsigned>(button)) != 0;
}

// The format usually comes from a translation, so its conversions must match the arguments in
// order and type; a mismatch is undefined behaviour. The caller must not read args again
// afterwards without a new va_start.
std::string KvFormatMessageVA_(const std::string& format, va_list args)
{
    return QString::vasprintf(format.c_str(), args).toStdString();
}

std::string KvGetMessage_(KvMessageId id, ...)
{
    const std::string& format = KvFindMessageInfo_(id, "KvGetRawMessage").text;
    va_list args;
    va_start(args, id);
    std::string text = KvFormatMessageVA_(format, args);
    va_end(args);
    return text;
}

std::string KvGetMessageDirect_(std::string name, ...)
{
    va_list args;
    va_start(args, name);
    std::string text = KvGetMessageDirectVA(std::move(name), args);
    va_end(args);
    return text;
}

// Needs no row in the table, so names without a number work too.
std::string KvGetMessageDirectVA(std::string name, va_list args)
{
    return KvFormatMessageVA_(KvLookupMessageText(std::move(name)), args);
}
