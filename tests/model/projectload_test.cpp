/*
 * Checks what loading a project does with the resources it lists, and what it leaves in the
 * project, the log and the state outside it. writeProject saves an otherwise empty project that
 * lists the given names, and a test decides by the files it creates which of them can be found. A
 * second KvProject then loads that path, and the tests look at its resource maps, its dirty flag
 * and the captured messages. The progress hook, the progress bar's visibility, the current project
 * and the image limits are set by free or static functions and do not belong to one project, so
 * the order in which a test sets them matters.
 */
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/project/imagelimits.h"
#include "model/message/message.h"

#include "filesettestsupport.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace filesettest;

namespace {
class ProjectLoad : public FileSetTest {
protected:
    // A project file listing the names, written from a project that holds nothing.
    std::string writeProject(const KvProject::SerializerCache& cache,
                             const std::function<void(KvProjectSettings&)>& edit = {})
    {
        // Only the settings of this project are used. The names come from the cache passed to the
        // save, so the project needs no resources of its own.
        KvProject source(dir, "game");
        // The default argument is an empty function, and calling that would throw, hence the test.
        if (edit)
            edit(source.settings());
        EXPECT_TRUE(source.saveToFileIndependently(source.filePath, &cache));
        return source.filePath;
    }
};
} // namespace

TEST_F(ProjectLoad, AMissingCellMapStaysListedMissingAndIsReportedOnce)
{
    KvProject::SerializerCache cache;
    // No such file is created, so the load has a name it cannot resolve.
    cache.cellmapNames = {"gone.kvce"};
    const std::string path = writeProject(cache);

    KvProject project(path);
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
    // The entry survives the failed load, marked as missing, so the project still knows the name.
    // The ASSERT also guards the at() below, which throws for an absent key.
    ASSERT_EQ(project.cellMaps().count("gone.kvce"), 1u);
    EXPECT_TRUE(project.cellMaps().at("gone.kvce")->missing);
    const std::string expected = KvGetMessage_(KvMessageId::ErrorFileLoadFailed, "gone.kvce");
    EXPECT_EQ(countOf(log, "3:" + expected), 1u);
    // The first count fixes level and name; this wider one shows that no second line reports a
    // failed load in other words.
    EXPECT_EQ(countOf(log, "Failed to load file."), 1u);

    // A missing map is never written back.
    EXPECT_TRUE(project.saveProject(true));
    EXPECT_FALSE(KvFile::exists(project.getAbsDir(KvBaseDirType::CellMap) + "/gone.kvce"));
}

TEST_F(ProjectLoad, FailedNamesAreJoinedByOneLineFeed)
{
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"a.kvce"};
    cache.effectFileNames = {"b.kvee"};
    const std::string path = writeProject(cache);

    KvProject project(path);
    KvProject::LoadSaveParams params;
    params.path = path;
    LoadProgressDialogAccessor accessor;
    kvtest::LogLines log;
    // Runs the loading step directly, to see the names it collects in params. It returns true
    // although neither file exists: missing resources do not make the project itself fail.
    ASSERT_TRUE(project.loadFromFileProc_(accessor, params));
    EXPECT_EQ(params.messages, (std::vector<std::string>{"a.kvce", "b.kvee"}));

    KvProject again(path);
    ASSERT_TRUE(again.loadFromFile(path, KvFileIoOption()));
    // The log has been open since before the direct call, so a count of one also shows that the
    // step above only collects the names and that loadFromFile reports them, both in one message.
    EXPECT_EQ(countOf(log, KvGetMessage_(KvMessageId::ErrorFileLoadFailed, "a.kvce\nb.kvee")), 1u);
}

TEST_F(ProjectLoad, AnotherRootIsNoProjectAndItsPathIsReported)
{
    const std::string path = dir + "/cells.kvpj";
    writeText(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KelvoraCellMap version=\"1.00.00\"/>\n");
    KvProject project(path);
    kvtest::LogLines log;
    EXPECT_FALSE(project.loadFromFile(path, KvFileIoOption()));
    // The message shows the path with the platform's own separators, so the expected text is
    // converted the same way.
    EXPECT_EQ(countOf(log, "3:" + KvGetMessage_(KvMessageId::ErrorFileLoadFailed,
                                                KvPath::convertSeparatorToNative(path).c_str())),
              1u);
    EXPECT_TRUE(project.getResources().empty());
}

