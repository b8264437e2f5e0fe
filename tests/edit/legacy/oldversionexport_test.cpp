/*
 * Runs the export of an open project to older editor versions on fixture projects and checks the
 * files, counters, log lines and process state it leaves behind. The broad tests fill a settings
 * struct through settingsFor, hand its address to KvExportProjectToOldVersion and read the results
 * back from that same struct. The later tests call the pack-copying functions beneath the export
 * and hold their bytes against a copy that went through a temporary file. Those functions depend
 * on process-wide state, namely the version to save, the number formatter, undo recording and two
 * loader switches, so that state is set before the calls and put back afterwards.
 */
#include "edit/legacy/oldversionexport.h"

#include "edit/legacy/animepackconvert.h"
#include "edit/legacy/kvwfile.h"
#include "model/object/saveturns.h"
#include "model/anim/animepack.h"
#include "model/attr/value/cellanime.h"
#include "model/image/image.h"
#include "model/cell/cellmap.h"
#include "foundation/log/logcapture.h"
#include "foundation/text/strings.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"

#include "legacytestsupport.h"
#include "support/loglines.h"
#include "support/shownboxes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <iostream>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace legacytest;

namespace {
using V = KvEditorVersionId;

KvOldVersionExporterSettings settingsFor(V version, const std::string& folder)
{
    KvOldVersionExporterSettings settings;
    settings.destVersion = version;
    settings.outputFolder = folder;
    // Keeps a run from opening the written folder on the desktop, which an unattended test has no
    // use for.
    settings.openOutputFolder = false;
    return settings;
}

size_t countOf(const kvtest::LogLines& log, const std::string& text)
{
    // Counts lines, not occurrences, so a line that holds the text twice adds one. The match is a
    // plain substring search; a text such as "3:No project to export." carries its leading level
    // digit, which ties the check to the level as well as the wording.
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

class OldVersionExport : public LegacyTest {};

// A fixture of its own, because gtest wants one fixture class per suite and only this suite takes
// the target version as a parameter.
class GoldenExport : public LegacyTest, public ::testing::WithParamInterface<V> {};
} // namespace

// Each reviewed golden folder holds exactly the files of the export, byte for byte.
// KV_UPDATE_LEGACY_FIXTURES=1 rewrites them.
TEST_P(GoldenExport, MatchesTheReviewedFiles)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    const std::string out = dir + "/out";
    KvOldVersionExporterSettings settings = settingsFor(GetParam(), out);
    // The collector has to exist before the export runs, since it gathers lines while it is alive.
    kvtest::LogLines log;
    KvExportProjectToOldVersion(project, &settings);
    if (std::getenv("KV_SHOW_LEGACY_LOG"))
        for (const std::string& line : log.lines)
            std::cout << line << "\n";
    // The golden folder is named by the version's text, the same text that names the test instance
    // below, so a failing instance points straight at its folder.
    const std::string golden = fixtureRoot() + "/golden/" + KvToString(GetParam());
    if (std::getenv("KV_UPDATE_LEGACY_FIXTURES")) {
        // The old folder goes first so that files the export has stopped writing do not linger in
        // it. The comparison below then runs against the fresh copy, so an updating run compares
        // the export with itself.
        KvPath::removeDirectory(golden);
        copyTree(out, golden);
    }
    const auto written = filesBelow(out);
    const auto expected = filesBelow(golden);
    // The names are compared as whole lists before any bytes. Both come out of maps sorted by
    // relative path, so the order in which the disk lists the files does not matter.
    std::vector<std::string> writtenNames, expectedNames;
    for (const auto& [rel, bytes] : written)
        writtenNames.push_back(rel);
    for (const auto& [rel, bytes] : expected)
        expectedNames.push_back(rel);
    // Has to be an ASSERT: the loop below looks each written name up with at(), which throws for a
    // name that the golden folder lacks.
    ASSERT_EQ(writtenNames, expectedNames);
    for (const auto& [rel, bytes] : written)
        EXPECT_EQ(bytes, expected.at(rel)) << rel;
}

// Makes one test per target version. gtest accepts only letters, digits and underscores in the
// generated names and wants them unique, so the version's text has to keep to that.
INSTANTIATE_TEST_SUITE_P(Versions, GoldenExport,
                         ::testing::Values(V::v4_2, V::v5_8, V::v6_0, V::v6_2, V::v7_5_0),
                         [](const auto& info) { return KvToString(info.param); });

namespace {
// What an export must leave as it was in the open project and in the process.
struct OpenState {
    std::map<std::string, std::string> files;
    // Dirty flags by resource path, with the project's own flag filed under "project" beside them,
    // so one map comparison covers them all.
    std::map<std::string, bool> dirty;
    bool undo = false;
    V version = V::v7_5_0;
    bool fm = false;
    std::string folder;
    KvProject* current = nullptr;
    size_t undoEntries = 0;
    // Number of entries in the temporary folder at the time of the snapshot. It says something
    // about the export only while TMPDIR points at a folder that nothing else uses.
    size_t tempEntries = 0;
    KvProject::SerializerCache cache;
    bool ignoreCells = false;
    bool correctPacks = false;

    // Takes the snapshot by reading alone, apart from the formatter switch, which is flipped and
    // put back. Two snapshots around an export can therefore be compared field by field.
    static OpenState of(KvProject* project, const std::string& dir)
    {
        OpenState s;
        s.files = filesBelow(dir);
        s.dirty["project"] = project->isDirty();
        for (const auto& [path, resource] : project->getResources())
            s.dirty[path] = resource->isDirty();
        s.undo = KvUndoBuffer::GetUndoEnabled();
        s.version = KvGetEditorVersionToSave();
        // The switch is read through its setter, which returns the former value: setting false
        // yields the current state, and the next line puts that state back. Without the second
        // call the snapshot itself would change what it measures.
        s.fm = dnlib::changeFormatFuncBehaviorAsFM(false);
        dnlib::changeFormatFuncBehaviorAsFM(s.fm);
        s.folder = KvPath::currentDirectory();
        s.current = getCurrentKvProject();
        // With no global undo buffer the count is 0, so a buffer that comes into being empty
        // during the export makes no difference here.
        s.undoEntries = gUndoBuffer ? gUndoBuffer->undoStack().size() : 0;
        s.cache = project->serializerCache();
        s.ignoreCells = gIgnoreCellmapValidationInCellAnimeLoader;
        s.correctPacks = KvAnimePack::enableCorrectInvalidDataAfterLoading;
        // QDir::tempPath reads TMPDIR when it is called, so the count follows a variable that the
        // test has changed in the meantime.
        s.tempEntries =
            QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        return s;
    }
    bool operator==(const OpenState&) const = default;
};
} // namespace

// Takes a snapshot before and after an export to each of four versions and wants every watched
// piece of state unchanged. The current directory, the undo switch and the version to save are
// first given known values, so that a state the export merely resets to a default would show up.
TEST_F(OldVersionExport, TheOpenProjectAndTheProcessStayAsTheyWere)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // Set to values the export itself never picks, to see that they come back.
    KvSetEditorVersionToSave(V::v6_0);
    KvPath::setCurrentDirectory(dir);
    // SetUndoEnabled returns the former state, which the last line of the test puts back.
    const bool undo = KvUndoBuffer::SetUndoEnabled(true);
    // A temporary folder of this test alone, to see that the working copies leave nothing.
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    // The value alone cannot tell an unset variable from an empty one, since qgetenv gives an
    // empty array for both. That is why the flag is taken as well.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // The folder has to exist before TMPDIR names it, because the export makes its working folder
    // inside it.
    KvPath::createDirectory(dir + "/tmp");
    qputenv("TMPDIR", QByteArray::fromStdString(dir + "/tmp"));
    for (V version : {V::v4_2, V::v5_8, V::v6_2, V::v7_5_0}) {
        const OpenState before = OpenState::of(project, dir + "/project");
        // Each version gets an output folder of its own beside the project's folder, so the file
        // snapshot of the project never includes exported files.
        KvOldVersionExporterSettings settings =
            settingsFor(version, dir + "/out/" + KvToString(version));
        KvExportProjectToOldVersion(project, &settings);
        const OpenState after = OpenState::of(project, dir + "/project");
        // Compared through EXPECT_TRUE so that a mismatch does not print the contents of every
        // project file; the dirty flags are short enough for EXPECT_EQ.
        EXPECT_TRUE(before.files == after.files) << KvToString(version);
        EXPECT_EQ(before.dirty, after.dirty) << KvToString(version);
        EXPECT_EQ(before.undo, after.undo);
        // 6.0 is not among the versions of the loop, so an export that left its own target as the
        // version to save would be caught on each turn.
        EXPECT_EQ(after.version, V::v6_0);
        EXPECT_EQ(before.fm, after.fm);
        EXPECT_EQ(before.folder, after.folder);
        EXPECT_EQ(before.current, after.current);
        EXPECT_EQ(before.undoEntries, after.undoEntries);
        EXPECT_TRUE(before.cache == after.cache);
        EXPECT_EQ(before.ignoreCells, after.ignoreCells);
        EXPECT_EQ(before.correctPacks, after.correctPacks);
        // The working copies went with their private folder.
        EXPECT_EQ(after.tempEntries, 0u);
    }
    // A variable that was unset is removed again instead of being set to an empty text, which
    // later code could tell apart from no variable.
    if (hadTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
    KvUndoBuffer::SetUndoEnabled(undo);
}

