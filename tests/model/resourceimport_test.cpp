/*
 * Runs KvProject's create and import methods with no user present: the message box and the file
 * dialog are replaced by callbacks that record each question and give scripted answers. A test
 * fills choices and answer first, calls one project method, then compares the recorded dialogs and
 * boxes with the returned object, the project's resource table and the files on disk. An empty
 * choices list plays a user who cancels, so a loop that keeps asking comes to an end. Paths given
 * to the project are absolute, while the resources it holds are looked up by paths relative to the
 * project folder.
 */
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/attr/attributekind.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include "filesettestsupport.h"
#include "support/hookscope.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace filesettest;

namespace {
namespace fs = std::filesystem;

class ResourceImport : public FileSetTest {
protected:
    void SetUp() override
    {
        FileSetTest::SetUp();
        // Kept as "type:text" so that a test can search the text. The callback reads answer when
        // the box opens, so a test may change it after SetUp.
        KvSetFallbackMessageBox([this](KvMsgDlgType type, const std::string& text, unsigned) {
            boxes.push_back(std::to_string(type) + ":" + text);
            return answer;
        });
        kvtest::editLinks(&KvGetFileSetHooks, &KvSetFileSetHooks, [&](KvFileSetHooks& edited) {
            edited.openFileDialog = [this](KvFileSetDialogOption& options) {
                // Copied before chosenPath is filled in, so dialogs shows what the project asked
                // for and not the reply.
                dialogs.push_back(options);
                if (choices.empty())
                    return false;
                options.chosenPath = choices.front();
                // Each path answers one dialog; the next dialog gets the next path or, with none
                // left, is cancelled.
                choices.erase(choices.begin());
                return true;
            };
        });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to be gone before the fixture is.
        KvSetFallbackMessageBox({});
        FileSetTest::TearDown();
    }

    std::vector<std::string> boxes;
    KvQueryResult answer = KvQueryResult_Yes;
    std::vector<KvFileSetDialogOption> dialogs;
    std::vector<std::string> choices;
};
} // namespace

TEST_F(ResourceImport, ANewEffectFileTakesTheNextFreeNameAndIsWritten)
{
    KvProject project(dir, "game");
    // Only its presence on disk counts: it takes the name fx, so the proposal moves on to fx_1.
    writeText(dir + "/fx.kvee", "old");
    choices = {dir + "/fx_1.kvee"};
    std::string destDir;
    // destDir goes in empty, so the dialog is shown, and comes back as the folder of the chosen
    // file.
    KvEffectFile* effect = project.createEffect(dir + "/fx.kvee", &destDir, true, true);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(dialogs.size(), 1u);
    // The proposal carries no extension; that travels separately in defaultExtension.
    EXPECT_EQ(dialogs[0].initialFileName, dir + "/fx_1");
    EXPECT_EQ(dialogs[0].defaultExtension, "kvee");
    EXPECT_TRUE(dialogs[0].saveMode);
    // The dialog must not ask about overwriting, because the project asks that itself through the
    // message box.
    EXPECT_TRUE(dialogs[0].noOverwriteConfirmation);
    EXPECT_EQ(effect->name(), "fx_1");
    EXPECT_EQ(effect->filePath, "fx_1.kvee");
    EXPECT_EQ(destDir, dir);
    EXPECT_TRUE(KvFile::exists(dir + "/fx_1.kvee"));
    EXPECT_EQ(project.getResource("fx_1.kvee"), effect);
}

TEST_F(ResourceImport, ANewAnimationPackHoldsSetupAndAnime1UnderTheNextFreeName)
{
    KvProject project(dir, "game");
    writeText(dir + "/anim.kvae", "old");
    choices = {dir + "/anim_1.kvae"};
    // The destination pointer may be null when the caller does not need the folder back.
    auto* pack = static_cast<KvAnimePack*>(project.createAnimePack(dir + "/anim.kvae", nullptr, true, true));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(dialogs.at(0).initialFileName, dir + "/anim_1");
    EXPECT_EQ(dialogs.at(0).title, KvGUIStringArgs("FileDialogTitleNewAnimation"));
    ASSERT_NE(pack->anime("Setup"), nullptr);
    EXPECT_EQ(pack->getSetupAnimation(), pack->anime("Setup"));
    EXPECT_NE(pack->anime("anime_1"), nullptr);
    // Together with the two lookups by name, the count shows that no further animation was put in.
    EXPECT_EQ(pack->animes().size(), 2u);
    EXPECT_EQ(project.getResource("anim_1.kvae"), pack);
    EXPECT_TRUE(KvFile::exists(dir + "/anim_1.kvae"));

    // Read back, it is the pack the project lists and loads.
    KvProject::setSaveLoadProgressBarVisibility(false);
    // Selected before saving, because the selection is expected to come back from the project
    // file.
    project.setCurrentAnimation(pack->anime("anime_1"));
    ASSERT_TRUE(project.saveProject(false));
    KvProject copy(project.filePath);
    setCurrentKvProject(&copy);
    ASSERT_TRUE(copy.loadFromFile(project.filePath, KvFileIoOption()));
    // Asserted, not just expected: at() below throws when the key is absent.
    ASSERT_EQ(copy.animePacks().count("anim_1.kvae"), 1u);
    EXPECT_FALSE(copy.animePacks().at("anim_1.kvae")->missing);
    ASSERT_NE(copy.currentAnimation(), nullptr) << "the last selection comes back";
    EXPECT_EQ(copy.currentAnimation()->name(), "anime_1");
}