TEST_F(ProjectLoad, OutdatedSettingsAreRepairedAndMakeTheProjectDirty)
{
    // One row per outdated setting: edit spoils the settings before they are saved, repaired
    // judges them after the load, and logged is the message expected for it.
    struct Case {
        const char* what;
        std::function<void(KvProjectSettings&)> edit;
        std::function<bool(const KvProjectSettings&)> repaired;
        const char* logged; // empty: nothing repaired
    };
    // "custom" is the counterpart to the unknown player: it is accepted as it stands, so its row
    // expects no message and a clean project.
    const Case cases[] = {
        {"unknown player", [](KvProjectSettings& s) { s.player = "no-such-player"; },
         [](const KvProjectSettings& s) { return s.player == "any"; }, "An unknown playback platform \"no-such-player\" was found; \"any\" is used instead."},
        {"custom player", [](KvProjectSettings& s) { s.player = "custom"; },
         [](const KvProjectSettings& s) { return s.player == "custom"; }, ""},
        {"strict version 4", [](KvProjectSettings& s) { s.strictVer4 = true; s.restrictXYAsInteger = true; },
         [](const KvProjectSettings& s) { return !s.strictVer4 && !s.restrictXYAsInteger; },
         "2:The Ver.4 compatible options of this project were turned off because they are no "
         "longer supported."},
        {"weighted interpolation", [](KvProjectSettings& s) { s.interpolateVertexOffsetAsVer4 = false; },
         [](const KvProjectSettings& s) {
             // The edit switches off only the vertex offset option, but after the repair both
             // options must be on.
             return s.interpolateColorBlendAsVer4 && s.interpolateVertexOffsetAsVer4;
         },
         "1:Fixed the degraded weighted interpolation of color blend and vertex offset keys."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round writes the same project file again, so a row sees its own edit and nothing
        // from the row before.
        const std::string path = writeProject({}, c.edit);
        KvProject project(path);
        kvtest::LogLines log;
        ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
        EXPECT_TRUE(c.repaired(project.settings()));
        // The message text doubles as the switch: with an empty one the project must stay clean,
        // with any other it must be dirty, so that the repair gets saved.
        const bool expectRepair = *c.logged != '\0';
        EXPECT_EQ(project.isDirty(), expectRepair);
        if (expectRepair) {
            EXPECT_EQ(countOf(log, c.logged), 1u);
        }
    }
}

TEST_F(ProjectLoad, ObsoleteEffectFilesBecomeDirtyAndAreListedUpTo256)
{
    KvProject::SerializerCache cache;
    // The files must lie where the loader looks. writeProject is called without an edit and so
    // saves the default settings, which makes the default effect folder the right one.
    const std::string effectDir = dir + "/" + KvProjectSettings().effectBaseDirectory;
    // 300 files go beyond the 256 of the test's name, so the dirty check below also covers effects
    // past that number.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "fx" + std::to_string(i) + ".kvee";
        writeText(effectDir + "/" + name, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                          "<KelvoraEffect version=\"1.00.00\"><name>fx</name></KelvoraEffect>\n");
        cache.effectFileNames.push_back(name);
    }
    const std::string path = writeProject(cache);
    KvProject project(path);
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
    ASSERT_EQ(project.effects().size(), 300u);
    for (const auto& [name, effect] : project.effects())
        EXPECT_TRUE(effect->isDirty()) << name;
    // All the effects share one message instead of getting a line each.
    EXPECT_EQ(countOf(log, "2:The following effect files are saved in an obsolete format; they "
                           "will be saved in the current format.\n"),
              1u);
    // The names follow the heading directly, one per line, in the order of the project's list.
    EXPECT_EQ(countOf(log, "format.\nfx0.kvee\nfx1.kvee\n"), 1u);
}

