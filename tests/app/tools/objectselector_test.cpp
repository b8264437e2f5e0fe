// The object selector: its two-level check tree, its buttons and keys, the records it writes
// back, and its splitter kept in the window layout file, under Xvfb.

#include "app/tools/objectselector.h"

#include "gui/qtsupport/windowstate.h"

#include "tooldialogtest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using tooltest::child;

// Two packs holding same-named animations; only the second pack has unsaved changes.
std::vector<KvObjectCheckState> twoPacks(bool ticked, bool secondModified = true)
{
    // Each pack gives three rows, the pack itself and then run and walk, so rows 0 to 2 belong to
    // a.kvae and rows 3 to 5 to s/b.kvae. The expected lists below rely on that order.
    std::vector<KvObjectCheckState> rows;
    for (const char* pack : {"a.kvae", "s/b.kvae"}) {
        const bool modified = secondModified && std::string(pack) == "s/b.kvae";
        // An empty parent path marks a top-level row. It goes in ahead of its animations because
        // the tree is filled in row order, and an item whose parent is not there yet would land at
        // the top level.
        rows.push_back({"", pack, typeid(void), ticked, modified});
        for (const char* anime : {"run", "walk"})
            rows.push_back({pack, anime, typeid(void), ticked, modified});
    }
    return rows;
}

// The ticks alone, in row order, so that a whole result can be compared with one list of six
// values.
std::vector<bool> checks(const std::vector<KvObjectCheckState>& rows)
{
    std::vector<bool> out;
    for (const KvObjectCheckState& r : rows)
        out.push_back(r.isChecked);
    return out;
}

class ObjectSelectorTest : public ::testing::Test {
protected:
    // Runs the selector as the animation selector does; true when accepted.
    bool run(std::vector<KvObjectCheckState>& rows, std::function<void(ObjectSelector&)> step,
             QWidget* panel = nullptr)
    {
        // The params hold the addresses of these two strings, so they are locals that outlive
        // exec() rather than temporaries.
        const std::string label = "Pick", title = "Tool";
        ObjectSelectorParams params;
        params.label = &label;
        params.title = &title;
        params.upperRightWidget = panel;
        params.states = &rows;
        ObjectSelector selector(&params);
        // The tree is filled by hand from the same rows that params.states points to. The selector
        // writes the final ticks back into those rows when it is accepted.
        for (const KvObjectCheckState& r : rows)
            selector.addTreeChildObject(QString::fromStdString(r.parentPath),
                                        QString::fromStdString(r.name), r.isChecked);
        bool ran = false;
        // The step has to be queued before exec(), which blocks until the dialog closes. For the
        // same reason each step must end by closing the dialog, or the test would hang.
        tooltest::whenShown(std::move(step), &ran);
        const bool accepted = selector.exec() == QDialog::Accepted;
        // Without this, a step that never ran would take all its expectations with it unnoticed.
        EXPECT_TRUE(ran);
        // The selector makes the panel its child, and a QWidget deletes its children. The caller's
        // panel lives on the stack, so it is taken out before the selector is destroyed.
        if (panel)
            panel->setParent(nullptr);
        return accepted;
    }
    tooltest::EnglishTexts english;
};

// Finds an item by parent path and name. The two flags are fillers: items added as ticked are
// found with a state that says unticked.
QTreeWidgetItem* item(ObjectSelector& d, const char* parent, const char* name)
{
    KvObjectCheckState state{parent, name, typeid(void), false, false};
    return d.getTreeItem(state);
}

void ok(ObjectSelector& d) { child<QPushButton>(d, "OkButton")->click(); }

TEST_F(ObjectSelectorTest, APacksTickReachesItsAnimationsAndAPartlyTickedPackReadsNotTicked)
{
    // Everything starts unticked, so a tick in the result must come from the step.
    std::vector<KvObjectCheckState> rows = twoPacks(false);
    EXPECT_TRUE(run(rows, [](ObjectSelector& d) {
        auto* tree = d.findChild<QTreeWidget*>();
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_TRUE(tree->isHeaderHidden());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tool"));
        // Same-named animations of the two packs are separate items.
        EXPECT_NE(item(d, "a.kvae", "run"), item(d, "s/b.kvae", "run"));
        EXPECT_EQ(item(d, "s/b.kvae", "run")->parent(), tree->topLevelItem(1));
        // Ticking the pack goes down to both animations. Unticking walk afterwards comes back up
        // and leaves the pack partly ticked, with run still on.
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(item(d, "a.kvae", "run")->checkState(0), Qt::Checked);
        EXPECT_EQ(item(d, "a.kvae", "walk")->checkState(0), Qt::Checked);
        item(d, "a.kvae", "walk")->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
        ok(d);
    }));
    // Row 0 is the partly ticked pack and is written as false, row 1 is run and stays true, row 2
    // is walk. The second pack was not touched.
    EXPECT_EQ(checks(rows), (std::vector<bool>{false, true, false, false, false, false}));
}

