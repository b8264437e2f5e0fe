// A project made from scratch as a new user makes one: File > New Project through its chooser,
// a sprite sheet that lies outside the project folder put in a new cell map, cells cut by hand
// and by the automatic cutter, the project saved and exported for an older version.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "attributerow.h"
#include "journey.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "app/tools/oldversionexporterdialog.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"
#include "app/rendering/renderingdialog.h"
#include "listdrag.h"
#include "renderhelpers.h"
#include "support/webpframes.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapwidget.h"
#include "gui/widgets/notifierwidget.h"
#include "gui/widgets/noticelistwidget.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/widgets/editablelistwidget.h"
#include "views/cellmap/cellreferencedialog.h"
#include "timelinerows.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTimer>
#include <QScrollArea>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QDockWidget>
#include <QLabel>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <string>

using namespace kvjourney;

namespace {

KvProject* project() { return gController.getProject(); }

// The journey's own folder: the private home's parent.
std::string journeyRoot() { return QDir(qEnvironmentVariable("HOME") + QStringLiteral("/..")).absolutePath().toStdString(); }

// The file chooser in front answered as a user does: the path typed into its name field, then
// Return; then() runs once it is answered.
std::shared_ptr<bool> typeIntoChooser(const std::string& path, std::function<void()> then = {})
{
    return onShown<QFileDialog>([path, then](QFileDialog& chooser) {
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            QTest::keyClick(&chooser, Qt::Key_Escape);
            return;
        }
        // Typed before the window shows, the keys go nowhere.
        if (!QTest::qWaitForWindowExposed(&chooser)) {
            QTest::keyClick(&chooser, Qt::Key_Escape);
            return;
        }
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QString::fromStdString(path));
        // The name's completer list, when it opens, is closed as a user closes it.
        if (waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 500))
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* accept = nullptr;
        for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                accept = qobject_cast<QPushButton*>(b);
        if (!accept || !waitFor([&] { return accept->isEnabled(); }, 5000)) {
            QTest::keyClick(&chooser, Qt::Key_Escape);
            return;
        }
        QTest::mouseClick(accept, Qt::LeftButton);
        if (then)
            then();
    });
}


// Whether the notifier at the window's foot draws an error: its red dot, or the refusal's words.
bool notifierShowsAnError()
{
    KvNotifierWidget* notifier = gMainFormUnit->notifier();
    KvNoticeListWidgetItemWidget* row = notifier ? notifier->rowItem() : nullptr;
    if (!row)
        return true;
    const QImage drawn = notifier->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return red > 4 || row->textLabel()->text().contains(QStringLiteral("does not exist")) ||
           row->textLabel()->text().contains(QStringLiteral("Failed"));
}

// The sheet's 32 by 32 frame at column cx and row cy is painted plainly in a colour of its own.
QRgb frameColour(int cx, int cy) { return qRgb(30 + cx * 28, 30 + cy * 28, 160); }

// A 256 by 256 sprite sheet of 64 frames, as a game ships it.
bool writeSheet(const std::string& file)
{
    QImage sheet(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            sheet.setPixel(x, y, frameColour(x / 32, y / 32));
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    return sheet.save(QString::fromStdString(file), "PNG");
}

// The slider's number typed into its box, as a user sets it.
void typeInto(QWidget* slider, int value)
{
    auto* box = slider ? slider->findChild<QAbstractSpinBox*>() : nullptr;
    if (!box)
        return;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Tab);
}

KvCellMap* onlyCellMap()
{
    if (!project() || project()->cellMaps().size() != 1)
        return nullptr;
    return dynamic_cast<KvCellMap*>(project()->cellMaps().begin()->second);
}

KvAnimePack* onlyPack()
{
    if (!project() || project()->animePacks().size() != 1)
        return nullptr;
    return dynamic_cast<KvAnimePack*>(project()->animePacks().begin()->second);
}

QPoint onTitleOf(const KvPart* part) { return kvtest::titlePointOf(FrameControlFloating, part); }

// The children of the part, first to last.
std::vector<KvPart*> childrenOf(const KvPart* part)
{
    std::vector<KvPart*> children;
    for (KvNode* n = part ? part->firstChild() : nullptr; n; n = n->nextSibling())
        children.push_back(static_cast<KvPart*>(n));
    return children;
}

