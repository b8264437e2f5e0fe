#pragma once
// The message catalogue: every user-facing message has a name whose text lives in the
// translation context "Message"; the numbered ones also carry the kind, buttons and default
// button of the box they are shown in.

#include <cstdarg>
#include <string>

// The numbered messages.
enum class KvMessageId : int {
    InfoRestartToApplyChange = 1,
    WarningLackOfSettings = 501,
    WarningSameNameFileExists = 502,
    WarningSameNameCellExists = 503,
    WarningSameNamePartExists = 504,
    WarningSameNameAnimeExists = 505,
    WarningDestinationEqualsSource = 506,
    WarningBaseDirChanged = 507,
    WarningMultiCellmapAttached = 508,
    WarningMultiAnchorAttached = 509,
    WarningMultiSizeAttached = 510,
    WarningNoVer5Player = 511,
    WarningNotAvailableFeature = 512,
    WarningTurnedOffNotAvailableFeature = 513,
    WarningEffectEditorFirstOpen = 514,
    WarningKvaxMultiImage = 515,
    WarningCellmapIsPacked = 516,
    ErrorUnknown = 666,
    ErrorMemAllocFailed = 1001,
    ErrorFileNotFound = 2001,
    ErrorFileCreateFailed = 2002,
    ErrorFileOpenFailed = 2003,
    ErrorFileLoadFailed = 2004,
    ErrorFileLoadFailedTooBig = 2005,
    ErrorFileLoadFailedInvalid = 2006,
    ErrorFileSaveFailed = 2007,
    ErrorFileCopyFailed = 2008,
    ErrorFileDeleteFailed = 2009,
    ErrorFileRenameFailed = 2010,
    ErrorFileNameInvalid = 2011,
    ErrorFilePathInvalid = 2012,
    ErrorCreateFilePathInvalid = 2013,
    ErrorIllegalFrameSizeForMP4 = 2014,
    ErrorFileUnknownType = 2015,
    ErrorFileUnknownVersion = 2016,
    ErrorProjectFileAlreadyRegisterd = 3001,
    ErrorXmlParseError = 4001,
    ErrorXmlNodeNotFound = 4002,
    ErrorCellNotFound = 5001,
    ErrorKvaxMayNotUTF8 = 6001,
    ErrorKvaxTagNotFound = 6002,
    ErrorKvaxUnityOptionNotFound = 6003,
    ErrorKvaxOldVersion = 6004,
    ErrorKvaxUnknown = 6005,
    QuerySaveAllAndNewProject = 10001,
    QuerySaveAllFiles = 10002,
    QuerySaveAllFilesNoCancel = 10003,
    QueryOverwriteFile = 10004,
    QueryAbortToCopyAndReferToSource = 10005,
    QueryAutoNamingFiles = 10006,
    QueryAutoNamingFilesOnKvaxImport = 10007,
    QuerySameNamedCellMapExists = 10008,
    QueryImageSizeModified = 10009,
    QueryResizeAnimeFromImageModified = 10010,
    QueryDeleteFile = 10011,
    QueryDeleteUsingCellMap = 10012,
    QueryDeleteUsingCellMapEffect = 10013,
    QueryDeleteUsingAnimation = 10014,
    QueryDeleteUsingEffect = 10015,
    QueryAbortProcess = 10016,
    QueryOpenGLInitError = 10017,
    QueryOpenGLExInitFailed = 10018,
    QueryNewFolderCreate = 10019,
    QueryUnknownFileVersion = 10020,
    QueryDeleteLabel = 10021,
    QueryCannotBeUndone = 10022,
    QueryLinkMissingCellRefToOtherCellMap = 10023,
    QuerySelectTheSameSubsequently = 10024,
};

// The kind of message box.
enum KvMsgDlgType : int {
    KvMsgDlgType_Warning = 0,
    KvMsgDlgType_Error = 1,
    KvMsgDlgType_Information = 2,
    KvMsgDlgType_Question = 3,
    KvMsgDlgType_Plain = 4,
};

// One bit per button; a button set is an unsigned OR of them. As a default button, 0 stands
// for the box's first button and -1 for none.
enum KvMsgDlgBtn : int {
    KvMsgDlgBtn_Yes = 0x0001,
    KvMsgDlgBtn_No = 0x0002,
    KvMsgDlgBtn_Ok = 0x0004,
    KvMsgDlgBtn_Cancel = 0x0008,
    KvMsgDlgBtn_Abort = 0x0010,
    KvMsgDlgBtn_Retry = 0x0020,
    KvMsgDlgBtn_Ignore = 0x0040,
    KvMsgDlgBtn_All = 0x0080,
    KvMsgDlgBtn_YesToAll = 0x0100,
    KvMsgDlgBtn_NoToAll = 0x0200,
    KvMsgDlgBtn_Help = 0x0400,
    KvMsgDlgBtn_Close = 0x0800,
    KvMsgDlgBtn_Custom1 = 0x1000,
    KvMsgDlgBtn_Custom2 = 0x2000,
    KvMsgDlgBtn_Custom3 = 0x4000,
    KvMsgDlgBtn_Custom4 = 0x8000,
};

// One entry of the numbered messages.
struct KvMessageInfo {
    std::string name; // without "Message_"
    std::string text; // looked up when the table was built
    KvMsgDlgType type = KvMsgDlgType_Information;
    unsigned buttons = 0;
    KvMsgDlgBtn defaultButton = KvMsgDlgBtn(0);
};

// The text of a message name: a leading "Message_" is dropped to give the key; a key without
// a translation reads "MsgId:" and the key.
std::string KvLookupMessageText(std::string name);

// (Re)builds the numbered table in the current language; always true. The id-based functions
// build it themselves on their first use and again after the translations change, so a text
// looked up before the translations were installed does not stay. Safe from any thread; a
// text handed out stays valid for the whole process.
bool KvInitMessage();

// The entry of a numbered message, building the table first when needed. An id outside the
// table logs "MessageId was not found" as an assertion of function and stops the program.
const KvMessageInfo& KvFindMessageInfo_(KvMessageId id, const char* function);

const std::string& KvGetRawMessage(KvMessageId id);
bool KvMessageHasButton(KvMessageId id, KvMsgDlgBtn button);

// The texts used as printf-style formats ("%s" a UTF-8 C string, "%d" an int).
std::string KvGetMessage_(KvMessageId id, ...);
std::string KvGetMessageDirect_(std::string name, ...);
std::string KvGetMessageDirectVA(std::string name, va_list args);

// The same formatting for a text already looked up.
std::string KvFormatMessageVA_(const std::string& format, va_list args);
