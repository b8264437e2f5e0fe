// After the application's install every slot it answers is filled: the dispatcher behind the
// named commands and menus, the shell's services and view port, and the edits' question
// ports, which lead to the toolkit's chooser, check box, progress bar and dispatcher.

#include "app/commands/commandoperations.h"
#include "app/commands/commandprocessor.h"
#include "app/preferences/projectsettingcompatibilitypage.h"
#include "app/preview/previewsettingdialog.h"
#include "app/shell/shellprojectservices.h"
#include "app/profile/userprofile.h"
#include "app/commands/undoplaybackcommands.h"
#include "app/commands/windowcommands.h"
#include "app/shell/filedrop.h"
#include "app/support/validateproject.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/editprogress.h"
#include "edit/controllers/editqueries.h"
#include "edit/controllers/filechooser.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/shell/openfiledialog.h"
#include "model/project/filesethooks.h"
#include "support/hookscope.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/modelframecontrolholder.h"

#include "views/canvas/layoutcore.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace {

// Works for a setter that returns the value it replaces: Previous is deduced from that return
// type, so one template serves plain pointers and std::function alike.
template <class Previous, class Argument> bool filled(Previous (*setter)(Argument))
{
    // Puts an empty value in the slot to learn what it held, since such a slot has no getter used
    // here.
    kvtest::HookScope scope(setter, Previous{});
    // A null pointer and an empty std::function both convert to false.
    return static_cast<bool>(scope.previous());
}

TEST(AppInstall, EverySlotTheApplicationAnswersIsFilled)
{
    const struct {
        const char* slot;
        // Kept as a function so that each slot is looked at in its own turn in the loop. Slots
        // with a swapping setter go through filled(); those that are members of a structure are
        // read directly.
        std::function<bool()> isFilled;
    } cases[] = {
        {"command dispatch", [] { return filled(&KvCommand::setDispatchHook); }},
        {"menu command sink", [] { return filled(&qtliblayer::qtlMenuManager::setCommandSink); }},
        {"view port", [] { return filled(&KvSetEditorViewPort); }},
        {"command operations", [] { return filled(&KvSetCommandOperations); }},
        {"bookmark bar settings", [] { return static_cast<bool>(KvGetFileSetHooks().bookmarkBarToSettings); }},
        {"file chooser", [] { return filled(&KvSetOpenFileDialogHook); }},
        {"stop-asking check box", [] { return filled(&KvSetStopAskingHook); }},
        {"captured log command", [] { return filled(&KvSetCapturedLogCommandHook); }},
        {"edit progress", [] { return filled(&KvSetEditProgress); }},
        {"canvas OpenGL readiness", [] { return filled(&LayoutCore::setOpenGLReadyHook); }},
        {"dropped files", [] { return filled(&KvSetDropFilesHook); }},
        {"window command views", [] { return filled(&KvSetWindowCommandViews); }},
        {"main window parts", [] { return filled(&KvSetMainWindowParts); }},
        {"validation: instance links", [] { return static_cast<bool>(KvGetValidationLinks().linkInstanceToAnime); }},
        {"validation: part names", [] { return static_cast<bool>(KvGetValidationLinks().correctPartNameForInstance); }},
        {"validation: cell map resizes", [] { return static_cast<bool>(KvGetValidationLinks().queryRequestedResizeCellMaps); }},
        {"validation: animation resizes", [] { return static_cast<bool>(KvGetValidationLinks().queryRequestedResizeAnimations); }},
        {"validation: help", [] { return static_cast<bool>(KvGetValidationLinks().openHelp); }},
        {"undo and playback views", [] { return filled(&KvSetUndoPlaybackViews); }},
        {"compatibility notice box", [] { return filled(&ProjectSettingCompatibilityPage::setMessageBoxHook); }},
        {"preview menu follows the accepted plug-ins",
         [] { return filled(&PreviewSettingDialog::setAcceptedChangedHook); }},
        {"recent-files menu", [] { return filled(&KvRecentFile::setMenuHook); }},
        {"part tree follows the time line",
         [] { return filled(&TFrameControlFloatingWidget::setPartTreeUpdateHook); }},
    };
    // EXPECT rather than ASSERT, so one empty slot does not hide the next, and the name tells
    // which it was.
    for (const auto& c : cases)
        EXPECT_TRUE(c.isFilled()) << c.slot;
}

