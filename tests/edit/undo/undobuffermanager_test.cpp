/*
 * Exercises the registry of undo buffers, one per file object: how buffers come and go, what
 * happens with no manager, how deep a stack may grow and how a buffer drives the file's modified
 * state. The tests take a buffer through getBuffer, push small SetFps edits into it and then look
 * at the stack or at isDirty. The reload tests run the reload handling for cell maps and images,
 * with message box hooks that answer in code. The current project is a global pointer, so a test
 * that sets it to a local project puts null back at its end.
 */
#include "editundotest.h"

#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"
#include "model/undo/undohooks.h"
#include "model/anim/animation.h"
#include "playback/animecontroller.h"

#include <gtest/gtest.h>

#include <QImage>

#include <regex>
#include <vector>

using namespace edittest;

namespace {

TEST(UndoBufferManager, BuffersAreMadeOnFirstUseAndForgottenAll)
{
    EditScope scope;
    KvAnimePack pack;
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&pack));
    KvUndoBuffer* first = KvUndoBufferManager::getBuffer(&pack);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->undoStack().empty());
    EXPECT_EQ(first->owner(), &pack);
    EXPECT_EQ(KvUndoBufferManager::getBuffer(&pack), first);
    // With one step on the stack, the empty stack found after the removal below proves that the
    // history went away with the buffer.
    first->push(new SetFps(&pack, 12));
    ASSERT_EQ(first->undoStack().size(), 1u);

    // `first` is not used after this call. The new buffer is judged by its empty stack and not by
    // its address, since an allocator may hand out the same address again.
    KvUndoBufferManager::destroyBufferAll();
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&pack));
    KvUndoBuffer* fresh = KvUndoBufferManager::getBuffer(&pack);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->undoStack().empty()) << "the old history is gone";

    KvUndoBufferManager::destroyBuffer(&pack);
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&pack));
    KvUndoBufferManager::destroyBuffer(&pack); // nothing left: nothing happens
}

TEST(UndoBufferManager, WithoutAManagerLookupsGiveNullAndRemovalsDoNothing)
{
    EditScope scope;
    KvAnimePack pack;
    // From here on getBuffer must give null instead of making a buffer on demand, and the removals
    // must simply return.
    KvUndoBufferManager::destroyManager();
    EXPECT_EQ(KvUndoBufferManager::getBuffer(&pack), nullptr);
    EXPECT_EQ(KvUndoBufferManager::createBuffer(&pack), nullptr);
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&pack));
    KvUndoBufferManager::destroyBuffer(&pack);
    KvUndoBufferManager::destroyBufferAll();
    KvUndoBufferManager::createFromProject(nullptr);
    // Shows that a manager can be made again after being destroyed in the same process.
    KvUndoBufferManager::initManager();
    EXPECT_TRUE(KvUndoBufferManager::exists());
}

TEST(UndoBufferManager, AProjectsFilesKeepTheBuffersTheyHave)
{
    EditScope scope;
    const std::string dir = kvtest::makeTempDir("proj");
    KvProject project(dir, "game");
    auto* pack = new KvAnimePack;
    pack->filePath = dir + "/a.kvae";
    auto* other = new KvAnimePack;
    other->filePath = dir + "/b.kvae";
    project.addResource(pack);
    project.addResource(other);
    // Only `pack` gets a buffer beforehand, so the single createFromProject call below meets both
    // cases: a file that has a history to keep and a file that still needs a buffer.
    KvUndoBuffer* kept = KvUndoBufferManager::getBuffer(pack);
    kept->push(new SetFps(pack, 12));

    KvUndoBufferManager::createFromProject(&project);
    // getBuffer would make a missing buffer by itself, so the proof here is the unchanged pointer
    // together with the one step still on it. For `other`, isExistBuffer is asked instead, because
    // it makes nothing.
    EXPECT_EQ(KvUndoBufferManager::getBuffer(pack), kept);
    EXPECT_EQ(kept->undoStack().size(), 1u);
    EXPECT_TRUE(KvUndoBufferManager::isExistBuffer(other));
    KvUndoBufferManager::destroyBufferAll();
}

TEST(UndoBufferManager, AnUndoDepthOfNoneKeepsAHundredSteps)
{
    EditScope scope;
    // Installed before the first getBuffer, so that the option already reads 0 when the buffer is
    // made.
    kvtest::HookScope depth(&KvUndoHooks::setUndoBufferMaxOption, [] { return int32_t{0}; });
    KvAnimePack pack;
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&pack);
    EXPECT_EQ(buffer->maxDepth(), 100);
    // One push more than the limit: with exactly 100 the size check would hold even if nothing
    // were ever dropped. The values run from 1 to 101, so no two edits are alike.
    for (int i = 0; i < 101; ++i)
        buffer->push(new SetFps(&pack, i + 1));
    EXPECT_EQ(buffer->undoStack().size(), 100u);
}

