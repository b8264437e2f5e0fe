#pragma once
// What the command family tests share: the fixture pack current in the editing state, a
// global history, recording windows that answer as a test tells them, a time line whose
// chart and tree a test fills, and message boxes that are recorded and answered.

#include "dispatchtest.h"

#include "edit/controllers/currentpack.h"

#include "app/commands/commandoperations.h"
#include "app/commands/undoplaybackcommands.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/message/messagedisplay.h"
#include "model/undo/globalundobuffer.h"

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace familytest {

// Windows that exist: each call is recorded and answered with accept; input boxes answer
// from a queue (none left: cancelled).
class RecordingWindows : public IKvUndoPlaybackViews {
public:
    bool callWindow(const KvWindowCall& call) override
    {
        calls.push_back(call);
        return accept;
    }
    bool inputBox(const KvInputBoxRequest& request, std::string* text) override
    {
        requests.push_back(request);
        if (answers.empty())
            return false;
        *text = answers.front();
        answers.pop_front();
        return true;
    }
    bool interpolationPopup(int kind, int* type, float* intensity) override
    {
        popupKinds.push_back(kind);
        if (popupType < 0)
            return false;
        *type = popupType;
        *intensity = popupIntensity;
        return true;
    }
    void attrPrioDialogToggle(KvAnimation* setup, KvAnimation* animation, int target,
                              int frame) override
    {
        prioDialogs.push_back({setup, animation, target, frame});
    }
    bool cellReferenceDialog(KvProject*, KvCell* start, const std::string& tag, KvCell** chosen,
                             std::string* chosenTag) override
    {
        pickerStarts.emplace_back(start, tag);
        if (!pickCell)
            return false;
        *chosen = pickCell;
        *chosenTag = pickTag;
        return true;
    }
    KvLabel* timeLineCurrentLabel() override { return label; }
    bool queryGoNotUndoableCommand() override
    {
        ++notUndoableQuestions;
        return goOn;
    }
    // Each dialog takes the next answer; none left: cancelled.
    bool fileDialog(KvFileChoice& choice) override
    {
        fileDialogs.push_back(choice);
        if (fileAnswers.empty())
            return false;
        choice.chosen = fileAnswers.front();
        fileAnswers.pop_front();
        return !choice.chosen.empty();
    }
    bool openFolderDialog(const std::string&, const std::string& start,
                          std::string* chosen) override
    {
        folderStart = start;
        if (folder.empty())
            return false;
        *chosen = folder;
        return true;
    }
    bool deprecatedFeaturesConverterDialog(KvDeprecatedFeaturesConverterSettings&) override
    {
        ++converterDialogs;
        return accept;
    }

    std::vector<KvWindowCall> calls;
    bool accept = true;
    std::vector<KvInputBoxRequest> requests;
    std::deque<std::string> answers;
    KvLabel* label = nullptr;
    struct PrioDialog {
        KvAnimation* setup;
        KvAnimation* animation;
        int target;
        int frame;
        bool operator==(const PrioDialog&) const = default;
    };
    std::vector<PrioDialog> prioDialogs;
    std::vector<std::pair<KvCell*, std::string>> pickerStarts;
    KvCell* pickCell = nullptr; // null: the picker is cancelled
    std::string pickTag;
    int notUndoableQuestions = 0;
    bool goOn = true;
    std::vector<KvFileChoice> fileDialogs;
    std::deque<std::vector<std::string>> fileAnswers;
    std::vector<int> popupKinds;
    int popupType = -1; // -1: the popup is cancelled
    float popupIntensity = 1.0f;
    std::string folder;
    std::string folderStart;
    int converterDialogs = 0;
};

// A time line whose chart holds the part cells given, with the frame range they span.
class ChartTimeLine : public dispatchtest::CountingTimeLine {
public:
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        CountingTimeLine::GetFrameControlSelection(s);
        for (const auto& [part, frame] : chart)
            s.UpdateTimeRange(frame);
        return true;
    }
};

class ChartPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    KvPlayRange playbackPlayRange() override { return range; }
    int curveEditorCurrentAttributeKind() override { return curveKind; }
    bool curveEditorIsActive() override { return curveActive; }
    ChartTimeLine timeLine;
    KvPlayRange range;
    int curveKind = -1;
    bool curveActive = false;
};

class FamilyTest : public dispatchtest::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        m_box = KvSetMessageBoxHook(nullptr);
        m_fallback = KvSetFallbackMessageBox(
            [this](KvMsgDlgType type, const std::string& text, unsigned buttons) {
                shown.push_back({type, text, buttons});
                return answer;
            });
        ASSERT_TRUE(p.loaded);
        p.select("walk", "body");
        // The frame an animation remembers moves with the time line, not with an edit.
        before = p.savedKeys();
    }
    void TearDown() override
    {
        gController.SetCurrentTime(0);
        gController.ChangeSetupMode(false);
        KvSetFallbackMessageBox(m_fallback);
        KvSetMessageBoxHook(m_box);
        DispatchTest::TearDown();
    }
    ChartTimeLine& timeLine() { return chartPort.timeLine; }
    void selectTree(std::initializer_list<const char*> names)
    {
        timeLine().tree.clear();
        for (const char* name : names)
            timeLine().tree.push_back(p.part(name));
    }
    size_t undoDepth() { return p.buffer() ? p.buffer()->undoStack().size() : 0; }
    // One undo step of the pack's own buffer brings it back byte for byte.
    void expectOneUndoRestores(size_t depthBefore)
    {
        ASSERT_EQ(undoDepth(), depthBefore + 1);
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_TRUE(p.savedKeys() == before);
    }

    struct Shown {
        KvMsgDlgType type;
        std::string text;
        unsigned buttons;
    };

    edittest::EditScope edit;
    KvGlobalUndoBuffer global{0};
    edittest::CurrentPack p;
    ChartPort chartPort;
    kvtest::HookScopeOf<&KvSetEditorViewPort> chartPortScope{&KvSetEditorViewPort, &chartPort};
    RecordingWindows windows;
    kvtest::HookScopeOf<&KvSetUndoPlaybackViews> windowsScope{&KvSetUndoPlaybackViews,
                                                                &windows};
    std::string before;
    std::vector<Shown> shown;
    KvQueryResult answer = KvQueryResult_Ok;

private:
    KvMessageBoxHook* m_box = nullptr;
    KvFallbackMessageBox m_fallback;
};

} // namespace familytest
