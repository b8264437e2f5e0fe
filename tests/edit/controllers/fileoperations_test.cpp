// Deleting and removing resource files, and the animation operations with the references
// of instance parts.

#include "fileops.h"
#include "support/shownboxes.h"

#include "edit/controllers/animepredicate.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/removereferencetoinstanceundo.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/font/charmap.h"
#include "model/image/image.h"
#include "model/part/part.h"
#include "edit/controllers/filechooser.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Path of a file in the home trash as desktop Linux lays it out. XDG_DATA_HOME must be set for the
// tests, because a std::string cannot be made from the null that getenv gives otherwise.
std::string trashed(const std::string& name)
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/" + name;
}

TEST(DeleteFile, TheFileGoesToTheTrashAndTheHistoryIsCleared)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    OptionSwitches switches;
    KvGlobalUndoBuffer history(100);
    Boxes boxes(KvQueryResult_Yes);
    KvCellMap* ui = fixture.project->getCellMapByName("ui");
    ASSERT_NE(ui, nullptr);
    // Puts an entry into the history first; without it the check for an empty undo stack would
    // prove nothing.
    gModelController.performAction_(fixture.pack, new SetFps(fixture.pack, 60));
    // A ui.kvce left in the trash by an earlier run would satisfy the check below, so it goes
    // first. Removing a file that is not there is no error.
    std::filesystem::remove(trashed("ui.kvce"));

    ASSERT_TRUE(gModelController.DeleteFile(ui, false));

    EXPECT_FALSE(onDisk(fixture.dir + "/ui.kvce"));
    EXPECT_TRUE(onDisk(trashed("ui.kvce")));
    EXPECT_EQ(fixture.project->getCellMapByName("ui"), nullptr);
    EXPECT_TRUE(history.undoStack().empty());
    // Not undoable, used by animations, and sure: three questions.
    EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST(DeleteFile, AnyAnswerButYesKeepsTheFile)
{
    struct Case {
        const char* what;
        KvQueryResult answer;
        bool askNotUndoable;
        size_t questions;
    };
    // The rows stop at different questions. With the not-undoable question on, No ends it at once:
    // 1. With it off, No is given to the question about references: also 1. Cancel gets past the
    // references and only stops at the final question: 2, so a closed box there counts as a
    // refusal.
    for (const Case& c : {Case{"not undoable declined", KvQueryResult_No, true, 1},
                          Case{"references declined", KvQueryResult_No, false, 1},
                          Case{"box closed", KvQueryResult_Cancel, false, 2}}) {
        SCOPED_TRACE(c.what);
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        OptionSwitches switches;
        KvOption::getInstance()->dontQueryGoNotUndoableCommand = !c.askNotUndoable;
        Boxes boxes(c.answer);
        KvCellMap* ui = fixture.project->getCellMapByName("ui");
        EXPECT_FALSE(gModelController.DeleteFile(ui, false));
        EXPECT_TRUE(onDisk(fixture.dir + "/ui.kvce"));
        EXPECT_EQ(fixture.project->getCellMapByName("ui"), ui);
        EXPECT_EQ(boxes.shown.size(), c.questions);
    }
}

// Two packs besides the fixture's, each with an instance part showing its "walk".
struct InstancedWalk {
    // Copies the fixture's pack file to a.kvae and b.kvae, loads both into the project and gives
    // each a new instance part linked to the walk of the first pack, not to the copy's own walk. A
    // pack that fails to load ends the constructor early, so check that packs has two entries
    // before indexing.
    explicit InstancedWalk(CurrentPack& fixture) : walk(fixture.pack->anime("walk"))
    {
        for (const char* name : {"a", "b"}) {
            const std::string path = fixture.dir + "/" + name + ".kvae";
            std::filesystem::copy_file(fixture.path, path);
            auto* pack = dynamic_cast<KvAnimePack*>(fixture.project->loadResource(path));
            if (!pack)
                return;
            auto* part = new KvPart;
            part->setName("instance");
            part->type = KvPartType::instance;
            pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
            part->setRefAnime_(walk);
            packs.push_back(pack);
            parts.push_back(part);
        }
        // Adding a part can leave its pack marked as modified; starting clean lets isDirty() show
        // the effect of the tested operation alone.
        markAllClean(*fixture.project);
    }
    // Borrowed pointers throughout; packs[i] and parts[i] belong together. walk still serves for
    // comparison after a deletion that can be undone.
    KvAnimation* walk;
    std::vector<KvAnimePack*> packs;
    std::vector<KvPart*> parts;
};