// A remembered folder skips the first dialog, so dir/fx.kvee is tried directly. The project
// already lists that path, so one box reports it, and the only dialog then supplies other.kvee.
TEST_F(ResourceImport, ARegisteredChoiceIsRefusedAndAskedAgainEvenWithARememberedFolder)
{
    KvProject project(dir, "game");
    auto* taken = new KvEffectFile;
    // Registered in the project but never written, so the name is free on disk and taken in the
    // resource table.
    taken->filePath = "fx.kvee";
    project.addResource(taken);
    std::string destDir = dir;
    choices = {dir + "/other.kvee"};
    KvEffectFile* effect = project.createEffect(dir + "/fx.kvee", &destDir, true, false);
    ASSERT_NE(effect, nullptr) << "fx.kvee does not exist on disk, so the proposal stays fx";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(dir + "/fx.kvee"), std::string::npos) << boxes[0];
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(effect->filePath, "other.kvee");
    EXPECT_EQ(project.getResource("other.kvee"), nullptr) << "unsaved objects are the caller's";
    // The last argument was false: the effect was neither saved nor registered, so nothing else
    // deletes it.
    delete effect;
}

TEST_F(ResourceImport, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysYes)
{
    KvProject project(dir, "game");
    writeText(dir + "/keep.kvee", "old");
    answer = KvQueryResult_No;
    // The proposal keep_1 is free; the user picks keep.kvee itself, says No, then cancels.
    choices = {dir + "/keep.kvee"};
    std::string folder;
    // The empty folder brings up the first dialog. It returns keep.kvee, the box is answered No,
    // and the second dialog finds choices empty, which ends the call with null.
    EXPECT_EQ(project.createEffect(dir + "/keep.kvee", &folder, true, true), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialogs.size(), 2u) << "asked again, then cancelled";
    EXPECT_EQ(readText(dir + "/keep.kvee"), "old");
}

TEST_F(ResourceImport, ASecondCellMapForAnImageProposesTheNextName)
{
    KvProject project(dir, "game");
    setCurrentKvProject(&project);
    fs::copy_file(fixtureDir() + "/sheet.png", dir + "/chara.png");
    KvImage* image = project.getOrAddImage(dir + "/chara.png", nullptr, false);
    ASSERT_NE(image, nullptr);
    // Not a readable cell map, but enough to occupy the name chara and push the proposal to
    // chara_1.
    writeText(dir + "/chara.kvce", "x");
    choices = {dir + "/chara_1.kvce"};
    // Starts as the opposite of the expected value, so the check proves that the call sets it.
    bool cancelled = true;
    KvCellMap* map = project.createCellMapFromImage(image, nullptr, &cancelled, true, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(dialogs.at(0).initialFileName, dir + "/chara_1");
    EXPECT_EQ(map->imagePath, "chara.png");
    EXPECT_EQ(map->pixelSize, image->getSize());
    EXPECT_EQ(project.getResource("chara_1.kvce"), map);

    choices.clear();
    // Null together with cancelled set tells the caller that the user stopped and nothing was
    // created.
    EXPECT_EQ(project.createCellMapFromImage(image, nullptr, &cancelled, true, nullptr), nullptr);
    EXPECT_TRUE(cancelled);
}

TEST_F(ResourceImport, SoundListIdsFollowTheLargest)
{
    KvProject project(dir, "game");
    std::string destDir = dir;
    // No choices are set, so a dialog would cancel the call. A pack comes back because destDir is
    // filled and the name is free.
    auto* first = static_cast<KvAudioPack*>(project.createAudioPack(dir + "/a.kvse", &destDir, true, true));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->table().id, 0);
    // Raising the id to 4 separates the two possible rules: the largest plus one gives 5, the
    // number of packs would give 1.
    first->table().id = 4;
    auto* second = static_cast<KvAudioPack*>(project.createAudioPack(dir + "/b.kvse", &destDir, true, true));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->table().id, 5);
    EXPECT_TRUE(KvFile::exists(dir + "/b.kvse"));
}

