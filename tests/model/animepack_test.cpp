/*
 * Takes an animation pack through naming, renaming and deleting its animations, through writing
 * and reading its file, and through the links by which models and sequences reach it. Most file
 * tests build a pack or raw XML in a Scope's folder, save or load it, and then compare either the
 * text or the cells the keys resolve to. Some loads depend on process-wide switches for cell map
 * checks and for the repair after loading; these are set before the load and put back after it.
 */
#include "animepacktestsupport.h"

#include "foundation/files/path.h"
#include "foundation/text/pseudonym.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanimesaving.h"
#include "model/message/msgstore.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace packtest;

namespace {

// The names come in the order of the pack's table, which the tests expect to be name order and not
// the order of creation.
std::vector<std::string> animeNames(const KvAnimePack& pack)
{
    std::vector<std::string> names;
    for (const auto& [name, animation] : pack.animes())
        names.push_back(name);
    return names;
}

// False when the root has no part animation as well as when that has no HIDE key at frame 0. The
// value of the key is not looked at.
bool hasRootHideKeyAtZero(const KvAnimePack& pack, const KvAnimation* animation)
{
    const KvPartAnime* root = animation->anime(pack.model()->rootPart());
    return root && root->keyframe(KvAttributeKind::HIDE, 0);
}

// A piece of a line is enough, so a test can leave out paths or error codes that vary. A leading
// "3:" or "2:" in the text ties the match to the level.
bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Lines at WRN (2) and ERR (3).
std::vector<std::string> problems(const kvtest::LogLines& log)
{
    // rfind with position 0 matches at the start of the line only, so a "2:" further inside a
    // message is not taken for a level.
    std::vector<std::string> out;
    for (const std::string& l : log.lines)
        if (l.rfind("2:", 0) == 0 || l.rfind("3:", 0) == 0)
            out.push_back(l);
    return out;
}

// A cell key whose cell is gone: only its map number and name remain.
void addLostCellKey(KvAnimation* animation, KvPart* part, int time, int mapId,
                    const std::string& name)
{
    // The key is added without a value and then filled in place, as no cell exists that could be
    // handed over. What remains is a number and a name that the writer and the loader have to cope
    // with.
    KvTAttrValue<KvCellAnime> value;
    value.value.mapId = mapId;
    value.value.name = name;
    KvKeyframe* key =
        animation->createPartAnime(part, -1)->addKeyframeNonUndo(KvAttributeKind::CELL, time,
                                                                 nullptr);
    // The cast is unchecked; it relies on a CELL key carrying a KvCellAnime value.
    auto& stored = static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value;
    stored.mapId = mapId;
    stored.name = name;
}

// The "mapId" of the part's cell key at time in a written file, read back without lookups.
int writtenMapId(const std::string& path, const std::string& anime, const std::string& part,
                 int time)
{
    // With the switch on, the loader leaves the number as it stands in the file instead of
    // checking it against the cell maps. The earlier value is kept and put back, so the caller's
    // own setting survives the call.
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    KvAnimePack pack;
    pack.loadFromFileIndependently(path, nullptr);
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
    const KvAnimation* animation = pack.anime(anime);
    const KvPart* p = pack.model()->findPart(part);
    const KvPartAnime* keys = animation && p ? animation->anime(p) : nullptr;
    const KvKeyframe* key = keys ? keys->keyframe(KvAttributeKind::CELL, time) : nullptr;
    // -99 stands for a missing animation, part or key. It has to differ from -1, which a key is
    // really written with when its map is not in the list.
    return key ? static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.mapId : -99;
}

std::vector<std::string> writtenCellmapNames(const std::string& path)
{
    // The names are taken from the load's result, not from the pack, and empty entries are kept. A
    // name's position is the number that the keys refer to.
    KvAnimePack pack;
    KvAnimePack::loadFromFileIndependentlyResult result;
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    pack.loadFromFileIndependently(path, &result);
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
    return result.cellmapNames;
}

// A pack file whose root holds body.
std::string writePack(const std::string& path, const std::string& body,
                      const std::string& root = "KelvoraAnimePack",
                      const std::string& version = "2.02.00")
{
    // The body goes in as it is, without escaping. Root and version can be replaced to make a file
    // of another kind or of a newer format. The path is returned so that the call can stand
    // directly inside a load.
    kvtest::writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root +
                                " version=\"" + version + "\">" + body + "</" + root + ">\n");
    return path;
}

// The name and the "Model" element of an empty pack, as written.
std::string emptyModel()
{
    // Built once, on the first call, and reused for the rest of the run. The cut goes from the
    // name element to the end of "</Model>", which is 8 characters long, so exportPath, written
    // between the two, comes along. The cell map list and the animation list come after the cut
    // and are left to the tests.
    static const std::string text = [] {
        KvAnimePack pack;
        pack.setName("hero");
        const std::string path = kvtest::makeTempDir("model") + "/empty.kvae";
        pack.saveToFile(path, KvFileIoOption(false), false);
        const std::string file = kvtest::readFile(path);
        const size_t from = file.find("<name>");
        const size_t to = file.find("</Model>") + 8;
        return file.substr(from, to - from);
    }();
    return text;
}

// Without the partAnimes element the animation cannot be read, which the test of dropped
// animations relies on.
std::string anime(const std::string& name, bool withPartAnimes = true)
{
    return "<anime><name>" + name + "</name>" + (withPartAnimes ? "<partAnimes/>" : "") +
           "</anime>";
}

// A pack "hero" with the part "arm" and the animation "walk".
struct Hero {
    // The part and the animation belong to the pack; arm and walk are plain pointers into it and
    // end with it, unless a test takes one out first.
    Hero()
    {
        pack.setName("hero");
        arm = addPart(pack, "arm");
        walk = pack.createAnimeNonUndo("walk", true, false);
    }
    KvAnimePack pack;
    KvPart* arm = nullptr;
    KvAnimation* walk = nullptr;
};

} // namespace

// ---- names and the setup animation

