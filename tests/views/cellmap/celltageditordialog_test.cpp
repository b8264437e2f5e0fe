// The cell tag editor run modally, its tag edit dialogs answered by a script: the check
// states of the targets' tags, the names handed back at OK, renames, duplicates, sorting and
// deleting.

#include "foundation/qtsupport/translations.h"
#include "gui/tools/tageditdialog.h"
#include "gui/widgets/lineedit.h"
#include "model/message/messagedisplay.h"
#include "model/object/object.h"
#include "views/cellmap/celltageditordialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Answers the modal windows as they come up, one step each; a step returns false to wait.
class ModalScript {
public:
    using Step = std::function<bool(QWidget* modal)>;
    // A modal dialog runs its own event loop, which keeps this timer ticking while Open blocks.
    // Each tick runs at most one step, so the script has to end with a step that closes the
    // editor, or Open would not return.
    explicit ModalScript(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A step that returns false stays at the front and is tried again at the next tick.
            // That is how the script waits for the right window to come up.
            if (modal && !m_steps.empty() && m_steps.front()(modal))
                m_steps.pop_front();
        });
        m_timer.start(10);
    }
    // False after a run means that the editor closed before all the steps had been used.
    bool done() const { return m_steps.empty(); }

private:
    std::deque<Step> m_steps;
    QTimer m_timer;
};

// Presses the named button of the tag editor.
ModalScript::Step press(const char* button)
{
    return [button](QWidget* modal) {
        auto* editor = qobject_cast<CellTagEditorDialog*>(modal);
        // While a tag edit dialog is on top the cast fails, so a press queued after `name` waits
        // until the editor is the active modal window again.
        if (!editor)
            return false;
        // Queued: a click that opens a modal window must not run inside the script's tick.
        QTimer::singleShot(0, editor->findChild<QPushButton*>(button), &QPushButton::click);
        return true;
    };
}

// Types the name into the tag edit dialog and presses OK.
ModalScript::Step name(const char* text)
{
    return [text](QWidget* modal) {
        auto* edit = qobject_cast<TagEditDialog*>(modal);
        if (!edit)
            return false;
        edit->nameEdit()->setText(QString::fromUtf8(text));
        QTimer::singleShot(0, edit->findChild<QPushButton*>("OkButton"), &QPushButton::click);
        return true;
    };
}

// Runs a step on the editor itself.
ModalScript::Step onEditor(std::function<void(CellTagEditorDialog*)> f)
{
    return [f](QWidget* modal) {
        auto* editor = qobject_cast<CellTagEditorDialog*>(modal);
        if (!editor)
            return false;
        // Runs inside the timer's tick, and the step is removed only after it returns. The
        // function must therefore not open a modal window; `press` is there for that.
        f(editor);
        return true;
    };
}

// Only red can be varied, which lets a test tell rows apart by one colour channel.
KvTag tag(const char* name, unsigned char r = 200)
{
    KvTag t;
    t.name = name;
    t.color = {r, 10, 10, 255};
    return t;
}

class CellTagEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void SetUp() override
    {
        // Message boxes are counted and answered with OK at once, so a refused name opens no extra
        // modal window that the script would have to deal with. The earlier handler is kept for
        // TearDown to put back.
        previous = KvSetFallbackMessageBox([this](KvMsgDlgType, const std::string&, unsigned) {
            ++messages;
            return KvQueryResult_Ok;
        });
        // The sort direction is static and survives each dialog, so without this reset the first
        // press of Sort would depend on the test that ran before.
        CellTagEditorDialog::s_ascending = true;
        // Points at the member, so a test may assign new tags to `source` later and the dialog
        // will see them.
        params.sourceTags = &source;
    }
    void TearDown() override { KvSetFallbackMessageBox(previous); }
    // The script must exist before Open blocks. It is also declared before the dialog and so
    // outlives it.
    bool run(std::deque<ModalScript::Step> steps)
    {
        ModalScript script(std::move(steps));
        CellTagEditorDialog dialog(nullptr);
        const bool accepted = dialog.Open(&params);
        EXPECT_TRUE(script.done());
        return accepted;
    }
    std::vector<std::string> resultNames() const
    {
        std::vector<std::string> names;
        for (const KvTag& t : params.resultTags)
            names.push_back(t.name);
        return names;
    }

    KvFallbackMessageBox previous;
    int messages = 0;
    std::list<KvTag> source{tag("A"), tag("B")};
    CellTagEditorDialog::Params params;
};

TEST_F(CellTagEditor, APartlyCarriedTagStaysOutOfBothSetsAndAnAddedOneIsSet)
{
    KvObject withA, without;
    withA.tags().insert("A");
    // One target of two carries "A", so its box starts partly checked and "A" ends up in neither
    // set. "B" is on no target and its box stays unchecked, which puts it in the names to remove
    // all the same.
    params.targets = {&withA, &without};
    Qt::CheckState first = Qt::Unchecked;
    ASSERT_TRUE(run({onEditor([&](CellTagEditorDialog* d) { first = d->box(0)->checkState(); }),
                     press("AddButton"), name("N"), press("OkButton")}));
    EXPECT_EQ(first, Qt::PartiallyChecked);
    EXPECT_EQ(params.addNames, (std::set<std::string>{"N"}));
    EXPECT_EQ(params.removeNames, (std::set<std::string>{"B"}));
    EXPECT_TRUE(params.modified);
    // After the current row, the first one when the list opens.
    EXPECT_EQ(resultNames(), (std::vector<std::string>{"A", "N", "B"}));
}

