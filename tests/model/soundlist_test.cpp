/*
 * Tests the sound list file: its defaults, saving and loading, finding and removing entries,
 * measuring play times and resolving paths. Entries store file names relative to the folder of the
 * list, so filePath has to be set before sounds are added or measured. Play times come from one
 * global function, which a test may replace for its own duration. An entry's exists flag is filled
 * in by measuring and is not saved.
 */
#include "model/sound/audiopack.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/sound/soundplaytime.h"

#include "cellprojectfixture.h"
#include "sequencetestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

using seqtest::writeText;

namespace {
// Keeps the list's order, so comparing the result checks the order of the entries as well as which
// ones remain.
std::vector<std::string> aliases(const KvAudioPack& pack)
{
    std::vector<std::string> out;
    for (const KvSoundFile& entry : pack.table().sounds)
        out.push_back(entry.alias);
    return out;
}

// Measures by a table of paths, and remembers what was asked.
struct FakeMeasure {
    // Installs itself as the global measuring function and keeps the one it replaces. The lambda
    // holds a pointer to this object, so the object must not be copied or moved while it is
    // installed.
    FakeMeasure()
    {
        previous = KvSetSoundPlaybackTimeFunction([this](const QString& path) {
            // Recorded before the lookup, so a path missing from the table still shows up in the
            // list.
            asked.push_back(path.toStdString());
            const auto it = times.find(path.toStdString());
            return it == times.end() ? 0.0 : it->second;
        });
    }
    // Puts the earlier function back; otherwise the global would go on calling into a destroyed
    // object.
    ~FakeMeasure() { KvSetSoundPlaybackTimeFunction(previous); }
    std::map<std::string, double> times;
    std::vector<std::string> asked;
    KvSoundPlaybackTimeFunction previous;
};

bool saveTo(KvAudioPack& pack, const std::string& path)
{
    return pack.saveToFile(path, KvFileObject::s_defaultFileIoOption, true);
}
} // namespace

TEST(SoundList, NewListAndNames)
{
    KvAudioPack pack;
    EXPECT_EQ(pack.table().id, 0);
    EXPECT_TRUE(pack.table().alias.empty());
    EXPECT_TRUE(pack.table().sounds.empty());
    // A new list counts as unsaved even before anything is added.
    EXPECT_TRUE(pack.isDirty());
    EXPECT_EQ(KvAudioPack::defaultFileExtension(), "kvse");
    EXPECT_EQ(pack.getDefaultFileExtension(), "kvse");
    EXPECT_EQ(KvAudioPack::fileFilter(), "audio files (*.kvse)");
    EXPECT_EQ(pack.getFileFilter(), "audio files (*.kvse)");
    EXPECT_FALSE(pack.create("/x/y.kvse", 3, true));
}

