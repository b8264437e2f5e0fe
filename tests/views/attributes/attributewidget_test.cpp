/*
 * Checks the attribute panel and the property managers and editor factories around it, using real
 * Qt widgets. The panel tests fill a project's list of attribute kinds, call Rebuild with that
 * project and then look rows up by kind, rebuilding after each change of a setting. The unit and
 * thumbnail tests add a cell map to the same project and check pixel conversion and cell pictures
 * against its sizes. The remaining tests need no project: they drive the margin and reference
 * managers directly and follow a value from manager to editor and back.
 */
#include "views/attributes/attributewidget.h"

#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "edit/controllers/controller.h"
#include "views/popups/collapsiblebox.h"
#include "views/popups/marginpropertyedit.h"
#include "gui/widgets/referenceedit.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include "gui/widgets/toolbutton.h"
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Gives each test a fresh project in a temporary directory that offers the whole range of
// attribute kinds. The project is not made current here; a test that needs a current project sets
// it itself.
class AttributeWidgetTest : public ::testing::Test {
protected:
    // Loaded once for the whole suite, since row names come from these texts and later tests
    // compare them in English.
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }

    void SetUp() override
    {
        project = std::make_unique<KvProject>(kvtest::makeTempDir("attrpanel"), "game");
        auto& kinds = project->settings().availableAttributes;
        // Cleared first, so that a kind listed by default does not stand in the list twice.
        kinds.clear();
        // The kinds are taken as consecutive integers from 0; num is the count and not itself a
        // kind.
        for (int k = 0; k < static_cast<int>(KvAttributeKind::num); ++k)
            kinds.push_back(static_cast<KvAttributeKind>(k));
    }
    void TearDown() override
    {
        // The controller is released only if it holds this project. Both globals are reset before
        // the project member is destroyed, which happens after TearDown, so neither is left
        // pointing at a deleted project.
        if (gController.getProject() == project.get())
            gController.SetCurrentProject(nullptr, true);
        setCurrentKvProject(nullptr);
    }

    // Outlives the panels that tests create on their stack, as the fixture is destroyed after the
    // test body.
    std::unique_ptr<KvProject> project;
};

TEST_F(AttributeWidgetTest, ANewPanelHasItsButtonsAndBrowsersInPlace)
{
    // The constructor publishes the panel in this global and the destructor clears it. That is why
    // the panel lives in an inner block: the last check needs it gone.
    EXPECT_EQ(AttributeFloating, nullptr);
    {
        AttributeWidget panel;
        EXPECT_EQ(AttributeFloating, &panel);
        Ui::AttributeWidget* form = panel.form();
        EXPECT_EQ(panel.objectName(), QStringLiteral("AttributeWidget"));
        EXPECT_TRUE(form->btnCreateKey->isCheckable());
        EXPECT_TRUE(form->btnCreateKey->isChecked());
        EXPECT_TRUE(form->btnAdjustHeight->isCheckable());
        EXPECT_TRUE(form->btnAdjustHeight->isChecked());
        // isVisible says something about a child only once its window is shown, so the button
        // checks wait for the exposure.
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_FALSE(form->btnSettings->isVisible());
        EXPECT_FALSE(form->btnSettings->isEnabled());
        EXPECT_TRUE(form->btnCreateKey->isVisible());

        // The part browser over the attribute browser, at 2 to 8.
        ASSERT_EQ(form->splitter->count(), 2);
        EXPECT_EQ(form->splitter->widget(0), panel.partBrowser());
        EXPECT_EQ(form->splitter->widget(1), panel.attributeBrowser());
        EXPECT_EQ(panel.partBrowser()->objectName(), QStringLiteral("partbrowser"));
        EXPECT_EQ(panel.attributeBrowser()->objectName(), QStringLiteral("attributebrowser"));
        const QList<int> sizes = form->splitter->sizes();
        ASSERT_EQ(sizes.size(), 2);
        // A ratio of 2 to 8 makes the second pane four times the first. More than double is enough
        // here, which leaves room for the handle, minimum sizes and rounding.
        EXPECT_GT(sizes[1], sizes[0] * 2);
        EXPECT_EQ(panel.GetCurrentPart(), nullptr);
        EXPECT_EQ(panel.project(), nullptr);

        // The buttons are bound by name.
        form->btnCreateKey->click();
        // The button starts checked, so the first click turns the flag off and the second turns it
        // on again. The flag is read through a static function, without a panel, so it is left on
        // for whatever runs next.
        EXPECT_FALSE(AttributeWidget::createKeyAtSetValue());
        form->btnCreateKey->click();
        EXPECT_TRUE(AttributeWidget::createKeyAtSetValue());
    }
    EXPECT_EQ(AttributeFloating, nullptr);
}

