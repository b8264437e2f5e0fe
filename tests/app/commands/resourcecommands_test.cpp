// Resource file and cell commands run by name: the project tree and cell list are reached
// through the windows, the editors of the current file only for a file that was found.

#include "familytest.h"

#include "app/commands/commandoperations.h"
#include "model/effect/effectfile.h"
#include "model/project/texturelist.h"

using namespace familytest;

namespace {

// Runs resource commands by name and compares what comes out of them: the window calls recorded by
// the fixture, the boxes in shown and the calls to the command operations.
// RecordingTextureOperations stands in for those operations and is hooked in by a scope member
// declared after it, so the hook is undone before the object is destroyed. A test sets up the
// project or the prepared answers, runs a command and reads the records, clearing them where it
// runs several.
class RecordingTextureOperations : public IKvCommandOperations {
public:
    KvTextureList* CreateTextureListFile(const std::string& name) override
    {
        created.push_back(name);
        return made;
    }
    void addTexrureList(KvTextureList* list) override { addedTo.push_back(list); }
    void removeTexrure(TextureInfo* texture) override { removed.push_back(texture); }
    std::vector<std::string> created;
    std::vector<KvTextureList*> addedTo;
    std::vector<TextureInfo*> removed;
    // The list that the next creation returns; null plays the case where no list was made.
    KvTextureList* made = nullptr;
};

class ResourceCommands : public FamilyTest {
protected:
    RecordingTextureOperations operations;
    kvtest::HookScopeOf<&KvSetCommandOperations> operationsScope{&KvSetCommandOperations,
                                                                  &operations};
};

TEST_F(ResourceCommands, ANewSoundListOpensItsDialogAsACommandOfItsOwn)
{
    windows.accept = false;
    run("NewSoundListFile");
    // With the dialog refused, the log holds the command itself and no opening command follows it.
    EXPECT_EQ(recentNames(), std::vector<std::string>{"NewSoundListFile"});
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].operation, "NewSoundListFile");

    // Drops the entry of the refused run, so both names compared below come from the accepted one.
    KvCommandLog::instance()->setLength(0);
    windows.accept = true;
    windows.calls.clear();
    run("NewSoundListFile");
    EXPECT_EQ(recentNames(), (std::vector<std::string>{"NewSoundListFile", "OpenSoundListFile"}));
}

TEST_F(ResourceCommands, AFileEditorOpensOnlyOnACurrentFileThatWasFound)
{
    run("OpenEffectFile");
    EXPECT_TRUE(windows.calls.empty()) << "no current effect file";
    KvEffectFile effect;
    effect.filePath = "fx/spark.kvee";
    p.project->setCurrentEffect(&effect);
    // Being the current file is not enough: one marked missing must not open an editor either.
    effect.missing = true;
    run("OpenEffectFile");
    EXPECT_TRUE(windows.calls.empty()) << "a missing file";
    effect.missing = false;
    run("OpenEffectFile");
    EXPECT_EQ(windows.calls,
              (std::vector<KvWindowCall>{{"EffectEditorDialog", "Open", {}, "fx/spark.kvee"}}));
    // The effect is a local object, so the project has to let go of it before the test returns.
    p.project->setCurrentEffect(nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ResourceCommands, ATextureListIsMadeFirstWhenTheProjectHasNone)
{
    ASSERT_TRUE(p.project->textureListInUse()->filePath.empty()) << "a list without a file";
    KvTextureList list;
    operations.made = &list;
    run("AddToTexureList");
    EXPECT_EQ(operations.created, std::vector<std::string>{"TextureList"});
    EXPECT_EQ(operations.addedTo, std::vector<KvTextureList*>{&list});

    // Clears the records and sets made back to null in one step. The object keeps its address, so
    // the hook still points at it.
    operations = {};
    run("AddToTexureList");
    EXPECT_EQ(operations.created.size(), 1u) << "asked again, nothing was made";
    EXPECT_TRUE(operations.addedTo.empty());

    run("DeleteFromTextureList");
    EXPECT_TRUE(operations.removed.empty()) << "no current texture";
}

TEST_F(ResourceCommands, TreeAndCellCommandsReachTheirPanel)
{
    struct Case {
        const char* command;
        KvWindowCall call;
    };
    const Case cases[] = {
        {"DuplicateFile", {"ProjectListWidget", "DuplicateAnyFile", {}, {}}},
        {"RenameFile", {"ProjectListWidget", "RenameAnyFile", {}, {}}},
        {"ReloadCellMapImage", {"ProjectListWidget", "ReloadCellMapImage", {}, {}}},
        {"MergeCells", {"celllistWidget", "MergeCells", {}, {}}},
        {"CellMapSetting", {"cellmapWidget", "ShowCellMapSettingDialog", {}, {}}},
    };
    // The calls are cleared for each case and compared as a whole, so an extra call to another
    // panel would fail too.
    for (const Case& c : cases) {
        windows.calls.clear();
        run(c.command);
        EXPECT_EQ(windows.calls, std::vector<KvWindowCall>{c.call}) << c.command;
    }
}

} // namespace
