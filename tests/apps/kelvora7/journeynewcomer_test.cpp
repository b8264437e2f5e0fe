// A newcomer's project made from scratch through the windows with real input, in a folder
// whose name holds a space and a non-ASCII letter: a cell map cut from a sheet, an animation
// file, a part from a cell with a signal key and a user data key, a bone, the part made a
// mesh; saved, found whole again, its next edit backed up automatically and lost with the
// editor, then brought back from that backup.
#include "panelsteps.h"
#include "xsteps.h"

#include "app/preferences/backupselectordialog.h"
#include "app/preferences/backupsettingdialog.h"
#include "app/shell/mainformunit.h"
#include "app/signals/signalcreatedialog.h"
#include "edit/controllers/controller.h"
#include "edit/preferences/backup.h"
#include "edit/signals/signal.h"
#include "listdrag.h"
#include "timelinerows.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/useranime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/cellmap/celllistwidget.h"
#include "views/meshedit/mesheditordialog.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"
#include "views/valuedialogs/attreditdialog.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kvjourney;

namespace {

KvProject* project() { return gController.getProject(); }

// The journey's own folder: the private home's parent.
std::string journeyRoot() { return QDir(qEnvironmentVariable("HOME") + QStringLiteral("/..")).absolutePath().toStdString(); }

// The project's folder, named as a person names one.
std::string projectFolder() { return journeyRoot() + "/my w\xc3\xb6rk"; }

// The question each opening of the project asks about the mesh part's cell key, which lies in
// the animation where the part was made: the keys are kept.
constexpr const char* kCellKeysOfMeshParts = "reference cell keys";

// The position typed in the second editor, which the backup brings back.
constexpr float kEditedX = 37;

KvAnimePack* onlyPack()
{
    if (!project() || project()->animePacks().size() != 1)
        return nullptr;
    return dynamic_cast<KvAnimePack*>(project()->animePacks().begin()->second);
}

KvCellMap* onlyCellMap()
{
    if (!project() || project()->cellMaps().size() != 1)
        return nullptr;
    return dynamic_cast<KvCellMap*>(project()->cellMaps().begin()->second);
}

// The animation the new file made beside its setup animation.
KvAnimation* madeAnimation()
{
    KvAnimePack* pack = onlyPack();
    if (!pack)
        return nullptr;
    for (const auto& [name, anime] : pack->animes())
        if (anime != pack->getSetupAnimation())
            return anime;
    return nullptr;
}

std::vector<KvPart*> partsOfType(KvPartType type)
{
    std::vector<KvPart*> found;
    if (KvAnimePack* pack = onlyPack())
        for (KvPart* part : pack->model()->partArray())
            if (part->type == type)
                found.push_back(part);
    return found;
}

// A letter the server's key map lacks put on a key that gives nothing, as a keyboard with
// that letter has it; true once a key gives it.
bool keyboardHas(unsigned keysym)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map)
        return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    int spare = -1;
    bool has = false;
    for (int key = count - 1; key >= 0; --key) {
        bool empty = true;
        for (int level = 0; level < per; ++level) {
            has = has || (level < 2 && syms[key * per + level] == keysym);
            empty = empty && syms[key * per + level] == 0;
        }
        if (empty && spare < 0)
            spare = key;
    }
    free(map);
    if (has)
        return true;
    if (spare < 0)
        return false;
    const std::vector<xcb_keysym_t> both(size_t(per), keysym);
    xcb_change_keyboard_mapping(c, 1, xcb_keycode_t(setup->min_keycode + spare), uint8_t(per), both.data());
    xcb_flush(c);
    // Qt reads the new map once the server tells it.
    QTest::qWait(500);
    return true;
}

// The sheet's 32 by 32 frame at column cx and row cy in a colour of its own.
QRgb frameColour(int cx, int cy) { return qRgb(30 + cx * 28, 30 + cy * 28, 160); }

