// The deprecated-feature conversion of whole projects: the open project as one undo entry with
// its settings brought up to date, and project files on disk converted and written back.

#include "edit/legacy/projectconversion.h"

#include "edit/controllers/editorviewport.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/files/path.h"
#include "foundation/log/logcapture.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/message/message.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "model/settings/projectsettings.h"
#include "model/undo/globalundobuffer.h"

#include "../controllers/currentpack.h"
#include "../undo/editundotest.h"
#include "legacytestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {
using K = KvAttributeKind;

// Adds the "Message_" prefix, so message("InfoDepConv_TurnedOffV4Compatible") fetches the text
// stored under "Message_InfoDepConv_TurnedOffV4Compatible". Tests compare with the looked-up text,
// not with a literal wording.
std::string message(const char* name) { return KvGetMessageDirect_(std::string("Message_") + name); }

// Counts matching lines, not occurrences: a line that holds the piece twice still adds one. An
// empty piece would match every line.
size_t count(const kvtest::LogLines& log, const std::string& piece)
{
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

bool lists(const KvProjectSettings& s, K kind)
{
    return std::find(s.availableAttributes.begin(), s.availableAttributes.end(), kind) !=
           s.availableAttributes.end();
}

// The fixture project open in the editor with undo buffers for its pack and itself.
class OpenProjectConversion : public ::testing::Test {
protected:
    // A failed ASSERT here ends the set-up and keeps the test body from running, so the tests can
    // use pack, walk and arm without checking them again. Both the pack and the project need an
    // undo buffer because a conversion edits keys in one and settings in the other.
    void SetUp() override
    {
        ASSERT_TRUE(pack.loaded);
        KvUndoBufferManager::createBuffer(pack.pack);
        KvUndoBufferManager::createBuffer(pack.project.get());
        // The tests also look for lines about changes that succeeded, so the log must not be
        // limited to failures.
        settings.logFailedOnly = false;
        walk = pack.pack->anime("walk");
        ASSERT_NE(walk, nullptr);
        arm = pack.part("arm");
        ASSERT_NE(arm, nullptr);
    }
    KvProjectSettings& projectSettings() { return pack.project->settings(); }
    void flip(int frame, bool value)
    {
        legacytest::addKey(walk, arm, K::FLPH, frame, value);
    }
    // Gives null both when the arm has no part animation in "walk" and when it has one without
    // such a key at that frame.
    KvKeyframe* at(K kind, int frame) const
    {
        KvPartAnime* pa = walk->anime(arm);
        return pa ? pa->keyframe(kind, frame) : nullptr;
    }
    // The result counts end up in the settings member, which is where the tests read them after
    // the call.
    void convert() { KvConvertDeprecatedFeaturesInProject(pack.project.get(), &settings); }

    // Members are destroyed in reverse order, so the pack goes before the undo history, and the
    // edit scope goes last. Keep this order when adding members.
    edittest::EditScope edit;
    KvGlobalUndoBuffer history{0};
    edittest::CurrentPack pack;
    KvDeprecatedFeaturesConverterSettings settings;
    // Both pointers are borrowed from the loaded pack, filled in by SetUp and not deleted here.
    KvAnimation* walk = nullptr;
    KvPart* arm = nullptr;
};
} // namespace

TEST_F(OpenProjectConversion, NothingDeprecatedLogsNothingAndMakesNoEntry)
{
    // Settings a conversion already brought up to date.
    KvProjectSettings upToDate;
    // Fills a separate copy with the values a conversion would set, then installs it in the
    // project. Without this, the settings alone could differ from their converted form and give
    // the conversion something to record.
    changeProjectSettings_(&upToDate, pack.project.get(), &settings);
    projectSettings() = upToDate;
    const KvProjectSettings before = projectSettings();
    kvtest::LogLines log;
    convert();
    // The streamed front() is evaluated only when the expectation fails, which means that a line
    // exists; it is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(settings.successCount, 0);
    EXPECT_EQ(settings.failureCount, 0);
    EXPECT_TRUE(history.undoStack().empty());
    EXPECT_EQ(projectSettings(), before);
}

TEST_F(OpenProjectConversion, StrictVer4IsTurnedOffAndOneUndoRestoresThePacksAndTheSettings)
{
    projectSettings().strictVer4 = true;
    flip(2, true);
    kvtest::LogLines log;
    convert();
    EXPECT_EQ(count(log, message("InfoDepConv_TurnedOffV4Compatible")), 1u);
    EXPECT_FALSE(projectSettings().strictVer4);
    EXPECT_EQ(at(K::FLPH, 2), nullptr);
    // The successor key sits at the frame of the flip it replaces: FLPH at 2 is gone and LSCX at 2
    // is there.
    ASSERT_NE(at(K::LSCX, 2), nullptr);
    EXPECT_GT(settings.successCount, 0);
    // Key changes and the settings change must share a single entry, since the one undo below has
    // to bring back both.
    ASSERT_EQ(history.undoStack().size(), 1u);

    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(projectSettings().strictVer4);
    EXPECT_NE(at(K::FLPH, 2), nullptr);
    EXPECT_EQ(at(K::LSCX, 2), nullptr);
}

