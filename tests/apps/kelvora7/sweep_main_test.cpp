// The surface of the running editor over a project with a part, a cell, a mesh, a bone, an
// effect and a sequence: every menu and submenu of the main window is opened by clicking its
// title, and every entry is clicked but those the run must not take (sweep.cpp); then the tool bar
// buttons, the attribute panel's buttons with a part picked in the part tree, the entries of
// the context menus of the project tree's rows and of the cell list's rows, a double click on
// the effect's and the sequence's rows, and the keys of the menu entries that opened a window;
// in each opened window and pane that takes keys through the key-binding table, the keys of its
// scopes (but those that edit or move what the project keeps), and in a window the global keys
// whose commands open one.
// The context menus of the other lists, and of the lists of the windows the sweep opens, are
// looked at. Each menu and window that shows is looked at as the user sees it, then closed by
// Escape without OK, and the project must be as it was, down to the bytes it saves.
#include "sweep.h"

#include "views/attributes/attributewidget.h"
#include "model/cell/cell.h"
#include "views/cellmap/celllistwidget.h"

#include <QStatusBar>


#include <gtest/gtest.h>

using namespace kvsweep;

namespace {

// Every file of the folder, by its path under it, with its bytes.
std::map<std::string, QByteArray> folderBytes(const std::string& dir)
{
    std::map<std::string, QByteArray> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly))
            all[std::filesystem::relative(entry.path(), dir).string()] = file.readAll();
    }
    return all;
}

// The first line where the two differ, as before -> after.
std::string firstDifference(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray();
        const QByteArray y = i < b.size() ? b[i] : QByteArray();
        if (x != y)
            return "line " + std::to_string(i + 1) + ": " + x.trimmed().toStdString() + " -> " + y.trimmed().toStdString();
    }
    return "nowhere";
}

// Every file of the project marked modified and saved as the user saves all, so each is the
// editor's own output.
void saveEveryFile(KvProject* project)
{
    auto mark = [&](const auto& files) {
        for (const auto& [name, file] : files)
            gController.SetDirtyObject(project, file, true);
    };
    mark(project->cellMaps());
    mark(project->animePacks());
    mark(project->effects());
    mark(project->sequencePacks());
    mark(project->audioPacks());
    kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
    QApplication::processEvents();
}

// The columns of pixels inside the cell where the widget draws something else with the text
// than without it: how wide the text shows as drawn.
int inkSpan(QWidget* surface, QRect cell, const QString& text, const std::function<void(const QString&)>& set)
{
    const QImage with = surface->grab().toImage();
    set(QString());
    const QImage without = surface->grab().toImage();
    set(text);
    cell &= with.rect();
    int first = -1, last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The texts of a tree's header and of its first column's rows that show cut as drawn: the
// drawn words narrower than the whole words, or outside the rows' pane.
std::vector<std::string> cutColumns(QTreeWidget* tree, const std::string& name, bool rows)
{
    std::vector<std::string> cut;
    QHeaderView* header = tree->header();
    const int pane = tree->viewport()->width();
    for (int c = 0; c < tree->columnCount(); ++c) {
        const QString text = tree->headerItem()->text(c);
        if (text.isEmpty() || header->isSectionHidden(c))
            continue;
        const int left = header->sectionViewportPosition(c);
        const QRect cell(left, 0, std::min(header->sectionSize(c), pane - left), header->height());
        const int need = header->fontMetrics().tightBoundingRect(text).width();
        const int drawn = inkSpan(header, cell, text, [&](const QString& t) { tree->headerItem()->setText(c, t); });
        if (drawn + 2 < need)
            cut.push_back(name + " header \"" + text.toStdString() + "\" drawn " + std::to_string(drawn) + " of " +
                          std::to_string(need));
    }
    for (QTreeWidgetItemIterator it(tree); rows && *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QString text = item->text(0);
        // A row the pane shows whole; one scrolled out or cut by the pane's edge is not drawn whole.
        const QRect shown = tree->visualItemRect(item);
        const QRect cell = shown & QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), tree->viewport()->height());
        if (text.isEmpty() || item->isHidden() || cell.isEmpty() || !tree->viewport()->rect().contains(shown))
            continue;
        const int need = tree->fontMetrics().tightBoundingRect(text).width();
        const int drawn = inkSpan(tree->viewport(), cell, text, [&](const QString& t) { item->setText(0, t); });
        if (drawn + 2 < need)
            cut.push_back(name + " row \"" + text.toStdString() + "\" drawn " + std::to_string(drawn) + " of " +
                          std::to_string(need));
    }
    return cut;
}