bool writeSheet(const std::string& file)
{
    QImage sheet(128, 64, QImage::Format_ARGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, frameColour(x / 32, y / 32));
    return sheet.save(QString::fromStdString(file), "PNG");
}

// The number typed into the box as a person types it: a click into it, Ctrl+A, the digits,
// Tab; typed again when the box does not show it, as a person looks and types again.
void typeNumber(QWidget* box, const QString& number)
{
    auto* spin = box ? qobject_cast<QAbstractSpinBox*>(box) : nullptr;
    if (box && !spin)
        spin = box->findChild<QAbstractSpinBox*>();
    for (int attempt = 0; spin && attempt < 3 && spin->text() != number; ++attempt) {
        kvx::clickOn(spin);
        kvtest::xKeySym('a', 0xffe3);
        kvtest::xType(number, 60);
        kvtest::xKeySym(0xff09);
        kvtest::xSettle(200);
    }
    if (spin && spin->text() != number)
        std::fprintf(stderr, "%s shows %s after %s was typed\n", qPrintable(box->objectName()),
                     qPrintable(spin->text()), qPrintable(number));
}

// The dock brought to the front as a person brings it: a click on its tab where it lies
// behind another dock.
bool showDock(QDockWidget* dock)
{
    const auto shown = [dock] {
        return dock->isVisible() && gMainFormUnit->rect().contains(dock->mapTo(gMainFormUnit, QPoint(4, 4)));
    };
    if (shown())
        return true;
    for (QTabBar* bar : gMainFormUnit->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count() && bar->isVisible(); ++i)
            if (bar->tabText(i) == dock->windowTitle()) {
                kvx::clickOn(bar, bar->tabRect(i).center());
                return waitFor(shown, 5000);
            }
    return false;
}

// The time line's button clicked once it shows enabled.
bool clickTimeLineButtonOnce(const char* name)
{
    auto* button = FrameControlFloating->findChild<QAbstractButton*>(QLatin1String(name));
    return button && waitFor([&] { return button->isVisible() && button->isEnabled(); }, 5000) && kvx::clickOn(button);
}

// The time line's setup mode button clicked.
bool clickSetupMode() { return clickTimeLineButtonOnce("setupButton"); }

// The dock holding the widget brought to the front.
bool bringUp(QWidget* widget)
{
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up))
            return showDock(dock);
    return widget != nullptr;
}

QPoint onTitleOf(const KvPart* part) { return kvtest::titlePointOf(FrameControlFloating, part); }

// The cell list's entry of the cell.
int entryOf(const KvCell* cell)
{
    KvSimpleListWidget* box = celllistWidget::m_pForm ? celllistWidget::m_pForm->listBox() : nullptr;
    for (int i = 0; box && i < box->count(); ++i)
        if (static_cast<CellListItem*>(box->item(i))->cell == cell)
            return i;
    return -1;
}

// The value of the key of the kind at frame 0 of the part in the animation; false when none.
template <class V> bool keyAtStart(KvAnimation* animation, const KvPart* part, KvAttributeKind kind, V& value)
{
    KvPartAnime* anime = animation && part ? animation->anime(part) : nullptr;
    KvAttrKeyList* keys = anime ? anime->keyframes(kind) : nullptr;
    return keys && keys->equalKey(0) && keys->value(0, &value);
}

// The cell part the newcomer made: the one part showing a cell.
KvPart* cellPart()
{
    const std::vector<KvPart*> meshes = partsOfType(KvPartType::mesh);
    if (meshes.size() == 1)
        return meshes.front();
    const std::vector<KvPart*> normal = partsOfType(KvPartType::normal);
    return normal.size() == 1 ? normal.front() : nullptr;
}