TEST_F(OldVersionExport, DontPerformWritesNothingAndCountsAsARealRun)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    for (V version : {V::v4_2, V::v5_8, V::v6_2, V::v7_5_0}) {
        const std::string out = dir + "/out/" + KvToString(version);
        KvOldVersionExporterSettings dry = settingsFor(version, out);
        // A run that only counts: it goes through the same decisions but must neither create the
        // output folder nor list any file.
        dry.dontPerform = true;
        KvExportProjectToOldVersion(project, &dry);
        // Has to be checked before the real runs below, which create this very folder.
        EXPECT_FALSE(KvPath::exists(out)) << KvToString(version);
        EXPECT_TRUE(dry.outputFiles.empty());

        KvOldVersionExporterSettings first = settingsFor(version, out);
        KvExportProjectToOldVersion(project, &first);
        // The second real run goes into a folder that already holds the first run's files, so
        // equal counts and file lists show that existing output neither adds warnings nor gets
        // skipped.
        KvOldVersionExporterSettings second = settingsFor(version, out);
        KvExportProjectToOldVersion(project, &second);
        EXPECT_EQ(dry.infoCount, first.infoCount) << KvToString(version);
        EXPECT_EQ(dry.warningCount, first.warningCount) << KvToString(version);
        EXPECT_EQ(first.infoCount, second.infoCount);
        EXPECT_EQ(first.warningCount, second.warningCount);
        EXPECT_EQ(first.outputFiles, second.outputFiles);
        // An absolute folder comes back as it was given, without being rewritten.
        EXPECT_EQ(first.resolvedOutputFolder, out);
    }
}

TEST_F(OldVersionExport, CountsAndLinesOfTheOldestTarget)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    kvtest::LogLines log;
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, dir + "/out");
    KvExportProjectToOldVersion(project, &settings);
    // The mesh cell, the easing key, the sign change of the local scale, the sequences.
    EXPECT_EQ(settings.warningCount, 4);
    // Local alpha 1, part colour 1, local scale: a flip, a size with its base, a hide.
    EXPECT_EQ(settings.infoCount, 6);
    // The sequence pack is one of the four counted warnings, and with the default settings it is
    // logged once, at the warning level.
    EXPECT_EQ(countOf(log, "2:[Warning] Removed sequence."), 1u);
    // The six information messages are counted even though none is logged, because the default
    // settings log warnings only.
    EXPECT_EQ(countOf(log, "[Information]"), 0u);
    // The colour blend's screen and the part's screen blend, in both animations.
    EXPECT_EQ(countOf(log, "2:[KvaxExporter] Unsupported blend type 'screen' was written as "
                           "'add'. part: body"),
              3u);
    // These exporter lines about attributes and blend types appear at the warning level but are
    // not among the four counted warnings.
    EXPECT_EQ(countOf(log, "2:Incompatible attribute to export kvax: POSZ"), 1u);
    // A motion file is named after its pack and animation, as in hero + "_" + run. The setup
    // animation is left out by default, and the workspace file and the images are not listed in
    // outputFiles.
    EXPECT_EQ(settings.outputFiles,
              (std::vector<std::string>{dir + "/out/hero_run.kvax", dir + "/out/hero_walk.kvax"}));

    // A second collector, so that lines of the first run cannot enter the counts of the verbose
    // one.
    kvtest::LogLines all;
    KvOldVersionExporterSettings verbose = settingsFor(V::v4_2, dir + "/out");
    // Lets the information lines through to the log. The count must stay at 6, since the switch
    // affects what is logged and not what is counted.
    verbose.logWarningOnly = false;
    KvExportProjectToOldVersion(project, &verbose);
    EXPECT_EQ(verbose.infoCount, 6);
    EXPECT_EQ(countOf(all, "1:[Information] Added a flip attribute.@pf=game:af=hero.kvae:"
                           "anime=walk:part=box:attr=LSCX:frame=5:"),
              1u);
    EXPECT_EQ(countOf(all, "1:[Information]"), 6u);
}

TEST_F(OldVersionExport, TheOldestTargetWritesMotionFilesAndAWorkspace)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    const std::string out = dir + "/out";
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, out);
    // The default drops the setup animation; with the switch off it is expected as
    // hero_Setup.kvax.
    settings.removeSetup = false;
    KvExportProjectToOldVersion(project, &settings);
    std::vector<std::string> names;
    for (const auto& [rel, bytes] : filesBelow(out))
        names.push_back(rel);
    // Without removeSetup the setup animation is a motion file of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"game.kvw", "hero_Setup.kvax", "hero_run.kvax",
                                               "hero_walk.kvax", "images/sheet.png"}));

    const std::string kvw = kvtest::readFile(out + "/game.kvw");
    ASSERT_GE(kvw.size(), 3u);
    // The workspace text must start without a UTF-8 byte order mark.
    EXPECT_NE(kvw.substr(0, 3), "\xEF\xBB\xBF");
    // The newline on both sides makes each text match a whole line. It also pins the line endings,
    // since a carriage return before the final newline would break the match.
    for (const char* line : {"\nApplication=Kelvora 4\n", "\nBaseImage001=.\\images\\sheet.png\n",
                             "\nAnimation001=.\\hero_Setup.kvax\n", "\nBGColor=0xFFFF8000\n"})
        EXPECT_NE(kvw.find(line), std::string::npos) << line;
    KvKvwContents contents;
    // The file keeps backslash paths, and reading it back gives forward slashes:
    // ".\hero_Setup.kvax" in the text becomes "./hero_Setup.kvax" in the contents.
    ASSERT_TRUE(LoadKVW(out + "/game.kvw", &contents));
    EXPECT_EQ(contents.animations, (std::vector<std::string>{"./hero_Setup.kvax",
                                                              "./hero_run.kvax",
                                                              "./hero_walk.kvax"}));
    EXPECT_EQ(contents.baseImages, (std::vector<std::string>{"./images/sheet.png"}));
    EXPECT_EQ(contents.bgColor, 0xFFFF8000);

    // The motion file: the root, its version, then the comment and the three sections.
    QFile file(QString::fromStdString(out + "/hero_walk.kvax"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Moves onto the root element, so the loop further down starts inside it and sees only what
    // the root holds.
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), "KelvoraMotion");
    EXPECT_EQ(xml.attributes().value("version").toString(), "4.00.02");
    std::vector<std::string> children;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isComment())
            children.push_back("#comment");
        else if (xml.isStartElement()) {
            children.push_back(xml.name().toString().toStdString());
            // Skips to the end of the child just recorded, so that elements nested inside it are
            // not taken for children of the root.
            xml.skipCurrentElement();
        }
    }
    EXPECT_EQ(children, (std::vector<std::string>{"#comment", "Header", "ImageList", "Parts"}));
}

