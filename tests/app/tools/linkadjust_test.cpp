// The link adjust dialog under Xvfb: its rows, Browse through the editor's file chooser, and
// when OK may be pressed.

#include "app/tools/linkadjustdialog.h"

#include "edit/controllers/filechooser.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"

#include "sequencefixture.h"
#include "support/hookscope.h"
#include "tooldialogtest.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using Elem = LinkAdjustDialog::Elem;
using ChooserScope = kvtest::HookScope<KvOpenFileDialogHook, KvOpenFileDialogHook>;

// Answers the file chooser with the queued paths (an empty one cancels) and notes what it
// was asked.
struct Chooser {
    // Used up from the front, one for each time the chooser is asked; once none are left, further
    // requests are answered as cancelled.
    std::vector<std::string> answers;
    std::vector<KvOpenFileDialogOption> asked;
    // Declared last, so the two vectors exist before the hook is set and are destroyed after the
    // scope. The lambda holds this, so a Chooser must stay where it was built.
    ChooserScope scope{&KvSetOpenFileDialogHook, [this](KvOpenFileDialogOption& option) {
                           asked.push_back(option);
                           if (answers.empty())
                               return false;
                           option.path = answers.front();
                           answers.erase(answers.begin());
                           option.files = {option.path};
                           return !option.path.empty();
                       }};
};

// Reads the four text columns of a row: status mark, kind, name and path. Column 4 holds the
// Browse button and has no text to compare.
std::vector<std::string> rowTexts(const LinkAdjustDialog& d, int row)
{
    std::vector<std::string> out;
    for (int c = 0; c < 4; ++c)
        out.push_back(d.list()->topLevelItem(row)->text(c).toStdString());
    return out;
}

// The button is a widget laid over column 4, not part of the item, so it has to be fetched through
// the tree. The cast gives null if something other than a push button sits there.
QPushButton* browse(LinkAdjustDialog& d, int row)
{
    return qobject_cast<QPushButton*>(d.list()->itemWidget(d.list()->topLevelItem(row), 4));
}

bool okEnabled(LinkAdjustDialog& d)
{
    return d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->isEnabled();
}

TEST(LinkAdjustDialog, OneRowPerNameTheFirstWinsAndOkWaitsForEveryRow)
{
    tooltest::EnglishTexts english;
    LinkAdjustDialog d;
    // Five elements make four rows: the second repeats the name hero.kvce and is dropped, although
    // its status, kind and path all differ. Row 0 therefore keeps the cross and the CellMap kind
    // of the first.
    d.addElem(QList<Elem>{Elem(false, Elem::CellMap, QStringLiteral("hero.kvce"), QStringLiteral("hero.kvce")),
                          Elem(true, Elem::Image, QStringLiteral("hero.kvce"), QStringLiteral("other.png")),
                          Elem(false, Elem::AnimePack, QStringLiteral("hero.kvae"), QStringLiteral("a/hero.kvae")),
                          Elem(false, Elem::Image, QStringLiteral("sheet.png"), QStringLiteral("sheet.png")),
                          Elem(false, Elem::Unknown, QStringLiteral("odd"), QStringLiteral("odd"))});
    ASSERT_EQ(d.list()->topLevelItemCount(), 4);
    EXPECT_EQ(rowTexts(d, 0), (std::vector<std::string>{"\u00D7", "CellMap", "hero.kvce", "hero.kvce"}));
    EXPECT_EQ(rowTexts(d, 1), (std::vector<std::string>{"\u00D7", "Animation file", "hero.kvae", "a/hero.kvae"}));
    EXPECT_EQ(rowTexts(d, 2)[1], "Image");
    EXPECT_EQ(rowTexts(d, 3)[1], "Unknown");
    EXPECT_TRUE(d.hasName(QStringLiteral("odd")));
    // Names are compared with case, so "Odd" does not match the listed "odd".
    EXPECT_FALSE(d.hasName(QStringLiteral("Odd")));
    EXPECT_EQ(browse(d, 0)->text().toStdString(), "...");
    EXPECT_EQ(d.windowTitle().toStdString(), "Adjust link");
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(okEnabled(d));

    // The row of no kind asks nothing and stays unresolved, so OK stays off.
    Chooser chooser;
    QTest::mouseClick(browse(d, 3), Qt::LeftButton);
    EXPECT_TRUE(chooser.asked.empty());
    QList<Elem> rows;
    // The elements come back in row order, so index 3 is the row of unknown kind that was just
    // clicked.
    d.getElem(rows);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(rows[3].getStatus());
    EXPECT_EQ(rows[0].getType(), Elem::CellMap);
    EXPECT_EQ(rows[2].getPath().toStdString(), "sheet.png");
}