TEST_F(OpenProjectConversion, TheTargetPlayerChangesOnlyWhenAnotherOneIsChosen)
{
    // A copy, because the conversion may overwrite the project's own value.
    const std::string player = projectSettings().player;
    struct Case {
        std::string dest;
        bool changed;
    } cases[] = {{"", false}, {player, false}, {"custom", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        // Starts each case from the same player, whatever an earlier case changed.
        projectSettings().player = player;
        settings.destPlatform = c.dest;
        kvtest::LogLines log;
        convert();
        const std::string text =
            KvGetMessageDirect_("Message_InfoDepConv_ChangedPlatform", player.c_str(), "custom");
        EXPECT_EQ(count(log, text), c.changed ? 1u : 0u);
        EXPECT_EQ(projectSettings().player, c.changed ? "custom" : player);
    }
}

TEST_F(OpenProjectConversion, ConvertedFlipsLeaveTheAttributeListWhichOffersTheirSuccessors)
{
    flip(2, true);
    convert();
    EXPECT_FALSE(lists(projectSettings(), K::FLPH));
    EXPECT_FALSE(lists(projectSettings(), K::VCOL));
    EXPECT_TRUE(lists(projectSettings(), K::LSCX));
    EXPECT_TRUE(lists(projectSettings(), K::LALP));
    EXPECT_TRUE(lists(projectSettings(), K::PCOL));

    // An LSCX key already at the flip's frame: the flip stays and is counted, yet no player is
    // offered the deprecated kinds any more, so the list still leaves FLPH out.
    projectSettings().availableAttributes.push_back(K::FLPH);
    flip(4, true);
    // This key occupies the place where the successor of the flip at frame 4 would go, which is
    // what blocks that flip.
    legacytest::addKey(walk, arm, K::LSCX, 4, 1.0f);
    convert();
    // Only the flip at frame 4 counts as a failure; the one at frame 2 was already converted by
    // the first call.
    EXPECT_EQ(settings.failureCount, 1);
    EXPECT_EQ(settings.unconvertedKeyCounts[K::FLPH], 1);
    EXPECT_NE(at(K::FLPH, 4), nullptr);
    EXPECT_FALSE(lists(projectSettings(), K::FLPH));
}

namespace {

// Project files on disk: the fixture project with a flip key in its pack, written out and
// dropped from memory before the conversion reads it.
class ProjectFileConversion : public ::testing::Test {
protected:
    // A project with a flip key at frame 2 of "walk"; its folder.
    std::string makeProject(const char* name)
    {
        edittest::LoadedPack source;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(source.loaded);
        legacytest::addKey(source.pack->anime("walk"), source.pack->model()->findPart("arm"),
                           K::FLPH, 2, true);
        // The key must be in the pack before this save, and both the pack and the project must be
        // saved before the folder is copied, or the copy would lack the flip or the strictVer4
        // setting.
        source.pack->saveToFile(source.pack->fullPath(), KvFileIoOption(), true);
        source.project->settings().strictVer4 = true;
        // Supplies the file name lists that are written into the project file. Both cell maps are
        // named here; one test later shortens the list.
        KvProject::SerializerCache cache;
        cache.cellmapNames = {"hero.kvce", "ui.kvce"};
        cache.animepackNames = {"hero.kvae"};
        source.project->saveToFileIndependently(source.project->filePath, &cache);
        const std::string dir = kvtest::makeTempDir(name);
        std::filesystem::copy(source.dir, dir, std::filesystem::copy_options::recursive);
        return dir;
    }
    void convert(const std::string& dir)
    {
        KvConvertDeprecatedFeaturesInProjectFile(dir + "/game.kvpj", &settings);
    }
    static std::string read(const std::string& path) { return kvtest::readFile(path); }

    // Tests here compare log lines with looked-up message texts, so the translations have to be
    // loaded first.
    void SetUp() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }

    edittest::EditScope edit;
    KvDeprecatedFeaturesConverterSettings settings;
};
} // namespace

TEST_F(ProjectFileConversion, ADryRunCountsLikeARealOneAndChangesNoFile)
{
    // Two separately built but equal projects, so the dry run and the real run can be compared by
    // their counts.
    const std::string dry = makeProject("dry"), real = makeProject("real");
    const auto before = legacytest::filesBelow(dry);
    settings.dontPerform = true;
    convert(dry);
    EXPECT_EQ(legacytest::filesBelow(dry), before);
    // Saved now because initResult clears the counts before the real run.
    const int successes = settings.successCount, failures = settings.failureCount;
    EXPECT_GT(successes, 0);

    settings.initResult();
    settings.dontPerform = false;
    convert(real);
    EXPECT_EQ(settings.successCount, successes);
    EXPECT_EQ(settings.failureCount, failures);
    // The snapshot was taken from the dry project, but both started out equal, so it also serves
    // as the unconverted state of the real one.
    EXPECT_NE(read(real + "/hero.kvae"), before.at("hero.kvae"));
    EXPECT_NE(read(real + "/game.kvpj"), before.at("game.kvpj"));
    EXPECT_EQ(read(real + "/game.kvpj").find("<strictVer4>1"), std::string::npos);

    // Converted once, the pack has nothing left to convert.
    settings.initResult();
    convert(real);
    EXPECT_EQ(settings.failureCount, 0);
}