TEST_F(OldVersionExport, NewerTargetsLoadAgainAndTheCurrentOneReexportsTheSame)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    for (V version : {V::v5_8, V::v6_2, V::v7_5_0}) {
        const std::string out = dir + "/out/" + KvToString(version);
        KvOldVersionExporterSettings settings = settingsFor(version, out);
        KvExportProjectToOldVersion(project, &settings);
        // Declared inside the loop, so each reopened project is destroyed at the end of its turn.
        std::unique_ptr<KvProject> again;
        ASSERT_NE(openProject(out + "/game.kvpj", again), nullptr) << KvToString(version);
        EXPECT_EQ(again->cellMaps().size(), 1u);
        EXPECT_EQ(again->animePacks().size(), 1u);
        EXPECT_EQ(again->effects().size(), 1u);
        // Sequence packs survive only in the export for the current version; the older targets
        // lose them.
        EXPECT_EQ(again->sequencePacks().size(), version == V::v7_5_0 ? 1u : 0u);
        // Each resource the exported project refers to must have been found on disk, which shows
        // that the export wrote the referenced files along with the project.
        for (const auto& [path, resource] : again->getResources())
            EXPECT_FALSE(resource->missing) << path;
        // Only the current version is exported a second time. Nothing is converted for it, so
        // exporting the reopened project must give the same files byte for byte, and anything lost
        // in writing or loading would show as a difference.
        if (version == V::v7_5_0) {
            KvOldVersionExporterSettings twice = settingsFor(version, dir + "/twice");
            KvExportProjectToOldVersion(again.get(), &twice);
            EXPECT_TRUE(filesBelow(out) == filesBelow(dir + "/twice"));
        }
        // The reopened project is about to be destroyed, so the fixture project is made the
        // current one again first.
        setCurrentKvProject(project);
    }
}

TEST_F(OldVersionExport, TheDefaultOutputFolderLiesBesideTheProject)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // The output folder is left at its default here, unlike in settingsFor, because the default is
    // what the test looks at.
    KvOldVersionExporterSettings settings;
    settings.openOutputFolder = false;
    // The folder is worked out even when nothing is written, so the test need not create it inside
    // the project.
    settings.dontPerform = true;
    KvExportProjectToOldVersion(project, &settings);
    EXPECT_EQ(settings.resolvedOutputFolder, dir + "/project/Exported");
}

TEST_F(OldVersionExport, AnOutputFolderThatCannotBeMadeEndsTheRunWithOneError)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // An ordinary file stands where the parent of the output folder would have to be, so the
    // folder cannot be created.
    kvtest::writeFile(dir + "/file", "x");
    kvtest::LogLines log;
    KvOldVersionExporterSettings settings = settingsFor(V::v5_8, dir + "/file/out");
    KvExportProjectToOldVersion(project, &settings);
    // An error raises warningCount too. With one warning and no information message, the run must
    // have stopped before it counted any conversion of the fixture.
    EXPECT_EQ(settings.warningCount, 1);
    EXPECT_EQ(settings.infoCount, 0);
    EXPECT_EQ(countOf(log, "3:Cannot write in the folder."), 1u);
    EXPECT_FALSE(KvPath::exists(dir + "/file/out"));
}

TEST_F(OldVersionExport, NamesThatWouldLeaveTheOutputFolderAreRefused)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    auto* pack = static_cast<KvAnimePack*>(project->animePacks().begin()->second);
    // Renaming may mark the pack as modified, so its flag is noted here and put back after the
    // rename; the export then meets the pack in the state it had before.
    const bool dirty = pack->isDirty();
    ASSERT_TRUE(pack->changeAnimeName(pack->anime("run"), "../up"));
    pack->setDirty_(dirty);

    kvtest::LogLines log;
    // One level deeper than usual, so that a file climbing out of the folder by one step would
    // land at deep/up.kvax, still inside the test's own folder, where its absence can be checked.
    const std::string out = dir + "/deep/out";
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, out);
    KvExportProjectToOldVersion(project, &settings);
    EXPECT_EQ(countOf(log, "3:[KvaxExporter] Refused the animation name that leaves the output "
                           "folder: ../up"),
              1u);
    EXPECT_FALSE(KvFile::exists(dir + "/deep/up.kvax"));
    // The other place the file could end up, with the pack's name put in front of the animation's
    // name unchecked.
    EXPECT_FALSE(KvFile::exists(dir + "/deep/hero_../up.kvax"));
    EXPECT_TRUE(KvFile::exists(out + "/hero_walk.kvax"));
    EXPECT_EQ(settings.outputFiles, (std::vector<std::string>{out + "/hero_walk.kvax"}));
    // One more than the four warnings that the unchanged fixture gives for this target. The
    // refused animation does not stop the other one from being written.
    EXPECT_EQ(settings.warningCount, 5);

    // A project whose file name holds ".." writes nothing at all.
    std::unique_ptr<KvProject> dotted;
    // The copy lies beside the original project file, so its relative resource paths still lead to
    // the same files.
    KvFile::copy(dir + "/project/game.kvpj", dir + "/project/my..game.kvpj", true);
    ASSERT_NE(openProject(dir + "/project/my..game.kvpj", dotted), nullptr);
    KvOldVersionExporterSettings refused = settingsFor(V::v5_8, dir + "/refused");
    KvExportProjectToOldVersion(dotted.get(), &refused);
    // A single warning, against the several that a converting run gives: the name is refused
    // before any pack is converted.
    EXPECT_EQ(refused.warningCount, 1);
    EXPECT_EQ(countOf(log, "3:Refused the name that leaves the output folder: my..game"), 1u);
    EXPECT_TRUE(filesBelow(dir + "/refused").empty());
}

TEST_F(OldVersionExport, ResourcesOutsideTheirFoldersAreNotWritten)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // A cell map registered two folders up and an image registered by an absolute path.
    auto* escaping = new KvCellMap;
    // Cell maps are written below the cells folder, so from a/b/out/cells the two steps up lead to
    // a/b/escape.kvce, outside the output folder but still within the test's folder.
    escaping->filePath = "../../escape.kvce";
    escaping->setName("escape");
    ASSERT_TRUE(project->addResource(escaping));
    auto* absolute = new KvImage(dir + "/elsewhere.png");
    ASSERT_TRUE(project->addResource(absolute));

    kvtest::LogLines log;
    const std::string out = dir + "/a/b/out";
    KvOldVersionExporterSettings settings = settingsFor(V::v7_5_0, out);
    KvExportProjectToOldVersion(project, &settings);
    // The message gives the resolved path, not the registered "../../escape.kvce".
    EXPECT_EQ(countOf(log, "3:Refused to write outside the output folder: " + dir +
                               "/a/b/escape.kvce"),
              1u);
    EXPECT_FALSE(KvFile::exists(dir + "/a/b/escape.kvce"));
    EXPECT_EQ(countOf(log, "2:[Warning] Cannot output the resource registered with absolute "
                           "path. " + dir + "/elsewhere.png@"), 1u);
    // One warning for the escaping cell map and one for the absolute image. The target is the
    // current version, so no conversion adds to them.
    EXPECT_EQ(settings.warningCount, 2);
    // The fixture's own cell map is still written; a refused resource does not hold back the
    // others.
    EXPECT_TRUE(KvFile::exists(out + "/cells/hero.kvce"));
    for (auto& [k, v] : filesBelow(out)) std::cerr << "FILE " << k << "\n";
}

TEST_F(OldVersionExport, AnImageOutsideTheProjectFolderStopsTheExportBeforeAnythingIsWrittenAndIsNamed)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // The sheet kept beside the project's folder ("../art/sheet.png" from a project whose
    // images lie in its own folder).
    const std::string art = dir + "/art";
    std::filesystem::create_directories(art);
    // A real image file, so the export meets a picture that exists and loads, and its location is
    // the only thing left to object to.
    QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString(art + "/sheet.png"));
    auto* sheet = new KvImage(art + "/sheet.png");
    // The image is built from its absolute path and then registered by a path relative to the
    // image folder. This way it takes a different road from the absolute image in the previous
    // test, which is only warned about and left out.
    sheet->filePath = KvPath::makeRelative(project->getAbsDir(KvBaseDirType::Image), art + "/sheet.png");
    // Guards the premise: if the relative path did not start by climbing, the image would lie
    // inside the project's image folder and the test would prove nothing.
    ASSERT_EQ(sheet->filePath.rfind("../", 0), 0u) << sheet->filePath;
    ASSERT_TRUE(project->addResource(sheet));

    for (const V version : {V::v7_5_0, V::v6_4, V::v4_2}) {
        SCOPED_TRACE(KvToString(version));
        // Records the message boxes of this turn and answers them with Ok, so that an unattended
        // run does not wait for a user.
        edittest::Boxes boxes(KvQueryResult_Ok);
        kvtest::LogLines log;
        // All three versions use the same folder, which works because each turn ends by checking
        // that it holds no file.
        const std::string out = dir + "/out";
        KvOldVersionExporterSettings settings = settingsFor(version, out);
        KvExportProjectToOldVersion(project, &settings);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Error);
        // The box names the user's file, why it stops and what to do.
        const std::string& text = boxes.shown[0].text;
        // On failure the whole box text is printed, since a missing part is easiest to judge
        // within the full message.
        EXPECT_NE(text.find(art + "/sheet.png"), std::string::npos) << text;
        EXPECT_NE(text.find("lies outside the project folder"), std::string::npos) << text;
        EXPECT_NE(text.find("Move the image into the project folder"), std::string::npos) << text;
        EXPECT_GE(settings.warningCount, 1);
        // The status line names the user's file, not where its copy would have gone.
        EXPECT_EQ(countOf(log, "3:The image lies outside the project folder and is not exported: " + art +
                                   "/sheet.png"),
                  1u);
        // The general refusal must not turn up as well, because it would name a path in the output
        // folder that the user never chose.
        EXPECT_EQ(countOf(log, "Refused to write outside the output folder: "), 0u);
        EXPECT_TRUE(filesBelow(out).empty()) << "no half export";
    }
}