TEST(LinkAdjustDialog, AnEmptyListMayBeAcceptedAtOnce)
{
    LinkAdjustDialog d;
    d.addElem(QList<Elem>{});
    d.show();
    QApplication::processEvents();
    // OK depends on there being no unresolved row, which holds when there are no rows at all.
    EXPECT_TRUE(okEnabled(d));
}

TEST(LinkAdjustDialog, BrowseTakesAnExistingFileRelativeToTheProjectFolderOfItsKind)
{
    tooltest::EnglishTexts english;
    tooltest::SequenceProject p;
    ASSERT_TRUE(p.loaded);
    // The copies give Browse files whose path differs from the one already in the row, so a
    // changed path column proves that the answer was taken.
    std::filesystem::create_directories(p.dir + "/moved");
    std::filesystem::copy_file(p.dir + "/hero.kvce", p.dir + "/moved/hero.kvce");
    std::filesystem::copy_file(p.dir + "/hero.kvae", p.dir + "/moved/hero.kvae");
    // This folder is where the chooser starts and what a chosen path is made relative to: the
    // project folder plus /moved/hero.kvce becomes moved/hero.kvce in the row.
    KvOption::getInstance()->lastProjectDirectory = p.dir;
    LinkAdjustDialog d;
    d.addElem(false, Elem::CellMap, QStringLiteral("hero.kvce"), QStringLiteral("hero.kvce"));
    d.addElem(false, Elem::AnimePack, QStringLiteral("hero.kvae"), QStringLiteral("hero.kvae"));
    d.show();
    QApplication::processEvents();
    Chooser chooser;
    // One answer per click below: a missing file, the moved cell map, a cancel, and the moved
    // animation file for the second row.
    chooser.answers = {p.dir + "/moved/none.kvce", p.dir + "/moved/hero.kvce", "", p.dir + "/moved/hero.kvae"};
    QTest::mouseClick(browse(d, 0), Qt::LeftButton);
    EXPECT_EQ(rowTexts(d, 0)[0], "\u00D7") << "a file that does not exist is no answer";
    QTest::mouseClick(browse(d, 0), Qt::LeftButton);
    EXPECT_EQ(rowTexts(d, 0), (std::vector<std::string>{"\u25CB", "CellMap", "hero.kvce", "moved/hero.kvce"}));
    // Row 0 is resolved by now but row 1 is not, and one open row is enough to keep OK off.
    EXPECT_FALSE(okEnabled(d));
    QTest::mouseClick(browse(d, 0), Qt::LeftButton);
    EXPECT_EQ(rowTexts(d, 0)[3], "moved/hero.kvce") << "a cancelled Browse keeps the choice";
    QTest::mouseClick(browse(d, 1), Qt::LeftButton);
    EXPECT_TRUE(okEnabled(d));
    // The refused and the cancelled attempts count too, as each click opens the chooser once.
    // Entries 0 to 2 belong to the first row and entry 3 to the second, which is why their filters
    // differ.
    ASSERT_EQ(chooser.asked.size(), 4u);
    EXPECT_EQ(chooser.asked[0].filter, KvCellMap::fileFilter());
    EXPECT_EQ(chooser.asked[3].filter, KvAnimePack::fileFilter());
    EXPECT_EQ(chooser.asked[0].initialPath, p.dir);
    EXPECT_FALSE(chooser.asked[0].saveMode);

    QList<Elem> rows;
    d.getElem(rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].getStatus() && rows[1].getStatus());
    // Browse changes only the path and the status; the name stays the key by which the caller
    // knows the link.
    EXPECT_EQ(rows[0].getName().toStdString(), "hero.kvce");
    EXPECT_EQ(rows[1].getPath().toStdString(), "moved/hero.kvae");
}

TEST(LinkAdjustDialog, WithoutAProjectBrowseKeepsTheChosenPath)
{
    const std::string dir = kvtest::makeTempDir("linkadjust");
    // A single character is enough content, because the file has to exist but is not expected to
    // be a readable image.
    kvtest::writeFile(dir + "/sheet.png", "x");
    LinkAdjustDialog d;
    d.addElem(false, Elem::Image, QStringLiteral("sheet.png"), QStringLiteral("sheet.png"));
    d.show();
    QApplication::processEvents();
    Chooser chooser;
    chooser.answers = {dir + "/sheet.png"};
    QTest::mouseClick(browse(d, 0), Qt::LeftButton);
    // With no project folder to relate it to, the path stays in full, and the row still counts as
    // resolved.
    EXPECT_EQ(rowTexts(d, 0)[3], dir + "/sheet.png");
    EXPECT_TRUE(okEnabled(d));
}

} // namespace