TEST(AnimePack, NewAnimationsTakeFreeNamesAndARootHideKey)
{
    Scope scope;
    KvAnimePack pack;
    struct Case {
        std::string asked;
        std::string given;
    };
    // The cases run in this order on one pack, and the names given earlier decide the later ones.
    // An empty request counts up from anime_1. A taken name that ends in a number counts on and
    // keeps its width, run_07 to run_08, while one without a number gets _1.
    const std::vector<Case> cases = {
        {"", "anime_1"}, {"", "anime_2"}, {"run_07", "run_07"}, {"run_07", "run_08"},
        {"walk", "walk"}, {"walk", "walk_1"}};
    for (const Case& c : cases) {
        KvAnimation* animation = pack.createAnimeNonUndo(c.asked, true, false);
        EXPECT_EQ(animation->name(), c.given) << "asked for '" << c.asked << "'";
        EXPECT_EQ(pack.anime(c.given), animation);
        EXPECT_EQ(animation->pack(), &pack);
        EXPECT_TRUE(hasRootHideKeyAtZero(pack, animation));
        EXPECT_FALSE(animation->isSetup);
    }
    EXPECT_EQ(pack.getSetupAnimation(), nullptr);

    // A setup animation is cut down to a single frame: count 1, start 0, end 0. The range is set
    // along with the count, as the default end of 10 would lie outside it.
    KvAnimation* setup = pack.createAnimeNonUndo("Setup", true, true);
    EXPECT_TRUE(setup->isSetup);
    EXPECT_EQ(setup->settings.frameCount, 1);
    EXPECT_EQ(setup->settings.startFrame, 0);
    EXPECT_EQ(setup->settings.endFrame, 0);
    EXPECT_EQ(pack.getSetupAnimation(), setup);

    // Not added: it knows the model for its keys, but no pack yet.
    std::unique_ptr<KvAnimation> loose(pack.createAnimeNonUndo("walk", false, false));
    // walk and walk_1 are taken by the cases above, so the free name is walk_2 although this
    // animation never enters the table. No pack owns it, hence the unique_ptr.
    EXPECT_EQ(loose->name(), "walk_2");
    EXPECT_EQ(loose->pack(), nullptr);
    EXPECT_TRUE(hasRootHideKeyAtZero(pack, loose.get()));
    EXPECT_EQ(pack.anime("walk_2"), nullptr);
}

TEST(AnimePack, RenamingToATakenNameProposesTheNextFreeOne)
{
    Scope scope;
    KvAnimePack pack;
    pack.createAnimeNonUndo("walk", true, false);
    KvAnimation* run = pack.createAnimeNonUndo("run", true, false);

    // The suggestion is worked out anew for each refusal: it is walk_1 at first, and walk_2 once
    // an animation of that name exists.
    std::string suggestion;
    EXPECT_FALSE(pack.changeAnimeName(run, "walk", &suggestion));
    EXPECT_EQ(suggestion, "walk_1");
    pack.createAnimeNonUndo("walk_1", true, false);
    EXPECT_FALSE(run->changeName("walk", &suggestion));
    EXPECT_EQ(suggestion, "walk_2");
    // An animation's own name counts as taken too, so renaming run to "run" is refused and changes
    // nothing.
    EXPECT_FALSE(pack.changeAnimeName(run, "run", &suggestion));
    EXPECT_EQ(run->name(), "run");

    // The animation's own rename goes through the pack's table.
    EXPECT_TRUE(run->changeName("dash", nullptr));
    EXPECT_EQ(pack.anime("dash"), run);
    EXPECT_EQ(pack.anime("run"), nullptr);
    EXPECT_EQ(animeNames(pack), (std::vector<std::string>{"dash", "walk", "walk_1"}));
}

TEST(AnimePack, DeletingGivesTheNeighbourAndForgetsTheSetupAnimation)
{
    Scope scope;
    KvAnimePack pack;
    KvAnimation* a = pack.createAnimeNonUndo("a", true, false);
    pack.createAnimeNonUndo("b", true, false);
    KvAnimation* c = pack.createAnimeNonUndo("c", true, false);
    // The result is the animation to go to next: the following one in name order, or the one
    // before when the last goes. Deleting a gives b, deleting c gives b as well, and deleting b
    // leaves nothing to return.
    EXPECT_EQ(pack.deleteAnime(a, true)->name(), "b");
    EXPECT_EQ(pack.deleteAnime(c, true)->name(), "b");
    EXPECT_EQ(pack.deleteAnime(pack.anime("b"), true), nullptr);
    EXPECT_TRUE(pack.animes().empty());

    KvAnimation* setup = pack.createAnimeNonUndo("Setup", true, true);
    KvAnimation* walk = pack.createAnimeNonUndo("walk", true, false);
    EXPECT_EQ(walk->getMySetupAnimation(), setup);
    // Kept for an undo: alive, marked, and no longer anybody's setup animation.
    EXPECT_EQ(pack.deleteAnime(setup, false), walk);
    EXPECT_TRUE(setup->isDeleting());
    EXPECT_EQ(walk->getMySetupAnimation(), nullptr);
    // Adding it again reverses the delete: the mark goes, and walk finds its setup animation as
    // before.
    pack.addAnime(setup);
    EXPECT_FALSE(setup->isDeleting());
    EXPECT_EQ(walk->getMySetupAnimation(), setup);

    // A taken name leaves the pack as it was.
    KvAnimation other;
    // This one lives on the stack, so the pack must not take it over. The refused add shows that
    // by leaving its pack null.
    other.setName("walk");
    pack.addAnime(&other);
    EXPECT_EQ(pack.anime("walk"), walk);
    EXPECT_EQ(other.pack(), nullptr);
}

TEST(AnimePack, BecomingCleanCleansTheModelAndAnimations)
{
    Scope scope;
    KvAnimePack pack;
    KvAnimation* walk = pack.createAnimeNonUndo("walk", true, false);
    walk->setDirty_(true);
    pack.model()->setDirty_(true);
    // Clean travels down from the pack to its model and animations, while dirty travels up from an
    // animation to its pack.
    pack.setDirty_(false);
    EXPECT_FALSE(walk->isDirty());
    EXPECT_FALSE(pack.model()->isDirty());
    // Becoming dirty is not handed down; a dirty animation marks the pack.
    pack.setDirty_(true);
    EXPECT_FALSE(walk->isDirty());
    pack.setDirty_(false);
    walk->setDirty_(true);
    EXPECT_TRUE(pack.isDirty());
}

// ---- the file

TEST(AnimePackFile, AnEmptyPackWritesEveryElementAndReadsBackWithASetupAnimation)
{
    Scope scope;
    const std::string path = scope.path("empty.kvae");
    {
        KvAnimePack pack;
        pack.filePath = path;
        pack.setName("empty");
        const std::string text = saved(pack, path);
        EXPECT_NE(text.find("<KelvoraAnimePack version=\"2.02.00\""), std::string::npos);
        EXPECT_EQ(kvtest::childNames(text), (std::vector<std::string>{"settings", "name",
                                                                      "exportPath", "Model",
                                                                      "cellmapNames",
                                                                      "animeList"}));
        // Empty lists are still written as elements, so the sequence of names above is the same
        // for a pack without animations.
        EXPECT_TRUE(kvtest::childNames(text, "animeList").empty());
        EXPECT_TRUE(kvtest::childNames(text, "cellmapNames").empty());
        EXPECT_EQ(KvProjectResourceTypeOf(&pack), KvResourceType::animePack);
        EXPECT_EQ(pack.getDefaultFileExtension(), "kvae");
        EXPECT_EQ(pack.getFileFilter(), "Animation files (*.kvae)");
        const KvFileVersionDesc& newest = KvGetFileVersionDesc(KvEditorVersionId::v7_5_0);
        EXPECT_EQ(KvGetFileVersionByClassId(newest, pack.classId()).string(
                      KvVersionValue::threeParts),
                  "2.02.00");
    }
    // The undo layer's rule: what changed while loading stays dirty, the rest is clean.
    std::unique_ptr<KvAnimePack> pack;
    {
        // The hook is in place for this block, so the load has to happen inside it. The pack is
        // declared outside because the checks below need it afterwards.
        kvtest::HookScope dirtyWhileLoading(&KvFileObject::setDirtyWhileLoadingHook,
                                            [](KvFileObject* object, bool changed) {
                                                object->setDirty_(changed);
                                            });
        pack = loaded(path);
    }
    ASSERT_TRUE(pack->loaded);
    EXPECT_TRUE(pack->isDirty());
    // The file had no animations. The repair after loading added a setup animation with one frame
    // and a hide key on the root, which counts as a change and, through the hook, leaves the pack
    // dirty.
    EXPECT_EQ(animeNames(*pack), std::vector<std::string>{"Setup"});
    KvAnimation* setup = pack->anime("Setup");
    EXPECT_TRUE(setup->isSetup);
    EXPECT_EQ(setup->settings.frameCount, 1);
    EXPECT_TRUE(hasRootHideKeyAtZero(*pack, setup));
    EXPECT_TRUE(pack->changedWhileLoading);
}