// The cell list's entry of that cell dropped on the part's row of the time line: a child part
// showing the cell, the one made.
KvPart* dropCellOn(const KvCell* cell, const KvPart* parent)
{
    celllistWidget* list = celllistWidget::m_pForm;
    KvSimpleListWidget* box = list ? list->listBox() : nullptr;
    const QPoint at = onTitleOf(parent);
    if (!box || at.x() < 0)
        return nullptr;
    int entry = -1;
    for (int i = 0; i < box->count(); ++i)
        if (static_cast<CellListItem*>(box->item(i))->cell == cell)
            entry = i;
    if (entry < 0)
        return nullptr;
    const size_t before = childrenOf(parent).size();
    box->clearSelection();
    if (!kvtest::dragListEntry(box, entry, FrameControlFloating->treeWidget(), at))
        return nullptr;
    const std::vector<KvPart*> after = childrenOf(parent);
    return after.size() == before + 1 ? after.back() : nullptr;
}

// A click on the value column of the attribute panel's row of that attribute tag, where its
// Edit button is; what it opens runs inside the click. False when the row is not shown.
bool clickAttributeRow(const char* tag)
{
    auto* browser = gMainFormUnit->dock(MainFormUnit::Attribute)
                        ->findChild<QtTreePropertyBrowser*>(QStringLiteral("attributebrowser"));
    if (!browser)
        return false;
    QtPropertyEditorView* view = browser->editorView();
    QTreeWidgetItem* row = kvprogram::attributeRow(browser, tag);
    if (!row)
        return false;
    view->scrollToItem(row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, kvprogram::attributeValueAt(view, row));
    return true;
}

// What the cell picker's rows showed and which it picked.
struct PickerSeen {
    int rows = 0;
    int pictured = 0;
    int named = 0;
};

// The picker answered as a user answers it: its rows looked at once it has drawn them, the row
// of the cell scrolled to and double-clicked.
std::shared_ptr<bool> pickInPicker(const KvCell* cell, PickerSeen& seen)
{
    return onShown<CellReferenceDialog>([cell, &seen](CellReferenceDialog& picker) {
        KvEditableListWidget* list = picker.cellList();
        // Its rows are made as it opens; read once they are there and drawn.
        if (!QTest::qWaitForWindowExposed(&picker) || !waitFor([list] { return list->count() > 0; }, 5000)) {
            QTest::keyClick(&picker, Qt::Key_Escape);
            return;
        }
        QListWidgetItem* wanted = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (static_cast<CellRefListItem*>(list->item(i))->cell() == cell)
                wanted = list->item(i);
        if (!wanted) {
            QTest::keyClick(&picker, Qt::Key_Escape);
            return;
        }
        list->scrollToItem(wanted, QAbstractItemView::PositionAtTop);
        QTest::qWait(300);
        const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < list->count(); ++i) {
            // The rows shown whole.
            const QRect rect = list->visualItemRect(list->item(i));
            if (!list->viewport()->rect().contains(rect))
                continue;
            const QImage row = shown.copy(rect);
            const KvCell* each = static_cast<CellRefListItem*>(list->item(i))->cell();
            ++seen.rows;
            // The cell's own colour where its picture is, its name in white.
            seen.pictured += blobOf(row, frameColour(int(each->pos.x) / 32, int(each->pos.y) / 32), 10).count > 20;
            int white = 0;
            for (int y = 0; y < row.height(); ++y)
                for (int x = 0; x < row.width(); ++x)
                    white += row.pixel(x, y) == qRgb(255, 255, 255);
            seen.named += white > 15;
        }
        const QPoint at = list->visualItemRect(wanted).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
}

// The part's key of that attribute at the frame in the animation, or null.
const KvKeyframe* keyOf(KvAnimation* animation, const KvPart* part, KvAttributeKind kind, int frame)
{
    const KvPartAnime* anime = animation ? animation->anime(part) : nullptr;
    return anime ? anime->keyframe(kind, frame) : nullptr;
}

// The frames of the keys of that attribute tag that the saved animation holds for the part.
std::set<int> savedKeyFrames(const std::string& xml, const std::string& part, const std::string& tag)
{
    std::set<int> frames;
    const size_t from = xml.find("<partName>" + part + "</partName>");
    if (from == std::string::npos)
        return frames;
    const size_t to = std::min(xml.find("<partName>", from + 1), xml.find("</partAnime>", from));
    const size_t attribute = xml.find("<attribute tag=\"" + tag + "\">", from);
    if (attribute == std::string::npos || attribute > to)
        return frames;
    const size_t end = xml.find("</attribute>", attribute);
    const std::string key = "<key time=\"";
    for (size_t at = xml.find(key, attribute); at < end; at = xml.find(key, at + 1))
        frames.insert(std::atoi(xml.c_str() + at + key.size()));
    return frames;
}

// A file's bytes.
std::string bytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : kvrender::filesIn(folder))
        files[name] = bytesOf(folder + "/" + name);
    return files;
}

