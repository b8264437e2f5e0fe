/*
 * Checks a folding box, a dock item's minimum size and an editor for map:cell paths through their
 * public calls, signals and child widgets. The path tests share a fixture that fills a project
 * with cell maps and makes it the global controller's current project, because the static path
 * lookup takes just the text and finds the maps through that project. The picker test replaces the
 * picker with a lambda through a hook, so the test decides which cell comes back from a click on
 * the browse button. Tests that clear the current project set it again before they end.
 */
#include "views/popups/collapsiblebox.h"

#include "edit/controllers/controller.h"
#include "goldenimage.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/textsfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CollapsibleBox, TheArrowFoldsTheContent)
{
    KvCollapsibleBox box;
    EXPECT_TRUE(box.isCheckable());
    auto* first = new QLabel(QStringLiteral("first"));
    box.addWidget(first);
    EXPECT_EQ(box.getWidget(0), first);
    // One widget was added, so index 1 is past the end and gives null.
    EXPECT_EQ(box.getWidget(1), nullptr);
    box.setChecked(true);
    box.show();
    // The spy starts after the box was opened, so record 0 is the fold and record 1 the unfold.
    // The signal carries true for folded, the reverse of the checked state.
    QSignalSpy folded(&box, &KvCollapsibleBox::collapsed);

    box.setChecked(false);
    EXPECT_FALSE(box.content()->isVisible());
    ASSERT_EQ(folded.count(), 1);
    EXPECT_TRUE(folded[0][0].toBool());
    box.setChecked(true);
    EXPECT_TRUE(box.content()->isVisible());
    EXPECT_FALSE(folded[1][0].toBool());

    // Folding by code leaves the arrow as it is.
    box.setCollapse(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(box.content()->isVisible());
    EXPECT_TRUE(box.isCollapsed());
}

TEST(CollapsibleBox, ArrowsMatchTheirGoldenPictures)
{
    // A widget does not own the style given to setStyle(), so the pointer is declared outside the
    // loop and outlives both boxes. Fixed style, palette, font and size keep the desktop's
    // settings out of the compared pixels.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        KvCollapsibleBox box;
        box.setStyle(fusion.get());
        box.setPalette(fusion->standardPalette());
        box.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
        box.setChecked(open);
        box.resize(50, 31);
        const std::string diff = kvtest::compareGolden(
            box.grab().toImage(), open ? "collapsible_open.png" : "collapsible_closed.png");
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

TEST(DockWidgetItem, HasItsMinimumSize)
{
    KvDockWidgetItemWidget item;
    EXPECT_EQ(item.minimumSize(), QSize(32, 24));
}

// Under the program's style sheets the 24-pixel browse button still shows "..." whole.
TEST(CellPathEdit, ItsBrowseButtonShowsItsLabelWholeUnderTheProgramsStyle)
{
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    KvCellPathPropertyEdit edit;
    edit.show();
    auto* browse = edit.findChild<QPushButton*>(QStringLiteral("pushButton"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->width(), 24);
    const std::vector<std::string> cut = kvtest::cutTexts(edit);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// A project with the cell maps hero (twice, under two paths) and villain.
class CellPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = new KvProject(kvtest::makeTempDir("cellpath"), "game");
        // "run" is left out here and exists in the second hero map, which lets a test show that
        // the lookup does not go on to that map.
        first = addMap("a_hero.kvcm", "hero", {"walk_01", "Walk_02"});
        addMap("b_hero.kvcm", "hero", {"walk_01", "run"});
        addMap("c_villain.kvcm", "villain", {"idle"});
        gController.SetCurrentProject(project, true);
    }
    void TearDown() override
    {
        // The controller lets go of the project before it is deleted; the other order would leave
        // it holding a dangling pointer.
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }
    // Builds a map with empty cells of the given names and hands it to the project. A refused map
    // fails the calling test through the EXPECT, and the pointer is returned even then.
    KvCellMap* addMap(const char* file, const char* name, std::initializer_list<const char*> cells)
    {
        auto* map = new KvCellMap;
        map->filePath = project->projectDir() + "/" + file;
        map->setName(name);
        for (const char* c : cells) {
            auto* cell = new KvCell;
            cell->setName(c);
            map->addCell(cell);
        }
        EXPECT_TRUE(project->addResource(map));
        return map;
    }
    KvCell* cellOf(KvCellMap* map, const char* name) { return map->getCells().at(name); }

    KvProject* project = nullptr;
    KvCellMap* first = nullptr;
};

TEST_F(CellPathTest, APathOfMapAndCellResolvesInTheProject)
{
    // The first of two maps of one name wins; names compare case-sensitively.
    EXPECT_EQ(KvCellPathPropertyEdit::getCellPathCell(QStringLiteral("hero:walk_01")),
              cellOf(first, "walk_01"));
    EXPECT_EQ(KvCellPathPropertyEdit::getCellPathCell(QStringLiteral("hero:Walk_02")),
              cellOf(first, "Walk_02"));
    // In order: no colon, two colons, empty text, wrong case in the cell, wrong case in the map, a
    // cell that is in the second hero map alone, and an empty map name.
    for (const char* path : {"hero", "hero:walk:01", "", "hero:walk_02", "Hero:walk_01",
                             "hero:run", ":walk_01"}) {
        EXPECT_EQ(KvCellPathPropertyEdit::getCellPathCell(QString::fromLatin1(path)), nullptr)
            << path;
    }
    gController.SetCurrentProject(nullptr, true);
    EXPECT_EQ(KvCellPathPropertyEdit::getCellPathCell(QStringLiteral("hero:walk_01")), nullptr);
    gController.SetCurrentProject(project, true);
}

TEST_F(CellPathTest, ThePickerChangesThePathOnceOnlyWhenItReturnsAnotherCell)
{
    KvCell* villain = project->getCellMapByName("villain")->getCells().at("idle");
    KvCell* answer = villain;
    KvCell* startedWith = nullptr;
    int runs = 0;
    // The lambda captures by reference, so assigning to answer between clicks changes what the
    // next run returns.
    kvtest::HookScope picker(
        &KvCellPathPropertyEdit::setCellPickerHook,
        KvCellPathPropertyEdit::CellPicker(
            [&](QWidget*, KvCell* initial, const std::vector<KvTag>* tags) {
                ++runs;
                startedWith = initial;
                EXPECT_EQ(tags, &project->settings().cellTags);
                return answer;
            }));
    KvCellPathPropertyEdit edit;
    QSignalSpy changed(&edit, &KvCellPathPropertyEdit::cellPathChanged);
    QSignalSpy lineChanged(edit.lineEdit(), &QLineEdit::textChanged);
    edit.setCellPath(QStringLiteral("hero:walk_01"));
    edit.setCellPath(QStringLiteral("hero:walk_01"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("hero:walk_01"));
    EXPECT_EQ(lineChanged.count(), 0); // the line edit's own signals stay quiet

    auto* browse = edit.findChild<QPushButton*>(QStringLiteral("pushButton"));
    ASSERT_NE(browse, nullptr);
    browse->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(startedWith, cellOf(first, "walk_01"));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("villain:idle"));

    // The picker closes on the cell it started with, or on none: nothing changes.
    answer = villain;
    browse->click();
    answer = nullptr;
    browse->click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(edit.getCellPath(), QStringLiteral("villain:idle"));

    // Without a project the button does nothing.
    gController.SetCurrentProject(nullptr, true);
    browse->click();
    // Three clicks with a project ran the picker; the fourth leaves the count at 3, so the picker
    // was not even asked.
    EXPECT_EQ(runs, 3);
    gController.SetCurrentProject(project, true);
}

} // namespace