TEST_F(AttributeWidgetTest, TabWalksTheRowsInsteadOfLeavingTheTree)
{
    AttributeWidget panel;
    QWidget* tree = panel.attributeBrowser()->editorView();
    // Qt reports Shift with Tab as Key_Backtab, so the backward case needs that key code.
    for (auto [key, modifiers, expected] :
         {std::tuple{Qt::Key_Tab, Qt::NoModifier, Qt::Key_Down},
          std::tuple{Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Up}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // The filter is called directly, without focus or a shown window. True means the press is
        // swallowed and does not reach the tree as a Tab.
        EXPECT_TRUE(panel.eventFilter(tree, &press));
        // The replacement waits in the queue for the tree.
        struct Catcher : QObject {
            int key = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress)
                    key = static_cast<QKeyEvent*>(e)->key();
                return e->type() == QEvent::KeyPress;
            }
        } catcher;
        // Qt calls the most recently installed filter first, so the catcher sees the queued press
        // before other filters on the tree. Returning true also keeps the tree from moving its
        // current row.
        tree->installEventFilter(&catcher);
        // Delivers only key presses posted to the tree, so no event loop is needed and other
        // queued events stay queued.
        QCoreApplication::sendPostedEvents(tree, QEvent::KeyPress);
        tree->removeEventFilter(&catcher);
        EXPECT_EQ(catcher.key, expected);
    }
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(panel.eventFilter(tree, &other));
}

