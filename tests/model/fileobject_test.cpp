/*
 * Saves, loads and reloads a small file class on real temporary files and checks what KvFileObject
 * does around the reading and writing itself. Sheet supplies the root tag and notes the undo and
 * reload state in the middle of a load. HookCalls records what the object reports, and
 * MessageTexts fixes the log texts; both are declared before the objects they observe. A
 * successful save ends in the clean hook. A successful load reconciles the name with the file's
 * and reports whether that changed the object.
 */
#include "model/object/fileobject.h"
#include "model/object/pathscope.h"

#include "foundation/files/file.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/safefilewriter.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/undo/undobuffer.h"

#include "support/hookscope.h"
#include "support/killedsave.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"
#include "undotestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace {
std::string readText(const std::string& path) { return kvtest::readFile(path); }

void writeText(const std::string& path, const std::string& text)
{
    kvtest::writeFile(path, text);
}

// A file class of its own: a root tag and the file object's members.
class Sheet : public KvFileObject {
public:
    // fullPath appends this to the project's folder when filePath is relative, which puts sheets
    // below cellmaps.
    std::string projRelPath() const override { return "cellmaps/" + filePath; }
    // The members go inside the root tag, so it comes first; if it cannot be made, save is skipped
    // and the result is false.
    bool serialize_(KvXmlOArchive& ar) override
    {
        return ar.createRootTag("KelvoraCellMap", "", "2.02.00") && save(ar, 0);
    }
    // Notes both states before anything is read, so they are known even if the read fails. refuse
    // is looked at last: the members are already loaded when the load is turned down.
    bool deserialize_(KvXmlIArchive& ar) override
    {
        recordingSeen = KvUndoBuffer::GetUndoEnabled();
        reloadingSeen = reloading;
        return ar.getRootTag() && load(ar, 0) && !refuse;
    }
    bool refuse = false;
    // This and reloadingSeen start as the opposite of what the tests expect, so a load that does
    // not get to deserialize_ cannot pass.
    bool recordingSeen = true;
    bool reloadingSeen = false;
};

// The hooks the undo buffer manager installs, as a record of their calls.
struct HookCalls {
    // The lambdas capture this, so the struct must stay in place while its hooks are installed.
    kvtest::HookScopeOf<&KvFileObject::setCleanDirtyHook> m_cleanDirty{
        &KvFileObject::setCleanDirtyHook,
        [this](KvFileObject* o, bool markClean) { cleanDirty.push_back({o, markClean}); }};
    kvtest::HookScopeOf<&KvFileObject::setDirtyWhileLoadingHook> m_dirtyWhileLoading{
        &KvFileObject::setDirtyWhileLoadingHook,
        [this](KvFileObject* o, bool changed) { dirtyWhileLoading.push_back({o, changed}); }};
    kvtest::HookScopeOf<&KvFileObject::setOnReloadHook> m_reload{
        &KvFileObject::setOnReloadHook,
        [this](std::type_index id, KvFileObject* o, const KvFileIoOption* option) {
            reloads.push_back({id, o, option});
        }};
    struct Reload {
        std::type_index id;
        KvFileObject* object;
        const KvFileIoOption* option;
    };
    std::vector<std::pair<KvFileObject*, bool>> cleanDirty;
    std::vector<std::pair<KvFileObject*, bool>> dirtyWhileLoading;
    std::vector<Reload> reloads;
};

// Message texts as the catalogue would give them.
struct MessageTexts {
    // Replaces the process-wide lookup and keeps the earlier one for the destructor to put back.
    // Other ids get a null QString.
    MessageTexts()
    {
        previous = qtliblayer::qtlStringResource::setLookup([](const std::string& context,
                                                    const std::string& id) {
            if (context == "Message" && id == "NameTagWasReconciled")
                return QString("Name tag reconciled: %s (%s -> %s)");
            if (context == "Message" && id == "WarningUnknownFileVersion")
                return QString("Unknown file version: %s");
            return QString();
        });
    }
    ~MessageTexts() { qtliblayer::qtlStringResource::setLookup(std::move(previous)); }
    qtliblayer::qtlStringResource::Lookup previous;
};

