// The questions before work that cannot be undone, asked in the application's message box
// with its stop-asking check box, and the name check of cells, parts and animations.

#include "edit/controllers/currentpack.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/editqueries.h"
#include "gui/widgets/messagedialog.h"
#include "foundation/qtsupport/translations.h"
#include "model/cell/cellmap.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"

#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

using namespace edittest;

namespace {

// Runs each test against the shared KvOption singleton, so the two flags a test may flip are saved
// before it and put back after it. In both flags true means the question is skipped.
class DeleteQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        dialog = std::make_unique<KvMessageDialog>(nullptr);
        KvOption* option = KvOption::getInstance();
        notUndoable = option->dontQueryGoNotUndoableCommand;
        deleteFile = option->dontQueryDeleteFile;
        // With this question off and the delete question on, the only box of the two that
        // DeleteFile can raise is the delete one. A test of the other question has to clear this
        // flag itself.
        option->dontQueryGoNotUndoableCommand = true;
        option->dontQueryDeleteFile = false;
    }
    void TearDown() override
    {
        KvOption* option = KvOption::getInstance();
        option->dontQueryGoNotUndoableCommand = notUndoable;
        option->dontQueryDeleteFile = deleteFile;
        dialog.reset();
    }
    // Once the box is open: tick the check box when asked, then press the button.
    void answer(bool tick, KvMsgDlgBtn button)
    {
        // The zero timer fires only once an event loop runs, which happens inside the query while
        // its box waits. So answer() must be called before the query, and each call serves one
        // box. With the dialog as context, the timer is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog.get(), [this, tick, button] {
            opened = dialog->isVisible();
            if (tick)
                dialog->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            dialog->getButton(button)->click();
        });
    }

    std::unique_ptr<KvMessageDialog> dialog;
    bool opened = false;
    bool notUndoable = false;
    bool deleteFile = false;
};

TEST_F(DeleteQuery, ATickedBoxAnsweredNoKeepsTheFileSavesTheOptionAndStopsTheQuestion)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    KvCellMap* ui = fixture.project->getCellMapByName("ui");
    ASSERT_NE(ui, nullptr);
    const std::string optionFile = KvOption::defaultFilePath();
    // Clearing an earlier option file means that finding one below proves this refused delete
    // wrote it.
    std::filesystem::remove(optionFile);
    // The data folder the editor makes at start.
    std::filesystem::create_directories(std::filesystem::path(optionFile).parent_path());

    answer(true, KvMsgDlgBtn_No);
    EXPECT_FALSE(gModelController.DeleteFile(ui, true));

    EXPECT_TRUE(opened);
    EXPECT_TRUE(std::filesystem::exists(fixture.dir + "/ui.kvce"));
    // The same pointer shows that No left the loaded cell map in the project, not just its file on
    // disk.
    EXPECT_EQ(fixture.project->getCellMapByName("ui"), ui);
    EXPECT_TRUE(KvOption::getInstance()->dontQueryDeleteFile);
    ASSERT_TRUE(std::filesystem::exists(optionFile));
    EXPECT_NE(kvtest::readFile(optionFile).find("<dontQueryDeleteFile>1</dontQueryDeleteFile>"),
              std::string::npos);

    // The next delete asks nothing.
    opened = false;
    // This timer only watches. If a box does open, closing it lets DeleteFile return, so the test
    // fails on its checks instead of waiting forever.
    QTimer::singleShot(0, dialog.get(), [this] {
        opened = dialog->isVisible();
        if (opened)
            dialog->close();
    });
    EXPECT_TRUE(gModelController.DeleteFile(ui, true));
    // Without a box, the timer may still be queued after DeleteFile returns, so it is run here
    // before opened is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(std::filesystem::exists(fixture.dir + "/ui.kvce"));
}

TEST_F(DeleteQuery, TheNotUndoableQuestionGoesOnOnlyForYes)
{
    KvOption* option = KvOption::getInstance();
    option->dontQueryGoNotUndoableCommand = false;
    answer(false, KvMsgDlgBtn_No);
    EXPECT_FALSE(KvQueryGoNotUndoableCommand());
    EXPECT_TRUE(opened);
    answer(false, KvMsgDlgBtn_Yes);
    EXPECT_TRUE(KvQueryGoNotUndoableCommand());
    // Yes without the tick goes on this once but leaves the question active.
    EXPECT_FALSE(option->dontQueryGoNotUndoableCommand);
    // Once ticked it is not asked again.
    answer(true, KvMsgDlgBtn_Yes);
    EXPECT_TRUE(KvQueryGoNotUndoableCommand());
    EXPECT_TRUE(option->dontQueryGoNotUndoableCommand);
    opened = false;
    // No answer is queued, so true has to come from the stored option without a button press.
    EXPECT_TRUE(KvQueryGoNotUndoableCommand());
    QCoreApplication::processEvents();
}

TEST(ObjectNameCheck, RefusesWhatNamesMayNotHold)
{
    struct Case {
        const char* name;
        bool usable;
    };
    // Reserved device names are matched whole, ignoring case and extension: "con" and "COM1.png"
    // are refused while "console" passes. A dot alone is no obstacle, as "arm.left" shows.
    for (const Case& c : {Case{"arm", true}, Case{"arm.left", true}, Case{"", false},
                          Case{" arm", false}, Case{"a'b", false}, Case{"a/b", false},
                          Case{"a;b", false}, Case{"con", false}, Case{"COM1.png", false},
                          Case{"console", true}})
        EXPECT_EQ(ObjectNameChack(c.name), c.usable) << c.name;
}

} // namespace