TEST(UndoBufferManager, UndoingBackToTheCleanSaveShowsTheFileUnmodified)
{
    EditScope scope;
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(loaded.pack);
    // Modified first, so that the clean state seen after the save is the save's doing.
    loaded.pack->setDirty_(true);
    ASSERT_TRUE(loaded.pack->saveToFile(loaded.path, KvFileIoOption(false), true));
    EXPECT_FALSE(loaded.pack->isDirty());

    // The save was made with an empty stack, which makes that position the clean one: one step up
    // is modified, undo returns to it, redo leaves it again.
    buffer->push(new SetFps(loaded.pack, 12));
    EXPECT_TRUE(loaded.pack->isDirty());
    buffer->undo();
    EXPECT_FALSE(loaded.pack->isDirty());
    buffer->redo();
    EXPECT_TRUE(loaded.pack->isDirty());
}

TEST(UndoBufferManager, APackRepairedWhileLoadingStaysModifiedThroughUndoAndRedo)
{
    EditScope scope;
    // The root is a null part, whose bounds can only be none or a circle: the load repairs it.
    LoadedPack loaded([](std::string text) {
        // Only the first match in the text is changed, so the other parts load as they were
        // written.
        return std::regex_replace(text, std::regex("<boundsType>none</boundsType>"),
                                  "<boundsType>quad</boundsType>",
                                  std::regex_constants::format_first_only);
    });
    ASSERT_TRUE(loaded.loaded);
    KvAnimePack& pack = *loaded.pack;
    ASSERT_TRUE(pack.changedWhileLoading);
    ASSERT_TRUE(KvUndoBufferManager::isExistBuffer(&pack)) << "the repair made the buffer";
    EXPECT_TRUE(pack.isDirty());

    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&pack);
    buffer->push(new SetFps(&pack, 12));
    buffer->undo();
    EXPECT_TRUE(pack.isDirty());
    // A second trip through the position the file was loaded at. The repaired pack differs from
    // its file on disk, so that position must not count as clean however often it is reached.
    buffer->redo();
    buffer->undo();
    EXPECT_TRUE(pack.isDirty());
}

// Calls the reload callback as a file object's reload does.
struct ReloadProbe : KvCellMap {
    // Derives from KvCellMap only to reach setOnReloadCallback_; no ReloadProbe is ever built. The
    // type index picks the cell map handling, and the object passed is a plain KvCellMap.
    static void reloaded(KvFileObject* object)
    {
        setOnReloadCallback_(std::type_index(typeid(KvCellMap)), object, nullptr);
    }
};

TEST(UndoBufferManager, AReloadedCellMapWithABufferStaysModifiedUntilSaved)
{
    EditScope scope;
    KvCellMap map;
    KvCellMap without;
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&map);
    // Clean before the callback, so the modified state checked below can only come from what
    // follows.
    map.setDirty_(false);
    ReloadProbe::reloaded(&map);
    ReloadProbe::reloaded(&without);
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&without)) << "no buffer is made by a reload";
    // Dirty until the next save, whatever undo and redo do.
    KvAnimePack pack;
    // The edit belongs to another object, so its undo leaves the map's own content alone and only
    // the buffer's record of the modified state is tested.
    buffer->push(new SetFps(&pack, 12));
    buffer->undo();
    EXPECT_TRUE(map.isDirty());
    buffer->fixDirtyState();
    EXPECT_FALSE(map.isDirty());
}