// The frames an output file holds, decoded as its type is. An animated WebP keeps a run of
// equal frames as one shown longer: it counts as the frames it lasts at fps.
std::vector<QImage> framesOf(const std::string& file, int fps)
{
    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".webp") == 0) {
        std::vector<QImage> frames;
        const kvtest::WebpFrames webp = kvtest::decodeWebpFrames(file);
        int shown = 0;
        for (size_t i = 0; i < webp.frames.size() && i < webp.endTimes.size(); ++i) {
            const QImage frame =
                QImage(webp.frames[i].data(), webp.width, webp.height, QImage::Format_ARGB32).copy();
            for (const int end = int(std::lround(webp.endTimes[i] * fps / 1000.0)); shown < end; ++shown)
                frames.push_back(frame);
        }
        return frames;
    }
    return kvrender::decodeFrames(file, journeyRoot() + "/decoded");
}

// Whether a colour shows on the picture, near enough for a lossy output.
bool shows(const QImage& picture, QRgb colour) { return blobOf(picture, colour, 14).count > 50; }

// Exported for an older version with the dialog as it comes, its opening of the folder ticked
// off; true once the dialog was worked.
bool exportForAnOlderVersion()
{
    const auto exported = onShown<OldVersionExporterDialog>([&](OldVersionExporterDialog& d) {
        auto* open = d.findChild<QCheckBox*>(QStringLiteral("checkOpenOutputFolder"));
        if (open && open->isChecked())
            QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(8, open->height() / 2));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("buttonOK")), Qt::LeftButton);
    });
    return clickMenu(QStringLiteral("ExportProjectWithVersion")) && waitFor([&] { return *exported; }) &&
           waitFor([] { return !QApplication::activeModalWidget(); });
}

} // namespace