// What the first editor made, found as it left it.
void expectTheProjectWhole()
{
    KvAnimation* animation = madeAnimation();
    ASSERT_TRUE(animation);
    KvCellMap* map = onlyCellMap();
    ASSERT_TRUE(map && map->getImage());
    EXPECT_EQ(map->getCellList().size(), 8u);
    const std::vector<KvPart*> meshes = partsOfType(KvPartType::mesh);
    ASSERT_EQ(meshes.size(), 1u) << "the part is no mesh";
    KvPart* part = meshes.front();
    EXPECT_EQ(partsOfType(KvPartType::joint).size(), 1u) << "no joint";
    EXPECT_EQ(partsOfType(KvPartType::armature).size(), 1u) << "no bone";
    KvCellAnime cell;
    ASSERT_TRUE(keyAtStart(animation, part, KvAttributeKind::CELL, cell));
    ASSERT_TRUE(cell.cell());
    EXPECT_TRUE(cell.cell()->ismesh);
    EXPECT_GT(cell.cell()->meshPointList.size(), 2u);
    EXPECT_FALSE(cell.cell()->meshTriList.empty());
    KvSignalAttr signal;
    ASSERT_TRUE(keyAtStart(animation, part, KvAttributeKind::SIGN, signal)) << "no signal key";
    EXPECT_EQ(signal.commands.size(), 1u);
    KvUserAnime user;
    ASSERT_TRUE(keyAtStart(animation, part, KvAttributeKind::USER, user)) << "no user data key";
    EXPECT_TRUE(user.useString);
    EXPECT_EQ(user.string, "abc");
}

// The panel's key pane row's value clicked once the row is brought into view.
bool clickPanelValue(KvAttributeKind kind)
{
    if (!waitFor([&] { return kvx::panelRow(kind).view != nullptr; }) || !bringUp(kvx::panelRow(kind).view) ||
        !kvx::bringIntoView(kind))
        return false;
    const kvx::PanelRow row = kvx::panelRow(kind);
    return kvx::clickOn(row.view->viewport(), row.value);
}

} // namespace