// The cell list scrolled by the wheel and the pointer on the entry with a tag, where the
// entry shows its tool: read from the screen, the chip's words show as they do once the
// pointer has left, the tool over none of them.
std::vector<std::string> tagChipsUnderTheTool(KvProject* project)
{
    // In front of the panes it shares its place with.
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::CellList);
    dock->raise();
    QListWidget* list = dock->findChild<QListWidget*>(QStringLiteral("ListBox"));
    if (!list || !QTest::qWaitFor([list] { return list->isVisible() && list->viewport()->isVisible(); }, 5000))
        return {"the cell list does not show"};
    CellListItem* tagged = nullptr;
    for (int i = 0; i < list->count() && !tagged; ++i)
        if (auto* item = dynamic_cast<CellListItem*>(list->item(i)); item && item->cell && !item->cell->tags().empty())
            tagged = item;
    KvTag* tag = tagged ? project->cellTagNamed(*tagged->cell->tags().begin()) : nullptr;
    if (!tag)
        return {"the cell list shows no cell with a tag"};
    kvtest::XPointerScope pointer;
    gMainFormUnit->raise();
    gMainFormUnit->activateWindow();
    kvtest::xSettle(200);
    QWidget* viewport = list->viewport();
    kvtest::xMovePointer(viewport->mapToGlobal(viewport->rect().center()));
    kvtest::xSettle(100);
    kvtest::xClick(5);
    kvtest::xSettle(300);
    // The wheel back up as far as the entry's top shows.
    for (int i = 0; i < 10 && list->visualItemRect(tagged).top() < 0; ++i) {
        kvtest::xClick(4);
        kvtest::xSettle(200);
    }
    const QRect row = list->visualItemRect(tagged) & viewport->rect();
    if (row.isEmpty() || list->visualItemRect(tagged).top() < 0)
        return {"the entry with a tag is scrolled out of the cell list"};
    kvtest::xMovePointer(viewport->mapToGlobal(row.center()));
    kvtest::xSettle(300);
    const QPoint at = viewport->mapTo(gMainFormUnit, row.topLeft());
    auto screen = [&] {
        return gMainFormUnit->screen()
            ->grabWindow(gMainFormUnit->winId(), at.x(), at.y(), row.width(), row.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage hovered = screen();
    kvtest::xMovePointer(gMainFormUnit->statusBar()->mapToGlobal(gMainFormUnit->statusBar()->rect().center()));
    kvtest::xSettle(300);
    const QImage left = screen();
    // The chip: what the entry draws in its top strip, the pointer gone, beside the row's own
    // shade; its words are the light pixels inside it, which the shade under the pointer leaves.
    const int strip = std::min(left.height(), 24);
    std::map<QRgb, int> counted;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < left.width(); ++x)
            ++counted[left.pixel(x, y)];
    const QRgb shade = std::max_element(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    QRect chip;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < left.width(); ++x)
            if (left.pixel(x, y) != shade)
                chip |= QRect(x, y, 1, 1);
    if (chip.width() < 3 || chip.height() < 3)
        return {"the cell list draws no chip of the tag " + tag->name};
    if (hovered == left)
        return {"the cell list shows no tool under the pointer"};
    const auto words = [&chip](const QImage& image) {
        std::vector<QPoint> light;
        for (int y = chip.top(); y <= chip.bottom(); ++y)
            for (int x = chip.left(); x <= chip.right(); ++x)
                if (qGray(image.pixel(x, y)) > 180)
                    light.emplace_back(x, y);
        return light;
    };
    if (words(hovered) != words(left))
        return {"the cell list's chip of the tag " + tag->name + " is drawn over under the pointer"};
    return {};
}

} // namespace