TEST_F(ResourceImport, ANewSequencePackHoldsSequence1)
{
    KvProject project(dir, "game");
    std::string destDir = dir;
    auto* pack = static_cast<KvSequencePack*>(project.createSequencePack(dir + "/seq.kvqe", &destDir, true, true));
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->sequences().size(), 1u);
    EXPECT_EQ(pack->sequences().begin()->first, "sequence_1");
    EXPECT_EQ(project.getResource("seq.kvqe"), pack);
}

TEST_F(ResourceImport, ImagesAreFoundOrAddedAndImportsCopyIntoTheChosenFolder)
{
    KvProject project(dir, "game");
    setCurrentKvProject(&project);
    const std::string source = kvtest::makeTempDir("outside") + "/hero.png";
    fs::copy_file(fixtureDir() + "/sheet.png", source);

    bool cancelled = false;
    bool added = false;
    // With no destination folder the import ends as cancelled, and the image stays outside the
    // project.
    EXPECT_EQ(project.importImage(source, &cancelled, &added, nullptr), nullptr);
    EXPECT_TRUE(cancelled) << "no destination chosen";

    std::string destDir = dir + "/img";
    fs::create_directories(destDir);
    KvImage* image = project.importImage(source, &cancelled, &added, &destDir);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(added);
    EXPECT_TRUE(KvFile::exists(dir + "/img/hero.png"));
    // The path now leads to the image already registered, so the same object comes back and added
    // turns false.
    EXPECT_EQ(project.getOrAddImage(dir + "/img/hero.png", &added, false), image);
    EXPECT_FALSE(added);

    // Importing onto a name already there keeps that file and says so.
    const std::string other = kvtest::makeTempDir("other") + "/hero.png";
    // Has the same file name as the first import but unusable content, so getting image back shows
    // that the existing file was used.
    writeText(other, "not an image");
    {
        kvtest::LogLines log;
        EXPECT_EQ(project.importImage(other, &cancelled, &added, &destDir), image);
        EXPECT_FALSE(added);
        EXPECT_EQ(countOf(log, "2:Image not copied, the file already there was kept: " + dir +
                                   "/img/hero.png"),
                  1u);
    }

    // added is true here although nothing is returned, so a caller has to test the pointer and not
    // the flag.
    EXPECT_EQ(project.getOrAddImage(dir + "/none.png", &added, false), nullptr);
    EXPECT_TRUE(added);
    // With the last argument true, an image whose file does not exist is registered all the same.
    KvImage* kept = project.getOrAddImage(dir + "/none.png", &added, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(project.getResource("none.png"), kept);
}

TEST_F(ResourceImport, EffectNamesIndexesFoldersAndDigits)
{
    KvProject project(dir, "game");
    for (const char* name : {"b.kvee", "a.kvee", "gone.kvee"}) {
        auto* effect = new KvEffectFile;
        effect->filePath = name;
        effect->setName(KvPath::getFilenameOnly(name));
        effect->missing = std::string(name) == "gone.kvee";
        project.addResource(effect);
    }
    std::vector<std::string> names;
    std::vector<KvFileObject*> files;
    project.EnumParticleName(names, &files);
    // Names follow the path order, not the order of adding, and leave out the effect marked
    // missing. The file list holds all three, so the two lists must not be read in parallel.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(project.getEffectByIndex(1), project.effects().at("b.kvee"));
    EXPECT_EQ(project.getEffectByIndex(-1), nullptr);
    // Three effects are registered, but the index runs over the two that are not missing, so 2 is
    // already past the end.
    EXPECT_EQ(project.getEffectByIndex(2), nullptr);

    fs::create_directories(dir + "/sub");
    EXPECT_EQ(project.getFolderOpenDialogPath("sub"), dir + "/sub");
    // A folder that does not exist falls back to the project folder.
    EXPECT_EQ(project.getFolderOpenDialogPath("nowhere"), project.projectDir());

    EXPECT_EQ(project.attrbuteDecimalDigits(KvAttributeKind::UVTX), 6);
    EXPECT_EQ(project.attrbuteDecimalDigits(KvAttributeKind::UVTY), 6);
    EXPECT_EQ(project.attrbuteDecimalDigits(KvAttributeKind::POSX), 2);
    EXPECT_EQ(project.getuseDecimalDigitString(), "2");
    // With an empty name and no source, the project's own texture list is returned, not a new one.
    EXPECT_EQ(project.createTextureList("", nullptr, false, false), &project.textureList());
}
