#include "model/message/message.h"

#include "foundation/log/assert.h"
#include "foundation/qtsupport/stringresource.h"

#include <QString>

#include <map>
#include <mutex>

namespace {

struct Row {
    KvMessageId id;
    const char* name;
    KvMsgDlgType type;
    unsigned buttons;
    KvMsgDlgBtn defaultButton;
};

const Row kRows[] = {
        {KvMessageId::InfoRestartToApplyChange, "InfoRestartToApplyChange", KvMsgDlgType_Information, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningLackOfSettings, "WarningLackOfSettings", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningSameNameFileExists, "WarningSameNameFileExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningSameNameCellExists, "WarningSameNameCellExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningSameNamePartExists, "WarningSameNamePartExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningSameNameAnimeExists, "WarningSameNameAnimeExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningDestinationEqualsSource, "WarningDestinationEqualsSource", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningBaseDirChanged, "WarningBaseDirChanged", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningMultiCellmapAttached, "WarningMultiCellmapAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningMultiAnchorAttached, "WarningMultiAnchorAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningMultiSizeAttached, "WarningMultiSizeAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningNoVer5Player, "WarningNoVer5Player", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningNotAvailableFeature, "WarningNotAvailableFeature", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help, KvMsgDlgBtn(0)},
        {KvMessageId::WarningTurnedOffNotAvailableFeature, "WarningTurnedOffNotAvailableFeature", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help, KvMsgDlgBtn(0)},
        {KvMessageId::WarningEffectEditorFirstOpen, "WarningEffectEditorFirstOpen", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningKvaxMultiImage, "WarningKvaxMultiImage", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::WarningCellmapIsPacked, "WarningCellmapIsPacked", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn_No},
        {KvMessageId::ErrorUnknown, "ErrorUnknown", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorMemAllocFailed, "ErrorMemAllocFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileNotFound, "ErrorFileNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileCreateFailed, "ErrorFileCreateFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileOpenFailed, "ErrorFileOpenFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileLoadFailed, "ErrorFileLoadFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileLoadFailedTooBig, "ErrorFileLoadFailedTooBig", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileLoadFailedInvalid, "ErrorFileLoadFailedInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileSaveFailed, "ErrorFileSaveFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileCopyFailed, "ErrorFileCopyFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileDeleteFailed, "ErrorFileDeleteFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileRenameFailed, "ErrorFileRenameFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileNameInvalid, "ErrorFileNameInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFilePathInvalid, "ErrorFilePathInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorCreateFilePathInvalid, "ErrorCreateFilePathInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorIllegalFrameSizeForMP4, "ErrorIllegalFrameSizeForMP4", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileUnknownType, "ErrorFileUnknownType", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorFileUnknownVersion, "ErrorFileUnknownVersion", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorProjectFileAlreadyRegisterd, "ErrorProjectFileAlreadyRegisterd", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorXmlParseError, "ErrorXmlParseError", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorXmlNodeNotFound, "ErrorXmlNodeNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorCellNotFound, "ErrorCellNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorKvaxMayNotUTF8, "ErrorKvaxMayNotUTF8", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorKvaxTagNotFound, "ErrorKvaxTagNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorKvaxUnityOptionNotFound, "ErrorKvaxUnityOptionNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorKvaxOldVersion, "ErrorKvaxOldVersion", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::ErrorKvaxUnknown, "ErrorKvaxUnknown", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn(0)},
        {KvMessageId::QuerySaveAllAndNewProject, "QuerySaveAllAndNewProject", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn(0)},
        {KvMessageId::QuerySaveAllFiles, "QuerySaveAllFiles", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn(0)},
        {KvMessageId::QuerySaveAllFilesNoCancel, "QuerySaveAllFilesNoCancel", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryOverwriteFile, "QueryOverwriteFile", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryAbortToCopyAndReferToSource, "QueryAbortToCopyAndReferToSource", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryAutoNamingFiles, "QueryAutoNamingFiles", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryAutoNamingFilesOnKvaxImport, "QueryAutoNamingFilesOnKvaxImport", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QuerySameNamedCellMapExists, "QuerySameNamedCellMapExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryImageSizeModified, "QueryImageSizeModified", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryResizeAnimeFromImageModified, "QueryResizeAnimeFromImageModified", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteFile, "QueryDeleteFile", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteUsingCellMap, "QueryDeleteUsingCellMap", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteUsingCellMapEffect, "QueryDeleteUsingCellMapEffect", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteUsingAnimation, "QueryDeleteUsingAnimation", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteUsingEffect, "QueryDeleteUsingEffect", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryAbortProcess, "QueryAbortProcess", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryOpenGLInitError, "QueryOpenGLInitError", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes},
        {KvMessageId::QueryOpenGLExInitFailed, "QueryOpenGLExInitFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, KvMsgDlgBtn(0)},
        {KvMessageId::QueryNewFolderCreate, "QueryNewFolderCreate", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryUnknownFileVersion, "QueryUnknownFileVersion", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryDeleteLabel, "QueryDeleteLabel", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_No},
        {KvMessageId::QueryCannotBeUndone, "QueryCannotBeUndone", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
        {KvMessageId::QueryLinkMissingCellRefToOtherCellMap, "QueryLinkMissingCellRefToOtherCellMap", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_NoToAll, KvMsgDlgBtn(0)},
        {KvMessageId::QuerySelectTheSameSubsequently, "QuerySelectTheSameSubsequently", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn(0)},
};

std::map<KvMessageId, KvMessageInfo> sMessageIdToStringTable;
bool sBuilt = false;
std::once_flag sBuildOnce;

void ensureBuilt()
{
    // File loaders on worker threads are among the first users.
    std::call_once(sBuildOnce, [] {
        if (!sBuilt)
            KvInitMessage();
    });
}

} // namespace

const KvMessageInfo& KvFindMessageInfo_(KvMessageId id, const char* function)
{
    ensureBuilt();
    const auto it = sMessageIdToStringTable.find(id);
    if (it == sMessageIdToStringTable.end()) {
        KvPrintAssertMsg_("KvMessage", __LINE__, function, "%s", "MessageId was not found");
        KvAssertFail_("it != sMessageIdToStringTable.end()", "KvMessage", __LINE__, function);
    }
    return it->second;
}

std::string KvLookupMessageText(std::string name)
{
    static const std::string prefix = "Message_";
    const std::string key = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
    const QString text = qtliblayer::qtlStringResource::getTextsString("Message", key);
    if (text.isEmpty())
        return "MsgId:" + key;
    return text.toStdString();
}

bool KvInitMessage()
{
    sMessageIdToStringTable.clear();
    for (const Row& row : kRows) {
        KvMessageInfo info;
        info.name = row.name;
        info.text = KvLookupMessageText(row.name);
        info.type = row.type;
        info.buttons = row.buttons;
        info.defaultButton = row.defaultButton;
        sMessageIdToStringTable[row.id] = std::move(info);
    }
    sBuilt = true;
    return true;
}

const std::string& KvGetRawMessage(KvMessageId id) { return KvFindMessageInfo_(id, "KvGetRawMessage").text; }

bool KvMessageHasButton(KvMessageId id, KvMsgDlgBtn button)
{
    return (KvFindMessageInfo_(id, "KvMessageHasButton").buttons & static_cast<unsigned>(button)) != 0;
}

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

std::string KvGetMessageDirectVA(std::string name, va_list args)
{
    return KvFormatMessageVA_(KvLookupMessageText(std::move(name)), args);
}