TEST(AnimePackFile, RepairAddsOnlyWhatIsMissing)
{
    Scope scope;
    const std::string path = scope.path("hero.kvae");
    {
        KvAnimePack pack;
        pack.setName("hero");
        pack.createAnimeNonUndo("Setup", true, true);
        KvAnimation* walk = pack.createAnimeNonUndo("walk", true, false);
        saved(pack, path);
        // A complete pack reads back unchanged.
        EXPECT_FALSE(loaded(path)->changedWhileLoading);
        // This takes away the root's whole part animation, and with it the hide key at frame 0.
        // Saving again puts a file on disk that lacks just that.
        walk->removePartAnime(pack.model()->rootPart(), true);
        saved(pack, path);
    }
    auto pack = loaded(path);
    EXPECT_TRUE(hasRootHideKeyAtZero(*pack, pack->anime("walk")));
    EXPECT_TRUE(pack->changedWhileLoading);
    // Setup was found in the file, so no second one is made; the repair gave walk its key and left
    // the list of animations alone.
    EXPECT_EQ(animeNames(*pack), (std::vector<std::string>{"Setup", "walk"}));

    // Readers for older editors read the pack as it is.
    KvAnimePack::enableCorrectInvalidDataAfterLoading = false;
    auto raw = loaded(writePack(path, emptyModel() + "<animeList/>"));
    // The switch is static and goes back on right after the one load that needs it off, ahead of
    // the checks. With it off, an empty animation list stays empty and no setup animation appears.
    KvAnimePack::enableCorrectInvalidDataAfterLoading = true;
    EXPECT_TRUE(raw->animes().empty());
    EXPECT_FALSE(raw->changedWhileLoading);
}

TEST(AnimePackFile, APackLoadedAndSavedAgainIsTheSameFile)
{
    Scope scope;
    // The maps have to be in the project before the load, because the keys look up their cells
    // while the pack is read. A third map that the fixture names is left out on purpose: it is the
    // lost one.
    scope.addMap("a.kvce", {"a1", "a2"});
    scope.addMap("b.kvce", {"b1"});
    const std::string original = kvtest::readFile(kvtest::fixture("animepack/hero.kvae"));
    const std::string path = scope.path("hero.kvae");
    kvtest::writeFile(path, original);

    kvtest::LogLines log;
    auto pack = loaded(path);
    ASSERT_TRUE(pack->loaded);
    // The one key of the lost cell map says so; nothing else is wrong.
    EXPECT_EQ(problems(log).size(), 1u);
    // Its text names where the key stands.
    EXPECT_TRUE(contains(log.lines, "3:The cell map file of the reference cell does not exist."));
    EXPECT_TRUE(contains(log.lines, "\n Animation file: ")) << log.lines.front();
    EXPECT_FALSE(pack->changedWhileLoading);
    EXPECT_EQ(animeNames(*pack), (std::vector<std::string>{"Setup", "run", "walk"}));
    EXPECT_EQ(pack->settings.fps, 24);
    EXPECT_EQ(pack->exportPath, "out/hero");
    EXPECT_EQ(pack->model()->partsCount(), 5);
    KvPart* arm = pack->model()->findPart("arm");
    EXPECT_EQ(shownCell(pack->anime("walk"), arm, 5), scope.cell("b.kvce", "b1"));
    // The list has one entry for each name in the file, a.kvce, b.kvce, an empty one and
    // gone.kvce. Entries that lead to no map still hold their place, since the keys count
    // positions.
    EXPECT_EQ(pack->cellMaps.size(), 4u);

    // The editor version is taken out of both texts before they are compared; the rest has to
    // match byte for byte, the key of the lost map included.
    const std::string again = saved(*pack, scope.path("again.kvae"));
    EXPECT_EQ(withoutEditorVersion(again), withoutEditorVersion(original));
}

// A pack big enough that its file's text goes back to the system in steps while its keys are
// read: every key still reads as it was written.
TEST(AnimePackFile, ABigPackReadWhileItsTextGoesBackIsTheSameFile)
{
    Scope scope;
    KvAnimePack pack;
    pack.setName("big");
    pack.settings.frameCount = 500;
    std::vector<KvPart*> parts;
    for (int p = 0; p < 200; ++p)
        parts.push_back(addPart(pack, "p" + std::to_string(p)));
    pack.createAnimeNonUndo("Setup", true, true);
    const KvAttributeKind kinds[] = {KvAttributeKind::POSX, KvAttributeKind::POSY,
                                     KvAttributeKind::ROTZ};
    const KvInterpolationType types[] = {KvInterpolationType::linear,
                                         KvInterpolationType::bezier,
                                         KvInterpolationType::none};
    for (int a = 0; a < 2; ++a) {
        KvAnimation* animation = pack.createAnimeNonUndo("anime" + std::to_string(a), true, false);
        animation->settings.frameCount = 500;
        for (int p = 0; p < int(parts.size()); ++p) {
            KvPartAnime* keys = animation->createPartAnime(parts[size_t(p)], -1);
            for (int k = 0; k < 3; ++k) {
                // Frames 0 to 498 in steps of 6 make 84 keys. With 3 attributes, 200 parts and 2
                // animations that comes to 100,800 keys, enough for the size checked below.
                for (int f = 0; f < 500; f += 6) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(kinds[k], f, nullptr);
                    ASSERT_NE(key, nullptr);
                    // As f is a multiple of 6, the type depends on p + k alone: it is the same
                    // along one attribute's keys and changes from part to part. Part 1 with POSY
                    // gives index 2, none.
                    key->ipType = types[(p + k + f) % 3];
                    key->SetDefaultCurveParameter();
                    // Quarters are exact in a float, so the values cannot drift through rounding.
                    // Animation 1, part 2, POSX at frame 6 gives 7 + 26 + 0 + 6 = 39, stored as
                    // 9.75.
                    static_cast<KvTAttrValue<float>*>(key->value)->value =
                        float((a * 7 + p * 13 + k * 5 + f) % 997) * 0.25f;
                }
            }
        }
    }
    const std::string written = saved(pack, scope.path("big.kvae"));
    // Past the size from which a file's text has a mapping of its own, and an animation's
    // keys past several steps of it.
    ASSERT_GT(written.size(), size_t(9) << 20);

    auto again = loaded(scope.path("big.kvae"));
    ASSERT_TRUE(again && again->loaded);
    // Comparing inside EXPECT_TRUE makes a failure print the short message, where EXPECT_EQ would
    // print two texts of more than 9 MiB.
    EXPECT_TRUE(saved(*again, scope.path("again.kvae")) == written)
        << "the pack read back differs from the one written";
}