// The main window over the open project, its panes as they first show and with a cell map, a
// part and an effect picked: every shown text fits its control and every list shows a text.
TEST(EditorSurface, TheMainWindowsTextsFitTheirControls)
{
    const std::string folder = "kvprogram-fit-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(pickCellMap(project));
    ASSERT_TRUE(pickEffect(project));
    ASSERT_TRUE(pickPart("arm"));
    QApplication::processEvents();
    std::string all;
    std::vector<std::string> cut = cutTextsOf(*gMainFormUnit);
    // The attribute panel's part info as drawn: its header and the part names whole.
    auto* panel = gMainFormUnit->dock(MainFormUnit::Attribute)->findChild<AttributeWidget*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->partBrowser()->editorView()->topLevelItemCount(), 0) << "the part info shows no rows";
    for (const std::string& c : cutColumns(panel->partBrowser()->editorView(), "part info", true))
        cut.push_back(c);
    // The attribute browser's four headers, each as wide as its contents.
    for (const std::string& c : cutColumns(panel->attributeBrowser()->editorView(), "attributes", false))
        cut.push_back(c);
    for (const std::string& c : tagChipsUnderTheTool(project))
        cut.push_back(c);
    for (const std::string& c : cut)
        all += c + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts cut:\n" << all;
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/" + folder);
}

// The attribute column of the first start's arrangement widens with the rows to show its four
// headers whole; once the user drags it to a width of their own, another part's rows leave it
// there. After the fit check, which meets the column as the arrangement leaves it.
TEST(EditorSurface, TheAttributeColumnShowsItsHeadersUntilTheUserSetsItsWidth)
{
    const std::string folder = "kvprogram-follow-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    KvModel* model = project->currentAnimation()->pack()->model();
    QTreeWidget* tree = AttributeFloating->attributeBrowser()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    gController.SetCurrentPart(model->findPart("arm"), -1, true);
    const auto wholeHeader = [tree] { return tree->header()->length() <= tree->viewport()->width(); };
    EXPECT_TRUE(QTest::qWaitFor(wholeHeader, 5000))
        << tree->header()->length() << " of headers in " << tree->viewport()->width();

    // The separator left of the column, dragged to the right as a person drags it, until the
    // headers no longer fit: the width the column would follow them from.
    QDockWidget* attribute = gMainFormUnit->dock(MainFormUnit::Attribute);
    const int before = attribute->width();
    const int drag = tree->viewport()->width() - tree->header()->length() + 60;
    const QPoint grip = gMainFormUnit->mapToGlobal(
        QPoint(attribute->geometry().left() - 2, attribute->geometry().center().y()));
    kvtest::XPointerScope pointer;
    kvtest::xMovePointer(grip);
    kvtest::xSettle(150);
    kvtest::xButton(1, true);
    for (int dx = 10; dx < drag + 10; dx += 10) {
        kvtest::xMovePointer(grip + QPoint(std::min(dx, drag), 0));
        kvtest::xSettle(40);
    }
    kvtest::xButton(1, false);
    kvtest::xSettle(300);
    const int chosen = attribute->width();
    ASSERT_LT(chosen, before - drag / 2) << "the drag left the column at " << chosen;
    ASSERT_FALSE(wholeHeader()) << "the headers still fit the dragged column";

    // Rows of another kind of part: the column keeps the user's width.
    for (const char* name : {"spark", "skin", "arm"}) {
        if (KvPart* part = model->findPart(name))
            gController.SetCurrentPart(part, -1, true);
        QTest::qWait(300);
    }
    EXPECT_EQ(attribute->width(), chosen);
    // The later tests meet the column as the arrangement left it.
    gMainFormUnit->resizeDocks({attribute}, {before}, Qt::Horizontal);
    gController.SetCurrentProject(nullptr, false);
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/" + folder);
}