TEST_F(ProjectLoad, ASoundListWhoseIdIsTakenMovesToTheNextFreeId)
{
    KvProject project(dir, "game");
    // Occupies 3 and 4, so that a list arriving with id 3 cannot simply take the next number. It
    // goes from 3 past 4 and ends at 5.
    for (int id : {3, 4}) {
        auto* list = new KvAudioPack;
        list->table().id = id;
        list->filePath = "s" + std::to_string(id) + ".kvse";
        project.addResource(list);
    }
    writeSoundList(dir + "/new.kvse", 3);
    kvtest::LogLines log;
    // The cast is unchecked and relies on the extension .kvse giving a KvAudioPack.
    auto* loaded = static_cast<KvAudioPack*>(project.loadResource(dir + "/new.kvse"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->missing);
    EXPECT_EQ(loaded->table().id, 5);
    // Loaded by an absolute path, but filed under the name relative to the project's folder.
    EXPECT_EQ(project.getResource("new.kvse"), loaded);
    // The report is a single log entry of several lines: the heading, the path, then the old and
    // the new id. The two counts check its parts, as the path between them depends on the test
    // folder.
    EXPECT_EQ(countOf(log, "2:The id of the sound list was already in use and has been changed.\n "),
              1u);
    EXPECT_EQ(countOf(log, "new.kvse\n 3 -> 5"), 1u);

    // An id nobody uses is kept, even though it leaves a gap after 5.
    writeSoundList(dir + "/free.kvse", 9);
    auto* free = static_cast<KvAudioPack*>(project.loadResource(dir + "/free.kvse"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->table().id, 9);
}

TEST_F(ProjectLoad, AnUnknownExtensionLoadsNothingAndLeavesTheCurrentFolder)
{
    KvProject project(dir, "game");
    // Remembered in order to show that a refused load leaves the process's current folder as it
    // was.
    const std::string before = KvPath::currentDirectory();
    // The file does exist, so the null result comes from its extension and not from a missing
    // file.
    writeText(dir + "/notes.txt", "x");
    EXPECT_EQ(project.loadResource(dir + "/notes.txt"), nullptr);
    EXPECT_EQ(KvPath::currentDirectory(), before);
    EXPECT_TRUE(project.getResources().empty());
}

TEST_F(ProjectLoad, TheProgressDialogGetsTheProcedureWhenItIsThere)
{
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"a.kvce", "b.kvce"};
    const std::string path = writeProject(cache);
    int runs = 0;
    int max = 0;
    // Starts from the hooks already installed, so only runWithProgress is replaced and the others
    // keep working.
    KvFileSetHooks hooks = KvGetFileSetHooks();
    // The counters are captured by reference, so this hook may only run while the test's locals
    // exist.
    hooks.runWithProgress =
        [&](const std::function<void(LoadProgressDialogAccessor&)>& procedure, bool loading,
            const std::string& title) {
            ++runs;
            EXPECT_TRUE(loading);
            EXPECT_TRUE(title.empty());
            LoadProgressDialogAccessor accessor;
            // The hook has to call the procedure itself, since that is what does the loading. The
            // maximum is read right after it, because the accessor ends with the hook.
            procedure(accessor);
            max = accessor.progressMax();
            EXPECT_FALSE(accessor.progressBarVisible());
        };
    KvSetFileSetHooks(std::move(hooks));
    KvProject shown(path);
    ASSERT_TRUE(shown.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(runs, 1);
    // Two listed cell maps give a maximum of 3, one more than the number of resources.
    EXPECT_EQ(max, 3);

    // The setter returns the former value. With the bar switched off the load bypasses the hook,
    // so runs stays at 1.
    const bool previous = KvProject::setSaveLoadProgressBarVisibility(false);
    EXPECT_TRUE(previous);
    KvProject inline_(path);
    ASSERT_TRUE(inline_.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(runs, 1);
    // Both ways of loading must give the same result. Neither map exists on disk, but missing maps
    // are kept as entries and still count.
    EXPECT_EQ(inline_.cellMaps().size(), shown.cellMaps().size());
}

// The image loaders take a settings record's limits whenever it is written or read: a new
// project's first save with 8192 lets a 5000-pixel image load at once, a project read with its
// own limits gives them, and a project gone leaves the limits its settings last gave.
TEST_F(ProjectLoad, TheImageLimitsAreThoseOfTheSettingsLastWrittenOrRead)
{
    KvProject::setSaveLoadProgressBarVisibility(false);
    // A known start below the image's width of 5000, so that a later success can only come from
    // changed limits.
    KvSetImageLoadSize(4096, 4096);
    {
        // Only the width exceeds the limit; a height of 4 passes under any of the limits used
        // here.
        QImage wide(5000, 4, QImage::Format_RGBA8888);
        wide.fill(Qt::gray);
        ASSERT_TRUE(wide.save(QString::fromStdString(dir + "/wide.png"), "png"));
    }
    // Takes a new bitmap each time, so no earlier outcome is carried over. The width is compared
    // too, so an image that was scaled down would not pass as loaded.
    const auto loads = [&] {
        KvBitmap bitmap;
        bitmap.loadFromImageFileBlocking(dir + "/wide.png");
        return bitmap.isLoaded() && bitmap.getWidth() == 5000;
    };
    // Confirms that 4096 really refuses the image; without this the success after the save would
    // prove nothing.
    ASSERT_FALSE(loads());
    {
        KvProject fresh(dir, "fresh");
        ASSERT_EQ(fresh.settings().maxLoadableImageWidth, 8192);
        ASSERT_TRUE(fresh.saveProject(false));
        EXPECT_EQ(DNI_MAX_LOADABLE_WIDTH.load(), 8192);
        EXPECT_EQ(DNI_MAX_LOADABLE_HEIGHT.load(), 8192);
        EXPECT_TRUE(loads());
    }
    // The project is destroyed by now, but the limits it set remain.
    EXPECT_EQ(DNI_MAX_LOADABLE_WIDTH.load(), 8192);

    writeText(dir + "/wide.kvce",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KelvoraCellMap version=\"2.02.00\">"
              "<name>wide</name><imagePath>wide.png</imagePath><pixelSize>5000 4</pixelSize>"
              "<imagePathAtImport/><packInfoFilePath/><texPackSettings/><cells/>"
              "</KelvoraCellMap>\n");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"wide.kvce"};
    // Width and height differ, so mixing them up would show in the checks after the load.
    const std::string path = writeProject(cache, [](KvProjectSettings& s) {
        s.maxLoadableImageWidth = 6000;
        s.maxLoadableImageHeight = 5000;
    });
    // Writing the project has already applied its limits. Resetting them here makes sure that the
    // 6000 and 5000 seen below come from reading the file.
    KvSetImageLoadSize(4096, 4096);
    {
        KvProject project(path);
        setCurrentKvProject(&project);
        ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
        EXPECT_EQ(DNI_MAX_LOADABLE_WIDTH.load(), 6000);
        EXPECT_EQ(DNI_MAX_LOADABLE_HEIGHT.load(), 5000);
        ASSERT_EQ(project.cellMaps().count("wide.kvce"), 1u);
        // Fetches the image through the cell map, so the limits read from the project must be in
        // force by the time it is loaded: 5000 fits into 6000 but not into 4096.
        KvImage* image = project.cellMaps().at("wide.kvce")->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isValid());
        EXPECT_EQ(image->getWidth(), 5000);
        // Must come before the end of this block, where the project is destroyed, or the current
        // project would point to a dead object.
        setCurrentKvProject(nullptr);
    }
    EXPECT_EQ(DNI_MAX_LOADABLE_WIDTH.load(), 6000);
    // Lowers the limits once more to see the refusal itself: the loader leaves an error text whose
    // end carries the code.
    KvSetImageLoadSize(4096, 4096);
    KvBitmap bitmap;
    bitmap.loadFromImageFileBlocking(dir + "/wide.png");
    EXPECT_TRUE(bitmap.errorText().ends_with("Error code:104")) << bitmap.errorText();
}
