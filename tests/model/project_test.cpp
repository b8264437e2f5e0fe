/*
 * Follows a project from creation to deletion: naming its file, resolving base folders,
 * registering resources, clearing selections and applying late settings. A resource is keyed by
 * its filePath, so the path is set before addResource; from then on the project owns the object
 * until it is removed or the project ends. Later tests publish a project with setCurrentKvProject
 * and reach it again through the interfaces that lower layers use. That pointer, gOption, the hook
 * tables and the working directory belong to the whole process, so a test that changes one has to
 * put it back.
 */
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/animhooks.h"
#include "model/attr/value/modelhooks.h"
#include "model/clipboard/clipboardproject.h"
#include "model/effect/effectfile.h"
#include "model/project/currentproject.h"
#include "model/options/option.h"
#include "model/part/partlinks.h"
#include "model/project/attributepanelhook.h"

#include "projecttestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace projecttest;

namespace {
// Matches the complete line with its level digit, so a message logged at another level does not
// count.
bool hasLine(const kvtest::LogLines& log, const std::string& line)
{
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}
} // namespace

TEST_F(ProjectTest, NewProjectsAreNamedAndPlaced)
{
    // Creating a project advances the global generator, so the seed is fixed first to make the
    // value checked below predictable.
    globalRand = 1;
    KvProject fresh;
    EXPECT_EQ(fresh.name(), "NewProject");
    // Without arguments the project is placed in the user base directory under its default name.
    EXPECT_EQ(fresh.filePath, KvGetUserBaseDirectory(false) + "/NewProject.kvpj");
    EXPECT_EQ(fresh.projectDir(), KvGetUserBaseDirectory(false));
    EXPECT_TRUE(fresh.isDirty());
    EXPECT_EQ(fresh.currentAttribute(), KvAttributeKind::invalid);
    EXPECT_EQ(fresh.textureListInUse(), &fresh.textureList());
    EXPECT_EQ(fresh.textureList().parent, &fresh);
    EXPECT_EQ(globalRand, 5234u);
    EXPECT_NE(fresh.supportedPartTypes_[0], KvPartType::invalid) << "the tables are filled";
    EXPECT_NE(fresh.supportedAttributes_[0], KvAttributeKind::invalid);

    // A path is split into folder and name: "game.kvpj" gives the name "game", and the path
    // relative to the project is the bare file name.
    KvProject byPath(dir + "/game.kvpj");
    EXPECT_EQ(byPath.name(), "game");
    EXPECT_EQ(byPath.projectDir(), dir);
    EXPECT_EQ(byPath.projRelPath(), "game.kvpj");

    KvProject byDir(dir, "hero");
    EXPECT_EQ(byDir.filePath, dir + "/hero.kvpj");
    // The path is put together again from folder, name and default extension, and the name follows
    // along.
    byDir.changeDirAndName(dir + "/sub", "villain");
    EXPECT_EQ(byDir.filePath, dir + "/sub/villain.kvpj");
    EXPECT_EQ(byDir.name(), "villain");

    EXPECT_EQ(KvProject::defaultFileExtension(), "kvpj");
    EXPECT_EQ(byDir.getDefaultFileExtension(), "kvpj");
    EXPECT_EQ(KvProject::fileFilter(), "Project files (*.kvpj)");
    EXPECT_EQ(byDir.getFileFilter(), "Project files (*.kvpj)");
}

TEST_F(ProjectTest, NewProjectsTakeTheOptionDefaults)
{
    KvOption* saved = gOption;
    KvOption options;
    gOption = &options;
    options.projectSettings.exportBaseDirectory = "Out";
    options.texPackSettings.padding = 7;
    KvProject project(dir, "p");
    // Put back straight after construction, because options is a local and the global must not
    // point to it once the test ends.
    gOption = saved;
    EXPECT_EQ(project.settings().exportBaseDirectory, "Out");
    EXPECT_EQ(project.texPackSettings().padding, 7);
    // Taking over the defaults does not count as saving; a new project still starts dirty.
    EXPECT_TRUE(project.isDirty());
}