TEST(JourneyStep, AProjectMadeFromScratchWithASheetOutsideItsFolderIsCutSavedAndExported)
{
    const std::string root = journeyRoot();
    ASSERT_FALSE(project());
    // A new file is not undone: the user goes on.
    answers().push_back({"cannot be canceled by Undo", "Yes"});
    std::filesystem::create_directories(root + "/work/game");
    // First a folder that is not there: a box says why and the chooser asks again.
    auto chosen = std::make_shared<std::shared_ptr<bool>>();
    const auto refused = typeIntoChooser(root + "/work/gmae/game.kvpj", [root, chosen] {
        *chosen = typeIntoChooser(root + "/work/game/game.kvpj");
    });
    ASSERT_TRUE(clickMenu(QStringLiteral("NewProject")));
    ASSERT_TRUE(waitFor([&] { return *refused && *chosen && **chosen; }));
    ASSERT_TRUE(waitFor([] { return project() != nullptr; })) << boxesText();
    EXPECT_EQ(project()->filePath, root + "/work/game/game.kvpj");
    EXPECT_TRUE(boxSeen(("The folder " + root + "/work/gmae does not exist.").c_str(), "OK")) << boxesText();
    // The sheet lies beside the project's folder, not in it.
    const std::string sheetFile = root + "/work/art/sheet.png";
    ASSERT_TRUE(writeSheet(sheetFile));
    // The new cell map's image chosen in the chooser it opens.
    const auto imageChosen = typeIntoChooser(sheetFile);
    ASSERT_TRUE(clickMenu(QStringLiteral("NewCellMapFile")));
    ASSERT_TRUE(waitFor([&] { return *imageChosen; }));
    ASSERT_TRUE(waitFor([] { return onlyCellMap() != nullptr && onlyCellMap()->getImage(); })) << boxesText();
    KvCellMap* map = onlyCellMap();
    // The refusal's box said why: nothing in red stays at the window's foot as the user goes on,
    // once the notifier has taken the log's newest lines in.
    QTest::qWait(1500);
    EXPECT_FALSE(notifierShowsAnError()) << gMainFormUnit->notifier()->rowItem()->GetText();

    // A cell cut by hand: a rectangle drawn over the first frame on the cell map view, made a
    // cell from the menu of the rectangle.
    cellmapWidget* view = cellmapWidget::m_pForm;
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    QWidget* port = view->scrollBox()->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, view->viewPointOfPixel(0, 0));
    for (int i = 1; i <= 8; ++i) {
        const QPoint to = view->viewPointOfPixel(4 * i, 4 * i);
        QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, {}, view->viewPointOfPixel(32, 32));
    ASSERT_TRUE(clickContextMenu(port, view->viewPointOfPixel(16, 16), QStringLiteral("CmCreateCell")));
    ASSERT_TRUE(waitFor([&] { return map->getCellList().size() == 1; })) << map->getCellList().size();
    EXPECT_EQ(map->getCellList()[0]->pos, KvPoint2(0, 0));
    EXPECT_EQ(map->getCellList()[0]->size, KvPoint2(32, 32));
    if (CellEditorDialog* editor = CellEditorDialog::existing(); editor && editor->isVisible())
        QTest::keyClick(editor, Qt::Key_Escape);

    // The rest cut by the automatic cutter, tiles of 32 by 32.
    const auto cut = onShown<CellMapAutoCellDialog>([](CellMapAutoCellDialog& dialog) {
        typeInto(dialog.findChild<QWidget*>(QStringLiteral("sliderTileW")), 32);
        typeInto(dialog.findChild<QWidget*>(QStringLiteral("sliderTileH")), 32);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(clickContextMenu(port, view->viewPointOfPixel(200, 200), QStringLiteral("CellMapAutoCell")));
    ASSERT_TRUE(waitFor([&] { return *cut; }));
    // One cell a frame of the sheet.
    const auto grid = [&] {
        std::set<std::pair<int, int>> frames;
        for (const KvCell* cell : map->getCellList())
            if (cell->size == KvPoint2(32, 32) && int(cell->pos.x) % 32 == 0 && int(cell->pos.y) % 32 == 0)
                frames.insert({int(cell->pos.x), int(cell->pos.y)});
        return frames.size() == 64 && map->getCellList().size() == 64;
    };
    EXPECT_TRUE(waitFor(grid)) << map->getCellList().size() << " cells";

    // A new animation file named in its chooser, its animation on the time line.
    const auto packChosen = typeIntoChooser(root + "/work/game/hero.kvae");
    ASSERT_TRUE(clickMenu(QStringLiteral("NewAnimationFile")));
    ASSERT_TRUE(waitFor([&] { return *packChosen; }));
    ASSERT_TRUE(waitFor([] { return onlyPack() && project()->currentAnimation(); })) << boxesText();
    KvAnimation* animation = project()->currentAnimation();
    ASSERT_TRUE(waitFor([&] { return FrameControlFloating->animation() == animation; }));
    KvPart* top = FrameControlFloating->rootItem() ? FrameControlFloating->rootItem()->Part : nullptr;
    ASSERT_TRUE(top);

    // Three parts from the cell list: the first frame's cell dropped on the root's row, the next
    // two on the new part's row, which makes it their parent.
    auto cellAt = [&](int x, int y) -> const KvCell* {
        for (const KvCell* cell : map->getCellList())
            if (cell->pos == KvPoint2(x, y))
                return cell;
        return nullptr;
    };
    ASSERT_TRUE(celllistWidget::m_pForm && waitFor([] { return celllistWidget::m_pForm->listBox()->count() == 64; }));
    KvPart* body = dropCellOn(cellAt(0, 0), top);
    ASSERT_TRUE(body);
    KvPart* arm = dropCellOn(cellAt(32, 0), body);
    KvPart* leg = dropCellOn(cellAt(64, 0), body);
    ASSERT_TRUE(arm && leg);
    EXPECT_EQ(childrenOf(top), std::vector<KvPart*>{body});
    EXPECT_EQ(childrenOf(body), (std::vector<KvPart*>{arm, leg}));

    // The rows drawn at their depth: every row's icon where its level's indent puts it, the
    // name after it.
    {
        TFrameControlFloatingWidget* panel = FrameControlFloating;
        ASSERT_TRUE(waitFor([&] { return panel->ItemFromPart(leg) != nullptr; }));
        QTest::qWait(200);
        const QImage tree = panel->treeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TKVItem* rows[] = {panel->ItemFromPart(top), panel->ItemFromPart(body), panel->ItemFromPart(arm),
                                 panel->ItemFromPart(leg)};
        const int levels[] = {0, 1, 2, 2};
        const int first = kvtest::iconLeftLessIndent(panel, rows[0], tree);
        EXPECT_GE(first, 0) << "the root's row draws no icon";
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(rows[i]);
            EXPECT_EQ(rows[i]->level, levels[i]) << i;
            EXPECT_EQ(kvtest::iconLeftLessIndent(panel, rows[i], tree), first) << rows[i]->title.toStdString();
            // The name in white right of the icon.
            const int y0 = kvtest::treeRowTop(panel, rows[i]);
            const int x0 = first + levels[i] * TKVItem::TreeLevelWidth + TKVItem::IconWidth;
            int white = 0;
            for (int y = y0; y >= 0 && y < y0 + TKVItem::ItemHeight; ++y)
                for (int x = x0; x < x0 + 60 && x < tree.width(); ++x)
                    white += qGray(tree.pixel(x, y)) > 150;
            EXPECT_GT(white, 15) << rows[i]->title.toStdString() << ": no name drawn";
        }
    }

    // The middle child's cell changed in the cell picker of the attribute panel's Reference Cell
    // row: a click on its row in the time line makes it current, the picker shows every cell's
    // picture and name, and a double-click on a row picks that cell.
    {
        const QPoint armTitle = onTitleOf(arm);
        ASSERT_GE(armTitle.x(), 0);
        QTest::mouseClick(FrameControlFloating->treeWidget(), Qt::LeftButton, {}, armTitle);
        ASSERT_TRUE(waitFor([&] { return project()->currentPart() == arm; }));
        const KvCell* wanted = cellAt(96, 0);
        ASSERT_TRUE(wanted);
        PickerSeen seen;
        const auto picked = pickInPicker(wanted, seen);
        ASSERT_TRUE(waitFor([] { return gMainFormUnit->dock(MainFormUnit::Attribute)->isVisible(); }));
        ASSERT_TRUE(clickAttributeRow("CELL")) << "no Reference Cell row";
        ASSERT_TRUE(waitFor([&] { return *picked; })) << "the picker did not open";
        ASSERT_TRUE(waitFor([] { return !QApplication::activeModalWidget(); }));
        EXPECT_GE(seen.rows, 3);
        EXPECT_EQ(seen.pictured, seen.rows) << "rows without their cell's picture";
        EXPECT_EQ(seen.named, seen.rows) << "rows without their cell's name";
        const KvKeyframe* key = keyOf(animation, arm, KvAttributeKind::CELL, 0);
        ASSERT_TRUE(key) << "no cell key at frame 0";
        EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell(), wanted);
    }

    // The part drawn on top keyed at two frames: picked on the canvas where its colour shows,
    // dragged at frame 0 and again at frame 5.
    const std::pair<KvPart*, QRgb> drawn[] = {
        {body, frameColour(0, 0)}, {arm, frameColour(1, 0)}, {leg, frameColour(2, 0)}};
    KvPart* moved = nullptr;
    QRgb movedColour = 0;
    ASSERT_TRUE(waitFor([&] {
        const QImage picture = canvasPicture();
        for (const auto& [part, colour] : drawn)
            if (blobOf(picture, colour, 4).count > 400)
                std::tie(moved, movedColour) = std::pair(part, colour);
        return moved != nullptr;
    })) << "no part drawn on the canvas";
    for (const int frame : {0, 5}) {
        while (shownFrame() < frame)
            ASSERT_TRUE(clickTimeLineButton("btn_StepForward"));
        ASSERT_TRUE(waitFor([&] { return shownFrame() == frame; })) << shownFrame();
        const QPoint grip = blobOf(canvasPicture(), movedColour, 4).centre.toPoint();
        QTest::mouseClick(canvas()->view(), Qt::LeftButton, {}, grip);
        ASSERT_TRUE(waitFor([&] { return project()->currentPart() == moved; }));
        dragOnCanvas(grip, grip + QPoint(20 + 10 * frame, 30));
        EXPECT_TRUE(waitFor([&] {
            return keyOf(animation, moved, KvAttributeKind::POSX, frame) &&
                   keyOf(animation, moved, KvAttributeKind::POSY, frame);
        })) << "no keys at frame " << frame;
    }
    // The last child dropped is drawn over its siblings and parent; the saved file is read for it.
    EXPECT_EQ(moved, leg);
    EXPECT_EQ(leg->name(), "sheet_0002");

    ASSERT_TRUE(clickMenu(QStringLiteral("SaveAll")));
    ASSERT_TRUE(waitFor([&] { return !map->isDirty() && !onlyPack()->isDirty() && !project()->isDirty(); }))
        << boxesText();

    // Exported for an older version with the dialog's folder as it comes, its opening of the
    // folder ticked off.
    ASSERT_TRUE(exportForAnOlderVersion());
    // The sheet would go outside the output folder: the export stops with a box naming it.
    EXPECT_TRUE(boxSeen(("Failed to copy file.\n \n " + sheetFile).c_str(), "OK")) << boxesText();
    ASSERT_TRUE(quitByMenu());
}