TEST(AnimePackFile, TheCellMapListHoldsTheMapsTheKeysUse)
{
    Scope scope;
    KvCellMap* a = scope.addMap("a.kvce", {"a1"});
    scope.addMap("b.kvce", {"b1"});
    scope.addMap("c.kvce", {"c1"});
    const std::string path = scope.path("hero.kvae");
    Hero hero;
    KvAnimePack& pack = hero.pack;
    KvPart* arm = hero.arm;
    KvAnimation* walk = hero.walk;
    KvAnimation* run = pack.createAnimeNonUndo("run", true, false);
    // Keys of b come first in name order; the list still follows the project's list.
    addCellKey(run, arm, 0, scope.cell("b.kvce", "b1"));
    addCellKey(walk, arm, 0, scope.cell("a.kvce", "a1"));
    addCellKey(walk, arm, 1, scope.cell("b.kvce", "b1"));
    // c.kvce is listed but no key shows a cell of it, so the save drops it. The others keep their
    // order: a.kvce gets 0 and b.kvce 1, which are the numbers the keys below are written with.
    pack.cellmapNames = {"a.kvce", "b.kvce", "c.kvce"};

    const std::string text = saved(pack, path);
    EXPECT_EQ(writtenCellmapNames(path), (std::vector<std::string>{"a.kvce", "b.kvce"}));
    EXPECT_EQ(writtenMapId(path, "run", "arm", 0), 1);
    EXPECT_EQ(writtenMapId(path, "walk", "arm", 0), 0);
    // The save also puts the shortened list into the pack itself, so the second save starts from
    // it and writes the same text.
    EXPECT_EQ(pack.cellmapNames, (std::vector<std::string>{"a.kvce", "b.kvce"}));
    EXPECT_EQ(saved(pack, path), text);
    EXPECT_EQ(KvAnimePack::getSavedCellMapId(a), -1) << "only while the pack is written";

    // Loading goes the other way: number 1 leads through the list to b.kvce, and the name picks
    // the cell in it.
    auto back = loaded(path);
    EXPECT_EQ(shownCell(back->anime("run"), back->model()->findPart("arm"), 0),
              scope.cell("b.kvce", "b1"));
}

TEST(AnimePackFile, LostReferencesKeepTheirNumberAndName)
{
    Scope scope;
    scope.addMap("a.kvce", {"a1"});
    const std::string path = scope.path("hero.kvae");
    {
        // "x" stood at 1 and its cells are gone; "a" takes the free number 0.
        Hero hero;
        addLostCellKey(hero.walk, hero.arm, 0, 1, "x1");
        addCellKey(hero.walk, hero.arm, 1, scope.cell("a.kvce", "a1"));
        // q.kvce at 0 has no key and gives up its place. x.kvce at 1 has to stay there, because a
        // lost key cannot be renumbered without coming to mean another map.
        hero.pack.cellmapNames = {"q.kvce", "x.kvce"};
        saved(hero.pack, path);
        EXPECT_EQ(writtenCellmapNames(path), (std::vector<std::string>{"a.kvce", "x.kvce"}));
        EXPECT_EQ(writtenMapId(path, "walk", "arm", 0), 1);
        EXPECT_EQ(writtenMapId(path, "walk", "arm", 1), 0);
    }
    {
        // Only the third map is still referenced, by a lost key: the numbers below it stay
        // empty so that the key names that map after a reload.
        Hero hero;
        addLostCellKey(hero.walk, hero.arm, 0, 2, "c1");
        addLostCellKey(hero.walk, hero.arm, 1, 7, "z1");
        // Number 2 is c.kvce, so two empty entries go before it. Number 7 has no name in this
        // list; its key keeps the number, and the list is not lengthened to reach it.
        hero.pack.cellmapNames = {"a.kvce", "b.kvce", "c.kvce"};
        saved(hero.pack, path);
        EXPECT_EQ(writtenCellmapNames(path), (std::vector<std::string>{"", "", "c.kvce"}));
    }
    // The map turns up only after the file was written. The kept number and name are then enough
    // for the reload to find c1, so the lost key shows its cell again.
    scope.addMap("c.kvce", {"c1"});
    kvtest::LogLines log;
    auto back = loaded(path);
    EXPECT_EQ(shownCell(back->anime("walk"), back->model()->findPart("arm"), 0),
              scope.cell("c.kvce", "c1"));
    EXPECT_TRUE(contains(log.lines, "3:The cell map index of the reference cell is out of the list."
                                    "\n Cell map index: 7\n Cell name: z1\n Animation file: "))
        << "the key of number 7";
    EXPECT_FALSE(contains(log.lines, "CellMap is not found")) << "empty names are no maps";
}