TEST_F(ProjectTest, ProgrammingErrorsEndTheProgram)
{
    kvtest::LogLines log; // the assertion's lines go through the log
    // Each death check runs its statement in a child process, so the projects and objects in this
    // one stay as they were.
    EXPECT_DEATH(KvProject("relative/dir", "p"), "Project directory must be absolute path.");
    KvProject project(dir, "p");
    EXPECT_DEATH(project.getBaseDir(KvBaseDirType(9)), "invalid ID baseDirType=9");
    // The expected text is a regular expression, which is why the parentheses of the quoted
    // condition are escaped.
    EXPECT_DEATH(project.getResource(""), "!relPath.empty\\(\\) && relPath.length\\(\\) > 0");
    KvEffectFile unnamed;
    EXPECT_DEATH(project.addResource(&unnamed),
                 "!obj->filePath.empty\\(\\) && obj->filePath.length\\(\\) > 0");
    KvEffectFile stranger;
    // The path is set so that the empty-path check passes and the call gets as far as looking for
    // an effect that was never registered.
    stranger.filePath = "stranger.kvee";
    EXPECT_DEATH(project.removeResource(&stranger, false, false), "it != effects_.end\\(\\)");
    // The path ends like an effect's, yet both calls refuse the object: the class decides which
    // table it belongs to, not the extension.
    KvFileObject plain;
    plain.filePath = "plain.kvee";
    EXPECT_DEATH(project.addResource(&plain), "invalid ID obj->classId\\(\\)=");
    EXPECT_DEATH(project.removeResource(&plain, false, false),
                 "invalid ID obj->className\\(\\).c_str\\(\\)=");
}

TEST_F(ProjectTest, BaseFoldersResolveAgainstTheProjectFolder)
{
    KvProject project(dir, "p");
    EXPECT_EQ(project.getBaseDir(KvBaseDirType::None), "");
    // An empty base directory means the project folder itself. That holds for None and, until it
    // is set, for the animation folder, whereas Export starts out as "Export".
    EXPECT_EQ(project.getAbsDir(KvBaseDirType::None), dir);
    EXPECT_EQ(project.getAbsDir(KvBaseDirType::Anime), dir);
    EXPECT_EQ(project.getBaseDir(KvBaseDirType::Export), "Export");
    EXPECT_EQ(project.getAbsDir(KvBaseDirType::Export), dir + "/Export");

    const std::string elsewhere = kvtest::makeTempDir("images");
    project.settings().animeBaseDirectory = "anime";
    project.settings().cellMapBaseDirectory = "maps/cells";
    // An absolute base directory is used as it stands; the relative ones are joined to the project
    // folder.
    project.settings().imageBaseDirectory = elsewhere;
    project.settings().effectBaseDirectory = "fx";
    EXPECT_EQ(project.getAbsDir(KvBaseDirType::CellMap), dir + "/maps/cells");
    EXPECT_EQ(project.getAbsDir(KvBaseDirType::Image), elsewhere);

    // Missing parents are made as well: "maps/cells" needs two levels.
    project.createBaseDirectories();
    for (const char* made : {"/anime", "/maps/cells", "/fx"})
        EXPECT_TRUE(KvPath::exists(dir + made)) << made;
    EXPECT_FALSE(KvFile::exists(dir + "/Export"));

    const std::string before = KvPath::currentDirectory();
    // The call answers the previous working directory, so that the caller can go back to it.
    EXPECT_EQ(project.setCurrentToBaseDir(KvBaseDirType::Effect), before);
    EXPECT_EQ(KvPath::currentDirectory(), dir + "/fx");
    // The working directory belongs to the process; without this step later tests would run inside
    // this test's temp folder.
    KvPath::setCurrentDirectory(before);

    // With a folder type the result is relative to that base folder, giving "a.kvce". With an
    // empty string it is relative to the project, giving "fx/b.kvee".
    EXPECT_EQ(project.makeRelPath(dir + "/maps/cells/a.kvce", KvBaseDirType::CellMap), "a.kvce");
    EXPECT_EQ(project.makeRelPath(dir + "/fx/b.kvee", std::string()), "fx/b.kvee");
    EXPECT_EQ(project.makeRelPath(elsewhere + "/c.png", KvBaseDirType::Image), "c.png");
    // A relative path counts as inside the project; an absolute one is compared with the project
    // folder.
    EXPECT_FALSE(project.isOutside("anime/a.kvae"));
    EXPECT_FALSE(project.isOutside(dir + "/fx/b.kvee"));
    EXPECT_TRUE(project.isOutside(elsewhere + "/c.png"));
}