TEST_F(CellTagEditor, RenamesAreKeptInTurnAndADuplicateNameIsRefusedAndAskedAgain)
{
    source = {tag("A"), tag("D")};
    auto select = [](int row) { return onEditor([row](CellTagEditorDialog* d) { d->list()->setCurrentRow(row); }); };
    // The first tag goes from A to B to C. "D" is then refused because the second tag has that
    // name, and the next `name` step answers the repeated question with "E".
    ASSERT_TRUE(run({select(0), press("EditButton"), name("B"), press("EditButton"), name("C"),
                     press("EditButton"), name("D"), name("E"), press("OkButton")}));
    EXPECT_EQ(messages, 1);
    // Each rename is kept as its own pair instead of being merged into A to E, so whoever applies
    // them has to follow the chain.
    EXPECT_EQ(params.nameChanges, (std::map<std::string, std::string>{{"A", "B"}, {"B", "C"}, {"C", "E"}}));
    EXPECT_EQ(resultNames(), (std::vector<std::string>{"E", "D"}));
    // The edit is filed under the name the tag had before it, so "A" leads to the tag called "B".
    EXPECT_EQ(params.editedTags.at("A").name, "B");
}

TEST_F(CellTagEditor, SortTogglesTheDirectionAndDeleteKeepsTheRowBeforeCurrent)
{
    source = {tag("c"), tag("a"), tag("b"), tag("f"), tag("e"), tag("d")};
    std::vector<std::vector<std::string>> orders;
    auto order = [&](CellTagEditorDialog* d) {
        std::vector<std::string> names;
        for (const KvTag& t : d->workingTags())
            names.push_back(t.name);
        orders.push_back(names);
    };
    int currentAfterDelete = -1;
    // After the third sort the order is ascending again, so row 5 is "f". Deleting it leaves five
    // rows, and the current one becomes row 4, "e".
    ASSERT_TRUE(run({press("SortButton"), onEditor(order), press("SortButton"), onEditor(order), press("SortButton"),
                     onEditor(order), onEditor([](CellTagEditorDialog* d) { d->list()->setCurrentRow(5); }),
                     press("DeleteButton"),
                     onEditor([&](CellTagEditorDialog* d) { currentAfterDelete = d->list()->currentRow(); }),
                     press("OkButton")}));
    // Fatal, because the next lines index three entries.
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0], (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(orders[1], (std::vector<std::string>{"f", "e", "d", "c", "b", "a"}));
    EXPECT_EQ(orders[2], (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(currentAfterDelete, 4);
    EXPECT_EQ(params.deletedNames, (std::set<std::string>{"f"}));
}

TEST_F(CellTagEditor, CancelReturnsFalseAndLeavesTheResultAsTheCallerSetIt)
{
    // The preset result shows that the dialog works on its own list: "N" is added there, and
    // cancelling must leave "kept" alone.
    params.resultTags = {tag("kept")};
    params.modified = false;
    EXPECT_FALSE(run({press("AddButton"), name("N"), press("CancelButton")}));
    EXPECT_EQ(resultNames(), (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(params.modified);
    EXPECT_TRUE(params.addNames.empty());
}

} // namespace

// A row's check box has no caption of its own: the tag's name is drawn on the tag's colour
// in the label right beside it. A click on the box ticks it, and OK hands the name over.
TEST_F(CellTagEditor, EachRowsBoxIsCaptionedByItsTagDrawnBesideItAndAClickTicksIt)
{
    source = {tag("Red", 220), tag("Dark", 40)};
    ASSERT_TRUE(run({onEditor([&](CellTagEditorDialog* d) {
                         // Lets pending layout and paint events run first; positions and pixels
                         // read before that could be those of an unfinished window.
                         QApplication::processEvents();
                         for (int row = 0; row < 2; ++row) {
                             QCheckBox* box = d->box(row);
                             // A fatal check inside a lambda leaves only the lambda. The step
                             // still counts as done, so the script goes on to press OK and the
                             // dialog closes.
                             ASSERT_NE(box, nullptr);
                             EXPECT_TRUE(box->isVisible());
                             EXPECT_TRUE(box->text().isEmpty());
                             QLabel* caption = nullptr;
                             for (QLabel* l : box->parentWidget()->findChildren<QLabel*>())
                                 if (l->isVisible())
                                     caption = l;
                             ASSERT_NE(caption, nullptr);
                             EXPECT_EQ(caption->text(), row == 0 ? "Red" : "Dark");
                             // Beside the box, on the same line.
                             EXPECT_GE(caption->x(), box->geometry().right());
                             EXPECT_LT(caption->x() - box->geometry().right(), 16);
                             // In this format each pixel is opaque, so the raw values can be
                             // compared with `ground.rgb()`, whose alpha is always 255.
                             const QImage drawn = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
                             const QColor ground = drawn.pixelColor(1, 1);
                             EXPECT_EQ(ground.red(), row == 0 ? 220 : 40);
                             int text = 0;
                             // Counts the pixels that differ from the background taken at (1, 1).
                             // More than 10 means something was painted over the plain colour.
                             for (int y = 0; y < drawn.height(); ++y)
                                 for (int x = 0; x < drawn.width(); ++x)
                                     text += drawn.pixel(x, y) != ground.rgb();
                             EXPECT_GT(text, 10) << "the name is drawn";
                         }
                         QCheckBox* box = d->box(1);
                         QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                         EXPECT_EQ(box->checkState(), Qt::Checked);
                     }),
                     press("OkButton")}));
    // No targets are set here, so both boxes start unchecked. Only the clicked "Dark" is to be
    // added, while the untouched "Red" is listed for removal.
    EXPECT_EQ(params.addNames, (std::set<std::string>{"Dark"}));
    EXPECT_EQ(params.removeNames, (std::set<std::string>{"Red"}));
}