TEST(AnimePackFile, MissingCellMapsLoadWhenTheOptionSaysSo)
{
    Scope scope;
    const std::string path = writePack(scope.path("hero.kvae"),
                                       emptyModel() + "<cellmapNames><value>old.kvce</value>"
                                                "<value>m.kvce</value></cellmapNames>"
                                                "<animeList/>");
    // This has to be set before the load: the name is replaced while the list is read, and
    // new.kvce takes the place of old.kvce at position 0.
    KvPseudonym::getInstance()->set("old.kvce", "new.kvce");
    KvOption::getInstance()->cellMapAutoLoad = true;
    // Loading a cell map on the way must leave the current directory as it was, so it is noted
    // here and compared at the end.
    const std::string folder = KvPath::currentDirectory();
    kvtest::LogLines log;
    auto pack = loaded(path);
    KvPseudonym::getInstance()->clear();

    EXPECT_EQ(pack->cellmapNames, (std::vector<std::string>{"new.kvce", "m.kvce"}));
    EXPECT_TRUE(pack->changedWhileLoading);
    EXPECT_TRUE(contains(log.lines,
                         "2:CellMap is not found so try to load it: m.kvce in AnimePack " + path));
    ASSERT_EQ(pack->cellMaps.size(), 2u);
    // No file m.kvce was written, yet the project holds a map of that name afterwards, marked
    // missing. It stands at position 1 of the pack's list like a map that was found, and the
    // project counts as changed because it gained a resource.
    auto* loadedMap = dynamic_cast<KvCellMap*>(scope.project.getResource("m.kvce"));
    ASSERT_NE(loadedMap, nullptr);
    EXPECT_EQ(pack->cellMaps[1], loadedMap);
    EXPECT_TRUE(loadedMap->missing);
    EXPECT_TRUE(scope.project.file.changedWhileLoading);
    EXPECT_EQ(KvPath::currentDirectory(), folder);

    // With the option off the entry stays empty.
    KvOption::getInstance()->cellMapAutoLoad = false;
    // The first load set this mark. It is cleared so that the last check speaks for the second
    // load alone.
    scope.project.file.changedWhileLoading = false;
    const std::string list = "<cellmapNames><value>n.kvce</value></cellmapNames>";
    auto other = loaded(writePack(scope.path("other.kvae"), emptyModel() + list));
    // The null entry holds number 0 for n.kvce, so the positions of a longer list would not shift.
    EXPECT_EQ(other->cellMaps, std::vector<KvCellMap*>{nullptr});
    EXPECT_EQ(scope.project.getResource("n.kvce"), nullptr);
    EXPECT_FALSE(scope.project.file.changedWhileLoading);
}

TEST(AnimePackFile, AnAnimationThatCannotBeReadIsDroppedAndFailsTheRead)
{
    Scope scope;
    // It has the name of the first animation but overrideSettings 0, so the flag tells at the end
    // which of the two stayed.
    const std::string twin =
        "<anime><name>a</name><overrideSettings>0</overrideSettings><partAnimes/></anime>";
    const std::string path = writePack(scope.path("hero.kvae"),
                                       emptyModel() + "<animeList>" + anime("a") +
                                           anime("b", false) + anime("c") + twin +
                                           "</animeList>");
    kvtest::LogLines log;
    KvAnimePack pack;
    pack.filePath = path;
    EXPECT_FALSE(pack.loadFromFile(path, KvFileIoOption(false)));
    // The count starts at 0: a is 0, b without its part animations is 1, c is 2 and the second a
    // is 3.
    EXPECT_TRUE(contains(log.lines, "3:Failed to read animation: count:1"));
    EXPECT_TRUE(contains(log.lines, "3:Failed to read anime file: " + path));
    EXPECT_FALSE(contains(log.lines, "count:3")) << "a repeated name is not entered, silently";
    // The animations that were read stay, with the setup animation the repair made.
    EXPECT_EQ(animeNames(pack), (std::vector<std::string>{"Setup", "a", "c"}));
    EXPECT_TRUE(pack.anime("a")->overrideSettings) << "the first of two of a name stays";
}

TEST(AnimePackFile, AMissingModelEndsTheRead)
{
    Scope scope;
    // The settings come before the place where the Model should be, the animations after it. So
    // fps is already 12 when the read ends, and animation a is never entered. The repair does not
    // run either, as the list stays empty without a Setup.
    const std::string path =
        writePack(scope.path("hero.kvae"),
                  "<settings><fps>12</fps></settings><animeList>" + anime("a") + "</animeList>");
    kvtest::LogLines log;
    KvAnimePack pack;
    pack.filePath = path;
    EXPECT_FALSE(pack.loadFromFile(path, KvFileIoOption(false)));
    EXPECT_TRUE(contains(log.lines, "3:Failed to read Model section: " + path));
    EXPECT_EQ(pack.settings.fps, 12);
    EXPECT_TRUE(pack.animes().empty());
    // A failed load must clear this static as well, or later code would still take this pack for
    // the one being read.
    EXPECT_EQ(KvAnimePack::sSerializingInstance, nullptr);
}

TEST(AnimePackFile, RootAndVersionChecks)
{
    Scope scope;
    {
        // Another kind of file fails silently.
        kvtest::LogLines log;
        KvAnimePack pack;
        const std::string path =
            writePack(scope.path("map.kvae"), emptyModel() + "<animeList/>", "KelvoraCellMap");
        EXPECT_FALSE(pack.loadFromFile(path, KvFileIoOption(false)));
        // The false result is the only sign: nothing is logged at the warning or error level.
        EXPECT_TRUE(problems(log).empty());
    }
    {
        // A newer file warns once and is read.
        kvtest::LogLines log;
        KvAnimePack pack;
        const std::string body = emptyModel() + "<animeList>" + anime("a") + "</animeList>";
        const std::string path =
            writePack(scope.path("new.kvae"), body, "KelvoraAnimePack", "9.00.00");
        EXPECT_TRUE(pack.loadFromFile(path, KvFileIoOption(false)));
        EXPECT_EQ(problems(log).size(), 1u);
        EXPECT_TRUE(contains(log.lines, "2:The format version of the file is unknown.\n \n" +
                                            KvPath::convertSeparatorToNative(path) +
                                            "\n\nYou need to update Brixol Kelvora"));
        // The version text is packed with one byte for each part, so 9.00.00 becomes 0x90000. An
        // unknown version does not stop the read; animation a is there.
        EXPECT_EQ(KvAnimePack::loadingFileVersion, 0x90000u);
        EXPECT_NE(pack.anime("a"), nullptr);
    }
}

TEST(AnimePackFile, APackThatCannotBeLoadedIsReturnedAsMissing)
{
    Scope scope;
    KvMsgStore::Buffer messages;
    // The buffer collects what the load reports. It is a local, so it has to be taken out again
    // before the test ends, and that is done right after the load.
    KvMsgStore::setBuffer(&messages);
    const std::string path = writePack(scope.path("broken.kvae"), "<animeList/>");
    auto pack = loaded(path);
    KvMsgStore::unsetBuffer(&messages);
    // The caller gets a pack even though the Model is absent from the file: marked missing, with
    // its path set and not dirty, rather than a null pointer.
    EXPECT_TRUE(pack->missing);
    EXPECT_FALSE(pack->isDirty());
    EXPECT_EQ(pack->filePath, path);
    ASSERT_EQ(messages.m_messages.size(), 1);
    EXPECT_EQ(messages.m_messages[0].getMain(), KvMsg::Main::CantRead);
    EXPECT_EQ(messages.m_messages[0].getSub(), KvMsg::Sub::AnimePack);
    EXPECT_EQ(messages.m_messages[0].getDesc().toStdString(), path);
}