TEST(ProjectBaseDirType, FollowsTheExtensionWithCase)
{
    // The comparison is case-sensitive, so "PNG" is not recognised. Sequence, sound and font files
    // have no base folder of their own and give None, which resolves to the project folder.
    const std::vector<std::pair<std::string, KvBaseDirType>> cases = {
        {"a/b.png", KvBaseDirType::Image},     {"a/b.PNG", KvBaseDirType::None},
        {"b.webp", KvBaseDirType::Image},      {"b.jpeg", KvBaseDirType::None},
        {"b.kvae", KvBaseDirType::Anime},      {"b.kvce", KvBaseDirType::CellMap},
        {"b.kvee", KvBaseDirType::Effect},     {"b.kvqe", KvBaseDirType::None},
        {"b.kvse", KvBaseDirType::None},       {"b.fnt", KvBaseDirType::None},
        {"noextension", KvBaseDirType::None},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(KvBaseDirTypeFromFilePath(path), type) << path;

    KvEffectFile effect;
    FakePack pack("a.kvae");
    KvCellMap map;
    KvImage image("a.png");
    KvSequencePack sequences;
    KvAudioPack sounds;
    KvFileObject plain;
    // Here the object's kind decides, not its path: the effect has no path at all.
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&effect), KvBaseDirType::Effect);
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&pack), KvBaseDirType::Anime);
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&map), KvBaseDirType::CellMap);
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&image), KvBaseDirType::Image);
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&sequences), KvBaseDirType::None);
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&sounds), KvBaseDirType::None);
    // A plain file object gives None instead of ending the program, as addResource would.
    EXPECT_EQ(KvBaseDirTypeFromFileObject(&plain), KvBaseDirType::None);
}

TEST_F(ProjectTest, ResourcesRegisterOnceByPath)
{
    KvProject project(dir, "p");
    // Allocated with new because the project takes ownership on a successful add and deletes it at
    // the end.
    auto* effect = new KvEffectFile;
    effect->filePath = "fx/a.kvee";
    // A new project is dirty, so the flag is cleared first; otherwise the check after the add
    // would prove nothing.
    project.setDirty_(false);
    EXPECT_TRUE(project.addResource(effect));
    EXPECT_EQ(effect->parent, &project);
    EXPECT_TRUE(project.isDirty());
    EXPECT_EQ(project.effects().at("fx/a.kvee"), effect);

    kvtest::LogLines log;
    KvEffectFile twin;
    twin.filePath = "fx/a.kvee";
    project.setDirty_(false);
    // Refused, and left to the caller: two objects never claim one path.
    EXPECT_FALSE(project.addResource(&twin));
    EXPECT_TRUE(hasLine(log, "2:Already added resource: fx/a.kvee"));
    EXPECT_EQ(project.getResource("fx/a.kvee"), effect);
    // A refused object keeps a null parent and the project stays unmodified. Since twin lives on
    // the stack, being taken over would have the project delete it.
    EXPECT_EQ(twin.parent, nullptr);
    EXPECT_FALSE(project.isDirty());
    EXPECT_EQ(project.getNumOfResources(), 1);
}

TEST_F(ProjectTest, ImagesJoinWithoutMakingTheProjectDirty)
{
    KvProject project(dir, "p");
    auto* image = new KvImage("img/a.png");
    project.setDirty_(false);
    project.addResource(image);
    EXPECT_FALSE(project.isDirty());
    EXPECT_EQ(project.images().size(), 1u);
    EXPECT_EQ(project.getNumOfResources(), 1);

    std::vector<KvFileObject*> listed;
    // The flag decides whether images are listed. The resource count includes them either way, so
    // it is 1 while this list is empty.
    project.getResources(listed, false);
    EXPECT_TRUE(listed.empty());
    project.getResources(listed, true);
    EXPECT_EQ(listed, std::vector<KvFileObject*>{image});

    // Adding an image leaves the project clean, but removing one marks it modified.
    project.removeResource(image, true, false);
    EXPECT_TRUE(project.isDirty());
    EXPECT_TRUE(project.images().empty());
    EXPECT_EQ(project.getNumOfResources(), 0);
}