TEST(JourneyStep, ANewcomersProjectIsMadeThroughTheWindowsAndSaved)
{
    ASSERT_FALSE(project());
    kvx::BoxAnswers boxes({{"cannot be canceled by Undo", QStringLiteral("Yes")},
                           {"Do you apply this change?", QStringLiteral("Yes")}});
    const std::string dir = projectFolder();
    // The updater's window opens over the editor at its first start.
    waitFor([] { return kvx::windowTitled("Brixol Update"); }, 4000);
    ASSERT_TRUE(kvx::raiseEditor());
    ASSERT_TRUE(keyboardHas(0xf6)) << "no key types the folder's letter";

    // File > New Project into the folder.
    const auto projectChosen = kvx::typePathIntoChooser(dir + "/game.kvpj");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewProject")));
    ASSERT_TRUE(waitFor([&] { return *projectChosen && project() != nullptr; })) << boxesText();
    ASSERT_EQ(project()->filePath, dir + "/game.kvpj");

    // Cell Maps > New File with the sheet, cut by the automatic cutter in tiles of 32.
    const std::string sheet = dir + "/sheet.png";
    ASSERT_TRUE(writeSheet(sheet));
    const auto sheetChosen = kvx::typePathIntoChooser(sheet);
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewCellMapFile")));
    ASSERT_TRUE(waitFor([&] { return *sheetChosen && onlyCellMap() && onlyCellMap()->getImage(); })) << boxesText();
    KvCellMap* map = onlyCellMap();
    cellmapWidget* view = cellmapWidget::m_pForm;
    ASSERT_TRUE(view && waitFor([&] { return view->isVisible(); }));
    ASSERT_TRUE(bringUp(view)) << "the cell map's dock cannot be brought up";
    const auto cut = kvx::onQuestion<CellMapAutoCellDialog>([](CellMapAutoCellDialog& dialog) {
        typeNumber(dialog.findChild<QWidget*>(QStringLiteral("sliderTileW")), QStringLiteral("32"));
        typeNumber(dialog.findChild<QWidget*>(QStringLiteral("sliderTileH")), QStringLiteral("32"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        kvx::clickOn(buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr);
    });
    QWidget* port = view->scrollBox()->viewport();
    ASSERT_TRUE(kvx::pickFromContextMenu(port, port->rect().center(), QStringLiteral("CellMapAutoCell")));
    ASSERT_TRUE(waitFor([&] { return *cut; }, 30000));
    ASSERT_TRUE(waitFor([&] { return map->getCellList().size() == 8; })) << map->getCellList().size() << " cells";

    // Animation > New File.
    const auto packChosen = kvx::typePathIntoChooser(dir + "/hero.kvae");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewAnimationFile")));
    ASSERT_TRUE(waitFor([&] { return *packChosen && onlyPack() && project()->currentAnimation(); })) << boxesText();
    KvAnimation* animation = project()->currentAnimation();
    ASSERT_TRUE(waitFor([&] { return FrameControlFloating->animation() == animation && FrameControlFloating->rootItem(); }));
    KvPart* root = FrameControlFloating->rootItem()->Part;

    // A part from the second cell: its entry dragged onto the root's row of the time line.
    const KvCell* cell = nullptr;
    for (const KvCell* each : map->getCellList())
        if (each->pos == KvPoint2(32, 0))
            cell = each;
    ASSERT_TRUE(cell);
    KvSimpleListWidget* cells = celllistWidget::m_pForm->listBox();
    ASSERT_TRUE(waitFor([&] { return entryOf(cell) >= 0; }));
    const QPoint rootTitle = onTitleOf(root);
    ASSERT_GE(rootTitle.x(), 0);
    ASSERT_TRUE(kvtest::dragListEntry(cells, entryOf(cell), FrameControlFloating->treeWidget(), rootTitle));
    ASSERT_TRUE(waitFor([] { return cellPart() != nullptr; }));
    KvPart* part = cellPart();
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == part; }));

    // A signal key through the panel's Signal row: Add, and OK on the new signal.
    ASSERT_NE(gSignal, nullptr) << "a new project reads no signal settings";
    ASSERT_TRUE(clickPanelValue(KvAttributeKind::SIGN)) << kvx::rowState(KvAttributeKind::SIGN);
    AttrEditDialog* signalDialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        signalDialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::SIGN);
        return signalDialog && signalDialog->isVisible();
    }));
    const auto created = kvx::onQuestion<SignalCreateDialog>([](SignalCreateDialog& dialog) {
        kvx::clickOn(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK")));
    });
    ASSERT_TRUE(kvx::clickOn(signalDialog->findChild<QPushButton*>(QStringLiteral("ButtonAddSig"))));
    ASSERT_TRUE(waitFor([&] { return *created; }, 30000));
    auto* sigList = signalDialog->findChild<QTreeWidget*>(QStringLiteral("ListBoxSig"));
    ASSERT_TRUE(waitFor([&] { return sigList->topLevelItemCount() == 1; }));
    kvx::clickOn(sigList->viewport(), QPoint(sigList->viewport()->width() / 2, sigList->viewport()->height() - 4));
    kvtest::xKeySym(0xff1b);
    EXPECT_TRUE(waitFor([&] { return !signalDialog->isVisible(); }, 5000));

    // A user data key through the panel's User Data row: "abc" typed into its text, whose byte
    // count follows the typing.
    ASSERT_TRUE(clickPanelValue(KvAttributeKind::USER)) << kvx::rowState(KvAttributeKind::USER);
    AttrEditDialog* userDialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        userDialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::USER);
        return userDialog && userDialog->isVisible();
    }));
    auto* memo = userDialog->findChild<QPlainTextEdit*>(QStringLiteral("StringMemo"));
    auto* bytes = userDialog->findChild<QLabel*>(QStringLiteral("StringLengthLabel"));
    ASSERT_TRUE(memo && bytes);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(userDialog));
    // A window just opened may not take the first click: the person clicks again.
    for (int attempt = 0; attempt < 3 && !memo->hasFocus(); ++attempt) {
        ASSERT_TRUE(kvx::clickOn(memo->viewport(), QPoint(20, 12)));
        waitFor([&] { return memo->hasFocus(); }, 2000);
    }
    ASSERT_TRUE(memo->hasFocus()) << "the text took no click; under the pointer: "
                                  << (QApplication::widgetAt(QCursor::pos()) ? QApplication::widgetAt(QCursor::pos())->metaObject()->className() : "nothing");
    ASSERT_TRUE(kvtest::xType(QStringLiteral("abc"), 150));
    ASSERT_TRUE(waitFor([&] { return memo->toPlainText() == QStringLiteral("abc"); }, 5000)) << memo->toPlainText().toStdString();
    // Read as the person reads it, before the text is left.
    QTest::qWait(kvx::kReadMs);
    EXPECT_EQ(bytes->text().toStdString(), "Bytes: 3");
    // A click into the integer's box leaves the text, which commits it.
    ASSERT_TRUE(kvx::clickOn(userDialog->findChild<QWidget*>(QStringLiteral("IntegerNumberBox")), QPoint(8, 8)));
    KvUserAnime user;
    ASSERT_TRUE(waitFor([&] { return keyAtStart(animation, part, KvAttributeKind::USER, user) && user.string == "abc"; }, 5000));
    EXPECT_EQ(bytes->text().toStdString(), "Bytes: 3");
    kvx::clickOn(memo->viewport(), QPoint(20, 12));
    kvtest::xKeySym(0xff1b);
    EXPECT_TRUE(waitFor([&] { return !userDialog->isVisible(); }, 5000));

    // A bone, made as bones are, in the setup: the setup mode's button, a joint from the time
    // line's Add Joint button on the root, the bone from its Add Bone button on the joint.
    ASSERT_TRUE(clickSetupMode());
    ASSERT_TRUE(waitFor([] { return project()->currentAnimation() && project()->currentAnimation()->isSetup; }));
    ASSERT_TRUE(waitFor([&] { return onTitleOf(root).x() >= 0; }));
    ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(root)));
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == root; }));
    ASSERT_TRUE(clickTimeLineButtonOnce("addJointButton"));
    ASSERT_TRUE(waitFor([] { return partsOfType(KvPartType::joint).size() == 1; })) << boxesText();
    KvPart* joint = partsOfType(KvPartType::joint).front();
    if (project()->currentPart() != joint) {
        ASSERT_TRUE(waitFor([&] { return onTitleOf(joint).x() >= 0; }));
        ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(joint)));
    }
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == joint; }));
    ASSERT_TRUE(clickTimeLineButtonOnce("addBoneButton"));
    ASSERT_TRUE(waitFor([] { return partsOfType(KvPartType::armature).size() == 1; })) << boxesText();
    EXPECT_EQ(partsOfType(KvPartType::armature).front()->parentPart(), joint);
    ASSERT_TRUE(clickSetupMode());
    ASSERT_TRUE(waitFor([&] { return project()->currentAnimation() == animation; }));

    // The part made a mesh: its cell meshed in the mesh editor the cell list's menu opens,
    // the automatic mesh applied as it closes, then Mesh picked in the part's Type row.
    ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(part)));
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == part; }));
    ASSERT_TRUE(bringUp(cells));
    cells->scrollToItem(cells->item(entryOf(cell)));
    const QRect entry = cells->visualItemRect(cells->item(entryOf(cell)));
    ASSERT_TRUE(kvx::clickOn(cells->viewport(), entry.center()));
    ASSERT_TRUE(waitFor([&] { return project()->currentCell() == cell; }));
    int vertices = -1;
    const auto meshed = kvx::onQuestion<MeshEditorDialog>([&vertices](MeshEditorDialog& editor) {
        if (auto* apply = editor.findChild<QPushButton*>(QStringLiteral("ButtonAutoMeshApply"));
            apply && apply->isVisible() && apply->isEnabled())
            kvx::clickOn(apply);
        kvtest::xSettle(300);
        vertices = int(editor.model().builder().outerPoints.size());
        kvx::clickOn(editor.findChild<QWidget*>(QStringLiteral("Image1")), QPoint(4, 4), 2);
        kvtest::xKeySym(0xff1b);
    });
    ASSERT_TRUE(kvx::pickFromContextMenu(cells->viewport(), entry.center(), QStringLiteral("EditMeshCell")));
    ASSERT_TRUE(waitFor([&] { return *meshed; }, 30000));
    ASSERT_TRUE(waitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    EXPECT_GT(vertices, 2);
    ASSERT_TRUE(waitFor([&] { return cell->ismesh; }, 5000)) << boxesText();
    // The panel keeps the part's Type choices of before its cell was meshed until another
    // part is picked: the root's row clicked and the part's again, as a person does.
    ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(root)));
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == root; }));
    ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(part)));
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == part; }));
    ASSERT_TRUE(waitFor([&] {
        const auto& choices = AttributeFloating->partTypeChoices();
        return std::find(choices.begin(), choices.end(), KvPartType::mesh) != choices.end();
    })) << "the part's Type row offers no mesh";
    const auto& choices = AttributeFloating->partTypeChoices();
    const int meshIndex = int(std::find(choices.begin(), choices.end(), KvPartType::mesh) - choices.begin());
    auto* parts = AttributeFloating->findChild<QtTreePropertyBrowser*>(QStringLiteral("partbrowser"));
    ASSERT_TRUE(parts);
    QtProperty* typeRow = AttributeFloating->partTypeRow();
    ASSERT_FALSE(parts->items(typeRow).isEmpty());
    QTreeWidgetItem* typeItem = parts->browserPrivate()->browserItemToTreeItem.value(parts->items(typeRow).front());
    QtPropertyEditorView* typeView = parts->editorView();
    const QRect typeRect = typeView->visualItemRect(typeItem);
    const int valueX = std::min(typeView->header()->sectionViewportPosition(1) + typeView->header()->sectionSize(1) / 2,
                                typeView->viewport()->width() - 12);
    ASSERT_TRUE(kvx::clickOn(typeView->viewport(), QPoint(valueX, typeRect.center().y())));
    QComboBox* typeBox = nullptr;
    ASSERT_TRUE(waitFor([&] { return (typeBox = typeView->viewport()->findChild<QComboBox*>()) && typeBox->isVisible(); }, 5000))
        << "the Type row opened no choice";
    ASSERT_TRUE(kvx::clickOn(typeBox));
    QAbstractItemView* list = nullptr;
    ASSERT_TRUE(waitFor([&] { return (list = typeBox->view()) && list->isVisible(); }, 5000));
    QTest::qWait(300);
    ASSERT_TRUE(kvx::clickOn(list->viewport(), list->visualRect(list->model()->index(meshIndex, 0)).center()));
    ASSERT_TRUE(waitFor([&] { return part->type == KvPartType::mesh; })) << int(part->type);

    // File > Save All, then File > Exit.
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("SaveAll")));
    ASSERT_TRUE(waitFor([] { return project() && !project()->needsSave(); })) << boxesText();
    expectTheProjectWhole();
    EXPECT_EQ(kvx::questionsShort(), "");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("Exit")));
    ASSERT_TRUE(waitFor([] { return !gMainFormUnit || !gMainFormUnit->isVisible(); }));
}