TEST_F(AttributeWidgetTest, RowsStandUnderTheirGroupsWithTheirKindsRangesAndSteps)
{
    AttributeWidget panel;
    panel.Rebuild(project.get());
    EXPECT_EQ(panel.attributeRowCount(), static_cast<int>(KvAttributeKind::num));

    QtProperty* posx = panel.attributeRow(KvAttributeKind::POSX);
    QtProperty* posy = panel.attributeRow(KvAttributeKind::POSY);
    ASSERT_TRUE(posx && posy);
    EXPECT_EQ(posx->id().toString(), QStringLiteral("POSX"));
    // The id leads from a row to the kind's name, and getAttributeKind leads from a row to the
    // kind's number.
    EXPECT_EQ(panel.getAttributeKind(posy), static_cast<int>(KvAttributeKind::POSY));

    // One "position" group row holds both, once, at the place of the first.
    int positionGroups = 0;
    QtProperty* position = nullptr;
    for (QtProperty* top : panel.attributeBrowser()->properties()) {
        // Both rows must be children of one top-level property; a group per row would leave posy
        // outside the one found here.
        if (top->subProperties().contains(posx)) {
            ++positionGroups;
            position = top;
        }
    }
    EXPECT_EQ(positionGroups, 1);
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->subProperties().contains(posy));
    const QList<QtProperty*> tops = panel.attributeBrowser()->properties();
    EXPECT_EQ(tops.indexOf(position), 1) << "CELL stands at the top level before it";
    EXPECT_EQ(tops.value(0), panel.attributeRow(KvAttributeKind::CELL));

    // Editors by value type.
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::HIDE)->propertyManager(), panel.hideManager());
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::FLPH)->propertyManager(), panel.boolManager());
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::CELL)->propertyManager(),
              panel.pushButtonManager());
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::DEFM)->propertyManager(),
              panel.pushButtonManager());
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::MASK)->propertyManager(), panel.intManager());

    KvIntPropertyManager* ints = panel.intManager();
    KvDoublePropertyManager* doubles = panel.doubleManager();
    QtProperty* alpha = panel.attributeRow(KvAttributeKind::ALPH);
    EXPECT_DOUBLE_EQ(doubles->minimum(alpha), 0.0);
    EXPECT_DOUBLE_EQ(doubles->maximum(alpha), 1.0);
    EXPECT_NEAR(doubles->singleStep(alpha), 0.01, 1e-6);
    EXPECT_EQ(doubles->decimals(posx), project->settings().useDecimalDigit);

    QtProperty* prio = panel.attributeRow(KvAttributeKind::PRIO);
    EXPECT_EQ(ints->minimum(prio), -9999);
    EXPECT_EQ(ints->maximum(prio), 9999);
    project->settings().strictVer4 = true;
    panel.Rebuild(project.get());
    // The row is looked up again after a Rebuild, because the old pointer may no longer name a
    // live row. The manager pointers are kept across it.
    prio = panel.attributeRow(KvAttributeKind::PRIO);
    EXPECT_EQ(ints->minimum(prio), -128);
    EXPECT_EQ(ints->maximum(prio), 127);

    // UV translation steps by whole pixels only in the pixel unit.
    QtProperty* uvtx = panel.attributeRow(KvAttributeKind::UVTX);
    // With the project's initial unit the step is a thousandth. After the switch to pixels both
    // translations step by 1, while the rotation UVRZ keeps 0.1.
    EXPECT_NEAR(doubles->singleStep(uvtx), 0.001, 1e-7);
    project->settings().coordUnit = KvCoordUnit::pix;
    panel.Rebuild(project.get());
    for (KvAttributeKind kind : {KvAttributeKind::UVTX, KvAttributeKind::UVTY})
        EXPECT_DOUBLE_EQ(doubles->singleStep(panel.attributeRow(kind)), 1.0);
    EXPECT_NEAR(doubles->singleStep(panel.attributeRow(KvAttributeKind::UVRZ)), 0.1, 1e-6);

    // Without a project nothing is shown and nothing is enabled.
    panel.Rebuild(nullptr);
    EXPECT_FALSE(panel.isEnabled());
    EXPECT_TRUE(panel.attributeBrowser()->properties().isEmpty());
    // The lookup gives null once the rows are gone, so callers must allow for that after a Rebuild
    // without a project.
    EXPECT_EQ(panel.attributeRow(KvAttributeKind::POSX), nullptr);
}

// Every shown row of a browser: its name and the text beside its editor.
std::vector<std::pair<QString, QString>> shownRows(QtTreePropertyBrowser* browser)
{
    std::vector<std::pair<QString, QString>> rows;
    // The browser keeps its rows in a QTreeWidget child. Without one the list is empty, and the
    // checks for expected names would fail.
    auto* tree = browser->findChild<QTreeWidget*>();
    if (!tree)
        return rows;
    // The iterator also descends into child items, so rows inside groups are listed along with the
    // top-level ones.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows.emplace_back((*it)->text(0), (*it)->text(1));
    return rows;
}

TEST_F(AttributeWidgetTest, BooleanRowsShowTheirBoxWithoutTextAndTheMaskRowsAreNamedInEnglish)
{
    AttributeWidget panel;
    panel.Rebuild(project.get());
    ASSERT_TRUE(project->supportsFeature("clippingMask"));
    panel.show();
    // Lets the shown panel handle its pending events before the texts are read.
    QCoreApplication::processEvents();

    std::vector<std::pair<QString, QString>> rows = shownRows(panel.partBrowser());
    const std::vector<std::pair<QString, QString>> attributes = shownRows(panel.attributeBrowser());
    rows.insert(rows.end(), attributes.begin(), attributes.end());
    std::set<QString> names;
    for (const auto& [name, value] : rows) {
        names.insert(name);
        EXPECT_NE(value, QStringLiteral("True")) << name.toStdString();
        EXPECT_NE(value, QStringLiteral("False")) << name.toStdString();
    }
    for (const char* shown : {"Use as mask", "Output", "Visible inside mask"})
        EXPECT_TRUE(names.count(QString::fromUtf8(shown))) << shown;
    // The row must carry the words meant for the user and not its identifier.
    EXPECT_FALSE(names.count(QStringLiteral("VisibleInsideMask")));

    // The rows keep their values; only the words beside the box are gone.
    QtProperty* flip = panel.attributeRow(KvAttributeKind::FLPH);
    // Value and text are separate: setting true changes what value returns, while valueText stays
    // empty because the text is switched off for the row.
    panel.boolManager()->setValue(flip, true);
    EXPECT_TRUE(panel.boolManager()->value(flip));
    EXPECT_TRUE(flip->valueText().isEmpty());
    EXPECT_FALSE(panel.boolManager()->textVisible(flip));
    EXPECT_FALSE(panel.hideManager()->textVisible(panel.attributeRow(KvAttributeKind::HIDE)));
    QtProperty* parent = panel.groupManager()->addProperty(QStringLiteral("group"));
    // Boolean sub-properties added one by one follow the same rule as the rows made by Rebuild.
    EXPECT_TRUE(panel.addSubPropertyBool(parent, QStringLiteral("AttributeViewExpanderMaskInfo_IsSoftMask"))
                    ->valueText()
                    .isEmpty());
    delete parent;
}