namespace {
// What a pass hands the views: every key list, part animation and part it names.
class NamedObjectsPort : public KvEditorViewPort {
public:
    // Untyped addresses let key lists, part animations and parts share one set. They are only
    // stored and counted, never dereferenced, so even a pointer to a freed object does no harm
    // here.
    std::set<const void*> named;
    void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists) override
    {
        named.insert(lists.begin(), lists.end());
    }
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>& lists) override
    {
        named.insert(lists.begin(), lists.end());
    }
    void curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>& partAnimes) override
    {
        named.insert(partAnimes.begin(), partAnimes.end());
    }
    void timeLineUpdatePartAnime(KvPart* part) override { named.insert(part); }
    void updatePart(KvPart* part) override { named.insert(part); }
};
} // namespace

TEST_F(ProjectFileConversion, TheNextPassNamesNothingOfTheFilesItConverted)
{
    const std::string dir = makeProject("pass");
    // Declared before the hook scope so that it outlives it. The port is already installed during
    // the conversion, so objects named at that stage would be caught as well.
    NamedObjectsPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    convert(dir);
    // If nothing had been converted, an empty set at the end would prove nothing.
    ASSERT_GT(settings.successCount, 0);
    // The converted packs are freed by now; a pass that met them would read freed memory.
    KvUndoBuffer::updateView();
    EXPECT_TRUE(port.named.empty()) << port.named.size() << " objects";
}

TEST_F(ProjectFileConversion, TwoFilesAfterOneResetGiveTheSumAndTheCurrentFolderComesBack)
{
    const std::string one = makeProject("one"), two = makeProject("two");
    const std::string folder = KvPath::currentDirectory();
    settings.initResult();
    convert(one);
    const int single = settings.successCount;
    convert(two);
    // Counts add up across calls until initResult is called: if the first project gives 3
    // successes, the total after its equal twin must be 6.
    EXPECT_EQ(settings.successCount, 2 * single);
    EXPECT_EQ(KvPath::currentDirectory(), folder);
}

TEST_F(ProjectFileConversion, AFileThatDoesNotLoadLeavesTheProjectFileAsItWas)
{
    const std::string dir = makeProject("broken");
    // Spoils the cell map only after the project is complete, so that file is the sole one that
    // fails to load.
    kvtest::writeFile(dir + "/ui.kvce", "not a cell map");
    const std::string project = read(dir + "/game.kvpj");
    kvtest::LogLines log;
    convert(dir);
    EXPECT_EQ(count(log, KvGetMessageDirect_("Message_ErrorFileLoadFailed", "ui.kvce")), 1u);
    // An unchanged file is a real sign that nothing was written, since the project was saved with
    // strictVer4 on and a full conversion turns that off.
    EXPECT_EQ(read(dir + "/game.kvpj"), project);
    // The pack still converts.
    EXPECT_GT(settings.successCount, 0);

    const std::string packless = makeProject("packless");
    const std::string unchanged = read(packless + "/game.kvpj");
    // Here the pack itself is unreadable. The success count is not checked afterwards, because it
    // still holds the successes of the first project.
    kvtest::writeFile(packless + "/hero.kvae", "<broken");
    convert(packless);
    EXPECT_EQ(read(packless + "/game.kvpj"), unchanged);
}

TEST_F(ProjectFileConversion, ACellMapMissingFromTheProjectIsReportedAndThePackConverts)
{
    const std::string dir = makeProject("missing");
    // The project file lists only one of the two cell maps the pack names.
    KvProject::SerializerCache cache;
    {
        // The inner block ends this project's life before the conversion opens the same file.
        KvProject project(dir + "/game.kvpj");
        ASSERT_TRUE(project.loadFromFileIndependently(dir + "/game.kvpj", &cache));
        // Loading filled the cache, so replacing just this list keeps the pack names as they were
        // read. The pack still refers to "ui.kvce", which the project no longer lists.
        cache.cellmapNames = {"hero.kvce"};
        ASSERT_TRUE(project.saveToFileIndependently(dir + "/game.kvpj", &cache));
    }
    kvtest::LogLines log;
    convert(dir);
    // The line contains the project path exactly as convert builds it, folder plus "/game.kvpj",
    // so the two must be changed together.
    EXPECT_EQ(count(log, "Cellmap not found in the cellmap list in the project. hero.kvae in " +
                             dir + "/game.kvpj"),
              1u);
    EXPECT_GT(settings.successCount, 0);
}