TEST(AnimePackFile, StandaloneLoadAndSaveKeepTheListAsRead)
{
    Scope scope;
    const std::string original = kvtest::readFile(kvtest::fixture("animepack/hero.kvae"));
    const std::string path = scope.path("hero.kvae");
    kvtest::writeFile(path, original);

    KvAnimePack pack;
    KvAnimePack::loadFromFileIndependentlyResult result;
    // No maps are registered in this test. With the switch on the keys are not checked against
    // any, and each keeps the number from the file.
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    EXPECT_TRUE(pack.loadFromFileIndependently(path, &result));
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
    const std::vector<std::string> listed = {"a.kvce", "b.kvce", "", "gone.kvce"};
    EXPECT_EQ(result.cellmapNames, listed);
    EXPECT_TRUE(pack.cellMaps.empty());
    // Both versions are packed by bytes: 2.02.00 gives 0x20200, and editor 7.5.0 gives 0x70500.
    EXPECT_EQ(pack.fileVersionNumber(), 0x20200);
    EXPECT_EQ(pack.editorVersionNumber(), 0x70500);
    EXPECT_EQ(scope.project.getResource("a.kvce"), nullptr) << "no project is asked";

    // No key is resolved, so every key writes the number it read.
    const std::string copy = scope.path("copy.kvae");
    // A given list is written as it stands, and its positions have to fit the numbers the keys
    // hold. The names just read do, so the copy matches the original.
    EXPECT_TRUE(pack.saveToFileIndependently(copy, &result.cellmapNames));
    EXPECT_EQ(withoutEditorVersion(kvtest::readFile(copy)), withoutEditorVersion(original));
    // Computed, the empty number stays and the lost maps keep theirs.
    EXPECT_TRUE(pack.saveToFileIndependently(copy, nullptr));
    // With a null list the names are worked out from the keys. The empty entry at 2 has to remain,
    // or gone.kvce would move from 3 to 2 and its keys would point at the wrong place.
    EXPECT_EQ(writtenCellmapNames(copy), listed);

    kvtest::LogLines log;
    pack.filePath = "anime/hero.kvae";
    // The folder does not exist, so the file cannot be opened. The save returns false, logs an
    // error with a code, and still clears the pack being serialized.
    EXPECT_FALSE(pack.saveToFileIndependently(scope.path("no/such/folder/x.kvae"), nullptr));
    EXPECT_TRUE(contains(log.lines, "3:"));
    EXPECT_TRUE(contains(log.lines, "3:Failed to save file.\n \n "));
    EXPECT_TRUE(contains(log.lines, "\n \n Error Code: "));
    EXPECT_EQ(KvAnimePack::sSerializingInstance, nullptr);
    EXPECT_FALSE(pack.loadFromFileIndependently(scope.path("none.kvae"), nullptr));
}

namespace {
// The text of the document a pack is written into alone.
bool textOf(KvAnimePack& pack, std::string& text, const std::vector<std::string>* names,
            const KvLentPartAnimes* lent)
{
    // The text is asked for only when the pack went into the document; on a failure the caller's
    // string is not touched by saveToText.
    KvXmlOArchive written(pack.filePath);
    return pack.saveToDocumentIndependently(written, names, lent) && written.saveToText(text);
}
} // namespace

// The export copies a pack's frame through the document it writes it into, or that
// document's text: the text is the bytes the file gets, its frame alone too, and read back it
// gives the pack the file gives.
TEST(AnimePackFile, AStandaloneTextIsTheFilesBytesAndReadsBackAsTheFile)
{
    Scope scope;
    const std::string original = kvtest::readFile(kvtest::fixture("animepack/hero.kvae"));
    const std::string path = scope.path("hero.kvae");
    kvtest::writeFile(path, original);
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    KvAnimePack fromFile;
    KvAnimePack::loadFromFileIndependentlyResult read;
    ASSERT_TRUE(fromFile.loadFromFileIndependently(path, &read));
    KvAnimePack fromText;
    KvAnimePack::loadFromFileIndependentlyResult readFromText;
    // The text comes with a path although no file is opened: it becomes the pack's filePath and is
    // the name used in error messages.
    ASSERT_TRUE(fromText.loadFromTextIndependently(original, path, &readFromText));
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
    EXPECT_EQ(readFromText.cellmapNames, read.cellmapNames);
    EXPECT_EQ(fromText.filePath, path);
    EXPECT_EQ(fromText.fileVersionNumber(), fromFile.fileVersionNumber());
    EXPECT_EQ(fromText.editorVersionNumber(), fromFile.editorVersionNumber());
    ASSERT_EQ(fromText.animes().size(), fromFile.animes().size());

    // No part animations are lent here; the flag alone makes the write leave them out.
    KvLentPartAnimes frameOnly;
    frameOnly.frameOnly = true;
    const struct {
        const char* what;
        const std::vector<std::string>* names;
        const KvLentPartAnimes* lent;
    } cases[] = {{"the names as read", &read.cellmapNames, nullptr},
                 {"computed names", nullptr, nullptr},
                 {"the frame alone", nullptr, &frameOnly}};
    const std::string copy = scope.path("copy.kvae");
    // For each way of writing, the bytes on disk are the measure. The text of the pack read from
    // the file has to equal them, and so does the text of the pack that was read from a text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fromFile.saveToFileIndependently(copy, c.names, c.lent));
        const std::string written = kvtest::readFile(copy);
        std::string text;
        ASSERT_TRUE(textOf(fromFile, text, c.names, c.lent));
        EXPECT_EQ(text, written);
        std::string again;
        ASSERT_TRUE(textOf(fromText, again, c.names, c.lent));
        EXPECT_EQ(again, written);
        // The write's state ends with the write: neither the static nor the lent part animations
        // may carry over into the next case.
        EXPECT_EQ(KvAnimePack::sSerializingInstance, nullptr);
        EXPECT_EQ(fromFile.lentPartAnimes(), nullptr);
    }

    kvtest::LogLines log;
    KvAnimePack broken;
    // Half of the text breaks off inside the document, so it is no longer well-formed XML and the
    // parser refuses it.
    EXPECT_FALSE(broken.loadFromTextIndependently(original.substr(0, original.size() / 2), path, nullptr));
    EXPECT_TRUE(contains(log.lines, "Failed to load xml file:" + path)) << "the path it was given";
}