// Run after the fit check above: the sweep's menu entries include restoring the factory layout.
TEST(EditorSurface, EveryMenuAndTheWindowsItsEntriesOpenReadWholeAndLeaveTheProjectAsItWas)
{
    if (const char* size = std::getenv("KV_TEST_SCREEN")) {
        ASSERT_EQ(QStringLiteral("%1x%2")
                      .arg(QGuiApplication::primaryScreen()->geometry().width())
                      .arg(QGuiApplication::primaryScreen()->geometry().height())
                      .toStdString(),
                  std::string(size));
    }
    ASSERT_GT(contextNames().count(QStringLiteral("Commands")), 0u) << "the translation contexts were not read";
    // Each line as it happens, so a run stopped by its time limit shows where it stood.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A folder of this run's own: other runs of the sweep may share the temporary folder.
    const std::string folder = "kvprogram-sweep-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->effects().size(), 1u);
    ASSERT_EQ(project->sequencePacks().size(), 1u);
    const std::string dir = QDir::tempPath().toStdString() + "/" + folder;
    // The cell map picked by a click on its row, so the cell list shows its cells, the effect,
    // which its row's menu and editor pick, and a part, so what acts on the selection is
    // enabled; the project keeps these picks, so they are made before the baseline is saved.
    ASSERT_TRUE(pickCellMap(project));
    // The last cell picked, which the project keeps, is the last row the sweep's menus pick.
    {
        QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 1; }, 20000));
        QListWidgetItem* last = list->item(list->count() - 1);
        list->scrollToItem(last);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(last).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == last; }, 10000));
    }
    ASSERT_TRUE(pickEffect(project));
    ASSERT_TRUE(pickPart("arm"));
    // The baseline is the editor's own output.
    saveEveryFile(project);
    const std::map<std::string, QByteArray> saved = folderBytes(dir);
    const QString title = gMainFormUnit->windowTitle();
    const size_t steps = undoDepth();

    QMenuBar* bar = gMainFormUnit->menuBar();
    ASSERT_NE(bar, nullptr);
    // The global commands that open a window, by their main menu entries.
    std::function<void(QMenu*)> openers = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                openers(a->menu());
            else if (plainText(a).endsWith(QLatin1String("...")) && !commandOf(a).isEmpty())
                commandsThatOpen().insert(commandOf(a));
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu())
            openers(top->menu());
    Sweep sweep;
    sweep.checkWindow(gMainFormUnit);
    sweep.checkCutTexts(gMainFormUnit);
    Surface surface(sweep);
    for (QAction* top : bar->actions()) {
        if (!top->menu() || !top->isVisible() || !top->isEnabled())
            continue;
        surface.sweepMenu(bar, {QPointer<QAction>(top)}, plainText(top).toStdString());
        if (::testing::Test::HasFatalFailure())
            return;
    }
    surface.sweepToolBars();
    if (project->currentPart() != project->currentAnimation()->pack()->model()->findPart("arm")) {
        std::printf("sweep: the pick moved; picked again\n");
        ASSERT_TRUE(pickPart("arm"));
    }
    surface.sweepButtons(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel");
    surface.sweepAttributeRows(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel",
                               {"CELL", "SHDR", "VERT", "SIGN", "PCOL"});
    ASSERT_TRUE(pickPart("spark"));
    surface.sweepAttributeRows(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel of spark", {"EFCT"});
    surface.checkInPlaceEditors(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel of spark",
                                {"AttributeViewExpanderEffectSelect"});
    ASSERT_TRUE(pickPart("frame"));
    surface.checkInPlaceEditors(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel of frame",
                                {"AttributeViewExpanderNinesInfoCellPath"});
    ASSERT_TRUE(pickPart("arm"));
    sweepWeightEditor(surface);
    if (!::testing::Test::HasFatalFailure())
        sweepWeightBrush(surface);
    if (!::testing::Test::HasFatalFailure())
        sweepCanvasMenus(surface);
    if (::testing::Test::HasFatalFailure())
        return;
    sweepTimeLineMenus(surface, "arm");
    if (::testing::Test::HasFatalFailure())
        return;
    // The project tree opened row by row by the arrows, then the context menu of one row of
    // each kind taken entry by entry; the rows opened are closed again as they were.
    ASSERT_NE(projectTree(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return projectTree()->isVisible(); }, 10000));
    KvAnimation* animation = project->currentAnimation();
    std::vector<std::pair<QString, KvObject*>> opened;
    for (int guard = 0; guard < 200; ++guard) {
        ProjectTreeItem* closed = nullptr;
        for (QTreeWidgetItemIterator it(projectTree()); *it && !closed; ++it)
            if ((*it)->childCount() > 0 && !(*it)->isExpanded() && !(*it)->isHidden() &&
                (!(*it)->parent() || (*it)->parent()->isExpanded()))
                closed = dynamic_cast<ProjectTreeItem*>(*it);
        if (!closed)
            break;
        opened.emplace_back(closed->kind, closed->object);
        ASSERT_TRUE(clickArrow(closed)) << closed->text(0).toStdString() << " did not open by its arrow";
    }
    std::vector<std::pair<QString, KvObject*>> kinds;
    std::set<QString> seenKinds;
    for (QTreeWidgetItemIterator it(projectTree()); *it; ++it)
        if (auto* row = dynamic_cast<ProjectTreeItem*>(*it); row && seenKinds.insert(row->kind).second)
            kinds.emplace_back(row->kind, row->object);
    for (const auto& [kind, object] : kinds) {
        surface.sweepRowMenu([kind, object] { return projectRow(kind, object); },
                             [] { return static_cast<QAbstractItemView*>(projectTree()); },
                             "project tree " + kind.toStdString() + " menu");
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The effect and the sequence open their editors by a double click on their rows too.
    for (const char* kind : {"KvEffect", "KvSequence"}) {
        KvObject* object = nullptr;
        for (const auto& [k, o] : kinds)
            if (k == QLatin1String(kind))
                object = o;
        const std::string where = std::string("project tree ") + kind + " double click";
        const std::vector<std::string> shown = surface.run(where, true, [&] {
            const QModelIndex row = projectRow(QString::fromLatin1(kind), object);
            ASSERT_TRUE(row.isValid()) << where;
            projectTree()->scrollTo(row);
            // Down, up, and down again as a double click, as the window system tells it.
            QWidget* viewport = projectTree()->viewport();
            const QPoint at = projectTree()->visualRect(row).center();
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        });
        EXPECT_FALSE(shown.empty()) << where << " opened no window";
    }
    // The context menu of each cell of the cell list, the mesh cell's among them, the cell map
    // picked by a click on its row so the list shows its cells.
    if (QDockWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList); cells && cells->isVisible()) {
        static QPointer<QListWidget> list;
        list = cells->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(pickCellMap(project));
        EXPECT_TRUE(QTest::qWaitFor([] { return list && list->count() > 1; }, 10000))
            << "the cell list shows not the cell and the mesh";
        for (int i = 0; i < list->count(); ++i) {
            surface.sweepRowMenu(
                [i]() -> QModelIndex {
                    if (!list || i >= list->count())
                        return {};
                    return list->model()->index(i, 0);
                },
                [] { return static_cast<QAbstractItemView*>(list.data()); },
                "cell list row " + std::to_string(i + 1) + " menu");
            if (::testing::Test::HasFatalFailure())
                return;
        }
    } else {
        ADD_FAILURE() << "the cell list does not show";
    }
    // The effect and the animation picked again by a click on their rows, as the project keeps
    // the last ones.
    {
        ASSERT_TRUE(pickEffect(project));
        const QModelIndex row = projectRow(QStringLiteral("KvAnimation"), animation);
        ASSERT_TRUE(row.isValid());
        projectTree()->scrollTo(row);
        QTest::mouseClick(projectTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          projectTree()->visualRect(row).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return project->currentAnimation() == animation; }, 10000));
        KvPart* arm = animation->pack()->model()->findPart("arm");
        ASSERT_TRUE(QTest::qWaitFor([&] { return PartTreeWidget::m_pForm->findItem(arm) != nullptr; }, 10000));
        if (project->currentPart() != animation->pack()->model()->findPart("arm")) {
            ASSERT_TRUE(pickPart("arm"));
        }
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        const QModelIndex row = projectRow(it->first, it->second);
        for (QTreeWidgetItemIterator at(projectTree()); *at; ++at)
            if (auto* r = dynamic_cast<ProjectTreeItem*>(*at);
                r && r->kind == it->first && r->object == it->second && r->isExpanded()) {
                EXPECT_TRUE(row.isValid() && clickArrow(r)) << r->text(0).toStdString() << " did not close by its arrow";
                break;
            }
    }
    // The windows behind a pick, a drag or the answers a user gives first.
    for (void (*opening)(Surface&) : {sweepPickedCellsAndCanvas, sweepNoticeList, sweepPartTreePrio,
                                      sweepPsdImport, sweepTagDialog, sweepMeshEditor, sweepSnippetSetup,
                                      sweepMessageBoxes}) {
        opening(surface);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The keys of the menu entries that opened windows.
    surface.sweepShortcuts();
    // The keys of the panes' own scopes of the key-binding table.
    surface.sweepBoundKeys();
    std::printf("sweep: %d keys of the panes' scopes pressed; in opened windows %d keys, %d of their scopes\n",
                surface.boundKeysPressed, Watcher::keysPressed, Watcher::boundKeysPressed);
    EXPECT_GT(surface.boundKeysPressed, 0);
    EXPECT_GT(Watcher::boundKeysPressed, 0);
    // The context menus of the main window's lists and trees, on their first row.
    const QList<QAbstractItemView*> views = gMainFormUnit->findChildren<QAbstractItemView*>();
    sweep.checkContextMenus({views.begin(), views.end()});
    EXPECT_EQ(undoDepth(), steps) << "a context menu changed the project";
    EXPECT_GT(surface.windows, 0);
    for (const std::string& edit : surface.edits)
        std::printf("sweep: an edit, not a window, undone: %s\n", edit.c_str());

    // Saved again, as the user saves all and with every file written anew: the same bytes.
    if (surface.edits.empty()) {
        EXPECT_EQ(gMainFormUnit->windowTitle(), title) << "the sweep marked the project modified";
    }
    kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
    QApplication::processEvents();
    for (int pass = 0; pass < 2; ++pass) {
        const std::map<std::string, QByteArray> now = folderBytes(dir);
        for (const auto& [file, bytes] : saved) {
            const auto it = now.find(file);
            if (it == now.end()) {
                ADD_FAILURE() << file << " is gone";
                continue;
            }
            EXPECT_TRUE(it->second == bytes) << file << " saves other bytes than before the sweep, from "
                                             << firstDifference(bytes, it->second);
        }
        saveEveryFile(project);
    }

    // Last, the entries that add a bookmark from what is current: the project keeps its
    // bookmarks, so one left behind would have changed the bytes above. Each is an edit that
    // undo takes back, and the project is as it was again; one that stays is saved away, so
    // the next is told alone.
    auto saveAway = [&] {
        if (gMainFormUnit->windowTitle() != title) {
            kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
            EXPECT_TRUE(QTest::qWaitFor([&] { return gMainFormUnit->windowTitle() == title; }, 20000))
                << "saving left the mark " << gMainFormUnit->windowTitle().toStdString();
        }
        surface.rebase();
    };
    {
        const std::string where = "project tree KvAnimation menu > AddAnimationBookmarkFromCurrent";
        surface.run(where, false, [&] {
            const QModelIndex row = projectRow(QStringLiteral("KvAnimation"), animation);
            ASSERT_TRUE(row.isValid()) << where;
            EXPECT_FALSE(surface.rowMenu(projectTree(), row, where, QStringLiteral("AddAnimationBookmarkFromCurrent")).empty())
                << where << ": no such entry";
        });
        saveAway();
        QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        const std::string cell = "cell list row 1 menu > AddCellBookmarkFromCurrent";
        surface.run(cell, false, [&] {
            ASSERT_GT(list->count(), 0) << cell;
            EXPECT_FALSE(surface.rowMenu(list, list->model()->index(0, 0), cell, QStringLiteral("AddCellBookmarkFromCurrent")).empty())
                << cell << ": no such entry";
        });
    }
    sweepBookmarkBar(surface);
    if (::testing::Test::HasFatalFailure())
        return;
    sweepBrokenLink(surface, dir);
    if (!::testing::Test::HasFatalFailure())
        sweepDeprecatedProject(surface, dir);

    sweep.noteControlTexts();
    int controls = 0;
    for (const ControlText& row : controlTexts())
        controls += row.found ? 1 : 0;
    std::printf("sweep: %d texts of the table found on their controls\n", controls);
    EXPECT_GT(controls, 0) << "no text of the table was looked for";
    std::string all;
    for (const std::string& f : sweep.findings)
        all += f + "\n";
    EXPECT_TRUE(sweep.findings.empty()) << sweep.findings.size() << " findings:\n" << all;
    // Kept to be looked at when the run failed.
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(dir);
}