TEST_F(ProjectTest, LookupsByPathAndName)
{
    KvProject project(dir, "p");
    project.settings().effectBaseDirectory = "fx";
    project.settings().animeBaseDirectory = "anime";
    auto* effect = new KvEffectFile;
    effect->filePath = "spark.kvee";
    effect->setName("spark");
    // Added before the other pack although its path sorts after it, so the name lookups below can
    // tell path order from order of arrival.
    auto* later = new FakePack("z/walk.kvae");
    auto* earlier = new FakePack("a/walk.kvae");
    auto* font = newCharMap("fonts/walk.fnt");
    for (KvFileObject* obj : std::initializer_list<KvFileObject*>{effect, later, earlier, font})
        project.addResource(obj);

    EXPECT_EQ(project.getResource("spark.kvee"), effect);
    // An extension without a table gives null, just like a known extension with an unknown path.
    EXPECT_EQ(project.getResource("spark.unknown"), nullptr);
    EXPECT_EQ(project.getResource("other.kvee"), nullptr);
    // The path is cut down by the base folder of its file type: dir/fx/spark.kvee becomes
    // "spark.kvee", the registered key.
    EXPECT_EQ(project.getResourceAbsPath(dir + "/fx/spark.kvee"), effect);
    EXPECT_EQ(project.getResourceAbsPath(dir + "/anime/a/walk.kvae"), earlier);
    // Fonts have no base folder, so their key is the path relative to the project.
    EXPECT_EQ(project.getResourceAbsPath(dir + "/fonts/walk.fnt"), font);
    // The file name matches, but the path lies outside the effect folder, so it does not lead to
    // the key.
    EXPECT_EQ(project.getResourceAbsPath(dir + "/spark.kvee"), nullptr);
    EXPECT_EQ(project.getResourceAbsPath(dir + "/fx/spark.txt"), nullptr);
    EXPECT_TRUE(project.hasResource(dir + "/fx/spark.kvee"));
    EXPECT_FALSE(project.hasResource(dir + "/fx/other.kvee"));

    // Two packs share this name; the one whose path sorts first wins, "a/walk.kvae" before
    // "z/walk.kvae".
    EXPECT_EQ(project.getResourceByName("walk"), earlier);
    EXPECT_EQ(project.getResourceByName(""), nullptr);
    EXPECT_EQ(project.getAnimePackByName("walk"), earlier);
    EXPECT_EQ(project.getAnimePackByName(""), nullptr);
    // The lookups by kind stay within their own table, so an effect's name finds no pack.
    EXPECT_EQ(project.getAnimePackByName("spark"), nullptr);
    EXPECT_EQ(project.getCellMapByName("walk"), nullptr);
    EXPECT_EQ(project.getEffectFileByName("spark"), effect);
    EXPECT_EQ(project.getEffectFileByName("walk"), nullptr);

    EXPECT_TRUE(project.IsExistAnimePack(later));
    EXPECT_FALSE(project.IsExistAnimePack(font));

    const std::vector<KvProject::AnimePack> checked = project.animePacksForChecks_();
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0].file, earlier);
    EXPECT_EQ(checked[1].file, later);
}

TEST_F(ProjectTest, ChecksSeeTheModelAndAnimationsOfRealPacks)
{
    KvProject project(dir, "p");
    auto* pack = newResource<KvAnimePack>("hero.kvae");
    pack->createAnimeNonUndo("walk", true, false);
    pack->createAnimeNonUndo("run", true, false);
    project.addResource(pack);

    const std::vector<KvProject::AnimePack> checked = project.animePacksForChecks_();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].file, pack);
    // For a real animation pack the entry carries the pack and its model besides the file object,
    // so checks need not look them up.
    EXPECT_EQ(checked[0].pack, pack);
    EXPECT_EQ(checked[0].model, pack->model());
    ASSERT_EQ(checked[0].animations.size(), pack->animes().size());
    // "run" was created after "walk" but comes first, so the list does not follow the order of
    // creation.
    EXPECT_EQ(checked[0].animations.front(), pack->anime("run"));
}

TEST_F(ProjectTest, RemovingResourcesClearsTheirSelections)
{
    KvProject project(dir, "p");
    auto* effect = new KvEffectFile;
    effect->filePath = "a.kvee";
    auto* map = newCellMap("a.kvce");
    auto* font = newCharMap("a.fnt");
    auto* sequences = newResource<KvSequencePack>("a.kvqe");
    auto* sounds = newResource<KvAudioPack>("a.kvse");
    for (KvFileObject* obj :
         std::initializer_list<KvFileObject*>{effect, map, font, sequences, sounds})
        project.addResource(obj);
    // One selection of each kind is made, so each removal below has its own pointer to clear. One
    // left behind would point to a deleted object.
    project.setCurrentEffect(effect);
    project.setCurrentCellMap(map);
    project.setCurrentCharMap(font);
    project.setCurrentSequencePack(sequences);
    project.setCurrentAudioPack(sounds);

    KvEffectFile otherEffect;
    otherEffect.filePath = "b.kvee";
    project.addResource(&otherEffect);
    // The object is on the stack, so it is taken out without being deleted, and before the project
    // ends, which would delete it. The current effect stays, since another one was removed.
    project.removeResource(&otherEffect, false, false);
    EXPECT_EQ(project.currentEffect(), effect);

    project.setDirty_(false);
    project.removeResource(effect, true, false);
    EXPECT_TRUE(project.isDirty());
    EXPECT_EQ(project.currentEffect(), nullptr);
    project.removeResource(map, true, false);
    EXPECT_EQ(project.currentCellMap(), nullptr);
    project.removeResource(font, true, false);
    EXPECT_EQ(project.currentCharMap(), nullptr);
    project.removeResource(sequences, true, false);
    EXPECT_EQ(project.currentSequencePack(), nullptr);
    project.removeResource(sounds, true, false);
    EXPECT_EQ(project.currentAudioPack(), nullptr);
    EXPECT_EQ(project.getNumOfResources(), 0);
}