// The saved project rendered through the Rendering dialog as every type it offers, one after
// the other into the dialog's one folder; a question before a file is replaced answered Yes.
TEST(JourneyStep, TheProjectMadeFromScratchIsRenderedAsEveryOutputTypeIntoOneFolder)
{
    ASSERT_TRUE(waitFor([] { return onlyPack() != nullptr; })) << boxesText();
    KvAnimePack* pack = onlyPack();
    // The new file's animation beside its setup animation.
    KvAnimation* animation = nullptr;
    for (const auto& [name, anime] : pack->animes())
        if (anime != pack->getSetupAnimation())
            animation = anime;
    ASSERT_TRUE(animation);
    ASSERT_TRUE(doubleClickInTree(animation));
    ASSERT_TRUE(waitFor([&] { return project()->currentAnimation() == animation; }));
    const int frames = animation->settings.frameCount;
    const QSize size(int(animation->settings.canvasSize.x), int(animation->settings.canvasSize.y));
    answers().push_back({"already exists", "Yes"});

    std::string folder;
    std::map<std::string, std::string> before;
    int types = -1;
    for (int type = 0; types < 0 || type < types; ++type) {
        SCOPED_TRACE(type);
        const size_t boxes = seenBoxes().size();
        const auto rendered = onShown<RenderingDialog>([&](RenderingDialog& dialog) {
            auto* choice = dialog.findChild<QComboBox*>(QStringLiteral("pbOutputType"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BtnOK"));
            auto* preview = dialog.findChild<QLineEdit*>(QStringLiteral("textOutputPathPreview"));
            if (!choice || !ok || !preview) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            types = choice->count();
            // The type picked from the list as a user picks it: Home, Down to it, Return.
            QTest::mouseClick(choice, Qt::LeftButton);
            auto* list = waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000)
                             ? QApplication::activePopupWidget()->findChild<QAbstractItemView*>()
                             : nullptr;
            if (list) {
                QTest::keyClick(list, Qt::Key_Home);
                for (int i = 0; i < type; ++i)
                    QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
            }
            if (!waitFor([&] { return choice->currentIndex() == type && ok->isVisible(); }, 5000)) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            const std::string shown = preview->text().toStdString();
            EXPECT_TRUE(folder.empty() || shown == folder) << shown << " after " << folder;
            folder = shown;
            before = folderBytes(folder);
            // Clicked once this returns: a question OK asks runs a loop of its own.
            QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        });
        ASSERT_TRUE(clickMenu(QStringLiteral("RenderAll")));
        ASSERT_TRUE(waitFor([&] { return *rendered; }));
        ASSERT_TRUE(waitFor([] { return !QApplication::activeModalWidget(); }, 60000)) << "the render did not end";
        ASSERT_GT(types, 0);
        ASSERT_FALSE(folder.empty());

        // What the questions named may change; every other file keeps its bytes.
        std::string asked;
        for (size_t i = boxes; i < seenBoxes().size(); ++i)
            asked += seenBoxes()[i].text + "\n";
        const std::map<std::string, std::string> after = folderBytes(folder);
        std::vector<std::string> written;
        for (const auto& [name, bytes] : after) {
            const auto old = before.find(name);
            if (old == before.end() || old->second != bytes)
                written.push_back(name);
            if (old != before.end() && old->second != bytes) {
                EXPECT_NE(asked.find(name), std::string::npos) << name << " replaced unasked";
            }
        }
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << name << " removed";
        ASSERT_FALSE(written.empty()) << "nothing written; boxes:\n" << asked;

        // Each output whole: every frame at the canvas's size, the part drawn on top in it.
        std::vector<QImage> decoded;
        const std::regex numbered(".*_[0-9]{4}\\.png");
        const bool sheet = std::any_of(written.begin(), written.end(), [](const std::string& name) {
            return name.size() > 5 && name.compare(name.size() - 5, 5, ".kvae") == 0;
        });
        if (sheet) {
            // A sprite sheet: its pages hold the parts' cells.
            bool coloured = false;
            for (const std::string& name : written) {
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                    coloured = coloured || shows(QImage(QString::fromStdString(folder + "/" + name)), frameColour(2, 0));
            }
            EXPECT_TRUE(coloured) << "no page holds the part's cell";
            continue;
        }
        for (const std::string& name : written) {
            if (std::regex_match(name, numbered))
                decoded.push_back(QImage(QString::fromStdString(folder + "/" + name)));
            else if (decoded.empty())
                decoded = framesOf(folder + "/" + name, animation->settings.fps);
        }
        ASSERT_EQ(int(decoded.size()), frames) << written.front();
        for (size_t f = 0; f < decoded.size(); ++f) {
            EXPECT_EQ(decoded[f].size(), size) << f;
            EXPECT_TRUE(shows(decoded[f].convertToFormat(QImage::Format_RGB32), frameColour(2, 0))) << f;
        }
    }
    ASSERT_TRUE(quitByMenu());
}

// The copy of the project with its sheet inside its folder exports without a word.
TEST(JourneyStep, TheProjectWithItsSheetInsideItsFolderIsExportedForAnOlderVersion)
{
    ASSERT_TRUE(waitFor([] { return onlyPack() && onlyCellMap() && onlyCellMap()->getImage(); })) << boxesText();
    ASSERT_TRUE(exportForAnOlderVersion());
    EXPECT_FALSE(boxSeen("Failed to copy file.", "OK")) << boxesText();
    ASSERT_TRUE(quitByMenu());
}

// The export opened in the editor: the sheet, the three parts with their parent and the keys.
TEST(JourneyStep, TheExportForAnOlderVersionOpensWithItsPartsAndKeys)
{
    ASSERT_TRUE(waitFor([] { return onlyPack() && onlyCellMap(); })) << boxesText();
    ASSERT_TRUE(onlyCellMap()->getImage());
    // The sheet is the export's own copy, inside its folder.
    const std::string sheetPath = onlyCellMap()->getImage()->GetFullPath();
    const std::string exportFolder = std::filesystem::path(project()->filePath).parent_path().string();
    EXPECT_EQ(sheetPath.rfind(exportFolder + "/", 0), 0u) << sheetPath;
    const QImage sheet(QString::fromStdString(sheetPath));
    ASSERT_EQ(sheet.size(), QSize(256, 256)) << sheetPath;
    EXPECT_EQ(sheet.pixel(40, 8), frameColour(1, 0));
    KvAnimePack* pack = onlyPack();
    // Named after their cells: the one cut by hand is named after the sheet.
    KvPart* body = pack->model()->findPart("sheet");
    KvPart* arm = pack->model()->findPart("sheet_0001");
    KvPart* leg = pack->model()->findPart("sheet_0002");
    std::string names;
    for (const KvPart* part : pack->model()->partArray())
        names += part->name() + " ";
    ASSERT_TRUE(body && arm && leg) << names;
    EXPECT_EQ(body->parent(), pack->model()->partArray().front());
    EXPECT_EQ(childrenOf(body), (std::vector<KvPart*>{arm, leg}));
    KvAnimation* animation = nullptr;
    for (const auto& [name, anime] : pack->animes())
        if (anime != pack->getSetupAnimation())
            animation = anime;
    ASSERT_TRUE(animation);
    for (const KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::POSY})
        for (const int frame : {0, 5})
            EXPECT_TRUE(keyOf(animation, leg, kind, frame)) << frame;
    // The export is only looked at: whatever its load marked modified is not written back.
    answers().push_back({"Save all?", "No"});
    ASSERT_TRUE(quitByMenu()) << boxesText();
}