TEST(JourneyStep, TheNewcomersProjectOpensWholeAndItsNextEditIsBackedUpAutomatically)
{
    ASSERT_TRUE(waitFor([] { return madeAnimation() != nullptr; })) << boxesText();
    kvx::BoxAnswers boxes({{"Save all?", QStringLiteral("No")}, {kCellKeysOfMeshParts, QStringLiteral("No")}});
    expectTheProjectWhole();
    if (::testing::Test::HasFatalFailure())
        return;
    KvAnimation* animation = madeAnimation();
    // The project opens on the animation the newcomer worked in; else it is opened from the tree.
    if (project()->currentAnimation() != animation) {
        ASSERT_TRUE(doubleClickInTree(animation));
    }
    ASSERT_TRUE(waitFor([&] { return project()->currentAnimation() == animation; }));
    KvPart* part = cellPart();
    ASSERT_TRUE(waitFor([&] { return onTitleOf(part).x() >= 0; }));
    ASSERT_TRUE(kvx::clickOn(FrameControlFloating->treeWidget(), onTitleOf(part)));
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == part; }));

    // File > Backup Settings...: on, every minute.
    const auto set = kvx::onQuestion<BackupSettingDialog>([](BackupSettingDialog& dialog) {
        auto* enabled = dialog.findChild<QCheckBox*>(QStringLiteral("Enabled_CheckBox"));
        if (enabled && !enabled->isChecked())
            kvx::clickOn(enabled, QPoint(8, enabled->height() / 2));
        typeNumber(dialog.findChild<QWidget*>(QStringLiteral("Interval_SpinBox")), QStringLiteral("1"));
        QTest::qWait(300);
        kvx::clickOn(dialog.findChild<QPushButton*>(QStringLiteral("CloseButton")));
    });
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("OpenBackupSetting")));
    ASSERT_TRUE(waitFor([&] { return *set; }, 30000));
    ASSERT_TRUE(gAutoBackup && gAutoBackup->started());
    EXPECT_EQ(gAutoBackup->settings.interval, 1);
    EXPECT_TRUE(gAutoBackup->settings.enabled);
    QElapsedTimer sinceSet;
    sinceSet.start();
    std::vector<std::string> before;
    KvGetBackup(project(), gAutoBackup->savePath(), before);

    // The part's X typed in the attribute panel.
    ASSERT_TRUE(clickPanelValue(KvAttributeKind::POSX)) << kvx::rowState(KvAttributeKind::POSX);
    ASSERT_TRUE(waitFor([] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QLineEdit*>(focus));
    }, 5000)) << "the X row opened no box";
    kvtest::xKeySym('a', 0xffe3);
    kvtest::xType(QStringLiteral("37"));
    kvtest::xKeySym(0xff0d);
    float x = 0;
    ASSERT_TRUE(waitFor([&] { return keyAtStart(animation, part, KvAttributeKind::POSX, x) && x == kEditedX; }, 5000)) << x;
    ASSERT_TRUE(onlyPack()->isDirty());

    // The backup falls due a minute after the settings closed, once the hands are still.
    std::vector<std::string> after;
    ASSERT_TRUE(waitFor([&] {
        after.clear();
        KvGetBackup(project(), gAutoBackup->savePath(), after);
        return after.size() == before.size() + 1;
    }, 90000)) << "no automatic backup";
    EXPECT_GE(sinceSet.elapsed(), 59000);
    KvBackupInfo made;
    ASSERT_TRUE(made.loadFromFile(after.front()));
    EXPECT_EQ(made.trigger, KvBackupInfo::Auto);
    EXPECT_EQ(made.type, KvBackupInfo::Diff);

    // Gone without a save.
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("Exit")));
    ASSERT_TRUE(waitFor([] { return !gMainFormUnit || !gMainFormUnit->isVisible(); }));
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_NE(boxes.seen.back().first.find("Save all?"), std::string::npos) << boxes.seen.back().first;
    EXPECT_EQ(boxes.seen.back().second, QStringLiteral("No"));
    EXPECT_EQ(kvx::questionsShort(), "");
}