TEST_F(OldVersionExport, AnImageThatNeverLoadedFailsTheMotionFilesWithoutEndingTheProgram)
{
    // Works on a copy of the fixture opened by hand, because the sheet has to be gone before the
    // project is loaded.
    copyTree(fixtureRoot() + "/project", dir + "/project");
    KvFile::del(dir + "/project/images/sheet.png");
    std::unique_ptr<KvProject> project;
    ASSERT_NE(openProject(dir + "/project/game.kvpj", project), nullptr);
    kvtest::LogLines log;
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, dir + "/out");
    KvExportProjectToOldVersion(project.get(), &settings);
    // Two lines are logged, as many as the fixture has motion files to write, yet the pack's
    // failure counts once. With the image that could not be copied and the four conversion
    // warnings of this target, that gives 4 + 1 + 1 = 6.
    EXPECT_EQ(countOf(log, "3:The image referred from cellmap is invalid. cellmap: hero"), 2u);
    EXPECT_FALSE(KvFile::exists(dir + "/out/hero_walk.kvax"));
    // The pack's failure and the image that could not be copied count once each; the
    // workspace is still written.
    EXPECT_EQ(settings.warningCount, 6);
    EXPECT_TRUE(KvFile::exists(dir + "/out/game.kvw"));
}

TEST_F(OldVersionExport, WithoutAProjectOrAVersionNothingIsWritten)
{
    kvtest::LogLines log;
    // Runs before any project has been opened, so neither the argument nor an open project could
    // supply one.
    KvOldVersionExporterSettings none = settingsFor(V::v5_8, dir + "/none");
    KvExportProjectToOldVersion(nullptr, &none);
    // Even without a project the settings are filled in, so a caller that looks only at the
    // counters notices the failure.
    EXPECT_EQ(none.warningCount, 1);
    EXPECT_EQ(countOf(log, "3:No project to export."), 1u);

    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // A value outside the enumeration. It is logged as its number and refused before the output
    // folder is created.
    KvOldVersionExporterSettings unknown = settingsFor(static_cast<V>(-1), dir + "/unknown");
    KvExportProjectToOldVersion(project, &unknown);
    EXPECT_EQ(unknown.warningCount, 1);
    EXPECT_EQ(countOf(log, "3:Unknown dest version: -1"), 1u);
    EXPECT_FALSE(KvPath::exists(dir + "/none"));
    EXPECT_FALSE(KvPath::exists(dir + "/unknown"));
    // With no settings there is nowhere to report to, so returning at all is the whole
    // expectation.
    KvExportProjectToOldVersion(project, nullptr);
}

// What the task runner's export of the simple fixture meets: nothing to count, so the task
// reports success; the newer exports open again.
TEST_F(OldVersionExport, TheSimpleProjectExportsWithoutFailures)
{
    copyTree(fixtureRoot() + "/simple", dir + "/simple");
    std::unique_ptr<KvProject> project;
    ASSERT_NE(openProject(dir + "/simple/game.kvpj", project), nullptr);
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, dir + "/out");
    KvExportProjectToOldVersion(project.get(), &settings);
    // Zero on both counters means that this fixture holds nothing the oldest target has to convert
    // or drop, in contrast to the main fixture with its 4 warnings and 6 information messages.
    EXPECT_EQ(settings.warningCount, 0);
    EXPECT_EQ(settings.infoCount, 0);
    std::vector<std::string> names;
    for (const auto& [rel, bytes] : filesBelow(dir + "/out"))
        names.push_back(rel);
    EXPECT_EQ(names, (std::vector<std::string>{"game.kvw", "hero_walk.kvax", "images/sheet.png"}));
    for (V version : {V::v5_8, V::v7_5_0}) {
        const std::string out = dir + "/out_" + KvToString(version);
        KvOldVersionExporterSettings newer = settingsFor(version, out);
        KvExportProjectToOldVersion(project.get(), &newer);
        EXPECT_EQ(newer.warningCount, 0) << KvToString(version);
        std::unique_ptr<KvProject> again;
        EXPECT_NE(openProject(out + "/game.kvpj", again), nullptr) << KvToString(version);
        // Puts the source project back as the current one for the next export, before the reopened
        // one goes out of scope.
        setCurrentKvProject(project.get());
    }
}

// The run's own capture ends with it; a caller's capture around the call keeps the lines.
TEST_F(OldVersionExport, ACallersCaptureKeepsTheRunsWarnings)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    kvtest::LogLines log; // starts the log, which feeds the captures
    KvOldVersionExporterSettings settings = settingsFor(V::v4_2, dir + "/out");
    KvExportProjectToOldVersion(project, &settings);
    // A depth of 0 shows that the run closed the capture it opened. One left open would go on
    // collecting after the run.
    EXPECT_EQ(KvLogGetCaptureDepth(), 0);

    KvLogBeginCapture(12, 0);
    KvOldVersionExporterSettings again = settingsFor(V::v4_2, dir + "/out2");
    KvExportProjectToOldVersion(project, &again);
    // Only the capture opened above is left: the run nested its own inside and ended exactly that
    // one.
    EXPECT_EQ(KvLogGetCaptureDepth(), 1);
    // The lines are read while the capture is still open, before the call below ends it.
    const std::deque<std::string> warnings = KvLogGetCaptureLines(WRN);
    // Exactly one line: the nested capture must neither swallow the warning nor deliver it to the
    // outer capture twice.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) {
                                return line.find("Removed sequence.") != std::string::npos;
                            }),
              1);
    KvLogEndCapture();
}

namespace {

// The project's own files, which no export may change.
std::map<std::string, std::string> sourceFiles(const std::string& dir)
{
    std::map<std::string, std::string> files = filesBelow(dir + "/project");
    // Drops the paths that begin with "Exported", the default output folder inside the project.
    // "Exported/game.kvpj" goes and "anime/hero.kvae" stays. Since erase returns the next
    // iterator, the loop steps forward by itself only when it keeps an entry.
    for (auto it = files.begin(); it != files.end();)
        it = it->first.rfind("Exported", 0) == 0 ? files.erase(it) : std::next(it);
    return files;
}

// The warnings of an export of the project into a fresh folder, with nothing in the way.
int plainWarnings(KvProject* project, const std::string& folder)
{
    // Always exports for 6.0, so the result is a baseline only for tests that use the same version
    // and fixture. They add their expected failures to it, which keeps them independent of how
    // many conversion warnings the fixture gives.
    KvOldVersionExporterSettings settings = settingsFor(V::v6_0, folder);
    KvExportProjectToOldVersion(project, &settings);
    return settings.warningCount;
}

} // namespace

