#include "../undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <utility>

using namespace edittest;

namespace {

// Recording on, one global history, and the perform-now flag put back.
struct ControllerScope {
    ControllerScope() : nowBefore(KvModelController::sDoActionNow_) {}
    ~ControllerScope() { KvModelController::sDoActionNow_ = nowBefore; }
    EditScope edit;
    KvGlobalUndoBuffer global{0};
    bool nowBefore;
};

TEST(ModelController, AnEditUndoneGloballySavesThePackAsItWasAndRedoBringsItBack)
{
    ControllerScope scope;
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    // The build writes its own editor version; everything else comes back as the fixture has it.
    const auto withoutEditorVersion = [](const std::string& text) {
        return std::regex_replace(text, std::regex(" editorVersion=\"[^\"]*\""), "");
    };
    const std::string original = loaded.saved();
    ASSERT_TRUE(withoutEditorVersion(original) ==
                withoutEditorVersion(kvtest::readFile(fixturePackPath())));
    const int32_t fps = loaded.pack->settings.fps;

    gModelController.performAction_(loaded.pack, new SetFps(loaded.pack, fps + 6));
    EXPECT_EQ(loaded.pack->settings.fps, fps + 6);
    EXPECT_TRUE(loaded.pack->isDirty());
    ASSERT_EQ(scope.global.undoStack().size(), 1u);
    EXPECT_EQ(scope.global.undoStack().front()->description, "Set fps");
    const std::string edited = loaded.saved();
    EXPECT_TRUE(edited != original);

    ASSERT_TRUE(scope.global.undo());
    EXPECT_TRUE(loaded.saved() == original) << "byte-identical after undo";
    ASSERT_TRUE(scope.global.redo());
    EXPECT_TRUE(loaded.saved() == edited) << "byte-identical after redo";
}

TEST(ModelController, WithUndoOffTheObjectIsPerformedDeletedAndNothingIsRecorded)
{
    ControllerScope scope;
    KvAnimePack pack;
    pack.setDirty_(false);
    const bool before = gModelController.SetUndoEnabled(false);
    EXPECT_TRUE(before);
    EXPECT_FALSE(gModelController.GetUndoEnabled());
    int deleted = 0;
    gModelController.performAction_(&pack, new SetFps(&pack, 7, &deleted));
    gModelController.SetUndoEnabled(true);
    EXPECT_EQ(pack.settings.fps, 7);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(pack.isDirty());
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(&pack));
    EXPECT_FALSE(scope.global.isUndoable());
}

// Without the buffer registry nothing can hold the entry: the edit is still carried out and
// its object freed, as with recording off, instead of reaching a missing buffer.
TEST(ModelController, WithoutTheBufferRegistryTheEditIsPerformedAndFreed)
{
    ControllerScope scope;
    KvAnimePack pack;
    KvUndoBufferManager::destroyManager();
    int deleted = 0;
    gModelController.performAction_(&pack, new SetFps(&pack, 7, &deleted));
    KvUndoBufferManager::initManager();
    EXPECT_EQ(pack.settings.fps, 7);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(pack.isDirty());
    EXPECT_FALSE(scope.global.isUndoable());
}

TEST(ModelController, OneGroupOnOneFileIsOneStepOfBothHistories)
{
    ControllerScope scope;
    KvAnimePack pack;
    gModelController.BeginUndoGroup();
    gModelController.BeginUndoGroup();
    gModelController.performAction_(&pack, new SetFps(&pack, 7));
    gModelController.EndUndoGroup();
    gModelController.performAction_(&pack, new SetFps(&pack, 9));
    gModelController.EndUndoGroup();
    EXPECT_EQ(pack.settings.fps, 9);
    EXPECT_EQ(KvUndoBufferManager::getBuffer(&pack)->undoStack().size(), 1u);
    ASSERT_EQ(scope.global.undoStack().size(), 1u);
    ASSERT_TRUE(scope.global.undo());
    EXPECT_EQ(pack.settings.fps, KvAnimePack().settings.fps);
}

TEST(ModelController, WithoutPerformNowTheModelWaitsForTheBuffersActions)
{
    ControllerScope scope;
    KvAnimePack pack;
    const int32_t fps = pack.settings.fps;
    KvModelController::sDoActionNow_ = false;
    gModelController.performAction_(&pack, new SetFps(&pack, fps + 1));
    gModelController.performAction_(&pack, new SetFps(&pack, fps + 2));
    KvModelController::sDoActionNow_ = true;
    EXPECT_EQ(pack.settings.fps, fps);
    KvUndoBufferManager::getBuffer(&pack)->doActions();
    EXPECT_EQ(pack.settings.fps, fps + 2);
}

TEST(ModelController, ClearingTheEditStatusEmptiesTheObjectClipboardAndSwitchesRecordingOn)
{
    ControllerScope scope;
    KvAnimePack pack;
    KvFileObject file;
    EXPECT_FALSE(gModelController.PasteObject(nullptr)) << "empty clipboard";
    EXPECT_TRUE(gModelController.CopyObjects({&pack}));
    EXPECT_FALSE(gModelController.PasteObject(nullptr)) << "only a plain file object pastes";
    EXPECT_TRUE(gModelController.CutObjects({&file}));
    EXPECT_TRUE(gModelController.PasteObject(nullptr));
    EXPECT_EQ(KvGetObjectClipboard().objects.size(), 1u);
    gModelController.SetUndoEnabled(false);
    clearEditStatus();
    EXPECT_TRUE(KvGetObjectClipboard().objects.empty());
    EXPECT_TRUE(gModelController.GetUndoEnabled());
}

