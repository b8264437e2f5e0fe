// The cell picker shown for real over a project with two cell maps: which cells the display
// type and the tag filter list, what a double click and a close hand back, the callbacks of a
// non-modal run, its window state in "default.json", and how a row draws an unknown tag.
#include "sheetproject.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/translations.h"
#include "gui/qtsupport/windowstate.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/settings/projectsettings.h"
#include "support/whenmodal.h"
#include "views/cellmap/celldialogsview.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/cellviews.h"

#include <QComboBox>
#include <QDataStream>
#include <QCursor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QSplitter>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Rows appear in the order these calls are made, and tests pick rows by number: 0 is "plain", 1
// "hero", 2 "hero2", 3 "mesh" and 4 "both" when nothing is filtered out. The returned pointer is
// compared with the picker's answers later, so the map must go on holding this same object.
KvCell* addCell(KvCellMap* map, const std::string& name, std::set<std::string> tags = {},
                bool mesh = false)
{
    auto* cell = new KvCell;
    cell->setName(name);
    cell->pos = KvPoint2(0, 0);
    cell->size = KvPoint2(8, 8);
    cell->tags() = std::move(tags);
    cell->ismesh = mesh;
    map->addCell(cell);
    return cell;
}

QString layoutFile()
{
    return QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json";
}

// The sheet "sheet.kvce" with five cells and a second map "other.kvce" with one; the project
// knows the tags "Hero" and "bg".
struct PickerFixture {
    PickerFixture() : sheet(16, 16, QColor(10, 200, 10))
    {
        EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        QCursor::setPos(1900, 1060);
        // Both the states in memory and the file on disk have to go, or a size or splitter
        // position left by an earlier test would shape the dialog opened here.
        QtlWindowStateFile::getInstance()->clearForTest();
        QFile::remove(layoutFile());
        plain = addCell(sheet.map, "plain");
        hero = addCell(sheet.map, "hero", {"Hero"});
        // The tag differs from the project's "Hero" only in case. The "Hero" filter is expected to
        // skip this cell, which pins tag matching as case-sensitive.
        heroLower = addCell(sheet.map, "hero2", {"hero"});
        mesh = addCell(sheet.map, "mesh", {"bg"}, true);
        both = addCell(sheet.map, "both", {"Hero", "bg"}, true);
        other = new KvCellMap;
        other->filePath = "other.kvce";
        other->setName("other");
        EXPECT_TRUE(sheet.project->addResource(other));
        otherCell = addCell(other, "far");
        KvTag a;
        a.name = "Hero";
        a.color = {255, 255, 0, 255};
        KvTag b;
        b.name = "bg";
        // The pickers receive a pointer to this container, not to `a` and `b`, so the fixture has
        // to outlive every set of parameters that refers to it.
        sheet.project->settings().cellTags = {a, b};
    }
    ~PickerFixture() { QtlWindowStateFile::getInstance()->clearForTest(); }
    PickerFixture(const PickerFixture&) = delete;
    PickerFixture& operator=(const PickerFixture&) = delete;

    // The cast is unchecked: it relies on the cell list holding nothing but CellRefListItem rows.
    // The names come back in display order, so comparing them checks order as well as content.
    std::vector<std::string> rows(const CellReferenceDialog& d) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.cellList()->count(); ++i)
            out.push_back(static_cast<CellRefListItem*>(d.cellList()->item(i))->cell()->name());
        return out;
    }
    // With `modal` false, Execute returns while the dialog is still showing, and the results are
    // written into the same object at close. The caller therefore has to keep the returned
    // parameters alive until it has hidden or closed the dialog.
    CellSelectorParams nonModal()
    {
        CellSelectorParams p;
        p.modal = false;
        p.cell = plain;
        p.tagList = &sheet.project->settings().cellTags;
        p.methodHandler = [](CellSelectorParams*) {};
        return p;
    }

    SheetProject sheet;
    KvCellMap* other = nullptr;
    KvCell* plain = nullptr;
    KvCell* hero = nullptr;
    KvCell* heroLower = nullptr;
    KvCell* mesh = nullptr;
    KvCell* both = nullptr;
    KvCell* otherCell = nullptr;
};

// Runs the action once the modal picker shows.
void whenShown(std::function<void(CellReferenceDialog*)> action)
{
    // Register the action before calling Execute or KvPickCell: a modal run blocks there, so a
    // later statement would run only after the picker had closed.
    kvtest::whenModalShown<CellReferenceDialog>(std::move(action));
}