TEST_F(OldVersionExport, TheProjectsOwnFolderIsRefusedBeforeAnythingIsWritten)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    const auto before = sourceFiles(dir);
    // Different spellings of one place: the empty text, the relative forms, the absolute path with
    // and without a trailing slash, and a detour through the parent folder. Comparing the texts
    // would let some of them through.
    for (const std::string& folder :
         {std::string(), std::string("."), std::string("./"), dir + "/project",
          dir + "/project/", dir + "/project/../project"}) {
        SCOPED_TRACE("'" + folder + "'");
        for (V version : {V::v4_2, V::v6_0}) {
            kvtest::LogLines log;
            KvOldVersionExporterSettings settings = settingsFor(version, folder);
            KvExportProjectToOldVersion(project, &settings);
            // Exactly one warning shows that the run stopped at the folder check, before any
            // conversion was counted.
            EXPECT_EQ(settings.warningCount, 1);
            EXPECT_EQ(countOf(log, "3:Cannot write in the folder."), 1u);
            EXPECT_TRUE(settings.outputFiles.empty());
            EXPECT_TRUE(sourceFiles(dir) == before);
        }
    }
    // The same folder reached through a link is the same folder.
    ASSERT_TRUE(QFile::link(QString::fromStdString(dir + "/project"),
                            QString::fromStdString(dir + "/alias")));
    // This path shares no spelling with the project's folder, so only following the link reveals
    // that both are the same.
    KvOldVersionExporterSettings settings = settingsFor(V::v6_0, dir + "/alias");
    KvExportProjectToOldVersion(project, &settings);
    EXPECT_EQ(settings.warningCount, 1);
    EXPECT_TRUE(sourceFiles(dir) == before);
    // The target has no sequences, so a run that worked on the open project would have removed its
    // pack. It must still be there in memory.
    EXPECT_TRUE(project->sequencePacks().size() == 1u);
}

TEST_F(OldVersionExport, AFileThatCannotBeSavedFailsTheRunAndIsNamed)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    // The baseline comes from a folder with nothing in the way, so the difference below is due to
    // the blocked file alone.
    const int plain = plainWarnings(project, dir + "/plain");
    int run = 0;
    for (const char* blocked : {"/anime/hero.kvae", "/cells/hero.kvce", "/effects/default.kvee"}) {
        SCOPED_TRACE(blocked);
        // A new number for each turn, so the folder that blocks one file does not get in the way
        // of the next.
        const std::string out = dir + "/out" + std::to_string(++run);
        // A folder where the file belongs: it cannot be written, the rest still is.
        KvPath::createDirectory(out + blocked);
        kvtest::LogLines log;
        KvOldVersionExporterSettings settings = settingsFor(V::v6_0, out);
        KvExportProjectToOldVersion(project, &settings);
        // The blocked file adds exactly one warning, and the project file is still written: one
        // failed save does not end the run.
        EXPECT_EQ(settings.warningCount, plain + 1);
        EXPECT_EQ(countOf(log, "Failed to save file: " + out + blocked), 1u);
        EXPECT_TRUE(KvFile::exists(out + "/game.kvpj"));
    }
}

TEST_F(OldVersionExport, LinksInTheOutputFolderAreReplacedNeverWrittenThrough)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    const int plain = plainWarnings(project, dir + "/plain");
    const std::string out = dir + "/out";
    KvPath::createDirectory(out + "/anime");
    // A file with known content outside the output folder. Writing through a link that points to
    // it would replace "keep".
    kvtest::writeFile(dir + "/victim", "keep");
    KvPath::createDirectory(dir + "/elsewhere");
    // QFile::link takes the existing target first and the place of the new link second.
    const auto link = [](const std::string& target, const std::string& at) {
        return QFile::link(QString::fromStdString(target), QString::fromStdString(at));
    };
    ASSERT_TRUE(link(dir + "/victim", out + "/game.kvpj"));
    // A second link onto the same file, this time one folder down, so links are covered both at
    // the top of the output folder and below it.
    ASSERT_TRUE(link(dir + "/victim", out + "/anime/hero.kvae"));
    // A folder on the way that leads out of the output folder.
    ASSERT_TRUE(link(dir + "/elsewhere", out + "/cells"));
    // A link onto a source file.
    KvPath::createDirectory(out + "/effects");
    ASSERT_TRUE(link(dir + "/project/effects/default.kvee", out + "/effects/default.kvee"));
    // Taken after the links are in place and just before the export, so a later difference can
    // only come from the export.
    const auto before = sourceFiles(dir);

    kvtest::LogLines log;
    KvOldVersionExporterSettings settings = settingsFor(V::v6_0, out);
    KvExportProjectToOldVersion(project, &settings);
    EXPECT_EQ(kvtest::readFile(dir + "/victim"), "keep");
    EXPECT_TRUE(filesBelow(dir + "/elsewhere").empty());
    EXPECT_TRUE(sourceFiles(dir) == before);
    // These two links pointed at an ordinary file outside the project, so each is replaced by a
    // real file at the same place.
    for (const char* name : {"/game.kvpj", "/anime/hero.kvae"}) {
        const QFileInfo written(QString::fromStdString(out + name));
        EXPECT_FALSE(written.isSymLink()) << name;
        EXPECT_TRUE(written.isFile()) << name;
    }
    // A linked folder is handled differently from a linked file: it is not replaced, and the file
    // that would have gone through it is refused.
    EXPECT_EQ(countOf(log, "Refused to write outside the output folder: " + out +
                               "/cells/hero.kvce"),
              1u);
    EXPECT_EQ(countOf(log, "Refused to write over a file of the project: " + out +
                               "/effects/default.kvee"),
              1u);
    // Only the two refusals count, the cell map behind the linked folder and the effect linked to
    // a source file. Replacing the other two links raises no warning.
    EXPECT_EQ(settings.warningCount, plain + 2);
}

TEST_F(OldVersionExport, WorkingFoldersOfExportsThatDiedAreRemoved)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    KvPath::createDirectory(dir + "/tmp");
    // Set before the first export, so that the folders prepared below lie where the export looks
    // for leftovers.
    qputenv("TMPDIR", QByteArray::fromStdString(dir + "/tmp"));
    // A process that has ended, and one that lives (this one's parent).
    const pid_t dead = [] {
        // The child leaves through _exit at once, so it runs none of the parent's exit handlers
        // and flushes none of its buffers. Waiting for it removes its process entry; only then
        // does its number stand for a process that is gone.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string gone = dir + "/tmp/kelvora-export-" + std::to_string(dead) + "-abcdef";
    // The parent is still running while the test runs, so a folder bearing its number must be
    // taken for one in use.
    const std::string held = dir + "/tmp/kelvora-export-" + std::to_string(::getppid()) + "-abcdef";
    // Holds no process number, so nothing can tell whether its owner has ended, and it has to
    // stay.
    const std::string other = dir + "/tmp/kelvora-export-notapid";
    for (const std::string& folder : {gone, held, other}) {
        KvPath::createDirectory(folder);
        // A file inside each folder, so that removal has to clear the contents too and not just an
        // empty folder.
        kvtest::writeFile(folder + "/game.kvpj", "x");
    }
    // Run only for its side effect of clearing old working folders; the warning count is not
    // needed.
    plainWarnings(project, dir + "/out");
    EXPECT_FALSE(KvPath::exists(gone));
    EXPECT_TRUE(KvPath::exists(held));
    EXPECT_TRUE(KvPath::exists(other));
    if (hadTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
}

namespace {
// One pack of the copy table: built on three parts (p2 under p0) of 60 frames with its setup
// animation, and an animation "walk" holding the case's keys.
struct PackCase {
    const char* name;
    // Adds the case's keys. It receives the setup animation, the "walk" animation and the three
    // parts in their order p0, p1, p2.
    std::function<void(KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>&)> keys;
};

// Keys of every plain kind and type: decimals, flags and numbers, handles and easing rates
// that their texts give back, and handles a type does not write.
void plainKeys(KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p)
{
    using K = KvAttributeKind;
    using I = KvInterpolationType;
    addKey(setup, p[0], K::POSX, 0, 4.5f);
    KvKeyframe* bezier = addKey(walk, p[0], K::POSX, 0, 0.25f, I::bezier);
    // Handles such as 0.375 and 7.125 are exact in binary and short in decimal, so their text
    // reads back as the same number.
    bezier->curve.startTime = 0.375f;
    bezier->curve.startValue = -2.5f;
    bezier->curve.endTime = 7.125f;
    bezier->curve.endValue = 1e-3f;
    bezier->curve.syncStartEnd = true;
    // Negative zero compares equal to zero, so only the written text can show whether its sign was
    // kept.
    addKey(walk, p[0], K::POSX, 30, -0.0f, I::hermite);
    KvKeyframe* linear = addKey(walk, p[1], K::ROTZ, 0, 1e20f, I::linear);
    // A linear key does not write its handles, so these values are lost on the way through the
    // file. A direct copy has to end in the same bytes nevertheless.
    linear->curve.startTime = 9.0f;
    linear->curve.prevEndValue = 3.0f;
    linear->easingRate = 2.0f;
    addKey(walk, p[1], K::ROTZ, 59, 123456.79f, I::none);
    KvKeyframe* eased = addKey(walk, p[2], K::SCLX, 10, 0.1f, I::easeIn);
    eased->easingRate = 0.37f;
    addKey(walk, p[2], K::HIDE, 0, true);
    addKey(walk, p[2], K::HIDE, 20, false);
    addKey(walk, p[2], K::PRIO, 5, int32_t(-42), I::linear);
}

// The first case holds only keys that the file gives back unchanged. Each other case adds a single
// key to them, so a difference in behaviour can be traced to that key.
const PackCase kPackCases[] = {
    {"plain keys", plainKeys},
    // Six digits (the current version's handles) do not give it back; sixteen do.
    {"a bezier handle of more than six digits",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         KvKeyframe* key =
             addKey(walk, p[1], KvAttributeKind::POSY, 3, 1.0f, KvInterpolationType::bezier);
         // As a float, one third is about 0.33333334. Its six-digit text 0.333333 reads back as a
         // different float.
         key->curve.startValue = 1.0f / 3;
     }},
    {"a decimal whose text reads back as another",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         // Near 10 neighbouring floats lie 2^-20 apart, so this is the eleventh float above 10,
         // about 10.0000105. Shortened to seven digits it becomes 10.00001, which lies nearest to
         // the tenth and so reads back as another number.
         addKey(walk, p[1], KvAttributeKind::POSY, 3, 10.0f + 11.0f * std::ldexp(1.0f, -20));
     }},
    {"a bezier handle whose text reads back as another",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         KvKeyframe* key =
             addKey(walk, p[1], KvAttributeKind::POSY, 3, 1.0f, KvInterpolationType::bezier);
         // The same value as in the case before, but in a handle instead of the key's value,
         // because the check has to look at both.
         key->curve.endValue = 10.0f + 11.0f * std::ldexp(1.0f, -20);
     }},
    {"a key past the animation's frames",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         // "walk" has 60 frames, 0 to 59, so frame 70 lies beyond its end.
         addKey(walk, p[1], KvAttributeKind::POSY, 70, 1.0f);
     }},
    {"a setup key past its one frame",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         addKey(setup, p[1], KvAttributeKind::POSY, 5, 1.0f);
     }},
    {"a type the kind does not take",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         // Hiding is an on-off value with nothing in between, so linear interpolation does not
         // belong to it.
         addKey(walk, p[1], KvAttributeKind::HIDE, 7, true, KvInterpolationType::linear);
     }},
    {"a cell key",
     [](KvAnimation* setup, KvAnimation* walk, const std::vector<KvPart*>& p) {
         plainKeys(setup, walk, p);
         packtest::addCellKey(walk, p[1], 0, nullptr);
     }},
};