TEST_F(ProjectTest, RemovingThePackOfTheCurrentAnimationClearsIt)
{
    // Starts from the links in force and replaces a single function, so the other links keep
    // working.
    KvAnimeLinks links = KvGetAnimeLinks();
    // The fake packs stand in for animation packs.
    links.packFile = [](KvAnimePack* pack) { return reinterpret_cast<FakePack*>(pack); };
    // Declared before the project, so the replaced link is still in force while the project is
    // destroyed.
    kvtest::HookScope fakePacks(&KvSetAnimeLinks, links);

    KvProject project(dir, "p");
    auto* walk = new FakePack("walk.kvae");
    auto* run = new FakePack("run.kvae");
    project.addResource(walk);
    project.addResource(run);
    KvAnimation animation;
    // The cast pointer is just a token for the fake pack. The link installed above casts it back,
    // so it must not be used as a real animation pack.
    animation.setPack(reinterpret_cast<KvAnimePack*>(walk));
    project.setCurrentAnimation(&animation);
    // The animation is not registered with the project. Whether it has to be cleared is decided by
    // comparing its pack with the removed one, so removing "run" leaves it alone.
    project.removeResource(run, true, false);
    EXPECT_EQ(project.currentAnimation(), &animation);
    project.removeResource(walk, true, false);
    EXPECT_EQ(project.currentAnimation(), nullptr);
}

TEST_F(ProjectTest, ModifiedResourcesAndWhetherToSave)
{
    KvProject project(dir, "p");
    auto* font = newCharMap("a.fnt");
    auto* image = new KvImage("a.png");
    auto* effect = new KvEffectFile;
    effect->filePath = "a.kvee";
    project.addResource(font);
    project.addResource(image);
    project.addResource(effect);
    // The flags are set by hand because adding resources has changed the project's own, and each
    // check needs a known starting point.
    effect->setDirty_(false);
    font->setDirty_(true);
    image->setDirty_(true);
    project.setDirty_(false);
    EXPECT_FALSE(project.needsSave()) << "fonts and images are never saved";
    EXPECT_TRUE(project.hasModifiedResource());
    // The font and the image count as modified even though they are not saved. Passing true adds
    // the project itself when it is dirty, which makes three further down.
    EXPECT_EQ(project.numOfModifiedResource(true), 2);
    project.setDirty_(true);
    EXPECT_TRUE(project.needsSave());
    EXPECT_EQ(project.numOfModifiedResource(true), 3);
    EXPECT_EQ(project.numOfModifiedResource(false), 2);

    project.setDirty_(false);
    font->setDirty_(false);
    image->setDirty_(false);
    EXPECT_FALSE(project.hasModifiedResource());
    EXPECT_EQ(project.numOfModifiedResource(true), 0);
    for (KvFileObject* obj : std::initializer_list<KvFileObject*>{
             new FakePack("a.kvae"), newCellMap("a.kvce"), newResource<KvSequencePack>("a.kvqe"),
             newResource<KvAudioPack>("a.kvse")}) {
        // Adding marks the project dirty, so its flag is cleared again. What still asks for saving
        // is then the new resource, which starts out dirty.
        project.addResource(obj);
        project.setDirty_(false);
        EXPECT_TRUE(project.needsSave()) << obj->filePath;
        obj->setDirty_(false);
        // Cleaning the object ends the need to save, which also leaves a clean state for the next
        // round of the loop.
        EXPECT_FALSE(project.needsSave()) << obj->filePath;
    }
    effect->setDirty_(true);
    EXPECT_TRUE(project.needsSave());
}