TEST(DeleteAnimation, InstancedInTwoPacksItIsOneStepThatUndoesWhole)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Yes);
    KvGlobalUndoBuffer history(100);
    InstancedWalk instanced(fixture);
    ASSERT_EQ(instanced.packs.size(), 2u);
    fixture.select("walk", nullptr);

    ASSERT_TRUE(gModelController.DeleteAnimation(instanced.walk));

    EXPECT_EQ(boxes.shown.size(), 1u); // the packs that instance it are listed
    EXPECT_EQ(fixture.pack->anime("walk"), nullptr);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(instanced.parts[i]->getRefAnime_(), nullptr);
        // The stored names stay, so a later animation of that name links again.
        EXPECT_EQ(instanced.parts[i]->refAnime, "walk");
        EXPECT_TRUE(instanced.packs[i]->isDirty());
    }
    // Three packs are touched, yet the pack's buffer and the global history hold one entry each,
    // so a single undo brings all of it back. Separate entries would leave links broken after one
    // step.
    EXPECT_EQ(fixture.buffer()->undoStack().size(), 1u);
    EXPECT_EQ(history.undoStack().size(), 1u);

    ASSERT_TRUE(history.undo());
    // Undo must put back the very same animation object, since the instance parts link to it by
    // pointer.
    EXPECT_EQ(fixture.pack->anime("walk"), instanced.walk);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(instanced.parts[i]->getRefAnime_(), instanced.walk);
        // The modified mark is part of the step too: both packs were clean before the deletion and
        // are clean again after the undo.
        EXPECT_FALSE(instanced.packs[i]->isDirty());
    }
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(fixture.pack->anime("walk"), nullptr);
    EXPECT_EQ(instanced.parts[0]->getRefAnime_(), nullptr);
}

TEST(DeleteAnimation, DecliningTheQuestionChangesNothing)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_No);
    InstancedWalk instanced(fixture);
    fixture.select("walk", nullptr);
    EXPECT_FALSE(gModelController.DeleteAnimation(instanced.walk));
    EXPECT_EQ(fixture.pack->anime("walk"), instanced.walk);
    EXPECT_EQ(instanced.parts[0]->getRefAnime_(), instanced.walk);
    EXPECT_TRUE(fixture.buffer()->undoStack().empty());
}

TEST(RemoveReferenceToInstance, WithoutUsersItHasNoChildren)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    // No instance of run has been set up, so there is neither a part to unlink nor a pack to mark.
    // The counts are read without performing the undo object.
    KvRemoveReferrenceToInstanceUndo undo(fixture.pack->anime("run"));
    EXPECT_EQ(undo.partChangeCount(), 0u);
    EXPECT_EQ(undo.dirtyMarkCount(), 0u);
}

TEST(RemoveFromProject, APackThatOthersInstanceUnlinksThemButKeepsTheirNames)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Yes);
    InstancedWalk instanced(fixture);
    ASSERT_TRUE(gModelController.RemoveFromProject(fixture.pack, true));
    // The pack has left the project, so nothing after this may go through the fixture's pointer to
    // it.
    fixture.pack = nullptr;
    for (KvPart* part : instanced.parts) {
        EXPECT_EQ(part->getRefAnime_(), nullptr);
        EXPECT_EQ(part->refAnime, "walk");
        EXPECT_EQ(part->refAnimePack, "hero");
    }
    // Removing from the project only drops the registration; the file itself stays, unlike with
    // DeleteFile.
    EXPECT_TRUE(onDisk(fixture.path));
}

// Throws on the animation it is told; otherwise changes the frame rate of its pack.
class Renamer final : public KvAnimePredicate {
public:
    explicit Renamer(std::string failOn) : m_failOn(std::move(failOn)) {}
    std::string name() const override { return "Renamer"; }
    // The check comes before the counter, so applied holds the number of animations that got past
    // it. Frame rates run 101, 102 and so on, a different value each time, so each action differs
    // from the one before.
    void apply(KvAnimation* animation) override
    {
        if (animation->name() == m_failOn)
            throw std::runtime_error("apply");
        ++applied;
        gModelController.performAction_(animation->pack(),
                                        new SetFps(animation->pack(), 100 + applied));
    }
    int applied = 0;

private:
    std::string m_failOn;
};

