// The edits' question ports: with nothing registered every question has its answer without a
// window; what is registered sees the question as the edit asks it.

#include "scriptedboxes.h"

#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editprogress.h"
#include "edit/controllers/editqueries.h"
#include "edit/controllers/filechooser.h"
#include "foundation/qtsupport/guistring.h"
#include "model/options/option.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

TEST(EditPorts, WithNothingRegisteredEveryChoiceIsCancelledAndNothingThrows)
{
    // Null is set explicitly in all three slots, so a hook registered elsewhere cannot answer for
    // the default.
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, nullptr);
    kvtest::HookScope progress(&KvSetEditProgress, nullptr);
    kvtest::HookScope command(&KvSetCapturedLogCommandHook, nullptr);
    std::string chosen = "untouched";
    // Each entry gives true if its question got an answer: a true return or a non-empty path. The
    // lambdas run only in the loop below.
    const struct {
        const char* question;
        std::function<bool()> answered;
    } cases[] = {
        {"file", [] { KvOpenFileDialogOption o; return KvOpenFileDialog(o) || !o.path.empty(); }},
        {"image", [&chosen] { return KvOpenImageFile("/tmp/a.png", &chosen); }},
        {"font", [&chosen] { return KvOpenFontFile("/tmp/a.fnt", &chosen); }},
        {"destination", [] { return !KvOpenImageDestSelector("/tmp/out.png").empty(); }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.answered()) << c.question;
    // The image and font questions share this variable, and a cancelled one must leave the
    // caller's path as it was.
    EXPECT_EQ(chosen, "untouched");
    EXPECT_EQ(KvGetEditProgress(), nullptr);
}

TEST(EditPorts, TheChooserSeesEachQuestionAsTheEditAsksIt)
{
    std::vector<KvOpenFileDialogOption> asked;
    // The options are copied before the path is filled in, so asked holds each question just as it
    // arrived. Building the path from the extension lets the result show which one was passed: fnt
    // comes back as /picked/fnt.
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, [&asked](KvOpenFileDialogOption& o) {
        asked.push_back(o);
        o.path = "/picked/" + o.defaultExtension;
        return true;
    });
    std::string image, font;
    ASSERT_TRUE(KvOpenImageFile("/images/", &image));
    ASSERT_TRUE(KvOpenFontFile("/fonts/old.fnt", &font));
    EXPECT_EQ(KvOpenImageDestSelector("/out/shot.png"), "/picked/png");
    ASSERT_EQ(asked.size(), 3u);
    // A folder gives the kind's own extension, a file keeps its own.
    EXPECT_FALSE(asked[0].defaultExtension.empty());
    // The extension for a folder is not fixed here; the test only wants one, and the same one in
    // the picked path.
    EXPECT_EQ(image, "/picked/" + asked[0].defaultExtension);
    EXPECT_EQ(asked[1].defaultExtension, "fnt");
    EXPECT_EQ(font, "/picked/fnt");
    EXPECT_EQ(asked[0].title, KvGUIStringArgs("FileDialogSelectRefImageFile"));
    EXPECT_EQ(asked[1].title, KvGUIStringArgs("FileDialogSelectRefFontFile"));
    EXPECT_FALSE(asked[0].saveMode || asked[1].saveMode);
    EXPECT_TRUE(asked[2].saveMode && asked[2].noOverwriteConfirm);
    EXPECT_EQ(asked[2].filter, "Image file (*.png)|*.png");
}

TEST(EditPorts, TheStopAskingBoxIsBoundToTheOptionOfTheQuestion)
{
    KvOption* options = KvOption::getInstance();
    // The options object is shared by the whole process, so the old value is kept and put back at
    // the end.
    const bool before = options->dontQueryGoNotUndoableCommand;
    for (const bool registered : {false, true}) {
        // Reset on each round, since a true value would skip the box this round counts.
        options->dontQueryGoNotUndoableCommand = false;
        std::vector<std::pair<std::string, bool*>> bound;
        // An empty hook in the first round shows that the box and its answer do not depend on a
        // registered check box.
        kvtest::HookScope stop(&KvSetStopAskingHook,
                               registered ? KvStopAskingHook([&bound](const std::string& l, bool* o) {
                                   bound.emplace_back(l, o);
                               })
                                          : KvStopAskingHook());
        ScriptedBoxes boxes({KvQueryResult_No});
        EXPECT_FALSE(KvQueryGoNotUndoableCommand());
        EXPECT_EQ(boxes.shown.size(), 1u) << "asked either way";
        if (registered) {
            ASSERT_EQ(bound.size(), 1u);
            EXPECT_EQ(bound[0].first, KvGUIStringArgs("DoNotShowThisMessageAgain"));
            // The address of the option's own field is handed over, so ticking the box can change
            // the option directly with no copying back.
            EXPECT_EQ(bound[0].second, &options->dontQueryGoNotUndoableCommand);
        }
    }
    // Told not to ask again: no box and no check box.
    options->dontQueryGoNotUndoableCommand = true;
    int bindings = 0;
    kvtest::HookScope stop(&KvSetStopAskingHook, [&bindings](const std::string&, bool*) { ++bindings; });
    ScriptedBoxes boxes({});
    EXPECT_TRUE(KvQueryGoNotUndoableCommand());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(bindings, 0);
    options->dontQueryGoNotUndoableCommand = before;
}

} // namespace