TEST_F(AttributeWidgetTest, SubPropertiesAreFoundByIdOrByItsText)
{
    AttributeWidget panel;
    QtProperty* parent = panel.groupManager()->addProperty(QStringLiteral("group"));
    // Made by the manager directly and given no id here, so it has to be found by its text. The
    // one below gets its id from addSubPropertyInt and shows a different name.
    QtProperty* plain = panel.intManager()->addProperty(QStringLiteral("PlainId"));
    parent->addSubProperty(plain);
    QtProperty* named = panel.addSubPropertyInt(parent, QStringLiteral("MarginL"));
    EXPECT_EQ(named->id().toString(), QStringLiteral("MarginL"));
    EXPECT_NE(named->propertyName(), QStringLiteral("MarginL")) << "named by its UI text";

    // The setter matches either the id or the text. An unknown name is ignored: 11 reaches neither
    // property, and they keep 7 and 9.
    panel.setSubPropertyInt(parent, QStringLiteral("PlainId"), 7);
    panel.setSubPropertyInt(parent, QStringLiteral("MarginL"), 9);
    panel.setSubPropertyInt(parent, QStringLiteral("NoSuchId"), 11);
    EXPECT_EQ(panel.intManager()->value(plain), 7);
    EXPECT_EQ(panel.intManager()->value(named), 9);

    // Decimal sub-properties take 2 decimals without a project.
    QtProperty* length = panel.addSubPropertyDouble(parent, QStringLiteral("AttributeViewExpanderBoneInfoLength"));
    EXPECT_EQ(panel.doubleManager()->decimals(length), 2);

    QtProperty* button = panel.addSubPropertyButton(parent, QStringLiteral("BonePositionSet"),
                                 QStringLiteral("AttributeValueButton"));
    EXPECT_EQ(button->propertyManager(), panel.pushButtonManager());

    QtProperty* margin = panel.addSubPropertyMargin(parent, QStringLiteral("AttributeViewExpanderNinesInfoMargin"));
    // The limit goes in before the margins. 60 + 60 is 20 over 100, so 10 comes off each side; 30
    // + 30 is 10 over 50, so 5 comes off each.
    panel.setSubPropertyMarginLimit(parent, QStringLiteral("AttributeViewExpanderNinesInfoMargin"), QSize(100, 50));
    panel.setSubPropertyMargin(parent, QStringLiteral("AttributeViewExpanderNinesInfoMargin"), QMargins(60, 30, 60, 30));
    EXPECT_EQ(panel.marginManager()->value(margin), QMargins(50, 25, 50, 25));
    delete parent;
}

// Units of UV translation

class UnitTest : public AttributeWidgetTest {
protected:
    void SetUp() override
    {
        // The base fixture must run first, as the project it creates receives the map at the end.
        AttributeWidgetTest::SetUp();
        map = new KvCellMap;
        map->filePath = "chara.kvce";
        map->setName("chara");
        // Width and height differ, so a ratio taken from the wrong axis gives a wrong number.
        map->pixelSize = KvPoint2(512, 256);
        cell = new KvCell;
        cell->setName("body");
        map->addCell(cell);
        // The map is registered once its cell is in place. The fixture keeps bare pointers for the
        // tests and deletes neither object itself.
        ASSERT_TRUE(project->addResource(map));
    }

    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
};