TEST(JourneyStep, TheNewcomersAutomaticBackupIsRestoredThroughTheWindows)
{
    ASSERT_TRUE(waitFor([] { return madeAnimation() != nullptr; })) << boxesText();
    kvx::BoxAnswers boxes({{"apply the backup", QStringLiteral("Yes")},
                           {"Save all?", QStringLiteral("No")},
                           {kCellKeysOfMeshParts, QStringLiteral("No")}});
    // The edit was never saved.
    float x = 0;
    EXPECT_FALSE(keyAtStart(madeAnimation(), cellPart(), KvAttributeKind::POSX, x) && x == kEditedX);

    // File > Restore from Backup..., the automatic row, Apply.
    bool picked = false;
    const auto restored = kvx::onQuestion<BackupSelectorDialog>([&picked](BackupSelectorDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; tree && i < tree->topLevelItemCount() && !row; ++i)
            if (tree->topLevelItem(i)->text(2) == QStringLiteral("Auto") && tree->topLevelItem(i)->text(3) == QStringLiteral("Diff"))
                row = tree->topLevelItem(i);
        if (!row) {
            kvtest::xKeySym(0xff1b);
            return;
        }
        kvx::clickOn(tree->viewport(), tree->visualItemRect(row).center());
        picked = tree->currentItem() == row;
        auto* apply = dialog.findChild<QPushButton*>(QStringLiteral("btnApply"));
        if (picked && apply && waitFor([&] { return apply->isEnabled(); }, 3000))
            kvx::clickOn(apply);
        else
            kvtest::xKeySym(0xff1b);
    });
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("OpenBackupSelector")));
    ASSERT_TRUE(waitFor([&] { return *restored; }, 30000));
    EXPECT_TRUE(picked) << "no Auto / Diff row to pick";

    // The project opens again from the restored files, whole and with the edit.
    ASSERT_TRUE(waitFor([&] {
        return madeAnimation() && cellPart() && keyAtStart(madeAnimation(), cellPart(), KvAttributeKind::POSX, x) &&
               x == kEditedX;
    }, 20000)) << "the edit is not back; boxes:\n" << boxesText();
    expectTheProjectWhole();
    for (const auto& [text, pressed] : boxes.seen)
        EXPECT_TRUE(text.find("apply the backup") != std::string::npos || text.find(kCellKeysOfMeshParts) != std::string::npos)
            << "a box: " << text;
    EXPECT_EQ(kvx::questionsShort(), "");
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("Exit")));
    ASSERT_TRUE(waitFor([] { return !gMainFormUnit || !gMainFormUnit->isVisible(); }));
}