TEST(EditorJourney, AProjectMadeFromScratchWithASheetOutsideItsFolderIsCutSavedAndExported)
{
    const Journey journey(kvtest::makePrivateHome("kvjourney", {}), std::string());
    std::filesystem::create_directories(journey.root + "/work");
    runStep(journey, "AProjectMadeFromScratchWithASheetOutsideItsFolderIsCutSavedAndExported");
    // The saved cell map names the sheet where it lies, beside the project's folder.
    std::ifstream saved(journey.root + "/work/game/sheet.kvce");
    const std::string xml((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<imagePath>../art/sheet.png</imagePath>"), std::string::npos) << xml;
    // The saved animation holds the keys of the part drawn on top, the last cell dropped.
    std::ifstream pack(journey.root + "/work/game/hero.kvae");
    const std::string anime((std::istreambuf_iterator<char>(pack)), std::istreambuf_iterator<char>());
    for (const char* tag : {"POSX", "POSY"})
        EXPECT_EQ(savedKeyFrames(anime, "sheet_0002", tag), (std::set<int>{0, 5})) << tag << "\n" << anime;
    // The stopped export wrote nothing an older version would open half done.
    const std::string out = journey.root + "/work/game/Exported";
    std::error_code none;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out, none))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();

    runStep(journey, "TheProjectMadeFromScratchIsRenderedAsEveryOutputTypeIntoOneFolder", "Later",
            journey.root + "/work/game/game.kvpj");

    // A second project: a copy of the first whose sheet lies inside its folder, the one beside
    // it gone.
    const std::string inside = journey.root + "/work/inside";
    std::filesystem::create_directories(inside);
    for (const char* file : {"game.kvpj", "sheet.kvce", "hero.kvae"})
        std::filesystem::copy_file(journey.root + "/work/game/" + file, inside + "/" + file);
    std::filesystem::rename(journey.root + "/work/art/sheet.png", inside + "/sheet.png");
    std::string map = xml;
    const std::string outside = "<imagePath>../art/sheet.png</imagePath>";
    ASSERT_NE(map.find(outside), std::string::npos);
    map.replace(map.find(outside), outside.size(), "<imagePath>sheet.png</imagePath>");
    std::ofstream(inside + "/sheet.kvce") << map;
    runStep(journey, "TheProjectWithItsSheetInsideItsFolderIsExportedForAnOlderVersion", "Later",
            inside + "/game.kvpj");
    std::string exportedProject;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inside + "/Exported", none))
        if (entry.path().extension() == ".kvpj")
            exportedProject = entry.path().string();
    ASSERT_FALSE(exportedProject.empty()) << "no project in the export";
    runStep(journey, "TheExportForAnOlderVersionOpensWithItsPartsAndKeys", "Later", exportedProject);
}