TEST_F(UnitTest, UVTranslationShowsInPixelsOfTheShownCellsImage)
{
    AttributeWidget panel;
    // GetUnitRatio answers false when no conversion applies, and ToUnitValue then hands the value
    // back unchanged, as the 0.25 shows.
    float ratio = 0;
    EXPECT_FALSE(panel.GetUnitRatio(KvAttributeKind::UVTX, ratio)) << "no project";
    EXPECT_FLOAT_EQ(panel.ToUnitValue(KvAttributeKind::UVTX, 0.25f), 0.25f);

    KvPart part;
    KvAnimation animation;
    auto* partAnime = animation.createPartAnime(&part, 0);
    ASSERT_NE(partAnime, nullptr);
    project->settings().coordUnit = KvCoordUnit::pix;
    panel.Rebuild(project.get());
    panel.setCurrentPart_(&animation, &part);
    // Pixels are the chosen unit, but a part without a CELL key gives no image to measure by.
    EXPECT_FALSE(panel.GetUnitRatio(KvAttributeKind::UVTX, ratio)) << "no cell key";

    auto* key = new KvKeyframe(0, new KvTAttrValue<KvCellAnime>(KvCellAnime(cell)));
    // The key at frame 0 makes this the shown cell, and the cell's map supplies the ratios: 512
    // across and 256 down.
    partAnime->addKeyframeNonUndo(KvAttributeKind::CELL, key);
    ASSERT_TRUE(panel.GetUnitRatio(KvAttributeKind::UVTX, ratio));
    EXPECT_FLOAT_EQ(ratio, 512.0f);
    ASSERT_TRUE(panel.GetUnitRatio(KvAttributeKind::UVTY, ratio));
    EXPECT_FLOAT_EQ(ratio, 256.0f);
    // UV rotation has no ratio, even with pixels chosen and a cell shown.
    EXPECT_FALSE(panel.GetUnitRatio(KvAttributeKind::UVRZ, ratio));
    // 0.25 of 512 pixels is 128, and the way back divides by the same ratio.
    EXPECT_FLOAT_EQ(panel.ToUnitValue(KvAttributeKind::UVTX, 0.25f), 128.0f);
    EXPECT_FLOAT_EQ(panel.FromUnitValue(KvAttributeKind::UVTX, 128.0f), 0.25f);
    EXPECT_FLOAT_EQ(panel.GetAttributeTraits(KvAttributeKind::UVTX)->step, 1.0f);

    // An image without pixels leaves the value as it is shown.
    map->pixelSize = KvPoint2(0, 0);
    // There is no width to divide by, so 128 comes back as 128.
    EXPECT_FLOAT_EQ(panel.FromUnitValue(KvAttributeKind::UVTX, 128.0f), 128.0f);

    project->settings().coordUnit = KvCoordUnit::rate;
    panel.Rebuild(project.get());
    panel.setCurrentPart_(&animation, &part);
    // Back in the rate unit there is no ratio even with a cell shown, and the step is again the
    // one from the attribute's constants.
    EXPECT_FALSE(panel.GetUnitRatio(KvAttributeKind::UVTX, ratio));
    EXPECT_FLOAT_EQ(panel.GetAttributeTraits(KvAttributeKind::UVTX)->step,
                    KvAttributeConst::get(KvAttributeKind::UVTX)->step);
    animation.removePartAnime(&part, true);
}

} // namespace