TEST(SoundList, RoundTripUnderRootAndTable)
{
    const std::string dir = kvtest::makeTempDir("soundlist");
    KvAudioPack pack;
    // Set before the sounds are added, because their names are cut relative to this folder:
    // dir/se/hit.ogg becomes se/hit.ogg.
    pack.filePath = dir + "/voices.kvse";
    pack.setName("voices");
    pack.table().id = 7;
    pack.table().alias = "vo";
    ASSERT_TRUE(pack.addSoundFile(dir + "/se/hit.ogg", "hit"));
    ASSERT_TRUE(pack.addSoundFile(dir + "/jump.wav", "jump"));
    pack.table().sounds[0].msec = 250;
    pack.table().sounds[1].msec = 1999;
    // Set to true so that its absence from the file, and the false after loading, prove that the
    // flag is not stored.
    pack.table().sounds[1].exists = true;
    ASSERT_TRUE(saveTo(pack, pack.filePath));

    const std::string text = seqtest::readText(pack.filePath);
    EXPECT_NE(text.find("<KelvoraSoundList version=\"1.00.00\" editorVersion="), std::string::npos)
        << text;
    // The exportPath tag is left open, so the test fixes its place but not its content.
    const std::vector<std::string> order = {
        "<name>voices</name>", "<exportPath", "<table>", "<id>7</id>", "<Alias>vo</Alias>",
        "<sounds>", "<value>", "<Alias>hit</Alias>", "<filename>se/hit.ogg</filename>",
        "<msec>250</msec>", "<Alias>jump</Alias>", "<filename>jump.wav</filename>",
        "<msec>1999</msec>"};
    seqtest::expectInOrder(text, order);
    EXPECT_EQ(text.find("exists"), std::string::npos);

    KvAudioPack read;
    // loadFromFile is handed the path, but the later reload is not, so the object is given it
    // here.
    read.filePath = pack.filePath;
    ASSERT_TRUE(read.loadFromFile(pack.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(read.table().id, 7);
    EXPECT_EQ(read.table().alias, "vo");
    ASSERT_EQ(read.table().sounds.size(), 2u);
    EXPECT_EQ(aliases(read), (std::vector<std::string>{"hit", "jump"}));
    EXPECT_EQ(read.table().sounds[0].filename, "se/hit.ogg");
    EXPECT_EQ(read.table().sounds[0].msec, 250);
    EXPECT_EQ(read.table().sounds[1].filename, "jump.wav");
    EXPECT_EQ(read.table().sounds[1].msec, 1999);
    EXPECT_FALSE(read.table().sounds[1].exists);

    // Reading again replaces the entries rather than adding them a second time.
    ASSERT_TRUE(read.reload(nullptr));
    EXPECT_EQ(aliases(read), (std::vector<std::string>{"hit", "jump"}));
}

TEST(SoundList, ReadingIsByNameAndPosition)
{
    const std::string dir = kvtest::makeTempDir("soundlist");
    // Elements in another order, entries under any element name, fields missing.
    writeText(dir + "/odd.kvse",
              "<KelvoraSoundList version=\"1.00.00\">"
              "<table><sounds><value><msec>12</msec><Alias>a</Alias></value>"
              "<entry><filename>b.ogg</filename></entry></sounds>"
              "<Alias>al</Alias></table><name>odd</name></KelvoraSoundList>");
    KvAudioPack pack;
    ASSERT_TRUE(pack.loadFromFile(dir + "/odd.kvse", KvFileObject::s_defaultFileIoOption));
    // Missing fields end up as 0 or an empty string and do not make the load fail.
    EXPECT_EQ(pack.table().id, 0);
    EXPECT_EQ(pack.table().alias, "al");
    ASSERT_EQ(pack.table().sounds.size(), 2u);
    EXPECT_EQ(pack.table().sounds[0].alias, "a");
    EXPECT_EQ(pack.table().sounds[0].msec, 12);
    EXPECT_TRUE(pack.table().sounds[0].filename.empty());
    EXPECT_EQ(pack.table().sounds[1].filename, "b.ogg");
    EXPECT_EQ(pack.table().sounds[1].msec, 0);

    // Another root is not a sound list.
    writeText(dir + "/cells.kvse", "<KelvoraCellMap version=\"1.00.00\"><name>x</name>"
                                   "</KelvoraCellMap>");
    KvAudioPack other;
    EXPECT_FALSE(other.loadFromFile(dir + "/cells.kvse", KvFileObject::s_defaultFileIoOption));
    // Both ways of loading check the root element, so well-formed XML of another kind is refused.
    EXPECT_FALSE(other.loadFromFileIndependently(dir + "/cells.kvse"));
    // The same object is used again, which shows that a refused load does not block a later one.
    EXPECT_TRUE(other.loadFromFileIndependently(dir + "/odd.kvse"));
}

TEST(SoundList, CreateFromFileAlwaysGivesAnObject)
{
    const std::string dir = kvtest::makeTempDir("soundlist");
    std::unique_ptr<KvAudioPack> absent(
        KvAudioPack::createFromFile(dir + "/none.kvse", KvFileObject::s_defaultFileIoOption));
    // The result is never null here, so callers have to look at the missing flag to learn that the
    // load failed. The caller owns the object.
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->filePath, dir + "/none.kvse");
    EXPECT_TRUE(absent->missing);
    // A new list starts out dirty, so this also shows that the flag is cleared for a missing file.
    EXPECT_FALSE(absent->isDirty());

    // A file that is there but unreadable counts as missing as well.
    writeText(dir + "/broken.kvse", "<KelvoraSoundList><table>");
    std::unique_ptr<KvAudioPack> broken(
        KvAudioPack::createFromFile(dir + "/broken.kvse", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(broken->missing);
    EXPECT_FALSE(broken->isDirty());
}

TEST(SoundList, RemoveAndFindEntries)
{
    KvAudioPack pack;
    pack.filePath = "/p/sound/list.kvse";
    for (const char* alias : {"A", "B", "C", "D"})
        pack.addSoundFile(std::string("/p/sound/") + alias + ".ogg", alias);
    EXPECT_EQ(pack.table().sounds[2].filename, "C.ogg");
    // Cleared here so that the check after the removal can tell whether removing sets it. It does
    // not, so the caller has to mark the list itself.
    pack.setDirty_(false);
    // Indices refer to the list as it was before the call: 2 and 0 mean C and A. Taking out 0
    // first and then applying 2 to the shortened list would remove D instead. 9 and -1 are out of
    // range and are skipped.
    pack.removeSoundFileInfo({2, 0, 9, -1});
    EXPECT_EQ(aliases(pack), (std::vector<std::string>{"B", "D"}));
    EXPECT_FALSE(pack.isDirty());

    KvAudioPack lookup;
    lookup.filePath = "/p/list.kvse";
    lookup.addSoundFile("/p/first.ogg", "first");
    lookup.addSoundFile("/p/x.ogg", "N");
    lookup.addSoundFile("/p/N", "other");
    const auto& sounds = lookup.table().sounds;
    // "N" is the alias of entry 1 and also the file name of entry 2; entry 1 is the one returned.
    // The pointers lead into the vector, so they hold only until entries are added or removed.
    EXPECT_EQ(lookup.findSoundFileInfo("N"), &sounds[1]);
    EXPECT_EQ(lookup.findSoundFileInfo("first"), &sounds[0]);
    EXPECT_EQ(lookup.findSoundFileInfo("first.ogg"), &sounds[0]);

    // A failed search returns a placeholder instead of null, so a null check cannot detect it.
    KvSoundFile* none = lookup.findSoundFileInfo("nothing");
    ASSERT_NE(none, nullptr);
    none->alias = "scribbled";
    none->msec = 5;
    // The next failed search returns the same placeholder with its fields reset, so anything
    // written to it is lost and never reaches the list.
    KvSoundFile* again = lookup.findSoundFileInfo("nothing else");
    EXPECT_EQ(again, none);
    EXPECT_TRUE(again->alias.empty());
    EXPECT_EQ(again->msec, 0);
    EXPECT_EQ(lookup.table().sounds.size(), 3u);
}

TEST(SoundList, MeasuresBelowTheListsFolderInWholeMilliseconds)
{
    const std::string dir = kvtest::makeTempDir("soundlist");
    ASSERT_TRUE(KvPath::createDirectory(dir + "/sound/se"));
    writeText(dir + "/sound/se/hit.ogg", "x");
    // Has the same file name one folder further up. If the list's folder were ignored, this file
    // could be measured instead.
    writeText(dir + "/hit.ogg", "x");

    FakeMeasure measure;
    // The fraction is cut off, not rounded: 1999.9 becomes 1999, not 2000.
    measure.times[dir + "/sound/se/hit.ogg"] = 1999.9;
    measure.times[dir + "/hit.ogg"] = 50.0;

    KvAudioPack pack;
    pack.filePath = dir + "/sound/list.kvse";
    pack.addSoundFile(dir + "/sound/se/hit.ogg", "hit");
    pack.addSoundFile(dir + "/sound/gone.ogg", "gone");
    EXPECT_EQ(pack.table().sounds[0].filename, "se/hit.ogg");
    // Leftover values on an entry without a file. Updating has to reset both, and it does so
    // without asking the measuring function.
    pack.table().sounds[1].msec = 300;
    pack.table().sounds[1].exists = true;
    pack.setDirty_(false);

    pack.updateSoundFilePlayTime();
    EXPECT_EQ(measure.asked, (std::vector<std::string>{dir + "/sound/se/hit.ogg"}));
    EXPECT_EQ(pack.table().sounds[0].msec, 1999);
    EXPECT_TRUE(pack.table().sounds[0].exists);
    EXPECT_EQ(pack.table().sounds[1].msec, 0);
    EXPECT_FALSE(pack.table().sounds[1].exists);
    // Times were changed, but updating them does not mark the list as unsaved.
    EXPECT_FALSE(pack.isDirty());
}

TEST(SoundList, NothingRegisteredMeasuresZero)
{
    // Relies on FakeMeasure having restored the earlier function in any test that ran before this
    // one.
    EXPECT_EQ(KvGetSoundFilePlaybackTimes("/any/file.ogg"), 0.0);
    const std::string dir = kvtest::makeTempDir("soundlist");
    writeText(dir + "/a.wav", "x");
    KvAudioPack pack;
    pack.filePath = dir + "/list.kvse";
    pack.addSoundFile(dir + "/a.wav", "a");
    pack.table().sounds[0].msec = 10;
    pack.updateSoundFilePlayTime();
    // The old 10 is overwritten with 0 even though the file is there. Only the exists flag
    // separates a file that measured zero from one that is gone.
    EXPECT_EQ(pack.table().sounds[0].msec, 0);
    EXPECT_TRUE(pack.table().sounds[0].exists);
}

TEST(SoundList, PathsInsideTheProject)
{
    const std::string dir = kvtest::makeTempDir("soundlist");
    KvAudioPack pack;
    pack.filePath = "sound/se.kvse";
    // Without a project there is no folder to cut off, so the path comes back unchanged.
    EXPECT_EQ(pack.projRelPath(), "sound/se.kvse") << "no project";
    kvtest::CellProject project(dir + "/proj");
    // A path that is already relative stays as it is; the absolute one below loses the project
    // folder.
    EXPECT_EQ(pack.projRelPath(), "sound/se.kvse");
    pack.filePath = dir + "/proj/sound/se.kvse";
    EXPECT_EQ(pack.projRelPath(), "sound/se.kvse");

    // A relative list is measured below its folder inside the project, not the project's.
    KvAudioPack owner;
    owner.filePath = dir + "/proj/hero.kvpj";
    KvAudioPack inside;
    // Only a pointer is kept, and owner is declared first so that it outlives this list.
    inside.parent = &owner;
    inside.filePath = "sound/se.kvse";
    inside.addSoundFile(dir + "/proj/sound/voice/a.ogg", "a");
    // The list's folder is dir/proj/sound, which leaves voice/a.ogg. Measured from the project
    // folder the name would be sound/voice/a.ogg.
    EXPECT_EQ(inside.table().sounds[0].filename, "voice/a.ogg");
}