// The three-part pack with its setup animation and "walk" holding the case's keys.
void fillCasePack(KvAnimePack& source, const PackCase& c, const std::string& path)
{
    source.filePath = path;
    const std::vector<KvPart*> parts = packtest::threePartPack(source, "pack");
    KvAnimation* walk = source.createAnimeNonUndo("walk", true, false);
    // Set before the case adds its keys; the cases rely on 59 being the last valid frame.
    walk->settings.frameCount = 60;
    c.keys(source.getSetupAnimation(), walk, parts);
}

// The lines with the private folders' names taken out.
std::vector<std::string> withoutFolderNames(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        line = std::regex_replace(line, std::regex("kelvora-export-[0-9]+-[A-Za-z0-9]+"), "*");
    return lines;
}

// The pack's file as written for the version after the export's conversion, with the
// formatter as the export sets it.
std::string convertedBytes(KvAnimePack* copy, KvAnimePack* source, V version,
                           const std::string& path)
{
    KvOldVersionExporterSettings settings = settingsFor(version, KvPath::getDirectory(path));
    // The comparison relies on the enumeration running from old to new: targets up to 6.6.3 use
    // the other number formatting.
    const bool fm = dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
    // The version has to be in place before the save, which takes the file's format from this
    // global setting and not from the settings struct.
    KvSetEditorVersionToSave(version);
    KvConvertAnimePackForOldVersion(copy, source, settings);
    KvPath::createDirectoryForFile(path);
    EXPECT_TRUE(copy->saveToFileIndependently(path, &copy->cellmapNames));
    // Goes back to the current version, not to whatever was set before, so a caller that needs
    // another version must set it again after this call.
    KvSetEditorVersionToSave(V::v7_5_0);
    dnlib::changeFormatFuncBehaviorAsFM(fm);
    return kvtest::readFile(path);
}
} // namespace

// The export's copy of a pack writes, converted, the bytes of a copy that went through its
// file, and logs the same while it is made: keys the file gives back as they stand are
// copied, and a pack holding any other key goes through the file.
TEST_F(OldVersionExport, APacksCopyWritesWhatACopyThroughItsFileWrites)
{
    packtest::Scope scope;
    KvUndoBuffer::RecordingOff recordingOff;
    // The old values are kept and both switches put back at the end, because they are global and
    // would otherwise carry over into later tests. They are set here as the export has them while
    // it copies a pack.
    const bool correct = std::exchange(KvAnimePack::enableCorrectInvalidDataAfterLoading, false);
    const bool ignoreCells = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    for (const PackCase& c : kPackCases) {
        for (V version : {V::v6_0, V::v7_5_0}) {
            SCOPED_TRACE(std::string(c.name) + " for " + KvToString(version));
            // Built anew for each version, so nothing done to one pack can reach the next round.
            KvAnimePack source;
            fillCasePack(source, c, dir + "/pack.kvae");
            // The export copies its packs with the formatter switched for the version.
            const bool fm = dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
            std::unique_ptr<KvAnimePack> throughFile, copied;
            kvtest::LogLines fileLog;
            throughFile.reset(KvDuplicateFileObjectViaTempFile(&source));
            const std::vector<std::string> fileLines = withoutFolderNames(fileLog.lines);
            // Cleared between the two copies, so that the second list holds only what the direct
            // copy logs.
            fileLog.lines.clear();
            copied.reset(KvCopyAnimePackForExport(&source));
            const std::vector<std::string> copyLines = withoutFolderNames(fileLog.lines);
            // Put back before the bytes are made, because convertedBytes switches the formatter
            // itself and restores what it found.
            dnlib::changeFormatFuncBehaviorAsFM(fm);
            ASSERT_NE(throughFile, nullptr);
            ASSERT_NE(copied, nullptr);
            EXPECT_EQ(copyLines, fileLines);
            const std::string expected =
                convertedBytes(throughFile.get(), &source, version, dir + "/file/pack.kvae");
            EXPECT_EQ(convertedBytes(copied.get(), &source, version, dir + "/copy/pack.kvae"),
                      expected);
            // Guards against two empty results, which would also be equal.
            EXPECT_NE(expected.find("walk"), std::string::npos);
        }
    }
    gIgnoreCellmapValidationInCellAnimeLoader = ignoreCells;
    KvAnimePack::enableCorrectInvalidDataAfterLoading = correct;
}

