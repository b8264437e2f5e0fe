/*
 * Checks the message catalogue of the program against a hand-kept table: ids, names, kinds,
 * buttons, default buttons and texts in three languages. The language number runs through the
 * tests as 0 for Japanese, 1 for English and 2 for Chinese. useLanguage installs the translations
 * first and builds the message table after that, and the fixture calls it on both sides of a test
 * because the installed language is shared by the whole process. Code that ends the process, or
 * that needs a process without translations, runs in the child of a death test. The last test
 * reads texts on four threads while the main thread rebuilds the table.
 */
#include "model/message/message.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one message is expected to be. The buttons field is an OR of KvMsgDlgBtn flags, so it can
// hold several at once, and a defaultButton of 0 is used where the entry names no default.
struct Row {
    int id;
    const char* name;
    KvMsgDlgType type;
    unsigned buttons;
    int defaultButton;
};

// The numbered messages as the catalogue lists them.
const Row kCatalogue[] = {
    {1, "InfoRestartToApplyChange", KvMsgDlgType_Information, KvMsgDlgBtn_Ok, 0},
    {501, "WarningLackOfSettings", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {502, "WarningSameNameFileExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {503, "WarningSameNameCellExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {504, "WarningSameNamePartExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {505, "WarningSameNameAnimeExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {506, "WarningDestinationEqualsSource", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {507, "WarningBaseDirChanged", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {508, "WarningMultiCellmapAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {509, "WarningMultiAnchorAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {510, "WarningMultiSizeAttached", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {511, "WarningNoVer5Player", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {512, "WarningNotAvailableFeature", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help, 0},
    {513, "WarningTurnedOffNotAvailableFeature", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Help, 0},
    {514, "WarningEffectEditorFirstOpen", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {515, "WarningKvaxMultiImage", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok, 0},
    {516, "WarningCellmapIsPacked", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn_No},
    {666, "ErrorUnknown", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {1001, "ErrorMemAllocFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2001, "ErrorFileNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2002, "ErrorFileCreateFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2003, "ErrorFileOpenFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2004, "ErrorFileLoadFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2005, "ErrorFileLoadFailedTooBig", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2006, "ErrorFileLoadFailedInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2007, "ErrorFileSaveFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2008, "ErrorFileCopyFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2009, "ErrorFileDeleteFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2010, "ErrorFileRenameFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2011, "ErrorFileNameInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2012, "ErrorFilePathInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2013, "ErrorCreateFilePathInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2014, "ErrorIllegalFrameSizeForMP4", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2015, "ErrorFileUnknownType", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {2016, "ErrorFileUnknownVersion", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {3001, "ErrorProjectFileAlreadyRegisterd", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {4001, "ErrorXmlParseError", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {4002, "ErrorXmlNodeNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {5001, "ErrorCellNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {6001, "ErrorKvaxMayNotUTF8", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {6002, "ErrorKvaxTagNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {6003, "ErrorKvaxUnityOptionNotFound", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {6004, "ErrorKvaxOldVersion", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {6005, "ErrorKvaxUnknown", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, 0},
    {10001, "QuerySaveAllAndNewProject", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, 0},
    {10002, "QuerySaveAllFiles", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, 0},
    {10003, "QuerySaveAllFilesNoCancel", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10004, "QueryOverwriteFile", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10005, "QueryAbortToCopyAndReferToSource", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10006, "QueryAutoNamingFiles", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10007, "QueryAutoNamingFilesOnKvaxImport", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10008, "QuerySameNamedCellMapExists", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10009, "QueryImageSizeModified", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10010, "QueryResizeAnimeFromImageModified", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10011, "QueryDeleteFile", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10012, "QueryDeleteUsingCellMap", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10013, "QueryDeleteUsingCellMapEffect", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10014, "QueryDeleteUsingAnimation", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10015, "QueryDeleteUsingEffect", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10016, "QueryAbortProcess", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10017, "QueryOpenGLInitError", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes},
    {10018, "QueryOpenGLExInitFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, 0},
    {10019, "QueryNewFolderCreate", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10020, "QueryUnknownFileVersion", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10021, "QueryDeleteLabel", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_No},
    {10022, "QueryCannotBeUndone", KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
    {10023, "QueryLinkMissingCellRefToOtherCellMap", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_NoToAll, 0},
    {10024, "QuerySelectTheSameSubsequently", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, 0},
};

// Makes one language current for lookups by id and by name. A failed ASSERT_TRUE returns from this
// helper only: KvInitMessage is then skipped, but the calling test carries on, with the failure
// already recorded.
void useLanguage(int language)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(language));
    KvInitMessage();
}

// Puts English back before and after a test. TearDown also runs when the test body stopped at a
// failed ASSERT, so a test that broke off in Japanese or Chinese does not hand that language to
// the next one.
class MessageCatalogue : public ::testing::Test {
protected:
    void SetUp() override { useLanguage(1); }
    void TearDown() override { useLanguage(1); }
};

// Goes from the expected rows to the program, so it finds a message that is missing or has
// changed. A message that was added to the program only is not seen here; the count of numbered
// names in messagenames_test.cpp notices that one.
TEST_F(MessageCatalogue, EveryIdHasItsNameKindButtonsAndDefault)
{
    // Guards the length of the table in this file. A new message needs a row above and a higher
    // number both here and in messagenames_test.cpp, which expects the same 68 from a search of
    // the sources.
    EXPECT_EQ(std::size(kCatalogue), 68u);
    for (const Row& row : kCatalogue) {
        SCOPED_TRACE(row.name);
        const KvMessageInfo& info = KvFindMessageInfo_(KvMessageId(row.id), "test");
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.type, row.type);
        EXPECT_EQ(info.buttons, row.buttons);
        EXPECT_EQ(info.defaultButton, row.defaultButton);
        // The text can be reached through the entry, by id and by name. The two checks here hold
        // the three ways to the same string.
        EXPECT_EQ(info.text, KvGetRawMessage(KvMessageId(row.id)));
        EXPECT_EQ(info.text, KvLookupMessageText(row.name));
    }
}

TEST_F(MessageCatalogue, EveryIdHasATextInEachLanguage)
{
    // Copies of the English texts, taken while the language from SetUp is still installed. They
    // are filled in the order of kCatalogue, so english[i] belongs to kCatalogue[i] in the loop
    // below.
    std::vector<std::string> english;
    for (const Row& row : kCatalogue)
        english.push_back(KvGetRawMessage(KvMessageId(row.id)));
    for (int language : {0, 2}) {
        useLanguage(language);
        for (size_t i = 0; i < std::size(kCatalogue); ++i) {
            const Row& row = kCatalogue[i];
            SCOPED_TRACE(std::string(row.name) + " in language " + std::to_string(language));
            const std::string& text = KvGetRawMessage(KvMessageId(row.id));
            // A name without a text gives "MsgId:" followed by the name. With 0 as its position,
            // rfind looks at the start of the string alone: it returns 0 when the marker is there
            // and npos otherwise, so a marker later in the text would not count.
            EXPECT_NE(text.rfind("MsgId:", 0), 0u);
            // A missing translation falls back to English and so carries no "MsgId:" marker.
            // Comparing with the English text is what reveals it, with id 2014 in Chinese as the
            // one accepted case. When that text gets translated, this branch has to go.
            if (language == 2 && row.id == 2014)
                EXPECT_EQ(text, english[i]); // no Chinese text: English stands in
            else
                EXPECT_NE(text, english[i]);
        }
    }
}

TEST_F(MessageCatalogue, EnglishTexts)
{
    EXPECT_EQ(KvGetRawMessage(KvMessageId::InfoRestartToApplyChange),
              "Restart Kelvora to apply the change.");
    // Ids 10002 and 10003 share one wording and differ in their buttons: the first offers Cancel,
    // the second does not.
    EXPECT_EQ(KvGetRawMessage(KvMessageId::QuerySaveAllFiles),
              KvGetRawMessage(KvMessageId::QuerySaveAllFilesNoCancel));
    // A raw message keeps its conversions, so the %s for the path is still at the end. The yen
    // sign is written as an escape and is compared as part of the text.
    EXPECT_EQ(KvGetRawMessage(KvMessageId::ErrorFileNameInvalid),
              "Unsupported characters (/ \\ \u00a5 < > * ? \" | : ;) are used in filename or "
              "filepath for both on Windows and Mac\n \n %s");
    // The trailing space belongs to the text. Trimming the strings in the translations would break
    // this check.
    EXPECT_EQ(KvGetRawMessage(KvMessageId::WarningCellmapIsPacked).back(), ' ');
}

TEST_F(MessageCatalogue, FormatsTheTextWithTheArguments)
{
    // Arguments are taken in the order of the conversions, here a path, a number and a reason.
    // Type and order have to match the text, as with printf.
    EXPECT_EQ(KvGetMessage_(KvMessageId::ErrorFileSaveFailed, "/tmp/a.kvpj", 13, "denied"),
              "Failed to save file.\n \n /tmp/a.kvpj\n \n Error Code: 13\n Reason: denied");
    // The lookup by name formats in the same way, and the leading "Message_" is dropped before the
    // name is searched.
    EXPECT_EQ(KvGetMessageDirect_("Message_QueryOverwriteFile", "b.kvce"),
              "b.kvce already exists.\n Overwrite?");
    // UTF-8 arguments stay UTF-8; the cached text keeps its conversion.
    EXPECT_EQ(KvGetMessage_(KvMessageId::QueryOverwriteFile, "画像.png"),
              "画像.png already exists.\n Overwrite?");
    // Formatting works on a copy: after two messages were made from this entry, its text still
    // holds the bare %s for the next caller.
    EXPECT_EQ(KvGetRawMessage(KvMessageId::QueryOverwriteFile), "%s already exists.\n Overwrite?");
}

TEST_F(MessageCatalogue, MessageNamesDropOnlyALeadingPrefix)
{
    const std::string overwrite = KvLookupMessageText("QueryOverwriteFile");
    // Fatal, because the first two cases below use this string as their expectation. If the lookup
    // had failed, they would compare one "MsgId:" text with another and pass.
    ASSERT_EQ(overwrite, "%s already exists.\n Overwrite?");
    struct Case {
        const char* name;
        std::string text;
    };
    // The prefix has eight characters and is removed only at the very start. "Message_" alone
    // leaves nothing behind the marker, "Messag" is too short to match and stays whole, and
    // "XMessage_QueryOverwriteFile" has the prefix at position 1, so it is looked up unchanged and
    // not found.
    const Case cases[] = {
        {"Message_QueryOverwriteFile", overwrite},
        {"QueryOverwriteFile", overwrite},
        {"Message_", "MsgId:"},
        {"Message_NoSuchMessage", "MsgId:NoSuchMessage"},
        {"XMessage_QueryOverwriteFile", "MsgId:XMessage_QueryOverwriteFile"},
        {"Messag", "MsgId:Messag"},
        {"", "MsgId:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvLookupMessageText(c.name), c.text) << c.name;
}

TEST_F(MessageCatalogue, ButtonsOfAMessage)
{
    // Id 10023 offers Yes, No, YesToAll and NoToAll, so a flag has to be found within a mask of
    // several. Id 1 has Ok alone and must deny Cancel.
    EXPECT_TRUE(KvMessageHasButton(KvMessageId::QueryLinkMissingCellRefToOtherCellMap,
                                   KvMsgDlgBtn_NoToAll));
    EXPECT_FALSE(KvMessageHasButton(KvMessageId::InfoRestartToApplyChange, KvMsgDlgBtn_Cancel));
    EXPECT_TRUE(KvMessageHasButton(KvMessageId::QueryOpenGLExInitFailed, KvMsgDlgBtn_Custom1));
}

TEST_F(MessageCatalogue, TextsFollowTheTranslationsWithoutARebuild)
{
    useLanguage(0);
    // Held as a reference, not a copy. The last check of this test reads it after the language has
    // changed and the same id gives English, so a string once handed out must neither move nor be
    // overwritten.
    const std::string& japanese = KvGetRawMessage(KvMessageId::InfoRestartToApplyChange);
    EXPECT_EQ(japanese, "変更を適用するにはKelvoraを再起動してください。");
    // Installs the translations without the KvInitMessage call that useLanguage would add. The
    // lookups that follow, by name, by id and with formatting, have to notice the new language by
    // themselves.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    EXPECT_EQ(KvLookupMessageText("InfoRestartToApplyChange"), "Restart Kelvora to apply the change.");
    EXPECT_EQ(KvGetRawMessage(KvMessageId::InfoRestartToApplyChange),
              "Restart Kelvora to apply the change.");
    EXPECT_EQ(KvGetMessage_(KvMessageId::QueryOverwriteFile, "a.png"),
              "a.png already exists.\n Overwrite?");
    // A text handed out before stays readable.
    EXPECT_EQ(japanese, "変更を適用するにはKelvoraを再起動してください。");
}

// Messages whose only translation was Japanese read in English in the other languages.
TEST_F(MessageCatalogue, JapaneseOnlyMessagesFallBackToEnglish)
{
    // This name has no row in kCatalogue and is reached by name only. SetUp has installed English
    // at this point.
    EXPECT_EQ(KvLookupMessageText("Message_ErrorNonProject"), "No project is open.");
    useLanguage(0);
    EXPECT_EQ(KvLookupMessageText("Message_ErrorNonProject"), "プロジェクトが開かれていません。");
    useLanguage(2);
    EXPECT_EQ(KvLookupMessageText("Message_ErrorNonProject"), "No project is open.");
}

TEST(MessageCatalogueDeath, AnUnknownIdStopsWithItsAssertion)
{
    // A number that no row of kCatalogue uses, so the lookup has nothing to return and must stop
    // the process.
    const KvMessageId unknown = KvMessageId(12345);
    // The block runs in a child process, so setting up the log there leaves the log of the test
    // program alone. The pattern is searched in what the child writes to stderr, and the line
    // number is matched as digits so that edits to the source do not break it.
    EXPECT_DEATH(
        {
            KvLogInit("");
            KvGetRawMessage(unknown);
        },
        "at KvMessage\\([0-9]+\\) KvGetRawMessage\\(\\)");
    EXPECT_DEATH(
        {
            KvLogInit("");
            KvMessageHasButton(unknown, KvMsgDlgBtn_Ok);
        },
        "MessageId was not found");
    // The same call as before, checked for another part of its output: the name of the function
    // that was asked.
    EXPECT_DEATH(
        {
            KvLogInit("");
            KvMessageHasButton(unknown, KvMsgDlgBtn_Ok);
        },
        "KvMessageHasButton\\(\\)");
    // Runs without KvLogInit, so the text of the failed condition has to reach stderr even when no
    // log was set up.
    EXPECT_DEATH(KvGetMessage_(unknown), "it != sMessageIdToStringTable.end\\(\\)");
}

// In a fresh process: a first use from several threads at the same moment, before any
// translation is installed, gives "MsgId:" texts, and the texts of the translations once
// they are installed.
TEST(MessageCatalogueFirstUse, ManyThreadsBeforeTheTranslationsThenTheirTexts)
{
    // Failed EXPECT checks inside the child would not reach the parent, so the results are
    // gathered in one bool and returned as the exit code. The && chain stops at the first failure
    // and skips the later calls.
    EXPECT_EXIT(
        {
            std::vector<std::string> seen(8);
            std::vector<std::thread> threads;
            for (size_t i = 0; i < seen.size(); ++i)
                threads.emplace_back([&seen, i] {
                    // Each thread writes to its own element of a vector that already has its final
                    // size, so the writes need no lock. The index is captured by value because the
                    // loop goes on changing it.
                    seen[i] = KvGetRawMessage(KvMessageId::InfoRestartToApplyChange);
                });
            for (std::thread& t : threads)
                t.join();
            bool ok = true;
            for (const std::string& s : seen)
                ok = ok && s == "MsgId:InfoRestartToApplyChange";
            ok = ok && qtliblayer::KvLoadTextTranslations(1);
            ok = ok && KvGetRawMessage(KvMessageId::InfoRestartToApplyChange) ==
                           "Restart Kelvora to apply the change.";
            ok = ok && KvGetMessage_(KvMessageId::ErrorFileNotFound, "x.png") ==
                           "File could not be found.\n \n x.png";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Lookups on other threads while the table is built again read whole texts.
TEST(MessageCatalogueThreads, LookupsWhileTheTableIsRebuilt)
{
    // Stands before the first thread starts. Leaving the test by an ASSERT while threads are still
    // joinable would end the whole program through std::terminate.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string& text = KvGetRawMessage(KvMessageId::InfoRestartToApplyChange);
                // A string that is cut off, empty or still a "MsgId:" marker equals neither whole
                // text and is counted. The count is checked on the main thread after the readers
                // have ended.
                if (text != "Restart Kelvora to apply the change." &&
                    text != "変更を適用するにはKelvoraを再起動してください。")
                    ++bad;
            }
        });
    // The rebuilds that compete with the readers: the table is built 20 times while they keep
    // asking for the same entry.
    for (int i = 0; i < 20; ++i)
        KvInitMessage();
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