TEST(AppInstall, TheViewPortsTimeLineIsTheFacadesModel)
{
    // Noted before create(), so that the test destroys the holder at its end only if there was
    // none before.
    const bool made = ModelFrameControlHolder::getHolder() == nullptr;
    ModelFrameControlHolder::create();
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    ASSERT_NE(holder, nullptr);
    holder->InitModel(6);
    // Checked for null first, because two null pointers would pass the comparison that follows.
    EXPECT_NE(KvGetEditorViewPort().frameControl(), nullptr);
    EXPECT_EQ(KvGetEditorViewPort().frameControl(), holder->model.get());
    // What the open and new-project commands ask for.
    KvShellProjectServices::instance()->initFrameControlModel(6);
    // The call may have replaced the model, so the pointer is read from the holder again rather
    // than kept from before.
    EXPECT_NE(holder->model.get(), nullptr);
    EXPECT_EQ(KvGetEditorViewPort().frameControl(), holder->model.get()) << "the new model";
    EXPECT_EQ(holder->model->getModelKind(), 6);
    if (made) {
        ModelFrameControlHolder::destroy();
        // With the holder gone the view port has to answer null instead of a pointer to the
        // destroyed model. holder itself must not be used from here on.
        EXPECT_EQ(KvGetEditorViewPort().frameControl(), nullptr);
    }
}

TEST(AppInstall, DroppedFilesGoToTheControllersDropRoad)
{
    // asImport starts as true and the test passes false, so the value checked at the end can come
    // only from a real call. The recorder is declared before the scope that installs it and so
    // outlives it.
    struct Recorder : IKvCommandOperations {
        void OnDropFiles(const std::vector<std::string>& files, bool import) override
        {
            dropped = files;
            asImport = import;
        }
        std::vector<std::string> dropped;
        bool asImport = true;
    } recorder;
    kvtest::HookScope operations(&KvSetCommandOperations, &recorder);
    // The file need not exist, as the recorder only keeps the names it is given.
    KvDropFiles({"/drop/hero.png"}, false);
    EXPECT_EQ(recorder.dropped, std::vector<std::string>{"/drop/hero.png"});
    EXPECT_FALSE(recorder.asImport);
}

TEST(AppInstall, TheEditsChooseFilesWithTheToolkitsDialog)
{
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, nullptr);
    using Dialog = bool (*)(KvOpenFileDialogOption&);
    // target() gives a pointer only if the std::function holds exactly this function pointer type.
    // A lambda around the same dialog would give null, hence the assert before it is dereferenced.
    const Dialog* target = chooser.previous().target<Dialog>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, &KvShowFileDialog);
}

TEST(AppInstall, CommandsAndTheLogBoxRunThroughTheDispatcher)
{
    // The same command is sent by both roads, each with a fresh counter.
    for (const bool fromLogBox : {false, true}) {
        int runs = 0;
        const QString name = QStringLiteral("OpenLogfileFolder");
        // The handler is swapped for one that only counts, so the command's real work is not done,
        // and the old one is kept for putting back.
        KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
            name, [&runs](KvCommandContext&) {
                ++runs;
                return KvCommandResult::completed;
            });
        if (fromLogBox) {
            // Installing null hands out the hook that was in the slot, which is then called
            // directly with the command's name.
            kvtest::HookScope command(&KvSetCapturedLogCommandHook, nullptr);
            command.previous()("OpenLogfileFolder");
        } else {
            KvCommand::dispatch(nullptr, name, QString());
        }
        // Put back before the pass ends, as the counting handler refers to runs, which is gone
        // after it.
        qtliblayer::KvCommandProcessor::setHandler(name, std::move(previous));
        // Exactly one: zero would mean that the road does not reach the dispatcher, two that the
        // command was sent twice.
        EXPECT_EQ(runs, 1) << (fromLogBox ? "log box" : "command");
    }
}

} // namespace