// The masks, written out per kind as the part types that carry it, with the two extra rules.
struct KindRow {
    KvAttributeKind kind;
    std::vector<int> types;
    bool armatureOutsideSetup;
    bool ninesInSetup;
};

std::vector<KindRow> independentTable()
{
    using K = KvAttributeKind;
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<int> notArmatureMesh = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<int> rot = {0, 1, 2, 3, 4, 5, 7, 11, 12, 15};
    const std::vector<int> nullNormalInstEffect = {0, 1, 5, 7};
    const std::vector<int> normalTextMask = {1, 3, 11};
    return {
        {K::CELL, {1, 11}, false, true},        {K::POSX, notArmatureMesh, true, false},
        {K::POSY, notArmatureMesh, true, false}, {K::POSZ, notArmatureMesh, true, false},
        {K::ROTX, rot, false, false},           {K::ROTY, rot, false, false},
        {K::ROTZ, notArmatureMesh, true, false}, {K::SCLX, notArmatureMesh, true, false},
        {K::SCLY, notArmatureMesh, true, false}, {K::LSCX, rot, false, false},
        {K::LSCY, rot, false, false},           {K::ALPH, all, false, false},
        {K::LALP, nullNormalInstEffect, false, false}, {K::PRIO, all, false, false},
        {K::IFLH, normalTextMask, false, false}, {K::IFLV, normalTextMask, false, false},
        {K::FLPH, nullNormalInstEffect, false, false}, {K::FLPV, nullNormalInstEffect, false, false},
        {K::HIDE, all, false, false},           {K::PCOL, {1, 2, 3, 4, 8}, false, false},
        {K::VCOL, {1}, false, false},           {K::SHDR, {1, 3}, false, false},
        {K::VERT, {1, 2, 3, 11}, false, false}, {K::PVTX, {1, 2, 3, 4, 11}, false, false},
        {K::PVTY, {1, 2, 3, 4, 11}, false, false}, {K::ANCX, nullNormalInstEffect, false, false},
        {K::ANCY, nullNormalInstEffect, false, false}, {K::SIZX, {1, 2, 4, 11}, false, false},
        {K::SIZY, {1, 2, 4, 11}, false, false}, {K::UVTX, normalTextMask, false, false},
        {K::UVTY, normalTextMask, false, false}, {K::UVRZ, normalTextMask, false, false},
        {K::UVSX, normalTextMask, false, false}, {K::UVSY, normalTextMask, false, false},
        {K::BNDR, all, false, false},           {K::MASK, {1, 2, 3, 4, 8, 11}, false, false},
        {K::USER, all, false, false},           {K::SIGN, all, false, false},
        {K::IPRM, {5}, false, false},           {K::EFCT, {7}, false, false},
        {K::DEFM, {8}, false, false},           {K::ADIO, notArmatureMesh, true, false},
        {K::TCHG, {1, 8}, false, false},
    };
}

bool expected(const KindRow& row, int type, bool setup)
{
    const bool own = std::find(row.types.begin(), row.types.end(), type) != row.types.end();
    if (own)
        return true;
    if (type == 6 && !setup)
        return row.armatureOutsideSetup;
    if (type == 4 && setup)
        return row.ninesInSetup;
    if (type != 8)
        return false;
    using K = KvAttributeKind;
    if (row.kind == K::CELL)
        return setup;
    for (K refused : {K::LSCX, K::LSCY, K::VERT, K::PVTX, K::PVTY, K::MASK, K::IPRM, K::EFCT})
        if (row.kind == refused)
            return false;
    return true; // every kind of the table is carried by some part type
}

TEST(CanSetAttribute, EveryPartTypeAndKindAnswersAsTheMasksSayInAndOutOfSetupMode)
{
    const std::vector<KindRow> table = independentTable();
    ASSERT_EQ(table.size(), 43u);
    KvProject project(kvtest::makeTempDir("setup"), "game");
    gController.SetCurrentProject(&project, true);
    for (bool setup : {false, true}) {
        project.setSetupmode(setup);
        ASSERT_EQ(gController.IsModeSetup(), setup);
        for (const KindRow& row : table)
            for (int type = 0; type <= 16; ++type)
                EXPECT_EQ(KvCanSetAttribute(static_cast<KvPartType>(type), row.kind),
                          expected(row, type, setup))
                    << "kind " << static_cast<int>(row.kind) << " type " << type << " setup "
                    << setup;
        for (int kind = 43; kind <= 48; ++kind)
            for (int type = 0; type <= 16; ++type)
                EXPECT_FALSE(KvCanSetAttribute(static_cast<KvPartType>(type),
                                               static_cast<KvAttributeKind>(kind)));
    }
    gController.SetCurrentProject(nullptr, true);
    EXPECT_FALSE(gController.IsModeSetup()) << "no project, no setup mode";
}

} // namespace