TEST(DoInAnimations, AFailingApplyIsLoggedAndWhatWasDoneIsTakenBack)
{
    for (bool withHistory : {true, false}) {
        SCOPED_TRACE(withHistory ? "with a cross-file history" : "buffers only");
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        std::unique_ptr<KvGlobalUndoBuffer> history;
        if (withHistory)
            history = std::make_unique<KvGlobalUndoBuffer>(100);
        const int fps = fixture.pack->settings.fps;
        kvtest::LogLines log;
        Renamer predicate("walk");
        // The order matters: Setup is applied and sets 101, walk throws, run is left over. That
        // gives one change to take back and one animation that must not be reached.
        const std::vector<KvObject*> list{fixture.pack->anime("Setup"), fixture.pack->anime("walk"),
                                          fixture.pack->anime("run")};

        EXPECT_FALSE(gModelController.DoInAnimations(list, predicate));

        EXPECT_EQ(predicate.applied, 1); // the third was never started
        EXPECT_EQ(fixture.pack->settings.fps, fps);
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                            "3:Exception occured during Renamer operation."),
                  log.lines.end());
        EXPECT_TRUE(fixture.buffer()->undoStack().empty());
    }
}

TEST(DoInAnimations, EachApplyIsAnEntryOfItsOwnAndAnEmptyListDoesNothing)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Renamer predicate("");
    EXPECT_TRUE(gModelController.DoInAnimations({}, predicate));
    EXPECT_EQ(predicate.applied, 0);
    // Grouping is a static switch, not a setting of one buffer. Even with it on, the two applies
    // must stay two entries, so each can be undone alone.
    KvUndoBuffer::setGroup(true);
    EXPECT_TRUE(gModelController.DoInAnimations(
        {fixture.pack->anime("walk"), fixture.pack->anime("run")}, predicate));
    EXPECT_EQ(predicate.applied, 2);
    EXPECT_EQ(fixture.buffer()->undoStack().size(), 2u);
}

} // namespace

namespace {

TEST(DuplicateFile, TheCopyIsLoadedAndTheSourceKeepsItsNameAndUnsavedMark)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    OptionSwitches switches;
    KvOption::getInstance()->dontQueryGoNotUndoableCommand = true;
    Boxes boxes(KvQueryResult_Yes);
    KvCellMap* ui = fixture.project->getCellMapByName("ui");
    // Changed in memory only. The copy showing (3, 4) proves it is taken from the loaded map, and
    // the unchanged file at the end proves that the source was not saved along the way.
    ui->findCellByName("body")->pos = KvPoint2(3, 4);
    ui->setDirty_(true);
    const std::string path = fixture.dir + "/ui2.kvce";
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [path](KvOpenFileDialogOption& option) {
        option.path = path;
        return true;
    });

    ASSERT_TRUE(gModelController.DuplicateFile(ui));

    EXPECT_EQ(ui->name(), "ui");
    EXPECT_TRUE(ui->isDirty());
    auto* copy = dynamic_cast<KvCellMap*>(fixture.project->getResourceAbsPath(path));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "ui2");
    EXPECT_EQ(copy->findCellByName("body")->pos, KvPoint2(3, 4));
    // The source's own file is untouched.
    EXPECT_EQ(kvtest::readFile(fixture.dir + "/ui.kvce"),
              kvtest::readFile(kvtest::fixture("project/ui.kvce")));
}

} // namespace