// Missing parts count as 0, and the later parts print with two digits: "1.2" comes out as 1.02.00.
KvVersionValue version(const std::string& text)
{
    KvVersionValue v;
    v.setValue(text, KvVersionValue::threeParts);
    return v;
}
} // namespace

TEST(FileObject, SaveAndLoadRoundTrip)
{
    HookCalls hooks;
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet sheet;
    sheet.filePath = dir + "/hero.kvce";
    sheet.setName("hero");
    sheet.tags().insert("wip");
    sheet.exportPath = "out/hero";

    ASSERT_TRUE(sheet.saveToFile(KvFileObject::s_defaultFilePath,
                                 KvFileObject::s_defaultFileIoOption, true));
    ASSERT_EQ(hooks.cleanDirty.size(), 1u);
    EXPECT_EQ(hooks.cleanDirty[0], (std::pair<KvFileObject*, bool>{&sheet, true}));
    const std::string text = readText(sheet.filePath);
    EXPECT_NE(text.find("<KelvoraCellMap version=\"2.02.00\""), std::string::npos) << text;
    EXPECT_LT(text.find("<name>hero</name>"), text.find("<exportPath>out/hero</exportPath>"));

    // A copy elsewhere passes the flag on unchanged.
    ASSERT_TRUE(sheet.saveToFile(dir + "/copy.kvce", KvFileObject::s_defaultFileIoOption, false));
    EXPECT_EQ(hooks.cleanDirty.back().second, false);
    EXPECT_TRUE(KvFile::exists(dir + "/copy.kvce"));

    Sheet loaded;
    // Recording is turned on first, since finding it off in deserialize_ would otherwise prove
    // nothing. SetUndoEnabled returns the previous state, so the call after the load both shows
    // that recording came back on and restores what the test had found.
    const bool recording = KvUndoBuffer::SetUndoEnabled(true);
    ASSERT_TRUE(loaded.loadFromFile(sheet.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(loaded.recordingSeen);
    EXPECT_TRUE(KvUndoBuffer::SetUndoEnabled(recording));
    EXPECT_TRUE(loaded.loaded);
    EXPECT_FALSE(loaded.missing);
    EXPECT_EQ(loaded.name(), "hero");
    EXPECT_TRUE(loaded.hasTag("wip"));
    EXPECT_EQ(loaded.exportPath, "out/hero");
    // Each part takes one byte: 2.02.00 becomes 0x02, 0x02, 0x00.
    EXPECT_EQ(loaded.fileVersionNumber(), 0x020200);
    EXPECT_EQ(loaded.editorVersionNumber(),
              static_cast<int32_t>(version(KvGetFileVersionString(false))
                                       .integer(KvVersionValue::threeParts)));
    // The two saves did not call this hook. The stored name matches the file name, so the load
    // changed nothing and reports false.
    ASSERT_EQ(hooks.dirtyWhileLoading.size(), 1u);
    EXPECT_EQ(hooks.dirtyWhileLoading[0], (std::pair<KvFileObject*, bool>{&loaded, false}));
}

// A load clears temporary files of its own target only. The leftover of other.kvce stays although
// it is in the same folder, and so do files that merely share the start of the name. The open
// writer's file must stay too, or the save in progress would lose its data.
TEST(FileObject, AnOpenRemovesWhatKilledSavesOfItsFileLeftAndNothingElse)
{
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet sheet;
    sheet.filePath = dir + "/hero.kvce";
    ASSERT_TRUE(sheet.saveToFile(KvFileObject::s_defaultFilePath, KvFileObject::s_defaultFileIoOption, true));
    // A save that still runs keeps its temporary file. It opens first: its own clean-up
    // leaves what is made after it for the open to find.
    KvSafeFileWriter running(dir + "/hero.kvce");
    ASSERT_TRUE(running.open());
    // What killed saves left, and files that only look alike.
    const std::string killed = kvtest::leftoverOfKilledSave(dir + "/hero.kvce", "half a cell map");
    const std::string otherKilled = kvtest::leftoverOfKilledSave(dir + "/other.kvce", "another file's");
    ASSERT_TRUE(std::filesystem::exists(killed));
    ASSERT_TRUE(std::filesystem::exists(otherKilled));
    writeText(dir + "/hero.kvce.kvsave-longer1", "not ours");
    writeText(dir + "/hero.kvce.kvsave-backup", "the user's");

    Sheet loaded;
    ASSERT_TRUE(loaded.loadFromFile(sheet.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(kvtest::leftoverStays(killed, "half a cell map"));
    EXPECT_TRUE(std::filesystem::exists(otherKilled));
    EXPECT_TRUE(std::filesystem::exists(dir + "/hero.kvce.kvsave-longer1"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/hero.kvce.kvsave-backup"));
    EXPECT_TRUE(std::filesystem::exists(running.temporaryPath()));
}

// An empty path is not replaced by filePath. A caller that passes a blank path by mistake gets a
// failure, and the object's own file is neither written nor read.
TEST(FileObject, DefaultPathStandsForTheOwnFileAndNothingElseDoes)
{
    HookCalls hooks;
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet sheet;
    sheet.filePath = dir + "/a.kvce";
    sheet.setName("a");
    // The empty path is taken as given, and nothing can be written there.
    EXPECT_FALSE(sheet.saveToFile("", KvFileObject::s_defaultFileIoOption, true));
    EXPECT_FALSE(KvFile::exists(sheet.filePath));
    EXPECT_TRUE(hooks.cleanDirty.empty());
    EXPECT_FALSE(sheet.loadFromFile("", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(sheet.missing);

    // Spells the text out instead of using s_defaultFilePath, which pins the value itself. The
    // load that succeeds also clears the missing flag left by the failed one.
    ASSERT_TRUE(sheet.saveToFile(":***INVALID***:", KvFileObject::s_defaultFileIoOption, true));
    EXPECT_TRUE(KvFile::exists(sheet.filePath));
    EXPECT_TRUE(sheet.loadFromFile(":***INVALID***:", KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(sheet.missing);
}

// The file name wins over the stored name: hero.kvce holds villain, and the loaded object becomes
// hero. Only the object changes; the file still holds villain, which the second load, with
// reconciling off, relies on.
TEST(FileObject, LoadRenamesTheObjectAfterItsFile)
{
    kvtest::LogLines log;
    MessageTexts texts;
    HookCalls hooks;
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet villain;
    villain.setName("villain");
    ASSERT_TRUE(villain.saveToFile(dir + "/hero.kvce", KvFileObject::s_defaultFileIoOption, true));

    Sheet sheet;
    ASSERT_TRUE(sheet.loadFromFile(dir + "/hero.kvce", KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(sheet.name(), "hero");
    // The reconciled name is a change the next save stores.
    EXPECT_TRUE(sheet.changedWhileLoading);
    ASSERT_EQ(hooks.dirtyWhileLoading.size(), 1u);
    EXPECT_EQ(hooks.dirtyWhileLoading[0], (std::pair<KvFileObject*, bool>{&sheet, true}));
    EXPECT_EQ(undotest::countLine(log, INF, "Name tag reconciled: " + dir +
                                                "/hero.kvce (villain -> hero)"),
              1u);

    // With reconciling off the stored name stays; the next load starts unchanged again.
    KvFileIoOption keepName;
    keepName.reconcileName = false;
    Sheet kept;
    ASSERT_TRUE(kept.loadFromFile(dir + "/hero.kvce", keepName));
    EXPECT_EQ(kept.name(), "villain");
    EXPECT_FALSE(kept.changedWhileLoading);
    EXPECT_EQ(hooks.dirtyWhileLoading.back().second, false);
}

// Covers an absent file, broken XML and contents that are turned down. Only the absent file sets
// missing; in all three loaded stays false and the loading hook is not called.
TEST(FileObject, FailedLoads)
{
    HookCalls hooks;
    const std::string dir = kvtest::makeTempDir("fileobject");

    Sheet absent;
    absent.filePath = dir + "/absent.kvce";
    // A new object counts as dirty, so the later check shows that the failed load cleared the
    // state: there is no file to save changes to.
    ASSERT_TRUE(absent.isDirty());
    EXPECT_FALSE(absent.loadFromFile(KvFileObject::s_defaultFilePath,
                                     KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(absent.missing);
    EXPECT_FALSE(absent.isDirty());
    EXPECT_FALSE(absent.loaded);

    writeText(dir + "/broken.kvce", "<KelvoraCellMap version=\"2.02.00\"><name>x</nam");
    Sheet broken;
    // Set by hand so that the load has something to clear. Setting it does not call the hook, as
    // the empty list at the end confirms.
    broken.setDirtyWhileLoading();
    const bool wasRecording = KvUndoBuffer::SetUndoEnabled(true);
    EXPECT_FALSE(broken.loadFromFile(dir + "/broken.kvce", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(KvUndoBuffer::SetUndoEnabled(wasRecording)); // restored
    EXPECT_FALSE(broken.loaded);
    EXPECT_FALSE(broken.missing);
    EXPECT_FALSE(broken.changedWhileLoading); // cleared at the start of each load

    // This file is well formed, so it is the false from deserialize_ alone that makes the load
    // fail.
    Sheet writer;
    writer.setName("refused");
    ASSERT_TRUE(writer.saveToFile(dir + "/refused.kvce", KvFileObject::s_defaultFileIoOption, true));
    Sheet refusing;
    refusing.refuse = true;
    EXPECT_FALSE(refusing.loadFromFile(dir + "/refused.kvce", KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(refusing.loaded);
    EXPECT_TRUE(hooks.dirtyWhileLoading.empty());
}

// reload reads filePath again and drops what was not saved, so exportPath goes from "changed" back
// to "first". reloading is true during the read and false afterwards. The hook gets the object's
// dynamic type and the option pointer exactly as passed, null included.
TEST(FileObject, ReloadReadsTheOwnFileAndTellsTheHook)
{
    HookCalls hooks;
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet sheet;
    sheet.filePath = dir + "/walk.kvce";
    sheet.setName("walk");
    sheet.exportPath = "first";
    ASSERT_TRUE(sheet.saveToFile(KvFileObject::s_defaultFilePath,
                                 KvFileObject::s_defaultFileIoOption, true));
    sheet.exportPath = "changed";

    EXPECT_TRUE(sheet.reload(nullptr));
    EXPECT_TRUE(sheet.reloadingSeen);
    EXPECT_FALSE(sheet.reloading);
    EXPECT_EQ(sheet.exportPath, "first");
    ASSERT_EQ(hooks.reloads.size(), 1u);
    EXPECT_EQ(hooks.reloads[0].id, std::type_index(typeid(Sheet)));
    EXPECT_EQ(hooks.reloads[0].object, &sheet);
    EXPECT_EQ(hooks.reloads[0].option, nullptr);

    const KvFileIoOption option(true);
    sheet.reloadproc(&option);
    ASSERT_EQ(hooks.reloads.size(), 2u);
    EXPECT_EQ(hooks.reloads[1].option, &option);
}

// A relative path is joined from the project's folder and projRelPath: /work/game/game.kvpj loses
// its file name, and cellmaps/chars/hero.kvce follows. An absolute filePath is returned unchanged,
// even with a parent.
TEST(FileObject, PathsAndNames)
{
    Sheet project;
    project.filePath = "/work/game/game.kvpj";
    Sheet sheet;
    sheet.filePath = "chars/hero.kvce";
    sheet.parent = &project;
    EXPECT_EQ(sheet.fullPath(), "/work/game/cellmaps/chars/hero.kvce");
    EXPECT_EQ(sheet.filename(), "hero.kvce");
    EXPECT_EQ(sheet.filenameOnly(), "hero");
    EXPECT_EQ(sheet.relpath(), "chars/hero.kvce");
    sheet.filePath = "/elsewhere/hero.kvce";
    EXPECT_EQ(sheet.fullPath(), "/elsewhere/hero.kvce");

    // The base class answers with a marker text instead of failing, so a derived class without its
    // own override can be recognised by it.
    KvFileObject base;
    EXPECT_EQ(base.projRelPath(), "**NOIMPL**");
    EXPECT_EQ(base.getDefaultFileExtension(), "**NOIMPL**");
    EXPECT_EQ(KvFileObject::defaultFileExtension(), "**NOIMPL**");
    EXPECT_EQ(base.getFileFilter(), "**NOIMPL**");
    EXPECT_EQ(KvFileObject::fileFilter(), "**NOIMPL**");
    EXPECT_FALSE(base.isReadOnly());
    EXPECT_EQ(base.parent, nullptr);
    EXPECT_EQ(base.fileVersionNumber(), 0);
    EXPECT_EQ(base.editorVersionNumber(), 0);
    EXPECT_TRUE(base.isDirty());

    EXPECT_FALSE(KvFileObject::s_defaultFileIoOption.flag);
    EXPECT_TRUE(KvFileObject::s_defaultFileIoOption.reconcileName);
    EXPECT_EQ(KvFileObject::s_defaultFileIoOption.context, nullptr);
    EXPECT_FALSE(KvFileObject::s_defaultFileIoOption.extraFlag);
}

// fullPath has to know whether the parent's path is a folder. While dir/game does not exist, its
// last part is dropped as a file name and the sheet lies in dir/cellmaps; once it is a folder, the
// sheet lies in dir/game/cellmaps. An open scope keeps the first answer for each parent path, so
// it must not be held across a change on disk that callers need to see.
TEST(FileObject, AFullPathScopeAsksAboutEachParentFolderOnceAndForgetsItWhenItCloses)
{
    const std::string dir = kvtest::makeTempDir("pathscope");
    Sheet project;
    project.filePath = dir + "/game";
    Sheet other;
    other.filePath = dir + "/other/other.kvpj";
    Sheet sheet;
    sheet.filePath = "hero.kvce";
    sheet.parent = &project;
    Sheet elsewhere;
    elsewhere.filePath = "hero.kvce";
    elsewhere.parent = &other;
    const std::string plain = dir + "/cellmaps/hero.kvce";
    EXPECT_EQ(sheet.fullPath(), plain);
    {
        const KvFullPathScope paths;
        EXPECT_EQ(sheet.fullPath(), plain);
        // Another parent path is asked about on its own.
        EXPECT_EQ(elsewhere.fullPath(), dir + "/other/cellmaps/hero.kvce");
        EXPECT_EQ(sheet.fullPath(), plain);
        // The project's path becomes a folder: the open scope keeps what it learnt.
        std::filesystem::create_directories(dir + "/game");
        EXPECT_EQ(sheet.fullPath(), plain);
    }
    EXPECT_EQ(sheet.fullPath(), dir + "/game/cellmaps/hero.kvce");
}

// Both conditions are asserted, so breaking one ends the process. EXPECT_DEATH runs its block in a
// child process, and the objects are made inside it. The patterns are regular expressions, hence
// the escaped brackets in the second.
TEST(FileObject, RelativePathNeedsAProjectWithAnAbsolutePath)
{
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            Sheet sheet;
            sheet.filePath = "hero.kvce";
            (void)sheet.fullPath();
        },
        "must exist->parent");
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            Sheet project;
            project.filePath = "game.kvpj";
            Sheet sheet;
            sheet.filePath = "hero.kvce";
            sheet.parent = &project;
            (void)sheet.fullPath();
        },
        "KvPath::isAbsolute\\(parent->filePath\\)");
}

// Only the start of the file is scanned, so the XML need not be complete, and blanks around the
// equals sign are accepted. The kind is the root tag without "Kelvora" and is filled in even when
// the version is missing and the result is false. In the last case 547 bytes come before the root
// tag, too many for it to be found.
TEST(FileObject, VersionsOfAFileWithoutLoadingIt)
{
    const std::string dir = kvtest::makeTempDir("fileversion");
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    struct Case {
        std::string text;
        bool result;
        std::string kind;
        std::string version;
        std::string editorVersion;
    } cases[] = {
        {decl + "<KelvoraProject version=\"2.01.00\" editorVersion=\"7.0.3\">\n</KelvoraProject>",
         true, "Project", "2.01.00", "7.00.03"},
        {decl + "  <KelvoraCellMap  version = \"1.2\">", true, "CellMap", "1.02.00", "0.00.00"},
        // The editor version is looked for only after the version.
        {decl + "<KelvoraAnimePack editorVersion=\"7.0.3\" version=\"2.00.00\">", true,
         "AnimePack", "2.00.00", "0.00.00"},
        {decl + "<KelvoraAnimePack editorVersion=\"7.0.3\">", false, "AnimePack", "0.00.00",
         "0.00.00"},
        {decl + "<OtherRoot version=\"2.00.00\">", false, "", "0.00.00", "0.00.00"},
        // The root tag must fit in the first 511 bytes.
        {decl + "<!--" + std::string(500, '-') + "-->\n<KelvoraProject version=\"2.00.00\">",
         false, "", "0.00.00", "0.00.00"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = dir + "/f" + std::to_string(i++) + ".xml";
        writeText(path, c.text);
        // Declared anew for each file, so a value left from the one before cannot hide a missing
        // result.
        std::string kind;
        KvVersionValue v;
        KvVersionValue e;
        EXPECT_EQ(KvFileObject::getFileVersion(path, &kind, &v, &e), c.result) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(v.string(KvVersionValue::threeParts), c.version) << c.text;
        EXPECT_EQ(e.string(KvVersionValue::threeParts), c.editorVersion) << c.text;
    }
    // Without the version asked for, the answer is false even for a good file.
    std::string kind;
    // f0.xml is the first case, a good file. Output pointers may be left out or null, but the
    // result is true only if the version was asked for and found.
    EXPECT_FALSE(KvFileObject::getFileVersion(dir + "/f0.xml", &kind));
    EXPECT_EQ(kind, "Project");
    EXPECT_FALSE(KvFileObject::getFileVersion(dir + "/absent.xml", nullptr, nullptr, nullptr));
}

// Equal and older versions pass without a log line. 2.02.01 against 2.02.00 is refused with one
// warning that names the file. The third argument may be null and is left as it was.
TEST(FileObject, CheckFileVersionRejectsNewerFiles)
{
    kvtest::LogLines log;
    MessageTexts texts;
    Sheet sheet;
    sheet.filePath = "/game/cellmaps/hero.kvce";
    bool unused = true;
    EXPECT_TRUE(sheet.checkFileVersion(version("2.02.00"), version("2.02.00"), &unused));
    EXPECT_TRUE(sheet.checkFileVersion(version("2.01.09"), version("2.02.00"), nullptr));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(sheet.checkFileVersion(version("2.02.01"), version("2.02.00"), &unused));
    EXPECT_TRUE(unused);
    EXPECT_EQ(undotest::countLine(log, WRN, "Unknown file version: /game/cellmaps/hero.kvce"), 1u);
}

// The record's address is passed as a long, so the record must live until the call returns. The
// outcome comes back in its result field.
TEST(FileObject, SaveBodyForAWorker)
{
    const std::string dir = kvtest::makeTempDir("fileobject");
    Sheet sheet;
    sheet.setName("sub");
    KvXmlOArchive ar(dir + "/sub.kvce");
    KvFileObject::SaveRecord record{&sheet, false, &ar};
    KvFileObject::saveToFileSub_(reinterpret_cast<long>(&record));
    EXPECT_TRUE(record.result);
    // ar still exists here, so the call itself must have finished writing the file.
    EXPECT_NE(readText(dir + "/sub.kvce").find("<name>sub</name>"), std::string::npos);

    // The folder does not exist. The failure comes back in result and not as an exception, which
    // would end this test.
    KvXmlOArchive nowhere(dir + "/no/such/folder/sub.kvce");
    KvFileObject::SaveRecord failing{&sheet, true, &nowhere};
    KvFileObject::saveToFileSub_(reinterpret_cast<long>(&failing));
    EXPECT_FALSE(failing.result);
}