// A texture that changed size on disk: each map of the current project that shows it adapts
// its cells, after asking, and stays modified until saved.
TEST(UndoBufferManager, AReloadedImageOfAnotherSizeAdaptsTheMapsThatUseIt)
{
    EditScope scope;
    // With no hook of the application's, the question reaches the fallback below, which counts it
    // and answers.
    kvtest::HookScope noAppBox(&KvSetMessageBoxHook, nullptr);
    int asked = 0;
    kvtest::HookScope yes(&KvSetFallbackMessageBox, [&](KvMsgDlgType, const std::string&, unsigned) {
        ++asked;
        return KvQueryResult_Yes;
    });
    const std::string dir = kvtest::makeTempDir("reload");
    KvProject project(dir, "game");
    setCurrentKvProject(&project);
    QImage picture(64, 32, QImage::Format_ARGB32);
    picture.fill(0xff102030);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir + "/sheet.png"), "png"));
    auto* image = new KvImage(dir + "/sheet.png");
    ASSERT_TRUE(image->load());
    project.addResource(image);
    auto* map = new KvCellMap;
    map->filePath = dir + "/hero.kvce";
    project.addResource(map);
    map->setImage(image);
    // Set after setImage, so that this is the size the callback finds: 32 by 16 against a picture
    // of 64 by 32.
    map->pixelSize = KvPoint2(32, 16); // as stored before the image grew
    map->setDirty_(false);

    struct ImageReload : KvCellMap {
        static void reloaded(KvFileObject* object)
        {
            setOnReloadCallback_(std::type_index(typeid(KvImage)), object, nullptr);
        }
    };
    ImageReload::reloaded(image);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(map->getImgSize(), KvPoint2(64, 32));
    // The test has not asked for a buffer yet, so the adapting made it.
    ASSERT_TRUE(KvUndoBufferManager::isExistBuffer(map));
    KvAnimePack pack;
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(map);
    buffer->push(new SetFps(&pack, 12));
    buffer->undo();
    EXPECT_TRUE(map->isDirty()) << "modified until saved";

    ImageReload::reloaded(image);
    EXPECT_EQ(asked, 1) << "sizes agree now: nothing to ask";
    KvUndoBufferManager::destroyBufferAll();
    setCurrentKvProject(nullptr);
}

// A map reloaded from disk reloads its texture and leaves a changed size to the texture's
// reload handling, which adapts every map of the texture, the reloading one included.
TEST(UndoBufferManager, AReloadedMapWhoseTextureGrewAdaptsToTheNewSize)
{
    EditScope scope;
    kvtest::HookScope noAppBox(&KvSetMessageBoxHook, nullptr);
    std::vector<std::string> asked;
    kvtest::HookScope no(&KvSetFallbackMessageBox,
                         [&](KvMsgDlgType, const std::string& text, unsigned) {
                             asked.push_back(text);
                             return KvQueryResult_No; // the new size, the cells as they are
                         });
    LoadedPack f;
    ASSERT_TRUE(f.loaded);
    KvCellMap* hero = f.project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getImgSize(), KvPoint2(64, 32));
    // Twice the size in both directions, written over the file after the pack was loaded: hero
    // still holds 64 by 32 in memory when it reloads.
    QImage bigger(128, 64, QImage::Format_ARGB32);
    bigger.fill(0xff102030);
    ASSERT_TRUE(bigger.save(QString::fromStdString(f.dir + "/sheet.png"), "png"));

    ASSERT_TRUE(hero->reload(nullptr));

    EXPECT_EQ(hero->getImgSize(), KvPoint2(128, 64));
    EXPECT_EQ(asked.size(), 2u) << "both maps of the texture are asked about, hero included";
    KvUndoBufferManager::destroyBufferAll();
}

// The cells drawn from a reloaded texture are drawn again: the playback controller is asked
// for the redraw a rebuild asks for while an animation is current, and not without one.
TEST(UndoBufferManager, AReloadedImageAsksThePlaybackToRedrawTheCurrentAnimation)
{
    EditScope scope;
    const std::string dir = kvtest::makeTempDir("reload-redraw");
    KvProject project(dir, "game");
    setCurrentKvProject(&project);
    // No picture is written or loaded here: the redraw request does not depend on pixels.
    auto* image = new KvImage(dir + "/sheet.png");
    project.addResource(image);
    KvAnimeController* playback = KvAnimeController::instance();
    ASSERT_NE(playback, nullptr);
    int redraws = 0;
    // The hook is a plain function without captures, so the counter travels as the user pointer.
    // It must be unhooked before `redraws` goes out of scope.
    playback->setFrameChangedHook([](KvAnimeController*, void* user) { ++*static_cast<int*>(user); }, &redraws);
    struct ImageReload : KvCellMap {
        static void reloaded(KvFileObject* object)
        {
            setOnReloadCallback_(std::type_index(typeid(KvImage)), object, nullptr);
        }
    };
    ImageReload::reloaded(image);
    EXPECT_EQ(redraws, 0) << "nothing is drawn without a current animation";
    KvAnimation animation;
    project.setCurrentAnimation(&animation);
    ImageReload::reloaded(image);
    EXPECT_EQ(redraws, 1);
    playback->setFrameChangedHook(nullptr, nullptr);
    // `animation` is destroyed before `project`, being declared later, so the project must let go
    // of the pointer first.
    project.setCurrentAnimation(nullptr);
    setCurrentKvProject(nullptr);
}

} // namespace