namespace {

TEST(RemoveFromProject, TheQuestionsOfAQuietRemoval)
{
    struct Case {
        const char* what;
        bool dirty;
        bool usedEffect;
        KvQueryResult answer;
        bool removed;
        size_t questions;
    };
    // One question per row. A modified file leads to the save question, where Cancel keeps the
    // effect and Yes saves and removes it; a clean one in use leads to the question about its use,
    // where No keeps it and Yes removes it.
    for (const Case& c : {Case{"a modified file asks to save, also quietly", true, false,
                               KvQueryResult_Cancel, false, 1},
                          Case{"saved first", true, false, KvQueryResult_Yes, true, 1},
                          Case{"an effect in use, declined", false, true, KvQueryResult_No, false, 1},
                          Case{"an effect in use, accepted", false, true, KvQueryResult_Yes, true, 1}}) {
        SCOPED_TRACE(c.what);
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        OptionSwitches switches;
        KvOption::getInstance()->dontQueryGoNotUndoableCommand = true;
        Boxes boxes(c.answer);
        KvEffectFile* effect = addEffect(*fixture.project, {"hero.kvce"});
        ASSERT_NE(effect, nullptr);
        auto* part = new KvPart;
        part->setName("sparks");
        part->type = KvPartType::effect;
        part->refEffectName = c.usedEffect ? "fx" : "";
        fixture.pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        // Must come after the part is added and before the effect's mark is set: the other way
        // round the pack could be left modified or the row's dirty flag wiped.
        markAllClean(*fixture.project);
        effect->setDirty_(c.dirty);
        fixture.project->setCurrentEffect(effect);

        // Only the effect question follows the quiet flag.
        EXPECT_EQ(gModelController.RemoveFromProject(effect, !c.usedEffect), c.removed);

        EXPECT_EQ(boxes.shown.size(), c.questions);
        EXPECT_EQ(fixture.project->getEffectFileByName("fx") != nullptr, !c.removed);
        if (c.removed) {
            EXPECT_EQ(fixture.project->currentEffect(), nullptr);
            if (c.dirty) {
                EXPECT_TRUE(onDisk(fixture.dir + "/fx.kvee")) << "saved before it went";
            }
        }
    }
}

} // namespace

namespace {

TEST(CreateCellMapFile, AReadableImageGivesAMapBesideThePathAndAnUnreadableOneAMessage)
{
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        Boxes boxes(KvQueryResult_Ok);
        const std::string image = fixture.dir + "/faces.png";
        if (readable) {
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            ASSERT_TRUE(picture.save(QString::fromStdString(image)));
        } else {
            // The file exists but cannot be decoded, so it is the reading that fails and not the
            // lookup.
            kvtest::writeFile(image, "not an image");
        }
        std::filesystem::create_directories(fixture.dir + "/maps");
        kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [image](KvOpenFileDialogOption& o) {
            o.path = image;
            return true;
        });

        // Only the folder of the given path shows in the result, and the name comes from the
        // image: maps/NewCellMap with faces.png chosen gives maps/faces.kvce.
        KvCellMap* map = gModelController.CreateCellMapFile(fixture.dir + "/maps/NewCellMap");

        if (!readable) {
            EXPECT_EQ(map, nullptr);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].text.find(image), std::string::npos);
            continue;
        }
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(onDisk(fixture.dir + "/maps/faces.kvce"));
        EXPECT_EQ(fixture.project->currentCellMap(), map);
        EXPECT_EQ(map->getImage()->getSize(), KvPoint2(64, 64));
    }
}

} // namespace

namespace {

class CharMapTreePort : public KvEditorViewPort {
public:
    void projectTreeSetCurrentCharMap(KvCharMap* map) override { current.push_back(map); }
    std::vector<KvCharMap*> current;
};

TEST(CreateCharMapFile, AFontIsAddedOnceAndAskedForAgainWhenRegistered)
{
    EditScope edit;
    // Registered before the project is loaded and made current, and declared first so that it
    // outlives both the hook and the fixture.
    CharMapTreePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    for (const char* name : {"sample.fnt", "sample_0.png", "sample_1.png"})
        std::filesystem::copy_file(kvtest::fixture(std::string("fonts/") + name),
                                   fixture.dir + "/" + name);
    const std::string font = fixture.dir + "/sample.fnt";
    int asked = 0;
    // The second time the dialog offers the same font, then the user cancels.
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& o) {
        // The path is set on each call, but the return value decides: calls 1 and 2 accept the
        // font, call 3 cancels.
        o.path = font;
        return ++asked <= 2;
    });

    KvCharMap* map = gModelController.CreateCharMapFile(fixture.dir + "/NewFont");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(fixture.project->currentCharMap(), map);
    // The project tree is told the new map is current.
    EXPECT_EQ(port.current, std::vector<KvCharMap*>{map});
    EXPECT_TRUE(boxes.shown.empty());

    // Takes two dialog calls: the second offers the registered font, which brings the box and
    // another dialog, and the third is cancelled, so the result is null and asked ends at 3.
    EXPECT_EQ(gModelController.CreateCharMapFile(fixture.dir + "/NewFont"), nullptr);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(boxes.shown.size(), 1u); // already registered
}

} // namespace