TEST_F(ProjectTest, DeletesItsResourcesKindByKindInPathOrder)
{
    std::vector<std::string> deleted;
    // Weak references tell whether an object is still alive without keeping it so. They and the
    // log are declared outside the inner block because they are read after the project is gone.
    std::vector<std::weak_ptr<KvObject>> others;
    // Handed to the fake packs and run as each is deleted; it logs how many of the other resources
    // are still alive at that moment.
    const auto othersLeft = [&] {
        deleted.push_back(std::to_string(std::count_if(
                              others.begin(), others.end(),
                              [](const std::weak_ptr<KvObject>& o) { return !o.expired(); })) +
                          " left");
    };
    {
        KvProject project(dir, "p");
        std::vector<KvFileObject*> rest = {
            newResource<KvAudioPack>("a.kvse"), newResource<KvSequencePack>("a.kvqe"),
            newCellMap("a.kvce"),       newCharMap("a.fnt"),
            new KvImage("a.png"),       newResource<KvEffectFile>("a.kvee")};
        for (KvFileObject* obj : rest) {
            others.push_back(obj->weakRef());
            project.addResource(obj);
        }
        // Added in reverse path order, so that the deletion order seen below cannot come from the
        // order of adding.
        project.addResource(new FakePack("b.kvae", &deleted, othersLeft));
        project.addResource(new FakePack("a.kvae", &deleted, othersLeft));
        project.textureList().addTextureInfo(new TextureInfo);
    }
    // Six left at both deletions means that no other kind was touched before the last animation
    // pack had gone.
    EXPECT_EQ(deleted, (std::vector<std::string>{"a.kvae", "6 left", "b.kvae", "6 left"}))
        << "animation packs go first";
    for (const std::weak_ptr<KvObject>& other : others)
        EXPECT_TRUE(other.expired());
}

TEST_F(ProjectTest, SoundListsBySoundListId)
{
    KvProject project(dir, "p");
    EXPECT_EQ(project.getAudioPackFromID(0), nullptr);
    // The ids run against the path order, a.kvse holding 4 and b.kvse holding 3, so a lookup by
    // position would give the wrong list.
    auto* three = newResource<KvAudioPack>("b.kvse");
    auto* four = newResource<KvAudioPack>("a.kvse");
    three->table().id = 3;
    four->table().id = 4;
    project.addResource(three);
    project.addResource(four);
    EXPECT_EQ(project.getAudioPackFromID(3), three);
    EXPECT_EQ(project.getAudioPackFromID(4), four);
    EXPECT_EQ(project.getAudioPackFromID(5), nullptr);
}

TEST_F(ProjectTest, ASequenceBringsItsPack)
{
    KvProject project(dir, "p");
    auto* pack = newResource<KvSequencePack>("a.kvqe");
    project.addResource(pack);
    KvSequence* sequence = pack->createSequence("", 0, true);
    // Selecting a sequence also selects the pack it belongs to; the pack is not selected
    // separately here.
    project.setCurrentSequence(sequence);
    EXPECT_EQ(project.currentSequence(), sequence);
    EXPECT_EQ(project.currentSequencePack(), pack);
    project.setCurrentSequence(nullptr);
    EXPECT_EQ(project.currentSequence(), nullptr);
    EXPECT_EQ(project.currentSequencePack(), pack) << "a cleared sequence keeps the pack";
}

TEST_F(ProjectTest, CellMapsBringTheirTagsAndShareTheirImage)
{
    KvProject project(dir, "p");
    KvTag known;
    known.name = "known";
    known.color = KvTColor<unsigned char>(1, 2, 3, 4);
    // One tag is already in the project with a colour of its own, to show that cell maps do not
    // overwrite it.
    project.settings().cellTags = {known};

    KvCellMap* first = newCellMap("a.kvce");
    first->addCell(newCell("c1", {"known", "new"}));
    first->addCell(newCell("c2", {"new"}));
    KvCellMap* second = newCellMap("b.kvce");
    second->addCell(newCell("c3", {"other"}));
    // Adding a map merges its cells' tags into the project: "known" is there already, "new" is
    // appended once although two cells carry it, and the second map brings "other". That makes
    // three.
    project.addResource(first);
    project.addResource(second);
    ASSERT_EQ(project.settings().cellTags.size(), 3u);
    EXPECT_EQ(project.settings().cellTags[0], known);
    EXPECT_EQ(project.settings().cellTags[1].name, "new");
    EXPECT_EQ(project.settings().cellTags[1].color, KvTag().color);
    EXPECT_EQ(project.settings().cellTags[2].name, "other");
    // The answer points into the settings' own tag list, so it is good until that list changes.
    EXPECT_EQ(project.cellTagNamed("new"), &project.settings().cellTags[1]);
    EXPECT_EQ(project.cellTagNamed("absent"), nullptr);

    auto* sheet = new KvImage("sheet.png");
    project.addResource(sheet);
    const std::weak_ptr<KvObject> sheetAlive = sheet->weakRef();
    first->setImage(sheet);
    second->setImage(sheet);
    // One reference for each cell map. Being registered in the project is not counted, so the
    // count can reach zero while the image is still listed.
    ASSERT_EQ(sheet->refCount(), 2);
    project.setCurrentCellMap(first);
    // The last argument asks for the image to go with the map once nothing else holds it. The
    // first removal lowers the count from 2 to 1, so the sheet stays.
    project.removeResource(first, true, true);
    EXPECT_EQ(project.currentCellMap(), nullptr);
    EXPECT_FALSE(sheetAlive.expired()) << "the other map still holds it";
    EXPECT_EQ(project.getResource("sheet.png"), sheet);
    // The count drops to 0, so the sheet is deleted and unregistered too, which leaves no
    // resources at all.
    project.removeResource(second, true, true);
    EXPECT_TRUE(sheetAlive.expired());
    EXPECT_EQ(project.getResource("sheet.png"), nullptr);
    EXPECT_EQ(project.getNumOfResources(), 0);
}