// Read back from the document it was written into, a pack is the pack its text gives: as the
// document stands, and through the text where a part's name of white space alone would not
// read back from it.
TEST(AnimePackFile, APackReadFromItsWrittenDocumentIsThePackItsTextGives)
{
    Scope scope;
    const std::string path = scope.path("hero.kvae");
    kvtest::writeFile(path, kvtest::readFile(kvtest::fixture("animepack/hero.kvae")));
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    KvAnimePack source;
    ASSERT_TRUE(source.loadFromFileIndependently(path, nullptr));
    KvLentPartAnimes frameOnly;
    frameOnly.frameOnly = true;
    KvPart* renamed = source.model()->partArray().back();
    const std::string ownName = renamed->name();
    // The empty string means that the part keeps its own name. That round has to come first,
    // because the rename in the second one lasts until the end of the loop.
    for (const char* name : {"", "  "}) {
        SCOPED_TRACE(std::string("a part named \"") + name + "\"");
        // Only for the write: the model's name table keeps the part's own name.
        if (*name)
            renamed->setName(name);
        for (const KvLentPartAnimes* lent : {static_cast<const KvLentPartAnimes*>(nullptr),
                                             static_cast<const KvLentPartAnimes*>(&frameOnly)}) {
            std::string text;
            ASSERT_TRUE(textOf(source, text, nullptr, lent));
            KvXmlOArchive written(path);
            ASSERT_TRUE(source.saveToDocumentIndependently(written, nullptr, lent));
            KvXmlIArchive probe;
            // Reading straight from the document works in the first round and is refused in the
            // second, where the part's name is two spaces. The load below succeeds in both, by
            // going through the text when the direct way is refused.
            EXPECT_EQ(probe.loadFromWritten(written.document(), path), !*name);
            KvAnimePack fromText;
            KvAnimePack fromWritten;
            KvAnimePack::loadFromFileIndependentlyResult readText;
            KvAnimePack::loadFromFileIndependentlyResult readWritten;
            ASSERT_TRUE(fromText.loadFromTextIndependently(text, path, &readText));
            ASSERT_TRUE(fromWritten.loadFromWrittenIndependently(written, path, &readWritten));
            EXPECT_EQ(readWritten.cellmapNames, readText.cellmapNames);
            EXPECT_EQ(fromWritten.filePath, path);
            EXPECT_EQ(fromWritten.fileVersionNumber(), fromText.fileVersionNumber());
            EXPECT_EQ(fromWritten.editorVersionNumber(), fromText.editorVersionNumber());
            // The two packs are compared by the text each of them writes, which covers their
            // content without walking through it field by field.
            std::string again[2];
            ASSERT_TRUE(textOf(fromText, again[0], nullptr, nullptr));
            ASSERT_TRUE(textOf(fromWritten, again[1], nullptr, nullptr));
            EXPECT_EQ(again[1], again[0]);
            EXPECT_EQ(fromWritten.model()->partArray().back()->name(),
                      fromText.model()->partArray().back()->name());
        }
    }
    // The last part gets its own name back, which the model's name table held all along, before
    // the pack is taken down.
    renamed->setName(ownName);
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
}

TEST(AnimePackFile, GivenNamesNumberTheKeys)
{
    Scope scope;
    scope.addMap("a.kvce", {"a1"});
    scope.addMap("b.kvce", {"b1"});
    Hero hero;
    KvAnimePack& pack = hero.pack;
    addCellKey(hero.walk, hero.arm, 0, scope.cell("a.kvce", "a1"));
    addCellKey(hero.walk, hero.arm, 1, scope.cell("b.kvce", "b1"));
    const std::string path = scope.path("hero.kvae");
    // The order is the reverse of the one in which the maps were added, so the numbers can only
    // come from this list: a.kvce is 1 and b.kvce is 0.
    const std::vector<std::string> names = {"b.kvce", "a.kvce"};
    EXPECT_TRUE(pack.saveToFileIndependently(path, &names));
    EXPECT_EQ(writtenCellmapNames(path), names);
    EXPECT_EQ(writtenMapId(path, "walk", "arm", 0), 1);
    EXPECT_EQ(writtenMapId(path, "walk", "arm", 1), 0);
    const std::vector<std::string> withoutA = {"b.kvce"};
    EXPECT_TRUE(pack.saveToFileIndependently(path, &withoutA));
    // The key is still written, with -1 in place of a position. Nothing is added to the given list
    // for it.
    EXPECT_EQ(writtenMapId(path, "walk", "arm", 0), -1) << "a map the list does not name";
}

// ---- instance parts

TEST(AnimePack, InstanceCheckFollowsPacksAndEndsOnCycles)
{
    Scope scope;
    KvAnimePack self;
    KvAnimePack a;
    KvAnimePack b;
    KvAnimation* own = self.createAnimeNonUndo("own", true, false);
    KvAnimation* ofA = a.createAnimeNonUndo("ofA", true, false);
    KvAnimation* ofB = b.createAnimeNonUndo("ofB", true, false);
    // An instance part that points at an animation makes its pack refer to the pack of that
    // animation. The target's name goes into the part's name, so b can hold inst_ofA and inst_own
    // side by side.
    auto instance = [](KvAnimePack& pack, KvAnimation* target) {
        addPart(pack, "inst_" + target->name(), KvPartType::instance)->setRefAnime_(target);
    };

    // Asking about no pack gives false. Asking about the pack itself gives true at once, without
    // visiting any, so the count stays 0.
    EXPECT_FALSE(self.checkExistInstancePart(nullptr));
    EXPECT_TRUE(self.checkExistInstancePart(&self));
    EXPECT_EQ(self.instanceCheckCount, 0);

    // a and b refer to each other: the walk ends without reaching self.
    instance(a, ofB);
    instance(b, ofA);
    EXPECT_FALSE(self.checkExistInstancePart(&a));
    // a and b are counted once each. The walk does not enter a again from b, without which a to b
    // to a would go on for ever.
    EXPECT_EQ(self.instanceCheckCount, 2);

    // Through b, a reaches self.
    instance(b, own);
    EXPECT_TRUE(self.checkExistInstancePart(&a));
    // The count starts anew with each call: this one again visits a and then b, where the part
    // that refers to own is found.
    EXPECT_EQ(self.instanceCheckCount, 2);
    EXPECT_TRUE(self.checkExistInstancePart(&b));
}

// ---- links

TEST(AnimePack, PartsLeavingThePackTakeTheirKeysFromEveryAnimation)
{
    Scope scope;
    Hero hero;
    KvAnimation* run = hero.pack.createAnimeNonUndo("run", true, false);
    KvPart* leg = addPart(hero.pack, "leg");
    // Both parts get a key in both animations, so that a removal has to reach more than one
    // animation.
    for (KvAnimation* animation : {hero.walk, run}) {
        animation->createPartAnime(hero.arm, -1)->addKeyframeNonUndo(KvAttributeKind::POSX, 0,
                                                                      nullptr);
        animation->createPartAnime(leg, -1)->addKeyframeNonUndo(KvAttributeKind::POSX, 0,
                                                                 nullptr);
    }
    // Kept for an undo: collected, not deleted.
    std::vector<KvPartAnime*> removed;
    // With false the part stays alive, and its part animations, one from walk and one from run, go
    // into the vector. From then on the caller owns them and the part, and deletes the part last.
    hero.pack.model()->removePart(hero.arm, false, &removed, true);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(hero.walk->anime(hero.arm), nullptr);
    EXPECT_EQ(run->anime(hero.arm), nullptr);
    for (KvPartAnime* partAnime : removed)
        delete partAnime;
    delete hero.arm;

    // With true and no vector the model deletes the part and its part animations itself. One entry
    // remains in each animation, that of the root.
    hero.pack.model()->removePart(leg, true, nullptr, true);
    EXPECT_TRUE(hero.walk->partAnimeDic().size() == 1 && run->partAnimeDic().size() == 1)
        << "only the root's hide keys are left";
}