// The list is static so that the capture-free method handler can append to the same record as this
// object, which makes the order between the two callbacks visible. It outlives a test and has to
// be cleared before use.
struct Calls : CellSelectorHandler {
    // Reads the name through `resultCell`, so the picker must have filled in the result before it
    // calls the handler.
    void onCellSelected(CellSelectorParams* p) override { order.push_back("handler:" + p->resultCell->name()); }
    static inline std::vector<std::string> order;
};

} // namespace

TEST(CellPicker, TheDisplayTypeAndTheTagFilterDecideTheRows)
{
    PickerFixture f;
    struct Case {
        CellReferenceFormDispType type;
        QString filter;
        std::vector<std::string> rows;
    };
    const QString noTags = QString::fromStdString(KvGUIStringArgs("NoTags"));
    // A fatal check, because the translated text is itself used as a filter below; with another
    // text the "no tags" case would test something else.
    ASSERT_EQ(noTags, QStringLiteral("(No Tags)"));
    // Type and tag narrow the list together: MeshOnly gives "mesh" and "both", and adding "Hero"
    // leaves only "both". The type value 7 is expected to list the same rows as AllCells. The "no
    // tags" entry leaves only "plain", as the other four cells each carry a tag.
    const std::vector<Case> cases = {
        {CellReferenceFormDispType::AllCells, "", {"plain", "hero", "hero2", "mesh", "both"}},
        {CellReferenceFormDispType::MeshOnly, "", {"mesh", "both"}},
        {static_cast<CellReferenceFormDispType>(7), "", {"plain", "hero", "hero2", "mesh", "both"}},
        {CellReferenceFormDispType::AllCells, noTags, {"plain"}},
        {CellReferenceFormDispType::AllCells, "Hero", {"hero", "both"}},
        {CellReferenceFormDispType::MeshOnly, "bg", {"mesh", "both"}},
        {CellReferenceFormDispType::MeshOnly, "Hero", {"both"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        CellReferenceDialog d;
        CellSelectorParams p = f.nonModal();
        p.tag = c.filter.toStdString();
        d.Execute(&p, c.type);
        EXPECT_EQ(f.rows(d), c.rows);
        EXPECT_EQ(d.tagFilter()->currentText(), c.filter);
        // `p` is destroyed before `d` at the end of the scope, so the dialog is hidden while its
        // parameters still exist.
        d.hide();
    }
}

TEST(CellPicker, TheMapsAreListedByPathWithTheStartCellsMapCurrent)
{
    PickerFixture f;
    CellReferenceDialog d;
    CellSelectorParams p = f.nonModal();
    // The start cell lies in the map that was added to the project second but sorts first by path.
    // Row 0 being current thus shows that the list is sorted and that the cell's own map was
    // looked up.
    p.cell = f.otherCell;
    p.tag = "no such tag";
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    ASSERT_EQ(d.cellMapList()->count(), 2);
    EXPECT_EQ(d.cellMapList()->item(0)->text(), QStringLiteral("other.kvce"));
    EXPECT_EQ(d.cellMapList()->item(1)->text(), QStringLiteral("sheet.kvce"));
    EXPECT_EQ(d.cellMapList()->item(0)->sizeHint().height(), 20);
    EXPECT_EQ(d.cellMapList()->currentRow(), 0);
    // An unknown tag leaves the first filter row current.
    EXPECT_EQ(d.tagFilter()->currentIndex(), 0);
    EXPECT_EQ(f.rows(d), std::vector<std::string>{"far"});
    // Another map shows its cells; the current cell follows the first row made current.
    d.cellMapList()->setCurrentRow(1);
    // Switching maps refills the cell list but selects nothing, so the picker still holds the cell
    // of the previous map until a row is made current.
    EXPECT_EQ(d.currentCell(), f.otherCell);
    d.cellList()->setCurrentRow(2);
    EXPECT_EQ(d.currentCell(), f.heroLower);
    d.hide();
}

TEST(CellPicker, ADoubleClickReturnsTheCellAndTheFilterOfAModalRun)
{
    PickerFixture f;
    CellReferenceDialog d;
    CellSelectorParams p;
    p.cell = f.plain;
    p.tagList = &f.sheet.project->settings().cellTags;
    p.tag = "Hero";
    whenShown([](CellReferenceDialog* shown) {
        // The "Hero" filter leaves two rows, "hero" and "both", so row 1 is "both" here and not
        // the second cell of the map.
        QListWidgetItem* row = shown->cellList()->item(1);
        // Emitting the signal by hand does not move the current row the way a real double click
        // would, so it is set first.
        shown->cellList()->setCurrentItem(row);
        emit shown->cellList()->itemDoubleClicked(row);
    });
    EXPECT_TRUE(d.Execute(&p, CellReferenceFormDispType::AllCells));
    EXPECT_EQ(p.resultCell, f.both);
    EXPECT_EQ(p.resultTag, "Hero");
    // Both lists are expected to be empty after the run, so the dialog keeps no rows that point to
    // cells.
    EXPECT_EQ(d.cellList()->count(), 0);
    EXPECT_EQ(d.cellMapList()->count(), 0);
}

TEST(CellPicker, ANonModalCloseCallsTheHandlerThenTheMethodHandlerOnce)
{
    PickerFixture f;
    Calls::order.clear();
    Calls handler;
    CellReferenceDialog d;
    CellSelectorParams p = f.nonModal();
    // The start cell differs from the row chosen below, so the answer "plain" can only come from
    // the selection.
    p.cell = f.hero;
    p.handler = &handler;
    p.methodHandler = [](CellSelectorParams* r) { Calls::order.push_back("method:" + r->resultTag); };
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(p.resultCell, nullptr);
    d.cellList()->setCurrentRow(0);
    d.close();
    // Comparing the whole list checks the order and that each callback ran once. The text after
    // "method:" is empty because no filter was set.
    EXPECT_EQ(Calls::order, (std::vector<std::string>{"handler:plain", "method:"}));
    EXPECT_EQ(p.resultCell, f.plain);
}

TEST(CellPicker, TheWindowStateKeepsTheSplitterAndANarrowSizeGrowsTo200)
{
    PickerFixture f;
    QByteArray splitter;
    {
        // The inner scope ends the dialog's life before the registry is saved, so the saved state
        // has to outlive the window.
        CellReferenceDialog d;
        CellSelectorParams p = f.nonModal();
        d.Execute(&p, CellReferenceFormDispType::AllCells);
        d.splitter()->setSizes({60, 300});
        // The state is read back instead of being derived from 60 and 300, since a splitter scales
        // the requested sizes to the room it has.
        splitter = d.splitter()->saveState();
        d.close();
    }
    // The registry saves the state of the destroyed dialog with the main window's: its text.
    ASSERT_TRUE(QtlWindowStateFile::getInstance()->saveToJson("default.json", -1));
    QFile file(layoutFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved =
        QJsonDocument::fromJson(file.readAll()).object().value("CellReferenceDialog").toObject();
    file.close();
    EXPECT_EQ(saved.value("splitter_state").toString(), QString::fromLatin1(splitter.toHex()));

    // A remembered 150 x 500 opens at 200 x 500, with the splitter as it was.
    QJsonObject edited = saved;
    edited.insert("size", "150,500");
    // With the geometry entry gone, the opening size has to come from the "size" text just
    // written.
    edited.remove("geometry");
    QJsonObject root;
    root.insert("CellReferenceDialog", edited);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    // Drops the states held in memory, so the next dialog has to take its state from the edited
    // file.
    QtlWindowStateFile::getInstance()->clearForTest();
    CellReferenceDialog d;
    // Removes the widget's own minimum, so the width of 200 must come from how the size is
    // restored: 150 is raised to 200, while 500 is kept.
    d.setMinimumSize(0, 0);
    CellSelectorParams p = f.nonModal();
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    EXPECT_EQ(d.size(), QSize(200, 500));
    EXPECT_EQ(d.splitter()->saveState(), splitter);
    d.hide();
}

TEST(CellPicker, ACellTagTheProjectLacksIsDrawnBlueOnWhiteAndLogged)
{
    PickerFixture f;
    // Added after the fixture's five cells, so it becomes row 5. Its tag "lost" is neither "Hero"
    // nor "bg".
    addCell(f.sheet.map, "stray", {"lost"});
    // Static so that the callback can reach it without a capture; it keeps its content between
    // runs and is cleared for that reason.
    static std::vector<std::string> lines;
    lines.clear();
    // Kept in a variable because the same callback is handed over again when it is removed.
    const KvLogCallback collect = [](unsigned, std::string text) { lines.push_back(text); };
    // The log writes (and calls back) once it is started.
    KvLogInit(kvtest::makeTempDir("pickerlog") + "/kelvora.log");
    KvLogAddLogCallback(collect);
    CellReferenceDialog d;
    CellSelectorParams p = f.nonModal();
    p.tag = "";
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    auto* row = static_cast<CellRefListItem*>(d.cellList()->item(5));
    ASSERT_EQ(row->cell()->name(), "stray");
    d.cellList()->scrollToItem(row);
    const QImage shot = row->surface()->grab().toImage();
    KvLogRemoveLogCallback(collect);
    // The label's corner at (0, 0) is rounded; its middle is blue, its text white.
    const QColor middle = shot.pixelColor(2, shot.height() > 8 ? 3 : 1);
    EXPECT_EQ(middle, QColor(0, 0, 255));
    bool white = false;
    // One pure white pixel is enough, as smoothed glyph edges blend into the blue; both loops stop
    // at the first hit.
    for (int x = 2; x < 20 && !white; ++x)
        for (int y = 2; y < 14 && !white; ++y)
            white = shot.pixelColor(x, y) == QColor(255, 255, 255);
    EXPECT_TRUE(white);
    bool logged = false;
    for (const std::string& line : lines)
        logged = logged || line.find("Not found tag named lost in cell tag list.") != std::string::npos;
    EXPECT_TRUE(logged);
    d.hide();
}

TEST(CellPicker, TheItemHeightRefreshesEveryRowAndTheCellMapRowsStay20)
{
    PickerFixture f;
    // This is a reference into the global options, so each assignment changes them for the whole
    // process. The checks that follow are non-fatal, so the test always reaches the line that
    // restores the height.
    int& height = KvOption::getInstance()->cellListViewSettings.itemHeight;
    const int saved = height;
    CellReferenceDialog d;
    CellSelectorParams p = f.nonModal();
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    EXPECT_EQ(d.cellList()->item(0)->sizeHint().height(), saved);
    height = 40;
    // Takes no dialog: the open picker has to be found and refreshed by the call itself.
    KvCellListRefreshItemHeight();
    for (int i = 0; i < d.cellList()->count(); ++i)
        EXPECT_EQ(d.cellList()->item(i)->sizeHint().height(), 40);
    height = -1;
    d.refreshItemHeight();
    // A negative height leaves the row with an invalid size hint, and Qt then lets the item
    // delegate choose the height.
    EXPECT_FALSE(d.cellList()->item(0)->sizeHint().isValid());
    EXPECT_EQ(d.cellMapList()->item(0)->sizeHint().height(), 20);
    height = saved;
    d.hide();
}

TEST(CellPicker, ThePickerOfTheCellPathEditorStartsAtTheCellAndAnswersTheDoubleClickedOne)
{
    PickerFixture f;
    whenShown([](CellReferenceDialog* shown) {
        shown->cellList()->setCurrentRow(3);
        emit shown->cellList()->itemDoubleClicked(shown->cellList()->item(3));
    });
    // The start value shows that the tag is written even when the filter is empty: it must change
    // from "unchanged" to "".
    std::string tag = "unchanged";
    EXPECT_EQ(KvPickCell(nullptr, f.hero, &f.sheet.project->settings().cellTags, "", &tag), f.mesh);
    EXPECT_EQ(tag, "");
}

// Closed or escaped from without a double-click, the picker answers no cell and the filter it
// was given, whatever row it stood on.
TEST(CellPicker, APickerClosedWithoutAChoiceAnswersNoCell)
{
    PickerFixture f;
    // Covers both ways out, the window's close and the Escape key. A new action is registered in
    // each pass, since each one serves a single run.
    for (const bool escape : {false, true}) {
        whenShown([escape](CellReferenceDialog* shown) {
            shown->cellList()->setCurrentRow(3);
            if (escape)
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                shown->close();
        });
        std::string tag = "unchanged";
        EXPECT_EQ(KvPickCell(nullptr, f.hero, &f.sheet.project->settings().cellTags, "Hero", &tag), nullptr)
            << escape;
        // The tag is written back although no cell is returned, so callers must judge a cancelled
        // pick by the null cell and not by the tag.
        EXPECT_EQ(tag, "Hero") << escape;
    }
}

TEST(CellPicker, RowsAreNotDraggableAndCarryTheCellAndRowAddresses)
{
    PickerFixture f;
    CellReferenceDialog d;
    CellSelectorParams p = f.nonModal();
    d.Execute(&p, CellReferenceFormDispType::AllCells);
    auto* row = static_cast<CellRefListItem*>(d.cellList()->item(0));
    EXPECT_FALSE(row->flags() & Qt::ItemIsDragEnabled);
    EXPECT_EQ(row->getMimeType(), KvMimeType::Cell);
    QByteArray data = row->getMimeData();
    // The payload is two 64-bit integers, the cell's address first and then the row's. Such
    // addresses mean something only inside the running process.
    QDataStream in(&data, QIODevice::ReadOnly);
    qint64 cell = 0, item = 0;
    in >> cell >> item;
    EXPECT_EQ(cell, static_cast<qint64>(reinterpret_cast<quintptr>(f.plain)));
    EXPECT_EQ(item, static_cast<qint64>(reinterpret_cast<quintptr>(row)));
    d.hide();
}
