/*
 * Runs the kvw importer on workspaces with good, missing, unreadable and cancelled motion files,
 * and then on a complete export. The small tests write a workspace into a source folder, import
 * it, and look at the project, the list of failed files and the cancel flag. A file that cannot be
 * imported is listed and the run goes on, while a cancel ends it with false. The round trip
 * compares the imported keys with values read straight from the exported XML, so the importer is
 * not measured against itself.
 */
#include "edit/legacy/kvwimporter.h"

#include "kvaximporttestsupport.h"

#include "edit/legacy/keyvalue.h"
#include "edit/legacy/kvaxkeyimport.h"
#include "foundation/xml/easyxmldocument.h"
#include "model/cell/cellmap.h"
#include "model/anim/attrkeylist.h"
#include "model/project/filesethooks.h"
#include "support/fifo.h"

#include <set>

namespace legacytest {
namespace {
using K = KvAttributeKind;

class KvwImporter : public KvaxImportTest {
protected:
    // The folders go in by address, so the importer can change them. The failed list is not
    // emptied here, unlike the cancel flag; each test calls this once.
    bool run(const std::string& kvw, bool autoNaming = true)
    {
        cancelled = false;
        return KvKvwImporter::createFromFile(project, kvw, autoNaming, &animeFolder, &cellFolder,
                                             &imageFolder, &cancelled, &failed);
    }
    // The given entries land inside the [File] section ahead of the base image, so each must end
    // with its own newline or it would run into the next line.
    std::string workspace(const std::string& files)
    {
        const std::string path = source + "/work.kvw";
        // Four backslashes in the literal are two in the file. The tests still expect plain paths
        // such as source/gone.kva, so doubled separators have to count as one.
        kvtest::writeFile(path, "[Kelvora]\nApplication=Kelvora 4\nVersion=400\n\n[File]\n" +
                                    files + "BaseImage001=.\\\\images\\\\sheet.png\n");
        return path;
    }
    std::vector<std::string> failed;
};

TEST_F(KvwImporter, OnlyLowerCaseMotionExtensionsAreImportedAndTheOthersListedAsFailed)
{
    kvtest::writeFile(source + "/run.kvax", Motion().text());
    kvtest::writeFile(source + "/walk.KVAX", Motion().text());
    // walk.KVAX exists and holds the same text as run.kvax, so only its extension can make it
    // fail. The failed list keeps the order of the workspace, and the run still returns true.
    const std::string kvw =
        workspace("Animation001=.\\\\walk.KVAX\nAnimation002=.\\\\run.kvax\n"
                  "Animation003=.\\\\gone.kva\nAnimation004=.\\\\gone.kvax\n");
    EXPECT_TRUE(run(kvw));
    EXPECT_EQ(failed, (std::vector<std::string>{source + "/walk.KVAX", source + "/gone.kva",
                                                source + "/gone.kvax"}));
    EXPECT_NE(project->getAnimePackByName("run"), nullptr);
    EXPECT_EQ(project->getAnimePackByName("walk"), nullptr);
    EXPECT_FALSE(cancelled);
}

TEST_F(KvwImporter, ABinaryMotionFileIsConvertedAndImported)
{
    KvFile::copy(kvtest::fixture("fuzz/kva/root.kva"), source + "/hero.kva", true);
    EXPECT_TRUE(run(workspace("Animation001=.\\\\hero.kva\n")));
    EXPECT_TRUE(failed.empty());
    auto* pack = dynamic_cast<KvAnimePack*>(project->getAnimePackByName("hero"));
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->model()->rootPart(), nullptr);
    // The imported pack is also expected on disk in the anime folder, named after the motion file.
    EXPECT_TRUE(KvFile::exists(animeFolder + "/hero.kvae"));
}

TEST_F(KvwImporter, MotionFilesThatAreNoRegularFilesAreListedAsFailedWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so the importer has to
    // recognise these before it opens them. The real motion file comes last to show that the run
    // continues past both.
    kvtest::makeFifo(source + "/pipe.kva");
    kvtest::makeFifo(source + "/pipe.kvax");
    KvFile::copy(kvtest::fixture("fuzz/kva/root.kva"), source + "/hero.kva", true);
    const std::string kvw =
        workspace("Animation001=.\\\\pipe.kva\nAnimation002=.\\\\pipe.kvax\nAnimation003=.\\\\hero.kva\n");
    bool imported = false;
    // Generous: only a wait on the FIFO takes long.
    ASSERT_TRUE(kvtest::returnsWithin(source + "/pipe.kva", [&] { imported = run(kvw); }, 20000));
    EXPECT_TRUE(imported);
    EXPECT_EQ(failed, (std::vector<std::string>{source + "/pipe.kva", source + "/pipe.kvax"}));
    EXPECT_NE(project->getAnimePackByName("hero"), nullptr);
}

TEST_F(KvwImporter, AnEmptyWorkspaceChangesNothing)
{
    // The workspace still lists its base image, so an image without motion files must not add a
    // resource either.
    EXPECT_TRUE(run(workspace("")));
    EXPECT_EQ(project->getNumOfResources(), 0);
    EXPECT_TRUE(failed.empty());
}

TEST_F(KvwImporter, ACancelStopsTheRun)
{
    kvtest::writeFile(source + "/a.kvax", Motion().text());
    kvtest::writeFile(source + "/b.kvax", Motion().text());
    std::vector<KvFileSetDialogOption> dialogs;
    // Keeps the current hooks and puts them back at the end of the test. It is declared after
    // dialogs and so destroyed first, which means the hook holding a reference to dialogs is gone
    // before the vector is.
    const kvtest::HookScope restore(&KvSetFileSetHooks, KvGetFileSetHooks());
    kvtest::editLinks(&KvGetFileSetHooks, &KvSetFileSetHooks, [&](KvFileSetHooks& edited) {
        edited.openFileDialog = [&](KvFileSetDialogOption& options) {
            dialogs.push_back(options);
            return false;
        };
    });
    // With no anime folder and automatic naming off, the importer asks through the dialog hook,
    // whose false stands for a cancelled dialog.
    animeFolder.clear();
    EXPECT_FALSE(run(workspace("Animation001=.\\\\a.kvax\nAnimation002=.\\\\b.kvax\n"), false));
    // Only the first file's pack dialog was shown; nothing counts as failed.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(project->getNumOfResources(), 0);
}

// The part tree as "name<parent" lines, root first.
std::vector<std::string> tree(const KvModel* model)
{
    // The order of the part array is kept, so two trees are equal only if their parts also come in
    // the same order. The part arm below body gives "arm<body".
    std::vector<std::string> lines;
    for (const KvPart* p : model->partArray())
        lines.push_back(p->name() + "<" + (p->parentPart() ? p->parentPart()->name() : ""));
    return lines;
}

// The keys of the kind as "time=value" texts, flags and integers as numbers.
std::vector<std::string> keys(const KvAnimation* animation, const KvPart* part, K kind)
{
    std::vector<std::string> out;
    const KvPartAnime* partAnime = animation->anime(part);
    // A part without animation and a kind without keys both end as an empty list, the same result
    // that fileKeys gives for an absent tag.
    const KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr;
    if (!list)
        return out;
    for (const auto& [time, key] : list->keyframeDic()) {
        float v = 0;
        // The stored type depends on the kind, so each has to be read as its own type before it
        // becomes a float. A rotation of 15 at frame 5 gives "5=15.000000", a set flag at frame 3
        // "3=1.000000".
        if (kind == K::PRIO)
            v = static_cast<float>(KvKeyValueOf<int32_t>(key));
        else if (kind == K::HIDE || kind == K::FLPH)
            v = KvKeyValueOf<bool>(key) ? 1.0f : 0.0f;
        else
            v = KvKeyValueOf<float>(key);
        out.push_back(std::to_string(time) + "=" + std::to_string(v));
    }
    return out;
}

// The same read straight from the file: the keys of the tag of the named part, the sign of
// vertical positions turned.
std::vector<std::string> fileKeys(const std::string& path, const std::string& partName,
                                  const std::string& tag)
{
    std::vector<std::string> out;
    KvEasyXmlDocument document(path);
    const KvEasyXmlNode parts = document.childNodes().find("KelvoraMotion").child("Parts");
    for (KvEasyXmlNode p = KvKvaxFirstElement(parts); p.isValid(); p = KvKvaxNextElement(p)) {
        if (p.strChild("Name", "") != partName || !p.child("Attributes").isValid())
            continue;
        for (KvEasyXmlNode a = KvKvaxFirstElement(p.child("Attributes")); a.isValid();
             a = KvKvaxNextElement(a)) {
            if (a.strAttr("Tag") != tag)
                continue;
            for (KvEasyXmlNode k = KvKvaxFirstElement(a); k.isValid(); k = KvKvaxNextElement(k)) {
                float v = k.floatChild("Value", 0);
                // A file value of -10 is expected as 10 in the project. A 0 turns into
                // "-0.000000", which matches only a key that holds negative zero as well.
                if (tag == "POSY")
                    v = -v;
                out.push_back(std::to_string(k.intAttr("Time")) + "=" + std::to_string(v));
            }
        }
    }
    return out;
}

class KvwRoundTrip : public LegacyTest {};

TEST_F(KvwRoundTrip, TheOldestVersionExportImportsBackWithItsTreesKeysAndBackground)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    edittest::Boxes boxes(KvQueryResult_Cancel);
    // The import works on a copy, so nothing it does can reach the checked-in export.
    copyTree(fixtureRoot() + "/golden/v4_2", dir + "/v4_2");
    std::string animeFolder = project->getAbsDir(KvBaseDirType::Anime);
    std::string cellFolder = project->getAbsDir(KvBaseDirType::CellMap);
    std::string imageFolder = dir + "/project/imported";
    // Only the folder is wanted; x merely gives the call a file name whose parent it can create.
    KvPath::createDirectoryForFile(imageFolder + "/x");
    bool cancelled = false;
    std::vector<std::string> failed;
    ASSERT_TRUE(KvKvwImporter::createFromFile(project, dir + "/v4_2/game.kvw", true, &animeFolder,
                                              &cellFolder, &imageFolder, &cancelled, &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(boxes.shown.empty());

    auto* original = dynamic_cast<KvAnimePack*>(project->getAnimePackByName("hero"));
    ASSERT_NE(original, nullptr);
    // Pairs each kind with its tag in the file, where several names differ: ROTZ is ANGL, SCLX is
    // SCAX and ALPH is TRAN. Kinds not listed here are not compared.
    const std::vector<std::pair<K, const char*>> kinds = {
        {K::POSX, "POSX"}, {K::POSY, "POSY"}, {K::ROTZ, "ANGL"}, {K::SCLX, "SCAX"},
        {K::SCLY, "SCAY"}, {K::ALPH, "TRAN"}, {K::PRIO, "PRIO"}, {K::HIDE, "HIDE"},
        {K::FLPH, "FLPH"}};
    // Counts the keys found in the files. Without it, a reader that found nothing would compare
    // empty lists with empty lists and pass.
    int compared = 0;
    for (const char* name : {"run", "walk"}) {
        SCOPED_TRACE(name);
        const std::string file = dir + "/v4_2/hero_" + name + ".kvax";
        auto* pack =
            dynamic_cast<KvAnimePack*>(project->getAnimePackByName(std::string("hero_") + name));
        ASSERT_NE(pack, nullptr);
        EXPECT_TRUE(KvFile::exists(pack->fullPath()));
        // Each exported file comes back as a pack of its own, such as hero_run, whose animation is
        // called root and not run.
        KvAnimation* after = pack->animes().at("root");
        EXPECT_EQ(tree(pack->model()), tree(original->model()));
        EXPECT_EQ(after->settings.bgColor, KvTColor<unsigned char>(255, 128, 0, 255));
        EXPECT_EQ(after->settings.frameCount, original->animes().at(name)->settings.frameCount);
        EXPECT_EQ(after->settings.canvasSize, KvPoint2(640, 480));
        for (const KvPart* p : pack->model()->partArray()) {
            for (const auto& [kind, tag] : kinds) {
                SCOPED_TRACE(p->name() + " " + tag);
                const std::vector<std::string> expected = fileKeys(file, p->name(), tag);
                compared += static_cast<int>(expected.size());
                EXPECT_EQ(keys(after, p, kind), expected);
            }
        }
    }
    EXPECT_GT(compared, 20);
    // One new cell map for the one image, reused by the second file.
    int maps = 0;
    // The comparison adds 1 for a cell map and 0 for other resources. The total of two includes
    // the fixture project's own hero map.
    for (const auto& [path, obj] : project->getResources())
        maps += dynamic_cast<KvCellMap*>(obj) != nullptr;
    EXPECT_EQ(maps, 2);
}

} // namespace
} // namespace legacytest