// A pack whose keys nothing converts is written from the open project's own keys into the
// frame of its copy: the bytes and lines of its converted copy, and the open pack as it was.
TEST_F(OldVersionExport, KeysNothingConvertsAreWrittenInPlaceAsTheirCopyWouldBe)
{
    packtest::Scope scope;
    KvUndoBuffer::RecordingOff recordingOff;
    const bool correct = std::exchange(KvAnimePack::enableCorrectInvalidDataAfterLoading, false);
    const bool ignoreCells = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    for (V version : {V::v6_0, V::v6_4, V::v7_5_0}) {
        SCOPED_TRACE(KvToString(version));
        KvAnimePack source;
        source.filePath = dir + "/pack.kvae";
        const std::vector<KvPart*> parts = packtest::threePartPack(source, "pack");
        KvAnimation* walk = source.createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = 60;
        KvAnimation* setup = source.getSetupAnimation();
        plainKeys(setup, walk, parts);
        // The eased key only where the version has its type (and writes its rate).
        if (KvGetAddedInterpolationTypesAfter(version).count(KvInterpolationType::easeIn))
            walk->anime(parts[2])->removeAllKeyframesNonUndo(KvAttributeKind::SCLX);
        // A premise of the test: the pack must need no conversion for this version, since only
        // then may its own keys be written.
        ASSERT_FALSE(KvAnimePackNeedsConversionForOldVersion(&source,
                                                             settingsFor(version, dir)));
        // Saves the open pack itself in the current format. Taken before and after the export's
        // steps, these bytes show whether lending the keys changed the pack.
        const auto ownBytes = [&](const std::string& path) {
            EXPECT_TRUE(source.saveToFileIndependently(path, nullptr));
            return kvtest::readFile(path);
        };
        const std::string before = ownBytes(dir + "/before.kvae");
        const bool fm = dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
        std::unique_ptr<KvAnimePack> copied(KvCopyAnimePackForExport(&source));
        // The frame has the pack's animations without their keys, as the check on "walk" below
        // confirms. It is what the keys are lent to later.
        std::unique_ptr<KvAnimePack> frame(KvCopyAnimePackFrameForExport(&source));
        dnlib::changeFormatFuncBehaviorAsFM(fm);
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->anime("walk") && frame->anime("walk")->partAnimeDic().empty());
        kvtest::LogLines log;
        const std::string expected =
            convertedBytes(copied.get(), &source, version, dir + "/copy/pack.kvae");
        const std::vector<std::string> copyLines = withoutFolderNames(log.lines);
        log.lines.clear();
        // The version and the formatter are set by hand here, because the saving function is
        // called directly and not through convertedBytes, which does both.
        KvSetEditorVersionToSave(version);
        dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
        KvPath::createDirectoryForFile(dir + "/lent/pack.kvae");
        {
            // Inside a save that runs the event loop between its pieces, the open project's
            // keys are written with no turn of it.
            int turns = 0;
            // The callback counts its calls and returns true, so the save would carry on if it
            // gave the loop a turn. No turn is allowed while the frame holds keys of the open
            // project, as an event handled in between could change them.
            KvSaveTurnsScope eventLoop([&] { return ++turns, true; });
            EXPECT_TRUE(KvSaveAnimePackFrameWithKeysOf(frame.get(), &source, dir + "/lent/pack.kvae"));
            EXPECT_EQ(turns, 0);
        }
        dnlib::changeFormatFuncBehaviorAsFM(fm);
        KvSetEditorVersionToSave(V::v7_5_0);
        EXPECT_EQ(withoutFolderNames(log.lines), copyLines);
        EXPECT_EQ(kvtest::readFile(dir + "/lent/pack.kvae"), expected);
        EXPECT_NE(expected.find("<partName>p2</partName>"), std::string::npos);
        // After the save the frame is empty again: the keys were on loan and none may stay behind,
        // since they belong to the open pack.
        EXPECT_TRUE(frame->anime("walk")->partAnimeDic().empty());
        EXPECT_EQ(ownBytes(dir + "/after.kvae"), before);
    }
    gIgnoreCellmapValidationInCellAnimeLoader = ignoreCells;
    KvAnimePack::enableCorrectInvalidDataAfterLoading = correct;
}

// The export asks its one walk over a pack's keys both questions it asked in two: the pack gets
// a frame to lend its keys to exactly where the conversion leaves it as it is and the frame
// alone would be copied, for every case and version, and the frame is the same.
TEST_F(OldVersionExport, TheExportsOneWalkGivesAFrameWhereItsTwoQuestionsDid)
{
    packtest::Scope scope;
    KvUndoBuffer::RecordingOff recordingOff;
    const bool correct = std::exchange(KvAnimePack::enableCorrectInvalidDataAfterLoading, false);
    const bool ignoreCells = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    int lent = 0, converted = 0, notKept = 0;
    for (const PackCase& c : kPackCases) {
        for (V version : {V::v4_2, V::v5_8, V::v6_0, V::v6_2, V::v6_4, V::v7_5_0}) {
            SCOPED_TRACE(std::string(c.name) + " for " + KvToString(version));
            KvAnimePack source;
            fillCasePack(source, c, dir + "/pack.kvae");
            const KvOldVersionExporterSettings settings = settingsFor(version, dir);
            const bool fm = dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
            // The first question, whether the version forces a change to the pack. The second, on
            // the next line, is whether the file would give the keys back as they stand; no frame
            // means it would not.
            const bool converts = KvAnimePackNeedsConversionForOldVersion(&source, settings);
            std::unique_ptr<KvAnimePack> frame(KvCopyAnimePackFrameForExport(&source));
            // The overload that takes the settings answers both questions in one pass, and gives
            // no frame when either answer speaks against lending.
            std::unique_ptr<KvAnimePack> walked(KvCopyAnimePackFrameForExport(&source, settings));
            dnlib::changeFormatFuncBehaviorAsFM(fm);
            EXPECT_EQ(walked != nullptr, !converts && frame != nullptr);
            // Each combination falls into one of three groups: lent, converted, or neither because
            // the file would not keep the keys. The totals are checked after the loops, so the
            // comparison cannot pass on a single kind of answer.
            lent += walked != nullptr;
            converted += converts;
            notKept += !converts && !frame;
            if (!walked || !frame)
                continue;
            const auto bytes = [&](KvAnimePack* pack, const std::string& name) {
                EXPECT_TRUE(pack->saveToFileIndependently(dir + "/" + name, &pack->cellmapNames));
                return kvtest::readFile(dir + "/" + name);
            };
            EXPECT_EQ(bytes(walked.get(), "walked.kvae"), bytes(frame.get(), "frame.kvae"));
        }
    }
    // Each answer is met.
    EXPECT_GT(lent, 0);
    // Without a converted pack and one that is not kept, the test would never see the two
    // different reasons for a missing frame.
    EXPECT_GT(converted, 0);
    EXPECT_GT(notKept, 0);
    gIgnoreCellmapValidationInCellAnimeLoader = ignoreCells;
    KvAnimePack::enableCorrectInvalidDataAfterLoading = correct;
}

// A project's pack that converts for a version writes, exported, what its copy through its
// file writes converted, whether or not its keys would come back from the file as they stand
// (the frame copied beside the walk over its keys is then taken for the copy).
TEST_F(OldVersionExport, AnExportedPackThatConvertsIsItsCopyThroughItsFileConverted)
{
    // The values are only read here. The switches are flipped further down, around the copy made
    // for comparison, so the export itself runs with the ordinary settings.
    const bool ignoreCells = gIgnoreCellmapValidationInCellAnimeLoader;
    const bool correct = KvAnimePack::enableCorrectInvalidDataAfterLoading;
    int converted = 0, keptAndConverted = 0;
    // With many more parts keyed, the walk over the keys runs beside the copy of the frame.
    for (const int moreParts : {0, 520})
    for (const PackCase& c : kPackCases) {
        // The distance from the start of the table is the case's index, so the fourth case with
        // the larger pack lands in "3+520" and no two rounds share a folder.
        const std::string folder =
            dir + "/" + std::to_string(&c - kPackCases) + "+" + std::to_string(moreParts);
        {
            KvProject built(folder, "game");
            setCurrentKvProject(&built);
            auto* pack = new KvAnimePack;
            pack->filePath = "pack.kvae";
            pack->setName("pack");
            ASSERT_TRUE(built.addResource(pack));
            fillCasePack(*pack, c, "pack.kvae");
            for (int p = 0; p < moreParts; ++p) {
                KvPart* part = addPart(*pack, "more" + std::to_string(p), KvPartType::normal, nullptr);
                addKey(pack->getSetupAnimation(), part, KvAttributeKind::POSX, 0, float(p));
                // The remainder keeps the keys within the 60 frames: part 519 is keyed at frame
                // 39. A key past the end would make this a different case.
                addKey(pack->anime("walk"), part, KvAttributeKind::POSY, p % 60, 0.5f * float(p));
            }
            KvPath::createDirectoryForFile(pack->fullPath());
            ASSERT_TRUE(pack->saveToFileIndependently(pack->fullPath(), nullptr));
            ASSERT_TRUE(built.saveToFileIndependently(built.filePath, nullptr));
            // The built project is destroyed at the end of this block, so it must not remain the
            // current one.
            setCurrentKvProject(nullptr);
        }
        std::unique_ptr<KvProject> project;
        ASSERT_NE(openProject(folder + "/game.kvpj", project), nullptr);
        KvAnimePack* pack = nullptr;
        for (const auto& [path, resource] : project->getResources())
            if (auto* p = dynamic_cast<KvAnimePack*>(resource))
                pack = p;
        ASSERT_NE(pack, nullptr);
        for (V version : {V::v5_8, V::v6_0, V::v6_2, V::v6_4}) {
            SCOPED_TRACE(std::string(c.name) + " and " + std::to_string(moreParts) +
                         " more parts for " + KvToString(version));
            const std::string out = folder + "/out/" + KvToString(version);
            const KvOldVersionExporterSettings expectedSettings = settingsFor(version, out);
            // Only versions that change this pack matter here; the others are covered by the tests
            // on lent keys.
            if (!KvAnimePackNeedsConversionForOldVersion(pack, expectedSettings))
                continue;
            ++converted;
            KvOldVersionExporterSettings settings = expectedSettings;
            KvExportProjectToOldVersion(project.get(), &settings);
            const std::string exported = kvtest::readFile(out + "/pack.kvae");
            // The copy as the export would make it through the file, converted and written.
            gIgnoreCellmapValidationInCellAnimeLoader = true;
            // Follows the real export on purpose: from here up to the two restoring lines the
            // switches stand as the export has them while it copies.
            KvAnimePack::enableCorrectInvalidDataAfterLoading = false;
            const bool fm = dnlib::changeFormatFuncBehaviorAsFM(version <= V::v6_6_3);
            std::unique_ptr<KvAnimePack> frame(KvCopyAnimePackFrameForExport(pack));
            std::unique_ptr<KvAnimePack> throughFile(KvDuplicateFileObjectViaTempFile(pack));
            dnlib::changeFormatFuncBehaviorAsFM(fm);
            // The frame itself is not written. That it exists tells that the keys would survive
            // the file unchanged, which is one of the two kinds of pack that the export has to
            // treat alike.
            keptAndConverted += frame != nullptr;
            ASSERT_NE(throughFile, nullptr);
            EXPECT_EQ(exported,
                      convertedBytes(throughFile.get(), pack, version, folder + "/file/pack.kvae"));
            // Restored on each turn, because the next turn runs a full export again.
            gIgnoreCellmapValidationInCellAnimeLoader = ignoreCells;
            KvAnimePack::enableCorrectInvalidDataAfterLoading = correct;
        }
        project.reset();
        setCurrentKvProject(nullptr);
    }
    // Both roads are met.
    EXPECT_GT(keptAndConverted, 0);
    // Strictly more, so at least one converted pack was of the other kind, whose keys the file
    // does not give back.
    EXPECT_GT(converted, keptAndConverted);
}