TEST_F(ObjectSelectorTest, RejectingInAnyWayLeavesEveryRecordAsGiven)
{
    const std::vector<std::function<void(ObjectSelector&)>> ways = {
        [](ObjectSelector& d) { child<QPushButton>(d, "CancelButton")->click(); },
        [](ObjectSelector& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        // The title bar's close button.
        [](ObjectSelector& d) { d.QWidget::close(); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        std::vector<KvObjectCheckState> rows = twoPacks(true);
        // Clearing the ticks first gives each way of leaving a change that could leak into the
        // rows. They started all true and must still be so.
        EXPECT_FALSE(run(rows, [&](ObjectSelector& d) {
            child<QPushButton>(d, "ClearButton")->click();
            ways[i](d);
        })) << i;
        EXPECT_EQ(checks(rows), std::vector<bool>(6, true)) << i;
    }
}

TEST_F(ObjectSelectorTest, ReturnAndEnterAcceptALetterDoesNothing)
{
    // Qt reports the main Return key and the keypad's Enter as two different keys, so both are
    // tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        std::vector<KvObjectCheckState> rows = twoPacks(false);
        EXPECT_TRUE(run(rows, [key](ObjectSelector& d) {
            // With all items ticked first, six true values at the end show both that accepting
            // wrote the rows and that Space did not toggle an item on the way.
            child<QPushButton>(d, "AllButton")->click();
            QTest::keyClick(&d, Qt::Key_A);
            QTest::keyClick(&d, Qt::Key_Space);
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(&d, key);
        }));
        EXPECT_EQ(checks(rows), std::vector<bool>(6, true));
    }
}

TEST_F(ObjectSelectorTest, SelectUpdatesTicksExactlyTheModifiedPacksAndTheirAnimations)
{
    // Starting with all ticked shows that the button also clears the unmodified pack, not just
    // that it ticks the modified one: rows 0 to 2 go off and rows 3 to 5 stay on.
    std::vector<KvObjectCheckState> rows = twoPacks(true);
    EXPECT_TRUE(run(rows, [](ObjectSelector& d) {
        child<QPushButton>(d, "ModOnlyButton")->click();
        ok(d);
    }));
    EXPECT_EQ(checks(rows), (std::vector<bool>{false, false, false, true, true, true}));

    // With no modified pack the same button leaves nothing ticked.
    rows = twoPacks(true, false);
    EXPECT_TRUE(run(rows, [](ObjectSelector& d) {
        child<QPushButton>(d, "ModOnlyButton")->click();
        ok(d);
    }));
    EXPECT_EQ(checks(rows), std::vector<bool>(6, false));
}

TEST_F(ObjectSelectorTest, ItemKeysJoinTheParentPathAndAMissingParentMakesATopLevelItem)
{
    // The cast picks the constructor that takes a parent widget; the one used in run() takes a
    // pointer too.
    ObjectSelector selector(static_cast<QWidget*>(nullptr));
    selector.addTreeChildObject("", "walk", false);
    selector.addTreeChildObject("", "a.kvae", false);
    selector.addTreeChildObject("a.kvae", "walk", true);
    // A parent is named by its full key, its own parent path and name joined by a colon, so this
    // item goes a third level down.
    selector.addTreeChildObject("a.kvae:walk", "deep", true);
    // No gone.kvae item exists, so this one goes to the top level, yet it is still found under the
    // parent path it was given.
    selector.addTreeChildObject("gone.kvae", "run", true);
    auto* tree = selector.findChild<QTreeWidget*>();
    // The three are walk, a.kvae and the run whose parent is missing.
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(item(selector, "gone.kvae", "run")->parent(), nullptr);
    // The child under a pack, not the top-level item of the same name.
    QTreeWidgetItem* child = item(selector, "a.kvae", "walk");
    ASSERT_NE(child->parent(), nullptr);
    EXPECT_EQ(child->parent()->text(0), QStringLiteral("a.kvae"));
    EXPECT_EQ(item(selector, "", "walk")->parent(), nullptr);
    EXPECT_EQ(item(selector, "a.kvae:walk", "deep")->parent(), child);
}

TEST_F(ObjectSelectorTest, ThePanelSitsBesideTheTreeAndItsCloseRunsOnOk)
{
    std::vector<KvObjectCheckState> rows = twoPacks(true);
    QWidget panel;
    bool hidden = false;
    EXPECT_TRUE(run(rows, [&](ObjectSelector& d) {
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(d.isAncestorOf(&panel));
        child<QPushButton>(d, "ClearButton")->click();
        ok(d);
        // This is read inside the step because run() later calls setParent(nullptr), which hides a
        // widget by itself.
        hidden = !panel.isVisible();
    }, &panel));
    // QWidget::close() hides the plain panel: it ran.
    EXPECT_TRUE(hidden);
    EXPECT_EQ(checks(rows), std::vector<bool>(6, false));

    // Without a panel the right frame is hidden.
    rows = twoPacks(false);
    EXPECT_FALSE(run(rows, [](ObjectSelector& d) {
        EXPECT_FALSE(child<QFrame>(d, "UpperRightFrame")->isVisible());
        EXPECT_TRUE(child<QFrame>(d, "UpperLeftFrame")->isVisible());
        d.reject();
    }));
}

// Adds a layout folder that starts empty for each test, and helpers that read the saved file and
// the splitter's sizes.
class SelectorLayoutTest : public ObjectSelectorTest {
protected:
    void SetUp() override
    {
        // The window state object is shared by the whole process, so it is cleared before the
        // folder is emptied and again in TearDown. Otherwise one test's splitter could show up in
        // the next.
        QtlWindowStateFile::getInstance()->clearForTest();
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        QDir().mkpath(QtlWindowStateFile::getInstance()->getLayoutFolderPath());
    }
    void TearDown() override { QtlWindowStateFile::getInstance()->clearForTest(); }
    QString layoutFile() const
    {
        return QtlWindowStateFile::getInstance()->getLayoutFolderPath() + QStringLiteral("/default.json");
    }
    QJsonObject layout() const
    {
        // If the file cannot be opened the test is marked failed and an empty object comes back,
        // so callers can go on reading keys.
        QFile file(layoutFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The splitter's sizes while shown, after step.
    QList<int> shownSizes(std::function<void(QSplitter&)> step = {})
    {
        // Each call opens a new selector, so what a second call returns has come through the saved
        // state. The sizes are read before reject(), while the splitter is still laid out, and
        // rejecting saves the layout too.
        std::vector<KvObjectCheckState> rows = twoPacks(false);
        QWidget panel;
        QList<int> sizes;
        run(rows, [&](ObjectSelector& d) {
            auto* splitter = child<QSplitter>(d, "UpperLayout");
            if (step)
                step(*splitter);
            sizes = splitter->sizes();
            d.reject();
        }, &panel);
        return sizes;
    }
};

TEST_F(SelectorLayoutTest, TheSplitterComesBackFromTheLayoutFileAsHexadecimalText)
{
    const QList<int> moved = shownSizes([](QSplitter& s) {
        // A quarter and the rest keep the sum unchanged, for example 402 becomes 100 and 302, so
        // the splitter has no need to rescale them.
        const int total = s.sizes()[0] + s.sizes()[1];
        s.setSizes({total / 4, total - total / 4});
    });
    const QJsonValue saved = layout().value(QStringLiteral("ObjectSelector")).toObject().value(
        QStringLiteral("splitter_state"));
    ASSERT_TRUE(saved.isString());
    // fromHex() takes capitals as well, so the lower-case form is checked on its own below.
    EXPECT_FALSE(QByteArray::fromHex(saved.toString().toUtf8()).isEmpty());
    EXPECT_EQ(saved.toString(), saved.toString().toLower());
    EXPECT_EQ(shownSizes(), moved);

    // A missing or non-string entry leaves the splitter as it is.
    for (const QJsonValue& bad : {QJsonValue(5), QJsonValue()}) {
        QJsonObject all = layout();
        QJsonObject mine = all.value(QStringLiteral("ObjectSelector")).toObject();
        if (bad.isNull())
            mine.remove(QStringLiteral("splitter_state"));
        else
            mine.insert(QStringLiteral("splitter_state"), bad);
        all.insert(QStringLiteral("ObjectSelector"), mine);
        QFile file(layoutFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(all).toJson());
        file.close();
        // Clearing after the write keeps the sizes still held in memory from standing in for the
        // changed file.
        QtlWindowStateFile::getInstance()->clearForTest();
        std::vector<KvObjectCheckState> rows = twoPacks(false);
        QWidget panel;
        run(rows, [&](ObjectSelector& d) {
            auto* splitter = child<QSplitter>(d, "UpperLayout");
            const QList<int> before = splitter->sizes();
            // restore() is called directly on the open dialog as well, so the sizes before and
            // after can be compared in the same layout.
            ObjectSelectorState state(&d);
            state.restore(mine);
            EXPECT_EQ(splitter->sizes(), before);
            // Differing from the moved sizes shows that the earlier splitter state did not come
            // back when the dialog opened.
            EXPECT_NE(splitter->sizes(), moved);
            d.reject();
        }, &panel);
    }
}

} // namespace