// Each step an editor of its own; the boxes of its start read as long as the steps read theirs
// and a little longer, so that a step's own answer comes first.
TEST(EditorJourney, ANewcomerMakesAProjectSavesItAndRestoresTheAutomaticBackupOfItsLostEdit)
{
    const Journey journey(kvtest::makePrivateHome("kvjourney", {}), std::string());
    const std::string dir = journey.root + "/my w\xc3\xb6rk";
    std::filesystem::create_directories(dir);
    const JourneyEnvironment unhurried{
        {QStringLiteral("KV_JOURNEY_PACE_MS"), QString::number(2 * kvx::kReadMs)},
        {QStringLiteral("KV_JOURNEY_START_ANSWERS"), QString::fromLatin1(kCellKeysOfMeshParts) + QStringLiteral("=No")}};
    runStep(journey, "ANewcomersProjectIsMadeThroughTheWindowsAndSaved", "Later", std::string(), unhurried);
    if (::testing::Test::HasFailure())
        return;
    const std::string saved = dir + "/hero.kvae";
    std::ifstream in(saved, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("abc"), std::string::npos) << xml;
    runStep(journey, "TheNewcomersProjectOpensWholeAndItsNextEditIsBackedUpAutomatically", "Later",
            dir + "/game.kvpj", unhurried);
    if (::testing::Test::HasFailure())
        return;
    // The editor left the edit unsaved.
    std::ifstream again(saved, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), xml);
    runStep(journey, "TheNewcomersAutomaticBackupIsRestoredThroughTheWindows", "Later", dir + "/game.kvpj", unhurried);
}