TEST_F(ProjectTest, LowerLayersReachTheCurrentProject)
{
    KvProject project(dir, "p");
    project.settings().imageBaseDirectory = "images";
    project.settings().wrapMode = KvTexWrapMode::mirror;
    project.texPackSettings().padding = 5;
    setCurrentKvProject(&project);
    KvProjectAccess* access = KvGetCurrentProjectAccess();
    ASSERT_EQ(access, &project.access());

    // Created after the project became current, because a new cell map takes its packing settings
    // from there.
    KvCellMap* map = newCellMap("a.kvce");
    EXPECT_EQ(map->texPackSettings.padding, 5);
    EXPECT_EQ(map->getWrapMode(), KvTexWrapMode::mirror);
    EXPECT_TRUE(access->addResource(map));
    EXPECT_FALSE(access->addResource(map));
    EXPECT_EQ(access->getResource("a.kvce"), map);
    // Through this interface an empty path simply finds nothing, while getResource on the project
    // itself ends the program.
    EXPECT_EQ(access->getResource(""), nullptr);

    auto* effect = new KvEffectFile;
    effect->filePath = "a.kvee";
    project.addResource(effect);
    EXPECT_EQ(access->effectFiles(), std::vector<KvFileObject*>{effect});

    // The image is not registered. It finds its folder through the current project, so "tex/a.png"
    // resolves below the image base directory.
    KvImage image("tex/a.png");
    EXPECT_EQ(image.GetFullPath(), dir + "/images/tex/a.png");
    EXPECT_EQ(image.projRelPath(), "images/tex/a.png");
    access->removeResource(map, true, false);
    EXPECT_EQ(project.cellMaps().size(), 0u);

    project.settings().interpolationType = KvInterpolationType::bezier;
    const IKvAnimeProject* animations = KvAnimeProject();
    ASSERT_NE(animations, nullptr);
    EXPECT_EQ(animations->defaultInterpolationType(), KvInterpolationType::bezier);
    EXPECT_EQ(animations->directory(), dir);
    EXPECT_EQ(animations->projectObject(), &project);
    EXPECT_EQ(animations->defaultAnimationSettings(), project.animeSettings());

    // With no current project both interfaces must answer null, so callers in the lower layers
    // have to check before use.
    setCurrentKvProject(nullptr);
    EXPECT_EQ(KvGetCurrentProjectAccess(), nullptr);
    EXPECT_EQ(KvAnimeProject(), nullptr);
}

TEST_F(ProjectTest, CharacterMapsTellTheAttributePanel)
{
    std::vector<std::string> calls;
    KvAttributePanelHooks hooks;
    KvProject project(dir, "p");
    auto* font = newCharMap("a.fnt");
    project.addResource(font);
    // Removed without being deleted, because the same font is added again below.
    project.removeResource(font, false, false);
    EXPECT_TRUE(calls.empty());

    // The handlers are filled in before the scope installs them; up to here the project has worked
    // without any.
    hooks.onAddCharMap = [&] { calls.push_back("add"); };
    hooks.onRemoveCharMap = [&] { calls.push_back("remove"); };
    {
        // The handlers refer to the local list of calls, so they are installed for this block
        // alone.
        kvtest::HookScope panel(&KvSetAttributePanelHooks, hooks);
        project.addResource(font);
        project.removeResource(font, true, false);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"add", "remove"}));
}