// A generated pack of forty parts and three animations keyed on every part: where each part is
// found by its own name its keys are lent to the frame and written as the copy through its file
// writes them, byte for byte; a part its model still files under an old name sends the pack
// through its file whole.
TEST_F(OldVersionExport, AGeneratedPacksKeysAreLentOnlyWhereEveryPartIsFoundByItsOwnName)
{
    packtest::Scope scope;
    KvUndoBuffer::RecordingOff recordingOff;
    const bool correct = std::exchange(KvAnimePack::enableCorrectInvalidDataAfterLoading, false);
    const bool ignoreCells = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    using K = KvAttributeKind;
    // Of many parts, the walk over the keys runs beside the copy of the frame.
    for (const auto& [partCount, renamed] :
         {std::pair{40, false}, std::pair{40, true}, std::pair{400, false}, std::pair{400, true}}) {
        SCOPED_TRACE(std::to_string(partCount) + " parts, " +
                     (renamed ? "a part renamed behind its model" : "every part by its name"));
        KvAnimePack source;
        source.filePath = dir + "/pack.kvae";
        std::vector<KvPart*> parts = packtest::threePartPack(source, "pack");
        // Starts at 3 because the base pack already has three parts, so index and name agree from
        // there on and parts[17] is "part17". Each new part hangs under one of the first three in
        // turn.
        for (int p = 3; p < partCount; ++p)
            parts.push_back(addPart(source, "part" + std::to_string(p), KvPartType::normal,
                                    parts[size_t(p % 3)]));
        for (int a = 0; a < 3; ++a) {
            KvAnimation* animation = source.createAnimeNonUndo("a" + std::to_string(a), true, false);
            animation->settings.frameCount = 60;
            for (size_t p = 0; p < parts.size(); ++p) {
                addKey(animation, parts[p], K::POSX, 0, float(p) * 0.5f, KvInterpolationType::linear);
                addKey(animation, parts[p], K::POSX, 30, -float(p) * 0.25f);
                // The remainder spreads the rotation keys over frames 0 to 49: part 399 gets frame
                // 49, well within the 60 frames.
                addKey(animation, parts[p], K::ROTZ, int(p % 50), float(a) + 0.125f);
                addKey(animation, parts[p], K::HIDE, 59, p % 2 == 0);
            }
        }
        // Renames the part without telling the model, which still files it under "part17". A
        // lookup by the part's own name then fails, and its keys could not be matched up by name.
        if (renamed)
            parts[17]->setName("moved");
        const bool fm = dnlib::changeFormatFuncBehaviorAsFM(true);
        std::unique_ptr<KvAnimePack> frame(KvCopyAnimePackFrameForExport(&source, settingsFor(V::v6_0, dir)));
        std::unique_ptr<KvAnimePack> throughFile(KvDuplicateFileObjectViaTempFile(&source));
        dnlib::changeFormatFuncBehaviorAsFM(fm);
        // The model gives its parts up by the names it filed them under.
        if (renamed)
            parts[17]->setName("part17");
        ASSERT_NE(throughFile, nullptr);
        if (renamed) {
            // No frame for a pack with such a part, so the export has to take the copy through the
            // file, which was made all the same.
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        const std::string expected =
            convertedBytes(throughFile.get(), &source, V::v6_0, dir + "/file/pack.kvae");
        // As in the test on lent keys, the version and the formatter must be set before the frame
        // is saved, since the save reads them from global state.
        KvSetEditorVersionToSave(V::v6_0);
        dnlib::changeFormatFuncBehaviorAsFM(true);
        KvPath::createDirectoryForFile(dir + "/lent/pack.kvae");
        EXPECT_TRUE(KvSaveAnimePackFrameWithKeysOf(frame.get(), &source, dir + "/lent/pack.kvae"));
        dnlib::changeFormatFuncBehaviorAsFM(fm);
        KvSetEditorVersionToSave(V::v7_5_0);
        EXPECT_EQ(kvtest::readFile(dir + "/lent/pack.kvae"), expected);
        // The name of the last part must appear in the file, which rules out that both sides agree
        // because each stopped early.
        EXPECT_NE(expected.find("<partName>part" + std::to_string(partCount - 1) + "</partName>"),
                  std::string::npos);
    }
    gIgnoreCellmapValidationInCellAnimeLoader = ignoreCells;
    KvAnimePack::enableCorrectInvalidDataAfterLoading = correct;
}

// An export opened as the editor opens a project is as it was written: nothing in it counts as
// modified, so quitting right away asks nothing. The one exception is the oldest project
// format, which has no setup animation: the load gives each pack one, and that pack is then
// modified until saved.
TEST_F(OldVersionExport, AnOpenedExportIsModifiedOnlyWhereItsFormatLacksTheSetupAnimation)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    for (V version : {V::v5_8, V::v6_0, V::v6_2, V::v7_5_0}) {
        SCOPED_TRACE(KvToString(version));
        const std::string out = dir + "/out/" + KvToString(version);
        KvOldVersionExporterSettings settings = settingsFor(version, out);
        KvExportProjectToOldVersion(project, &settings);
        // Only 5.8 among these versions has no setup animation in its files. One flag therefore
        // decides both what the file must lack and which resources may count as modified.
        const bool setupAdded = version == V::v5_8;
        // Checks the premise in the written text: the setup mark is missing exactly where the load
        // has to add the animation.
        EXPECT_EQ(kvtest::readFile(out + "/anime/hero.kvae").find("isSetup") == std::string::npos,
                  setupAdded);
        std::unique_ptr<KvProject> again;
        ASSERT_NE(openProject(out + "/game.kvpj", again), nullptr);
        EXPECT_FALSE(again->isDirty());
        for (const auto& [path, resource] : again->getResources()) {
            const bool pack = dynamic_cast<KvAnimePack*>(resource) != nullptr;
            // A pack is modified only when the load had to add its setup animation; cell maps,
            // effects and the rest must be unmodified for each version.
            EXPECT_EQ(resource->isDirty(), pack && setupAdded) << path;
            if (pack) {
                KvAnimation* setup = static_cast<KvAnimePack*>(resource)->getSetupAnimation();
                // Whether it was read from the file or added by the load, the setup animation has
                // to exist and carry the same name.
                ASSERT_NE(setup, nullptr) << path;
                EXPECT_EQ(setup->name(), "Setup");
            }
        }
        // The reopened project is destroyed before the fixture project becomes current again for
        // the next export.
        again.reset();
        setCurrentKvProject(project);
    }
}