TEST(AnimePack, LinksAnswerOnlyForPacksThatExist)
{
    Scope scope;
    KvFileObject other;
    // The pointer has the type of a pack but leads to a plain file object. The link must answer
    // from the packs it knows to exist, since reading through this pointer as a pack would be
    // undefined.
    auto* notAPack = reinterpret_cast<KvAnimePack*>(&other);
    EXPECT_EQ(KvGetAnimeLinks().fileOf(notAPack), nullptr);
    {
        // A model standing in another object's place loses its parts without asking it.
        KvModel model;
        // The destructor of the model at the end of this block removes its part while the owner is
        // still set to something that is no pack.
        model.setOwner(notAPack);
        model.addPart(nullptr, new KvPart(), KvNodeOffset::cbtm);
    }
    auto pack = std::make_unique<KvAnimePack>();
    // The address is kept past the pack's end. The same question gives the pack while it lives and
    // null afterwards, without following the dangling pointer.
    KvAnimePack* gone = pack.get();
    EXPECT_EQ(KvGetAnimeLinks().fileOf(gone), gone);
    pack.reset();
    EXPECT_EQ(KvGetAnimeLinks().fileOf(gone), nullptr);
}

TEST(AnimePackSequenceLinks, ASequencePlaysThroughAPrivatePackOfItsOwn)
{
    KvSequencePack seqs;
    KvSequence* seq = seqs.createSequence("intro", 0, true);
    ASSERT_NE(seq, nullptr);
    ASSERT_NE(seq->animePack(), nullptr);
    EXPECT_NE(seq->animation(), nullptr);
    // The animation is entered in the sequence's own pack under its name, so a lookup by that name
    // leads back to the same object.
    EXPECT_EQ(seq->animePack()->anime(seq->animation()->name()), seq->animation());
}

// A write given part animations writes them for the animations they are lent to, by the
// writing pack's own parts, and only that write: the pack's next one writes its own.
TEST(AnimePackFile, AWriteGivenPartAnimationsWritesThemAndOnlyThatWrite)
{
    Scope scope;
    KvAnimePack frame, source;
    const std::vector<KvPart*> frameParts = threePartPack(frame, "pack");
    // Both packs are built alike, so a part of one can be found in the other by name. Only source
    // gets a key, on p1.
    const std::vector<KvPart*> sourceParts = threePartPack(source, "pack");
    KvAnimation* written = frame.createAnimeNonUndo("walk", true, false);
    KvAnimation* keyed = source.createAnimeNonUndo("walk", true, false);
    KvTAttrValue<float> value(2.5f);
    keyed->createPartAnime(sourceParts[1], -1)->addKeyframeNonUndo(KvAttributeKind::POSX, 3, &value);
    KvLentPartAnimes lent;
    // The map is keyed by the writing pack's own animation and part, while the part animation
    // still belongs to source. Only pointers are held, so source has to outlive the write.
    for (const auto& [part, partAnime] : keyed->partAnimeDic())
        lent.animes[written][frame.model()->findPart(part->name())] = partAnime;
    // After each write the pack must have let go of the lent data, whether or not any was given.
    const auto write = [&](const char* name, const KvLentPartAnimes* given) {
        EXPECT_TRUE(frame.saveToFileIndependently(scope.path(name), nullptr, given));
        EXPECT_EQ(frame.lentPartAnimes(), nullptr);
        return withoutEditorVersion(kvtest::readFile(scope.path(name)));
    };
    const std::string own = write("own.kvae", nullptr);
    const std::string withLent = write("lent.kvae", &lent);
    ASSERT_TRUE(source.saveToFileIndependently(scope.path("source.kvae"), nullptr));
    EXPECT_NE(withLent.find("<partName>p1</partName>"), std::string::npos) << withLent;
    // Lending gives the text that source writes for itself: same parts, same animation name, and
    // the key on p1.
    EXPECT_EQ(withLent, withoutEditorVersion(kvtest::readFile(scope.path("source.kvae"))));
    EXPECT_EQ(own.find("<partName>p1</partName>"), std::string::npos) << own;
    // Writing once more without lent data gives the first text again, so nothing of the second
    // write stayed in the pack.
    EXPECT_EQ(write("again.kvae", nullptr), own);
}

// Only the pack the switch names writes its animations without their keys, and only on the
// thread that set it.
TEST(AnimePackFile, AWriteGivenTheFrameAloneWritesNoPartAnimationsAndTheNextWritesThemAgain)
{
    Scope scope;
    KvAnimePack named, other;
    // The two packs get the same content, so the text of either can serve as the measure for the
    // other.
    for (KvAnimePack* pack : {&named, &other}) {
        const std::vector<KvPart*> parts = threePartPack(*pack, "pack");
        KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
        KvTAttrValue<float> value(2.5f);
        walk->createPartAnime(parts[1], -1)->addKeyframeNonUndo(KvAttributeKind::POSX, 3, &value);
    }
    const auto written = [](KvAnimePack& pack, const std::string& path, const KvLentPartAnimes* lent) {
        EXPECT_TRUE(pack.saveToFileIndependently(path, nullptr, lent));
        return kvtest::readFile(path);
    };
    KvLentPartAnimes frameOnly;
    frameOnly.frameOnly = true;
    // The order matters: a whole write, one with the frame alone, then a whole one of the same
    // pack. The third shows that the switch ended with the second.
    const std::string whole = written(named, scope.path("whole.kvae"), nullptr);
    const std::string frame = written(named, scope.path("frame.kvae"), &frameOnly);
    const std::string after = written(named, scope.path("after.kvae"), nullptr);
    const std::string otherPack = written(other, scope.path("other.kvae"), nullptr);

    EXPECT_NE(whole.find("<partName>p1</partName>"), std::string::npos);
    // The animation itself is still there by name; what is gone are its part animations.
    EXPECT_EQ(frame.find("<partAnime>"), std::string::npos);
    EXPECT_NE(frame.find("<name>walk</name>"), std::string::npos) << frame;
    EXPECT_EQ(withoutEditorVersion(after), withoutEditorVersion(whole));
    EXPECT_EQ(withoutEditorVersion(otherPack), withoutEditorVersion(whole));
    // The ordinary save writes the keys as well after the frame-only one.
    EXPECT_NE(saved(named, scope.path("saved.kvae")).find("<partName>p1</partName>"), std::string::npos);
    auto read = loaded(scope.path("frame.kvae"));
    ASSERT_NE(read->anime("walk"), nullptr);
    // The repair after loading may give the root its hide key; the part keeps none.
    EXPECT_EQ(read->anime("walk")->anime(read->model()->findPart("p1")), nullptr);
    // The model is part of the frame, so the parts come back in full number even though no keys
    // were written for them.
    EXPECT_EQ(read->model()->partsCount(), named.model()->partsCount());
}