TEST_F(ProjectTest, SelectionsAndLateSettings)
{
    KvProject project(dir, "p");
    // The setter answers the previous value: false the first time, then true.
    EXPECT_FALSE(project.setSaveAllModifiedFilesWhenSaveProject(true));
    EXPECT_TRUE(project.setSaveAllModifiedFilesWhenSaveProject(true));
    project.setCurrentAttribute(KvAttributeKind::POSX);
    EXPECT_EQ(project.currentAttribute(), KvAttributeKind::POSX);

    project.onClose();
    EXPECT_FALSE(KvFile::exists(project.filePath)) << "nothing to apply, nothing written";

    KvProjectSettings late = project.settings();
    late.exportBaseDirectory = "Later";
    // Late settings are set aside, not applied: the project goes on with "Export" until it is
    // closed.
    project.setLateSettings(late);
    EXPECT_TRUE(project.hasLateSettings());
    EXPECT_EQ(project.settings().exportBaseDirectory, "Export");
    // Closing applies the waiting settings, writes the project file and drops them.
    project.onClose();
    EXPECT_EQ(project.settings().exportBaseDirectory, "Later");
    // The flag was switched on at the start of the test; the close that applies late settings
    // leaves it off.
    EXPECT_FALSE(project.saveAllModifiedFilesWhenSaveProject());
    EXPECT_FALSE(project.hasLateSettings());
    ASSERT_TRUE(KvFile::exists(project.filePath));
    EXPECT_NE(kvtest::readFile(project.filePath).find("<exportBaseDirectory>Later<"),
              std::string::npos);

    // The file is deleted so that a write by the second close would show.
    KvFile::del(project.filePath);
    project.onClose();
    EXPECT_FALSE(KvFile::exists(project.filePath)) << "a second close writes nothing";
}

TEST_F(ProjectTest, TheCurrentProjectIsForgottenWithIt)
{
    EXPECT_EQ(getCurrentKvProject(), nullptr);
    auto* project = new KvProject(dir, "p");
    setCurrentKvProject(project);
    EXPECT_EQ(getCurrentKvProject(), project);
    // The destructor clears the global pointer when it refers to this project; otherwise lower
    // layers would go on using freed memory. Tests that leave a local project current rely on
    // this.
    delete project;
    EXPECT_EQ(getCurrentKvProject(), nullptr);
}

TEST_F(ProjectTest, AttributeValuesAskTheCurrentProject)
{
    KvProject project(dir, "p");
    setCurrentKvProject(&project);
    EXPECT_TRUE(KvAttrValueBlendsColorAsVer4());
    // The setting is asked for at each call, so a change takes effect without making the project
    // current again.
    project.settings().interpolateColorBlendAsVer4 = false;
    EXPECT_FALSE(KvAttrValueBlendsColorAsVer4());
    // Switched back on first, so that the false below can come only from the missing project.
    project.settings().interpolateColorBlendAsVer4 = true;
    setCurrentKvProject(nullptr);
    EXPECT_FALSE(KvAttrValueBlendsColorAsVer4()) << "no project";
}

TEST_F(ProjectTest, TheClipboardFindsTheCellMapsOfTheCurrentProject)
{
    // The call answers the interface that was in force before, which is put back at the end of the
    // test.
    IKvClipboardProject* previous = KvSetClipboardProject(KvGetProjectClipboardAccess());
    const IKvClipboardProject& clipboard = KvClipboardProject();
    EXPECT_EQ(clipboard.currentProject(), nullptr);

    KvProject project(dir, "p");
    project.settings().cellMapBaseDirectory = "maps";
    KvCellMap* b = newCellMap("b.kvce");
    KvCellMap* a = newCellMap("sub/a.kvce");
    a->imagePath = "a.png";
    project.addResource(b);
    project.addResource(a);
    setCurrentKvProject(&project);
    EXPECT_EQ(clipboard.currentProject(), &project);
    EXPECT_EQ(clipboard.controllerProject(), &project);
    // The folder is asked for by number, and 1 gives the cell map directory.
    EXPECT_EQ(clipboard.absDir(&project, 1), dir + "/maps");
    // The maps stand in order of their paths, not their names: "b.kvce" comes before "sub/a.kvce".
    EXPECT_EQ(clipboard.cellMaps(&project), (std::vector<KvCellMap*>{b, a}));
    EXPECT_EQ(clipboard.cellMapName(a), "a");
    // The image path comes back as stored on the map, without any folder in front.
    EXPECT_EQ(clipboard.imagePath(a), "a.png");
    KvSetClipboardProject(previous);
}