namespace {

// Cell path thumbnails

class CellPathManagerTest : public AttributeWidgetTest {
protected:
    void SetUp() override
    {
        AttributeWidgetTest::SetUp();
        // The project is made current because thumbnails are looked up in the controller's current
        // project, as the test without one shows.
        gController.SetCurrentProject(project.get(), true);
        setCurrentKvProject(project.get());
        const std::string dir = project->projectDir();
        // Red where the cell lies (10, 20, 48x24), blue elsewhere.
        QImage sheet(64, 64, QImage::Format_ARGB32);
        sheet.fill(Qt::blue);
        // Rows 20 to 43 are painted: columns 10 to 33 red and 34 to 57 green, 24 of each.
        // Squeezing the 48 pixel width by half therefore puts the change of colour at the middle
        // of the thumbnail.
        for (int y = 20; y < 44; ++y)
            for (int x = 10; x < 58; ++x)
                sheet.setPixel(x, y, x < 34 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
        project->settings().imageBaseDirectory = "images";
        const std::string imagePath = dir + "/images/sheet.png";
        // QImage::save does not create directories, so the folder must exist first.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "/images")));
        ASSERT_TRUE(sheet.save(QString::fromStdString(imagePath)));
        KvImage* image = project->getOrAddImage(imagePath, nullptr, false);
        ASSERT_NE(image, nullptr);
        // Checked here so that an image that failed to load stops the set-up and is not mistaken
        // later for a fault in the thumbnails.
        ASSERT_NE(image->getBitmap(), nullptr) << image->GetFullPath();
        ASSERT_NE(image->getBitmap()->image, nullptr);
        map = new KvCellMap;
        map->filePath = "chara.kvce";
        map->setName("chara");
        map->pixelSize = KvPoint2(64, 64);
        map->setImage(image);
        auto* cell = new KvCell;
        cell->setName("body");
        cell->pos = KvPoint2(10, 20);
        cell->size = KvPoint2(48, 24);
        map->addCell(cell);
        ASSERT_TRUE(project->addResource(map));
        gController.SetCurrentProject(project.get(), true);
    }

    // True when no pixel has any alpha. An image of zero size also counts, because the loops do
    // not run.
    static bool transparent(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    }

    KvCellMap* map = nullptr;
};

TEST_F(CellPathManagerTest, APathStoresAThumbnailOfItsCell)
{
    KvCellPathPropertyManager manager;
    QtProperty* row = manager.addProperty(QStringLiteral("cell"));
    QSignalSpy changed(&manager, &KvCellPathPropertyManager::valueChanged);
    manager.setValue(row, QStringLiteral("chara:body"));
    // The same path again is no change, so the spy counts one signal for the two calls.
    manager.setValue(row, QStringLiteral("chara:body"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manager.value(row), QStringLiteral("chara:body"));
    // The width is halved and the height stays, so column 2 comes from about column 14 of the
    // sheet and column 21 from about column 52.
    const QImage thumb = manager.icon(row).pixmap(24, 24).toImage();
    ASSERT_EQ(thumb.size(), QSize(24, 24));
    // The 48x24 area squeezed to 24x24: red on the left half, green on the right.
    EXPECT_EQ(QColor(thumb.pixel(2, 12)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(thumb.pixel(21, 12)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(thumb.pixel(2, 0)), QColor(255, 0, 0)) << "no blue from outside the cell";

    // No colon, two colons, an empty map name, an unknown cell and an empty path. Each text is
    // kept as the value but gives a transparent picture.
    for (const char* path : {"charabody", "chara:body:x", ":body", "chara:arm", ""}) {
        // A good path goes in first, so that a picture left over from it would be noticed.
        manager.setValue(row, QStringLiteral("chara:body"));
        manager.setValue(row, QString::fromLatin1(path));
        EXPECT_EQ(manager.value(row), QString::fromLatin1(path));
        EXPECT_TRUE(transparent(manager.icon(row).pixmap(24, 24).toImage())) << path;
    }
    // A property the manager does not hold reads empty and takes nothing.
    KvCellPathPropertyManager elsewhere;
    // Belongs to another manager, so the first one has no entry for it: the set is ignored and the
    // icon is null, not merely transparent.
    QtProperty* other = elsewhere.addProperty();
    manager.setValue(other, QStringLiteral("chara:body"));
    EXPECT_TRUE(manager.value(other).isEmpty());
    EXPECT_TRUE(manager.icon(other).isNull());
}

TEST_F(CellPathManagerTest, WithoutAProjectTheThumbnailIsTransparent)
{
    gController.SetCurrentProject(nullptr, true);
    KvCellPathPropertyManager manager;
    EXPECT_TRUE(transparent(manager.getCellPathImage(QStringLiteral("chara:body"))));
    gController.SetCurrentProject(project.get(), true);
    // Same manager and same path: the project is looked up at the call, so making it current is
    // enough.
    EXPECT_FALSE(transparent(manager.getCellPathImage(QStringLiteral("chara:body"))));
}

// Margins

TEST(MarginPropertyManager, MarginsAreHeldWithinTheirLimit)
{
    // This test has no fixture to load the translations for it.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    KvMarginPropertyManager manager;
    QtProperty* row = manager.addProperty(QStringLiteral("margin"));
    EXPECT_EQ(manager.value(row), QMargins());
    // -1 by -1 stands for no limit, the state a new property starts in.
    EXPECT_EQ(manager.valueLimit(row), QSize(-1, -1));
    const QList<QtProperty*> sides = row->subProperties();
    ASSERT_EQ(sides.size(), 4);
    KvIntPropertyManager* ints = manager.subIntPropertyManager();
    for (QtProperty* side : sides) {
        EXPECT_EQ(ints->minimum(side), 0);
        EXPECT_EQ(ints->maximum(side), 255);
    }

    struct Case {
        QSize limit;
        QMargins in, out;
    };
    // The excess is split in half, with the odd unit taken from the right: 120 against 101 is 19
    // over, so left loses 9 and right 10. A limit of 0 or -1 leaves its direction unbounded. In
    // the last case 105 is 95 over 10, so left stops at 0 and right ends at the full 10.
    for (const Case& c : {Case{{100, 50}, {60, 30, 60, 30}, {50, 25, 50, 25}},
                          Case{{101, 0}, {60, 30, 60, 200}, {51, 30, 50, 200}},
                          Case{{-1, -1}, {5, 6, 7, 8}, {5, 6, 7, 8}},
                          // Never negative: asked for, or left by halving the excess.
                          Case{{-1, -1}, {-5, -1, 7, 8}, {0, 0, 7, 8}},
                          Case{{10, 0}, {5, 0, 100, 0}, {0, 0, 10, 0}}}) {
        // A new property for each case, so no limit or margin carries over.
        QtProperty* p = manager.addProperty();
        manager.setValueLimit(p, c.limit);
        manager.setValue(p, c.in);
        EXPECT_EQ(manager.value(p), c.out);
        delete p;
    }

    QSignalSpy values(&manager, &KvMarginPropertyManager::valueChanged);
    QSignalSpy limits(&manager, &KvMarginPropertyManager::valueLimitChanged);
    manager.setValue(row, QMargins(40, 0, 60, 0));
    // Equal to the current limit, so nothing is announced.
    manager.setValueLimit(row, QSize(-1, -1));
    EXPECT_EQ(limits.count(), 0);
    // 40 + 60 is 20 over the new 80, so each side loses 10. Code that listens to valueChanged
    // alone does not hear of this change.
    manager.setValueLimit(row, QSize(80, 0));
    EXPECT_EQ(limits.count(), 1);
    EXPECT_EQ(values.count(), 1) << "a new limit changes margins without a value signal";
    EXPECT_EQ(manager.value(row), QMargins(30, 0, 50, 0));

    // Typing into a side's box is clamped like any value, and the boxes follow.
    manager.setValueLimit(row, QSize(100, 0));
    manager.setValue(row, QMargins(0, 0, 40, 0));
    // 80 + 40 is 20 over 100, which gives 70 and 30. sides[1] holds the right margin: the boxes
    // start with left and right, unlike QMargins with its left, top, right, bottom.
    ints->setValue(sides[0], 80);
    EXPECT_EQ(manager.value(row), QMargins(70, 0, 30, 0));
    EXPECT_EQ(ints->value(sides[0]), 70);
    EXPECT_EQ(ints->value(sides[1]), 30);
}

TEST(ReferencePropertyManager, OnlyChangesAreAnnounced)
{
    KvReferencePropertyManager manager;
    QtProperty* row = manager.addProperty(QStringLiteral("ref"));
    EXPECT_TRUE(manager.editable(row));
    // propertyChanged also fires for a change of listener, while valueChanged is about the text,
    // so a new listener moves the first counter and not the second.
    QSignalSpy any(&manager, &QtAbstractPropertyManager::propertyChanged);
    QSignalSpy values(&manager, &KvReferencePropertyManager::valueChanged);
    QObject listener;
    // A new row has no listener, so null is no change.
    manager.setListener(row, nullptr);
    EXPECT_EQ(any.count(), 0);
    manager.setListener(row, &listener);
    EXPECT_EQ(any.count(), 1);
    EXPECT_EQ(values.count(), 0);
    manager.setValue(row, QStringLiteral("fx"));
    manager.setValue(row, QStringLiteral("fx"));
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(manager.listener(row), &listener);
}

TEST(ReferenceEditFactory, TheEditorAndTheValueFollowEachOther)
{
    KvReferencePropertyManager manager;
    KvReferenceEditFactory factory;
    // The factory must know the manager before an editor is asked for, since the base createEditor
    // looks for the row's manager among those added.
    factory.addPropertyManager(&manager);
    QtProperty* row = manager.addProperty(QStringLiteral("ref"));
    QObject listener;
    // Set before the editor exists, so these values reach it at its creation, and the later ones
    // through the manager's signals.
    manager.setValue(row, QStringLiteral("fx"));
    manager.setListener(row, &listener);
    manager.setEditable(row, false);
    QWidget parent;
    QtAbstractEditorFactoryBase& base = factory;
    auto* editor = qobject_cast<KvReferencePropertyEdit*>(base.createEditor(row, &parent));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getReference(), QStringLiteral("fx"));
    EXPECT_FALSE(editor->getEditable());
    manager.setValue(row, QStringLiteral("smoke"));
    manager.setEditable(row, true);
    EXPECT_EQ(editor->getReference(), QStringLiteral("smoke"));
    EXPECT_TRUE(editor->getEditable());
    // The signal alone changes nothing: what gets committed is the text the editor holds, still
    // smoke, and not the signal's argument.
    emit editor->referenceChanged(QStringLiteral("spark"));
    EXPECT_EQ(manager.value(row), QStringLiteral("smoke")) << "the editor's own text commits";
    editor->setReference(QStringLiteral("spark"));
    EXPECT_EQ(manager.value(row), QStringLiteral("spark"));
}

} // namespace

namespace {

TEST(MarginEditFactory, TheEditorTakesTheLimitBeforeTheMargins)
{
    KvMarginPropertyManager manager;
    KvMarginEditFactory factory;
    factory.addPropertyManager(&manager);
    QtProperty* row = manager.addProperty(QStringLiteral("margin"));
    // The limit is set first. The margins add up to 30 and 20, within 100 and 50, so they stay as
    // given.
    manager.setValueLimit(row, QSize(100, 50));
    manager.setValue(row, QMargins(10, 5, 20, 15));
    QWidget parent;
    QtAbstractEditorFactoryBase& base = factory;
    auto* editor = qobject_cast<KvMarginPropertyEdit*>(base.createEditor(row, &parent));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getMarginLimit(), QSize(100, 50));
    EXPECT_EQ(editor->getMargin(), QMargins(10, 5, 20, 15));

    // The manager's changes reach the open editor; the editor's own commit the manager,
    // clamped by its limit.
    manager.setValue(row, QMargins(1, 2, 3, 4));
    EXPECT_EQ(editor->getMargin(), QMargins(1, 2, 3, 4));
    // 70 + 40 is 10 over 100, so 5 comes off each side and the manager holds 65 and 35.
    editor->setMargin(QMargins(70, 0, 40, 0));
    EXPECT_EQ(manager.value(row), QMargins(65, 0, 35, 0));
    // A later limit is not passed to an editor already open.
    manager.setValueLimit(row, QSize(10, 10));
    EXPECT_EQ(editor->getMarginLimit(), QSize(100, 50));
    // Asking again hands out the same widget, brought up to date with the manager's present limit.
    EXPECT_EQ(base.createEditor(row, &parent), editor) << "one editor per factory";
    EXPECT_EQ(editor->getMarginLimit(), QSize(10, 10));
}

} // namespace
