// The project tree panel on real projects, shown for real: categories and sort orders,
// selection and dirty marks, the category commands and menus, reloads, drag reordering as
// one global undo step, renames typed in place, the clipboard aliases and the row payload.
#include "edit/undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/celledits.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/filechooser.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/cellmapundo.h"
#include "edit/undo/objectundo.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "gui/commands/gui.h"
#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/viewupdater.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/globalundobuffer.h"
#include "support/hookscope.h"
#include "support/testenv.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/panels/projectlistwidget.h"
#include "xinput.h"

#include <QApplication>
#include <QChildEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QImage>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The application's box: every text shown, answered from a list (then No).
class AnsweringBox final : public KvMessageBoxHook {
public:
    // Each call stores the text before it picks an answer, so a test can check both how many
    // questions came and in what order. Answers are used up front to back: with {Yes, No} the
    // first question gets Yes, the second No, and a third would get No because the list has run
    // out. A question no test planned for is therefore declined.
    int Open(KvMsgDlgType, const std::string&, const std::string& text, unsigned int,
             KvMsgDlgBtn, const std::vector<std::string>*, KvMsgDlgHandler*, QWidget*) override
    {
        texts.push_back(text);
        if (answers.empty())
            return KvQueryResult_No;
        // Copied out first, because the erase destroys the element it came from.
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<int> answers;
    std::vector<std::string> texts;
};

// The views' port forwarding the project tree's group to the panel, as the shell's does.
class TreePort final : public KvEditorViewPort {
public:
    // Set in the fixture's SetUp. The overrides below use it unchecked, so nothing may reach the
    // tree through this port before then.
    ProjectListWidget* panel = nullptr;
    void projectTreeAddObject(KvObject* parent, KvObject* object) override
    {
        panel->AddObject(parent, object);
    }
    void projectTreeRemoveObject(KvObject* parent, KvObject* object) override
    {
        // A null parent selects the one-argument overload, for objects removed without naming the
        // row above them.
        parent ? panel->RemoveObject(parent, object) : panel->RemoveObject(object);
    }
    void projectTreeRenameObject(KvObject* object, const std::string& name) override
    {
        panel->RenameObject(object, name);
    }
    void projectTreeSetCurrentObject(KvObject* object, bool expand) override
    {
        panel->SetCurrentObject(object, expand);
    }
    KvObject* projectTreeLastSelection(std::string* type, std::string* text) override
    {
        // Either out pointer may be null when the caller wants just the other value; the selected
        // object is returned in any case.
        if (type)
            *type = panel->getLastSelType();
        if (text)
            *text = panel->getLastSelItemText();
        return panel->getLastSel();
    }
    void projectTreeRebuild(KvProject* project, bool reselect) override
    {
        panel->Rebuild(project, reselect);
    }
};

// Makes the parent folders as needed. Opening with "w" empties a file that already exists, so the
// result holds exactly the given text.
void touch(const std::string& path, const std::string& text = "x")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A project of packs, cell maps over one image, a character map and a sequence pack,
// current, with the panel built on it and shown.
class ProjectTree : public ::testing::Test {
protected:
    // Runs before each test. The tests compare English texts, so the catalogue is loaded first and
    // a failure there stops the test at once.
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        // The new object is not stored here, so the constructor has to set gUndoBuffer itself; the
        // clear() below already goes through it. Later tests in the same process find it set and
        // reuse it, which is why it has to be emptied each time.
        if (!gUndoBuffer)
            new KvGlobalUndoBuffer(0);
        gUndoBuffer->clear();
        // An option shared by the whole process. It is reset here so that the question before a
        // command without undo is really asked, which the test of the Animations category counts
        // on.
        KvOption::getInstance()->dontQueryGoNotUndoableCommand = false;
        dir = kvtest::makeTempDir("projecttree");
        project = new KvProject(dir, "game");
        gController.SetCurrentProject(project, true);
        port.panel = &panel;
    }
    // The order matters: undo steps are built from objects of the project, so the history goes
    // first, then the controller lets go of the project, and only then is it deleted. The panel is
    // a member of the fixture and outlives the project.
    void TearDown() override
    {
        gUndoBuffer->clear();
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }

    // Every pack gets a "Setup" animation besides the ones listed, so addPack("lost.kvae", {})
    // still has one. The pack is handed to the project, and tests do not delete it.
    KvAnimePack* addPack(const std::string& file, std::vector<std::pair<std::string, int>> anims)
    {
        auto* pack = new KvAnimePack;
        pack->filePath = file;
        EXPECT_TRUE(project->addResource(pack));
        pack->createAnimeNonUndo("Setup", true, true);
        for (const auto& [name, order] : anims)
            pack->createAnimeNonUndo(name, true, false)->setOrder(order);
        // Last, after everything above has changed the pack, so that its row starts without a
        // dirty mark.
        pack->setDirty_(false);
        return pack;
    }
    // Made on first use and then shared: all maps added with an image refer to the same 8 by 8
    // picture. The file is really written and loaded, because later steps compare sizes and paths.
    // While m_image is null, the next call builds and adds a new image.
    KvImage* image()
    {
        if (!m_image) {
            const std::string file = dir + "/sheet.png";
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            EXPECT_TRUE(picture.save(QString::fromStdString(file), "png"));
            m_image = new KvImage(file);
            EXPECT_TRUE(m_image->load());
            EXPECT_TRUE(project->addResource(m_image));
        }
        return m_image;
    }
    // With withImage false the map has no image and so no child row. An order of 0 means
    // unordered, which leaves the map to be sorted by name.
    KvCellMap* addMap(const std::string& file, int order = 0, bool withImage = true)
    {
        auto* map = new KvCellMap;
        map->filePath = file;
        map->setName(KvPath::getFilenameOnly(file));
        EXPECT_TRUE(project->addResource(map));
        if (withImage)
            map->setImage(image());
        map->setOrder(order);
        // Comes after the name, image and order have been set, so that none of these leaves the
        // new map marked as changed.
        map->setDirty_(false);
        return map;
    }
    // Null for an index out of range as well as for a row of another type, since a dynamic_cast of
    // null is null.
    ProjectTreeItem* top(int i) const
    {
        return dynamic_cast<ProjectTreeItem*>(panel.treeWidget()->topLevelItem(i));
    }
    // Searches by kind, not by the shown text, so the lookup does not depend on the language. Null
    // means the category is not in the tree, as when its feature is off.
    ProjectTreeItem* category(const char* kind) const
    {
        for (int i = 0; i < panel.treeWidget()->topLevelItemCount(); ++i)
            if (top(i)->kind == QLatin1String(kind))
                return top(i);
        return nullptr;
    }
    // Direct children only, in tree order, with the text as displayed: for a file that includes
    // the extension and, when it is dirty, the mark, as in "b.kvce *".
    static std::vector<std::string> texts(QTreeWidgetItem* item)
    {
        std::vector<std::string> out;
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(dynamic_cast<ProjectTreeItem*>(item->child(i))->getText()->getDisp().toStdString());
        return out;
    }
    // Makes the object's row the current one, from which the panel's commands take their target.
    // ASSERT_TRUE leaves only this helper, so after a missing row the test carries on with the old
    // selection.
    void select(KvObject* object)
    {
        ProjectTreeItem* item = panel.findTreeItem(object);
        ASSERT_TRUE(item);
        panel.treeWidget()->setCurrentItem(item);
    }
    // For rows that are reached by position or kind instead of by object, such as categories and
    // the image under a cell map.
    void select(QTreeWidgetItem* item) { panel.treeWidget()->setCurrentItem(item); }
    static bool enabled(const char* name)
    {
        return gCommandController.getCommand(QString::fromLatin1(name))->isEnable();
    }
    // Rebuild replaces the whole tree widget, so rows and tree pointers taken before a call are
    // dead after it; look them up again with findTreeItem or category. The wait makes sure the
    // window is really on screen before sizes and positions are read.
    void build()
    {
        panel.Rebuild(project, false);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    std::string dir;
    KvProject* project = nullptr;
    // Cache of image(). It does not own the image; a test that makes the image leave the project
    // has to set it back to null.
    KvImage* m_image = nullptr;
    edittest::EditScope edits;
    // Built before SetUp creates the project and destroyed after TearDown deletes it, so at both
    // ends the panel exists without one.
    ProjectListWidget panel;
    TreePort port;
    // Declared after port so that it is destroyed before it: the hook scope ends while the object
    // it points to still exists. The same holds for box and boxes below.
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> ports{&KvSetEditorViewPort, &port};
    AnsweringBox box;
    kvtest::HookScope<KvMessageBoxHook*, KvMessageBoxHook*> boxes{&KvSetMessageBoxHook, &box};
};

TEST_F(ProjectTree, CategoriesFollowTheFeaturesAndFilesAndAnimationsSortByOrderThenName)
{
    // Positive orders come first, ascending; 0 and negative values both count as unordered and
    // follow, sorted by name. So zeta 1, alpha 2 and mid 3 lead, then aaa with -1 and beta with 0.
    // "Setup" stays in front of them all.
    addPack("hero.kvae", {{"zeta", 1}, {"alpha", 2}, {"mid", 3}, {"beta", 0}, {"aaa", -1}});
    addMap("b.kvce");
    addMap("a.kvce");
    // The only map with an order, so "c" comes before "a" and "b" although its name sorts last.
    addMap("c.kvce", 2);
    // With no optional feature, four categories remain; the list below adds three more.
    project->settings().availableFeatures.clear();
    build();
    ASSERT_EQ(panel.treeWidget()->topLevelItemCount(), 4);
    const char* kinds[] = {"KvAnimePackDic", "KvCellMapDic", "KvSequencePackDic",
                           "KvTextureListFolder"};
    // The English texts of the catalogue.
    const char* names[] = {"Animations", "Cell Maps", "Sequences", "Texture List"};
    // Index by index, so the position of each category is checked as well as its presence.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top(i)->kind.toStdString(), kinds[i]);
        EXPECT_EQ(top(i)->getText()->getDisp().toStdString(), names[i]);
    }
    EXPECT_EQ(texts(category("KvCellMapDic")),
              (std::vector<std::string>{"c.kvce", "a.kvce", "b.kvce"}));
    QTreeWidgetItem* pack = category("KvAnimePackDic")->child(0);
    EXPECT_EQ(texts(pack),
              (std::vector<std::string>{"Setup", "zeta", "alpha", "mid", "aaa", "beta"}));
    // Cell maps start folded, their image under them.
    QTreeWidgetItem* map = category("KvCellMapDic")->child(0);
    EXPECT_FALSE(map->isExpanded());
    ASSERT_EQ(map->childCount(), 1);
    EXPECT_EQ(dynamic_cast<ProjectTreeItem*>(map->child(0))->kind.toStdString(), "KvImage");

    project->settings().availableFeatures = {"text", "effect", "sound"};
    build();
    std::vector<std::string> all;
    for (int i = 0; i < panel.treeWidget()->topLevelItemCount(); ++i)
        all.push_back(top(i)->kind.toStdString());
    // The categories of the optional features take fixed places between the others; they are not
    // appended in the order the features are listed.
    EXPECT_EQ(all, (std::vector<std::string>{"KvAnimePackDic", "KvCellMapDic", "KvCharMapDic",
                                             "KvEffectDic", "KvSequencePackDic",
                                             "KvAudioPackFolder", "KvTextureListFolder"}));
}

// Every row as drawn: depth, text, kind, fold, tip, weight and text alpha, then the width
// the first column takes.
std::vector<std::string> shownRows(QTreeWidget* tree)
{
    // The walk is held in a std::function so that the lambda can call itself. It goes depth first
    // in tree order, which makes two results comparable line by line.
    std::vector<std::string> out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        auto* r = dynamic_cast<ProjectTreeItem*>(item);
        std::string line = std::string(size_t(depth) * 2, ' ');
        // A row of another type still yields a line holding just its indentation, so it shows up
        // as a difference and does not vanish from the list.
        if (r) {
            line += r->getText()->getDisp().toStdString() + " [" + r->kind.toStdString() + "]";
            line += item->isExpanded() ? " open" : " folded";
            line += " tip=" + item->toolTip(0).toStdString();
            line += " w=" + std::to_string(r->getText()->getFont().weight());
            line += " a=" + std::to_string(r->getColor(KvSimpleTreeWidget::ColorText).alpha());
        }
        out.push_back(line);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    // Kept as the last element on purpose: the font test reads it with back() to compare the
    // widths alone.
    out.push_back("column " + std::to_string(tree->columnWidth(0)));
    return out;
}

// A rebuild of an unchanged project shows the same rows, folds and width as the one before;
// a larger application font widens the column at the next rebuild, and the old font brings
// the first picture back.
TEST_F(ProjectTree, ARebuildOfTheSameProjectShowsTheSameRowsAndFollowsTheFont)
{
    addPack("hero.kvae", {{"walk", 1}, {"run", 2}});
    // The long name sits in the pack that starts folded, next to short names in the open one.
    addPack("folded.kvae", {{"a_rather_long_animation_name_for_the_column", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    // Despite its name, this list holds the packs that start folded: "folded.kvae" is listed and
    // comes up folded, while "hero.kvae" is not and comes up open.
    project->expandAnimation() = {"folded.kvae"};
    project->settings().availableFeatures.clear();
    // Narrow, so that the widest row sets the column.
    panel.resize(120, 400);
    build();
    const std::vector<std::string> first = shownRows(panel.treeWidget());
    const std::string tip = " tip=" + sheet->fullPath();
    // Compares whole lines, leading spaces included, so a row at the wrong depth does not match
    // even if its text is right.
    auto has = [&](const std::string& wanted) {
        return std::find(first.begin(), first.end(), wanted) != first.end();
    };
    EXPECT_TRUE(has("Animations [KvAnimePackDic] open tip= w=400 a=255"));
    EXPECT_TRUE(has("  folded.kvae [KvAnimePack] folded tip=" + dir + "/folded.kvae w=400 a=255"));
    EXPECT_TRUE(has("  hero.kvae [KvAnimePack] open tip=" + dir + "/hero.kvae w=400 a=255"));
    // An animation has no children and is not expanded, so a leaf reads as "folded" too.
    EXPECT_TRUE(has("    Setup [KvAnimation] folded tip= w=400 a=255"));
    EXPECT_TRUE(has("  sheet.kvce [KvCellMap] folded" + tip + " w=400 a=255"));
    EXPECT_TRUE(has("    " + dir + "/sheet.png [KvImage] folded tip=" + dir + "/sheet.png w=400 a=255"));
    // Two rounds, so that something that piles up or drifts from one rebuild to the next is caught
    // as well. Pending layout events run first, because the column width is part of the
    // comparison.
    for (int round = 0; round < 2; ++round) {
        panel.Rebuild(project, false);
        QApplication::processEvents();
        EXPECT_EQ(shownRows(panel.treeWidget()), first) << "round " << round;
    }

    const QFont normal = QApplication::font();
    QFont larger = normal;
    // pointSize() is -1 for a font sized in pixels, so this needs an application font set in
    // points. Doubling it makes a change of width certain to show.
    larger.setPointSize(normal.pointSize() * 2);
    QApplication::setFont(larger);
    // Set on the panel besides the application, and taken back on both further down.
    panel.setFont(larger);
    panel.Rebuild(project, false);
    const std::vector<std::string> big = shownRows(panel.treeWidget());
    // The application font is shared by all tests, so it is put back as soon as the rows are
    // captured, before an ASSERT can leave the test.
    QApplication::setFont(normal);
    panel.setFont(normal);
    ASSERT_EQ(big.size(), first.size());
    EXPECT_GT(panel.treeWidget()->columnWidth(0), 0);
    // The last line is the column width; the row texts themselves need not differ.
    EXPECT_NE(big.back(), first.back()) << "the column follows the font";
    panel.Rebuild(project, false);
    QApplication::processEvents();
    EXPECT_EQ(shownRows(panel.treeWidget()), first);
}

TEST_F(ProjectTree, TheViewUpdaterRebuildsTheTreeOncePerCall)
{
    addPack("hero.kvae", {{"walk", 1}});
    build();
    // A QPointer becomes null when its widget is deleted. It proves a rebuild even if the new tree
    // were to land at the same address.
    QPointer<QTreeWidget> before = panel.treeWidget();
    // A pack the panel was never told of shows up only when the tree is rebuilt.
    addPack("late.kvae", {{"run", 1}});
    // Searches for a part of a line, since the file name stands between the indentation and the
    // kind.
    auto shows = [&](const std::string& wanted) {
        const std::vector<std::string> rows = shownRows(panel.treeWidget());
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& r) { return r.find(wanted) != std::string::npos; });
    };
    EXPECT_FALSE(shows("late.kvae"));
    // Each rebuild puts a new tree into the tabs' page stack.
    struct TreesPut : QObject {
        int count = 0;
        // ChildAdded is sent as soon as the parent is set. The cast succeeds only for an object
        // that is already a complete QTreeWidget by then, so what counts is a finished tree being
        // put into the stack. Returning false lets the event go on as usual.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::ChildAdded &&
                qobject_cast<QTreeWidget*>(static_cast<QChildEvent*>(e)->child()))
                ++count;
            return false;
        }
    } trees;
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("TabControl1"));
    ASSERT_NE(tabs, nullptr);
    // QTabWidget keeps its pages in an inner QStackedWidget, and a page becomes a child of that,
    // not of the tab widget. The filter would see nothing if it sat on the tabs.
    auto* pages = tabs->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->installEventFilter(&trees);
    KvViewUpdater::getInstance()->UpdateView();
    QPointer<QTreeWidget> after = panel.treeWidget();
    // Checked without running the event loop in between: the old tree has to be deleted within the
    // call, not later.
    EXPECT_TRUE(before.isNull()) << "the tree was rebuilt";
    EXPECT_EQ(trees.count, 1);
    EXPECT_TRUE(shows("late.kvae"));
    // Nothing has changed since the first call, yet the tree is made anew: one call, one rebuild.
    KvViewUpdater::getInstance()->UpdateView();
    EXPECT_TRUE(after.isNull()) << "each call rebuilds";
    EXPECT_EQ(trees.count, 2);
    pages->removeEventFilter(&trees);
}

TEST_F(ProjectTree, SelectionMakesCurrentAndDirtyFilesTurnBoldWithOneMark)
{
    KvAnimePack* pack = addPack("hero.kvae", {{"walk", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    KvCellMap* lost = addMap("lost.kvce", 0, false);
    // Marks the file as not found. Its row stays in the tree, but selecting it does not make the
    // map current.
    lost->missing = true;
    // A very short file name, for the case in which the row turns bold without getting the mark.
    KvCellMap* tiny = addMap("a.x", 0, false);
    build();
    select(pack->anime("walk"));
    EXPECT_EQ(project->currentAnimation(), pack->anime("walk"));
    EXPECT_EQ(panel.getLastSel(), pack->anime("walk"));
    select(sheet);
    EXPECT_EQ(project->currentCellMap(), sheet);
    select(lost);
    EXPECT_EQ(project->currentCellMap(), sheet) << "a missing cell map changes nothing";

    sheet->setDirty_(true);
    tiny->setDirty_(true);
    // Called several times on purpose. The mark must be set from the file's state, not appended
    // per call, or the text would grow to "sheet.kvce * * *".
    for (int i = 0; i < 3; ++i)
        panel.UpdateDirty();
    ProjectTreeItem* sheetRow = panel.findTreeItem(sheet);
    EXPECT_EQ(sheetRow->getText()->getDisp().toStdString(), "sheet.kvce *");
    // getText() is the name as it is edited, without extension or mark; getDisp() is what the row
    // shows.
    EXPECT_EQ(sheetRow->getText()->getText().toStdString(), "sheet");
    EXPECT_TRUE(sheetRow->getText()->getFont().bold());
    ProjectTreeItem* tinyRow = panel.findTreeItem(tiny);
    // "a.x" shows no " *"; the bold font is its only sign of being dirty.
    EXPECT_EQ(tinyRow->getText()->getDisp().toStdString(), "a.x");
    EXPECT_TRUE(tinyRow->getText()->getFont().bold());
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("TabControl1"));
    // The tab takes the project's name and is marked as soon as files in it are dirty. The marked
    // form ends in a space, the clean one is the bare name.
    EXPECT_EQ(tabs->tabText(0).toStdString(), "game * ");
    // The row of a missing file is drawn faded, whereas the rows in the rebuild test have full
    // opacity.
    EXPECT_LT(panel.findTreeItem(lost)->getColor(KvSimpleTreeWidget::ColorText).alphaF(), 0.6);

    // The way back: mark and bold must both go once the files are clean, on the same rows and
    // without a rebuild.
    sheet->setDirty_(false);
    tiny->setDirty_(false);
    panel.UpdateDirty();
    EXPECT_EQ(sheetRow->getText()->getDisp().toStdString(), "sheet.kvce");
    EXPECT_FALSE(sheetRow->getText()->getFont().bold());
    EXPECT_EQ(tabs->tabText(0).toStdString(), "game");
}

TEST_F(ProjectTree, CategoryCommandsFollowTheSelectedRow)
{
    KvAnimePack* pack = addPack("hero.kvae", {{"walk", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    // Needed for the character map to have a category, and so a row that can be selected.
    project->settings().availableFeatures = {"text"};
    auto* font = new KvCharMap;
    font->filePath = "font.kvfn";
    ASSERT_TRUE(project->addResource(font));
    build();

    // An animation: a new one in its pack, undoable.
    select(pack->anime("walk"));
    EXPECT_TRUE(enabled("PlNewAny"));
    EXPECT_FALSE(enabled("PlRemoveAny"));
    const size_t before = pack->animes().size();
    // The same command acts on whatever row is current: here it adds an animation to the pack of
    // "walk", further down a whole pack to the project.
    panel.NewAny();
    EXPECT_EQ(pack->animes().size(), before + 1);
    // The step can be undone, so no question is asked.
    EXPECT_TRUE(box.texts.empty());
    ASSERT_TRUE(gUndoBuffer->undo());
    EXPECT_EQ(pack->animes().size(), before);

    // An image: all four off, and nothing to do.
    select(panel.findTreeItem(sheet)->child(0));
    for (const char* name : {"PlNewAny", "PlDuplicateAny", "PlDeleteAny", "PlRemoveAny"})
        EXPECT_FALSE(enabled(name)) << name;
    // An unknown operation name is reported by the return value.
    EXPECT_FALSE(panel.callOperation("NoSuchOperation"));

    // The character map: new and remove only; removing takes it out of the project.
    select(font);
    EXPECT_TRUE(enabled("PlNewAny"));
    EXPECT_FALSE(enabled("PlDuplicateAny"));
    EXPECT_FALSE(enabled("PlDeleteAny"));
    EXPECT_TRUE(enabled("PlRemoveAny"));
    // More than one question may come, so two answers are ready. Unused ones stay in the list,
    // which is why it is assigned anew for the next command.
    box.answers = {KvQueryResult_Yes, KvQueryResult_Yes};
    panel.RemoveAny();
    EXPECT_TRUE(project->charMaps().empty());
    EXPECT_EQ(panel.findTreeItem(font), nullptr);

    // The Animations category: asks first, then a new pack in the animation folder, named in
    // the file dialog as proposed.
    KvFileSetHooks hooks = KvGetFileSetHooks();
    std::string proposed;
    // Plays a user who accepts the proposed name. The proposal comes without an extension, so the
    // chosen path is "NewAnimation" in the animation folder plus "." and the default extension.
    // Returning true confirms the dialog.
    hooks.openFileDialog = [&proposed](KvFileSetDialogOption& o) {
        proposed = o.initialFileName;
        o.chosenPath = o.initialFileName + "." + o.defaultExtension;
        return true;
    };
    // Setting the hooks returns the former ones, which are needed to restore them afterwards.
    KvFileSetHooks saved = KvSetFileSetHooks(hooks);
    box.texts.clear();
    box.answers = {KvQueryResult_Yes};
    select(category("KvAnimePackDic"));
    // The count is compared further down, since the new pack's key in the project is not known
    // here.
    const size_t packs = project->animePacks().size();
    panel.NewAny();
    ASSERT_FALSE(box.texts.empty());
    // rfind with position 0 can match only at the very start, so this tests for a prefix; the rest
    // of the message is left open.
    EXPECT_EQ(box.texts.front().rfind("This operation cannot be canceled by Undo.", 0), 0u)
        << box.texts.front();
    // All messages joined, so that a failure shows what the command complained about.
    std::string shown;
    for (const std::string& t : box.texts)
        shown += t + "|";
    ASSERT_EQ(project->animePacks().size(), packs + 1) << shown;
    // The dialog hook refers to the local string proposed, so it must not stay installed beyond
    // this test.
    KvSetFileSetHooks(saved);
    EXPECT_EQ(proposed, KvPath::combine(project->getAbsDir(KvBaseDirType::Anime), "NewAnimation"));
}

TEST_F(ProjectTree, ReloadsAskBeforeThrowingEditsAway)
{
    KvCellMap* sheet = addMap("sheet.kvce");
    build();
    select(sheet);
    auto* cell = new KvCell;
    cell->setName("edited");
    // An edit that exists only in memory. A reload would lose it, which makes it the proof that
    // none took place.
    sheet->addCell(cell);
    sheet->setDirty_(true);
    // Yes lets the reload go ahead, No then declines the second question, the one that names the
    // unsaved file.
    box.answers = {KvQueryResult_Yes, KvQueryResult_No};
    panel.ReloadCellMap();
    ASSERT_EQ(box.texts.size(), 2u);
    EXPECT_NE(box.texts[1].find("You need to save the file before you reload."), std::string::npos);
    EXPECT_NE(box.texts[1].find("sheet.kvce"), std::string::npos) << box.texts[1];
    EXPECT_TRUE(sheet->isDirty());
    EXPECT_NE(sheet->findCellByName("edited"), nullptr) << "No leaves the edited map untouched";

    // An image reload with a cell map selected reloads nothing and keeps the history.
    KvObjectUndo::Orders orders = {{sheet, 4}};
    // Puts one step on the global history. The check after it makes sure there is something to
    // lose, otherwise the final expectation would prove nothing.
    gModelController.performAction_(project, KvObjectUndo::createSetOrderUndo(project, orders, nullptr));
    ASSERT_TRUE(gUndoBuffer->isUndoable());
    box.texts.clear();
    // The current row is the cell map, not the image below it, so the command has no target and
    // asks nothing either.
    panel.ReloadImage();
    EXPECT_TRUE(box.texts.empty());
    EXPECT_TRUE(gUndoBuffer->isUndoable());
}

TEST_F(ProjectTree, DraggingACellMapWritesOrdersAsOneUndoStep)
{
    KvCellMap* a = addMap("a.kvce");
    KvCellMap* b = addMap("b.kvce");
    KvCellMap* c = addMap("c.kvce");
    addPack("one.kvae", {{"walk", 0}, {"run", 0}});
    KvAnimePack* two = addPack("two.kvae", {{"jump", 0}});
    build();
    QTreeWidgetItem* folder = category("KvCellMapDic");
    ProjectTreeItem* first = panel.findTreeItem(a);
    ProjectTreeItem* second = panel.findTreeItem(b);
    // The tree accepts a cell map's payload next to a cell map.
    EXPECT_TRUE(first->isSupportedMimeData(second->getMimeType(), second->getMimeData()));
    // In a real drag the highlight under the pointer says where the payload will land. No drag
    // takes place here, so "before" is set by hand ahead of the drop.
    first->setHighlightType(KvSimpleRow::HighlightBefore);
    QTreeWidgetItem* target = first;
    const size_t steps = gUndoBuffer->undoStack().size();
    // Drops b before a, which makes the sequence b, a, c.
    panel.on_itemDropped({second}, target, Qt::MoveAction, QPoint(), Qt::NoModifier);
    EXPECT_EQ(texts(folder), (std::vector<std::string>{"b.kvce *", "a.kvce *", "c.kvce *"}));
    EXPECT_EQ(b->order(), 1);
    EXPECT_EQ(a->order(), 2);
    // c has not moved but is numbered too: an order of 0 would count as unordered, so the drop
    // writes 1, 2, 3 over the whole folder. That is also why all three rows carry the mark above.
    EXPECT_EQ(c->order(), 3);
    // Three orders changed, one step added, so a single undo takes back the entire drag.
    EXPECT_EQ(gUndoBuffer->undoStack().size(), steps + 1);
    ASSERT_TRUE(gUndoBuffer->undo());
    EXPECT_EQ(a->order() + b->order() + c->order(), 0);
    EXPECT_EQ(texts(folder), (std::vector<std::string>{"a.kvce", "b.kvce", "c.kvce"}))
        << "undo re-sorts by name and puts the clean marks back";

    // Animations only move within their pack.
    KvAnimation* walk = static_cast<KvAnimePack*>(project->animePacks().at("one.kvae"))->anime("walk");
    KvAnimation* run = static_cast<KvAnimePack*>(project->animePacks().at("one.kvae"))->anime("run");
    ProjectTreeItem* walkRow = panel.findTreeItem(walk);
    ProjectTreeItem* runRow = panel.findTreeItem(run);
    ProjectTreeItem* jumpRow = panel.findTreeItem(two->anime("jump"));
    EXPECT_TRUE(walkRow->isSupportedMimeData(runRow->getMimeType(), runRow->getMimeData()));
    EXPECT_FALSE(walkRow->isSupportedMimeData(jumpRow->getMimeType(), jumpRow->getMimeData()));
    // The kind has to fit as well: a cell map cannot be dropped among animations.
    EXPECT_FALSE(walkRow->isSupportedMimeData(first->getMimeType(), first->getMimeData()));

    // A payload another process made is refused whatever it holds.
    QByteArray foreign = runRow->getMimeData();
    // XOR with a non-zero value is certain to change the byte, so the copy differs from the
    // genuine payload in its last byte alone.
    foreign[foreign.size() - 1] = char(foreign[foreign.size() - 1] ^ 0x5a);
    EXPECT_FALSE(walkRow->isSupportedMimeData(runRow->getMimeType(), foreign));
    // The altered payload cut to 16 bytes: one that is too short has to be turned down as well.
    EXPECT_FALSE(walkRow->isSupportedMimeData(runRow->getMimeType(), foreign.left(16)));
}

TEST_F(ProjectTree, NamesTypedInPlace)
{
    KvAnimePack* pack = addPack("hero.kvae", {{"walk", 0}, {"run", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    // addMap only sets the path and writes no file. Renaming works on the disk, so the file has to
    // exist.
    touch(dir + "/sheet.kvce");
    build();
    // Follows what the name editor does: the row first takes the typed text, then the panel is
    // told. The panel has to put the row back itself whenever the name is not accepted.
    auto type = [&](ProjectTreeItem* item, const char* text) {
        item->getText()->setText(QString::fromLatin1(text));
        panel.onNameChanged(item, QString::fromLatin1(text));
    };

    // A file asks first; No puts the item back.
    select(sheet);
    ProjectTreeItem* sheetRow = panel.findTreeItem(sheet);
    box.answers = {KvQueryResult_No};
    type(sheetRow, "tiles");
    EXPECT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(sheetRow->getText()->getText().toStdString(), "sheet");
    EXPECT_EQ(sheetRow->getText()->getDisp().toStdString(), "sheet.kvce");
    // The model is unchanged too, not just the text of the row.
    EXPECT_EQ(sheet->filePath, "sheet.kvce");

    // Its own name asks nothing.
    box.texts.clear();
    type(sheetRow, "sheet");
    EXPECT_TRUE(box.texts.empty());

    // A name that leaves the folder is refused without asking.
    box.texts.clear();
    // Each entry contains a separator or goes up a folder. The answer list is empty at this point,
    // so the check after the loop on the recorded texts is what shows that no question was asked.
    for (const char* bad : {"../up", "sub/name", "a\\b", ".."}) {
        type(sheetRow, bad);
        EXPECT_EQ(sheetRow->getText()->getText().toStdString(), "sheet") << bad;
    }
    EXPECT_TRUE(box.texts.empty());

    // Yes renames on disk.
    box.answers = {KvQueryResult_Yes, KvQueryResult_Yes, KvQueryResult_Yes};
    type(sheetRow, "tiles");
    EXPECT_EQ(KvPath::getFilenameOnly(sheet->filePath), "tiles");
    EXPECT_TRUE(std::filesystem::exists(dir + "/tiles.kvce"));
    // Runs the event loop for a moment so that delayed updates of the tree can finish. The row is
    // then looked up again instead of reusing sheetRow.
    QTest::qWait(20);
    EXPECT_EQ(panel.findTreeItem(sheet)->getText()->getText().toStdString(), "tiles");

    // An animation renames without asking, and the pack re-sorts with "Setup" first.
    box.texts.clear();
    select(pack->anime("walk"));
    ProjectTreeItem* walkRow = panel.findTreeItem(pack->anime("walk"));
    type(walkRow, "amble");
    EXPECT_TRUE(box.texts.empty());
    // Found under the new name and still the same object, so the animation was renamed, not
    // replaced.
    EXPECT_EQ(pack->anime("amble"), walkRow->object);
    QTest::qWait(20);
    // Neither animation has an order, so names decide: "amble" sorts before "run", with "Setup" in
    // front as usual.
    EXPECT_EQ(texts(walkRow->parent()), (std::vector<std::string>{"Setup", "amble", "run"}));

    // A name the controller refuses leaves the old one showing; one it adjusts shows as
    // adjusted.
    box.answers = {KvQueryResult_Ok};
    // CON is a reserved device name on Windows, so a file of that name would cause trouble there.
    // The controller refuses it and the row returns to "amble".
    type(walkRow, "CON");
    EXPECT_EQ(walkRow->getText()->getText().toStdString(), "amble");
    EXPECT_EQ(walkRow->getText()->getDisp().toStdString(), "amble");
    EXPECT_FALSE(box.texts.empty()) << "the controller says why";
    // "run" is already taken in this pack, so the controller makes the name unique, and the row
    // must show "run_1", not the text that was typed.
    type(walkRow, "run");
    EXPECT_EQ(walkRow->getText()->getDisp().toStdString(), "run_1");
    EXPECT_EQ(pack->anime("run_1"), walkRow->object);
}

TEST_F(ProjectTree, MenusOfMissingFilesAndTheSoundListFolder)
{
    KvAnimePack* pack = addPack("lost.kvae", {});
    pack->missing = true;
    project->settings().availableFeatures = {"sound"};
    build();
    // The caller owns the menu it gets, hence the unique_ptr.
    std::unique_ptr<PopupMenu> menu(panel.buildContextMenu(panel.findTreeItem(pack)));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getText().toStdString(), "SourceListCategoryAnimeFileContextMenu");
    // Only the enabled entries are collected; the menu has others that are greyed out because the
    // file is missing.
    std::vector<std::string> on;
    for (KvMenuAction* entry : menu->createdActions())
        if (entry->isEnabled())
            on.push_back(entry->getCommand().toStdString());
    EXPECT_EQ(on, (std::vector<std::string>{"NewAnimationFile", "RemoveFromProject"}));
    EXPECT_EQ(menu->createdActions().front()->text().toStdString(), "New File");

    // Switches the command itself off, to show that the entry in the sound list folder's menu is
    // enabled regardless of that state.
    KvGUI::SetCommandEnabled("NewSoundListFile", false);
    std::unique_ptr<PopupMenu> sounds(panel.buildContextMenu(category("KvAudioPackFolder")));
    ASSERT_TRUE(sounds);
    ASSERT_EQ(sounds->createdActions().size(), 1);
    EXPECT_TRUE(sounds->createdActions().front()->isEnabled());
    // Command states are shared beyond this fixture, so the command is switched on again for later
    // tests.
    KvGUI::SetCommandEnabled("NewSoundListFile", true);
    EXPECT_EQ(panel.buildContextMenu(category("KvTextureListFolder"))->createdActions().size(), 1);
}

TEST_F(ProjectTree, TheMenusOfAnAnimationAndACellMapReadAsTheirCommands)
{
    KvAnimePack* pack = addPack("hero.kvae", {{"walk", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    build();
    // Covers both menus together. It is a lookup, not a list of what must appear: a command
    // missing from it fails below, while an entry that no menu uses goes unnoticed.
    const std::map<std::string, std::string> english = {
        {"AddAnimation", "Add"},
        {"DuplicateAnimation", "Duplicate"},
        {"AddAnimationBookmarkFromCurrent", "Add animation bookmark from current"},
        {"ResizeAnimation", "Resize"},
        {"OptimizeKey", "Remove Changeless Keys"},
        {"ChangeCellmapReference", "Change Referenced Cellmap"},
        {"ScaleAnimationLength", "Scale Animation Length"},
        {"EditAttrPrio", "Edit Priority"},
        {"AnimationToSetupKey", "Apply Animation Keys to Setup"},
        {"DeleteAnimation", "Delete"},
        {"RenameAnimation", "Rename"},
        {"RenderAll", "Rendering"},
        {"NewCellMapFile", "New File"},
        {"DuplicateFile", "Duplicate"},
        {"DeleteFile", "Delete File"},
        {"RemoveFromProject", "Remove From Project"},
        {"RenameFile", "Rename"},
        // The Linux name of the macOS "Reveal in Finder".
        {"ShowInExplorer", "Show in File Manager"},
        {"ReloadCellMap", "Reload"},
        {"ChangeCellMapImage", "Change Reference Image"},
        {"ReloadCellMapImage", "Reload Reference Image"},
        {"CellMapSetting", "Cell Map Settings"},
        {"CellMapAutoCell", "Auto Cutout"}};
    for (ProjectTreeItem* row : {panel.findTreeItem(pack->anime("walk")), panel.findTreeItem(sheet)}) {
        ASSERT_TRUE(row);
        std::unique_ptr<PopupMenu> menu(panel.buildContextMenu(row));
        ASSERT_TRUE(menu);
        ASSERT_FALSE(menu->createdActions().empty());
        for (KvMenuAction* entry : menu->createdActions()) {
            const std::string command = entry->getCommand().toStdString();
            // Stops here for an unknown command, because english.at() on the next line would
            // throw.
            ASSERT_TRUE(english.count(command)) << command;
            // In an action's text the shortcut may follow after a tab. Only the part before it is
            // compared, so "Rename" followed by a tab and a key still matches.
            EXPECT_EQ(entry->text().section(QLatin1Char('\t'), 0, 0).toStdString(), english.at(command)) << command;
        }
    }
}

TEST_F(ProjectTree, ClipboardNamesFollowTheSelection)
{
    KvAnimePack* pack = addPack("hero.kvae", {{"walk", 0}});
    KvCellMap* sheet = addMap("sheet.kvce");
    auto* sequences = new KvSequencePack;
    sequences->filePath = "show.kvqe";
    ASSERT_TRUE(project->addResource(sequences));
    build();
    // The panel answers by rewriting the command inside the event. sendEvent delivers it before
    // returning, so the event can live on the stack and be read right after. An empty result means
    // the command has no meaning for the current row.
    auto alias = [&](const char* command, const char* scope = "Project") {
        KvKeyBindController::KvKeyBindAdjustAliasEvent e(QString::fromLatin1(command),
                                                          QString::fromLatin1(scope));
        QApplication::sendEvent(&panel, &e);
        return e.command.toStdString();
    };
    select(pack->anime("walk"));
    EXPECT_EQ(alias("Delete"), "DeleteAnimation");
    // Deleting has a counterpart for an animation, cutting does not; for a file, further down,
    // cutting and pasting both have one.
    EXPECT_EQ(alias("Cut"), "");
    select(panel.findTreeItem(sheet)->child(0));
    EXPECT_EQ(alias("Delete"), "");
    select(sequences);
    EXPECT_EQ(alias("Cut"), "CutFile");
    EXPECT_EQ(alias("Paste"), "PasteFile");
    // A command that does not depend on the selection passes through unchanged in the "Project"
    // scope, but comes back empty without a scope.
    EXPECT_EQ(alias("ZoomIn"), "ZoomIn");
    EXPECT_EQ(alias("ZoomIn", ""), "");
    EXPECT_EQ(panel.selectedItemKind(), KvProjectTreeItem::file);
}

// Addresses handed to the desktop are noted, not opened.
class UrlSink : public QObject {
    Q_OBJECT
public:
    // Registers for the "file" scheme in the whole application. Qt calls the slot by its name
    // through the meta-object, so the class needs Q_OBJECT and the slot must go on being called
    // "open".
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler refers to this object, so it must be unregistered before the object is gone.
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(ProjectTree, ShowInFileManagerOpensTheFolderOfTheFile)
{
    auto* sequences = new KvSequencePack;
    // The folder has a space in its name, so the path has to survive being turned into a URL and
    // back.
    sequences->filePath = "sub dir/show.kvqe";
    ASSERT_TRUE(project->addResource(sequences));
    // A sequence has no file of its own; it must lead to the folder of the pack that contains it.
    KvSequence* intro = sequences->createSequence("intro", 0, true);
    build();
    UrlSink sink;
    select(category("KvSequencePackDic"));
    panel.ShowInExplorer();
    EXPECT_TRUE(sink.urls.empty()) << "a category has no file";
    select(intro);
    panel.ShowInExplorer();
    ASSERT_EQ(sink.urls.size(), 1u);
    // The folder is opened, not the file itself.
    EXPECT_EQ(sink.urls[0].toLocalFile().toStdString(),
              KvPath::getDirectory(sequences->fullPath()));
    EXPECT_EQ(qtliblayer::qtlStringResource::getCommandString("ShowInExplorer").toStdString(),
              "Show in File Manager");
}

TEST_F(ProjectTree, ChangingTheCellMapsImageThroughTheFileDialog)
{
    KvCellMap* sheet = addMap("sheet.kvce");
    build();
    select(sheet);
    const size_t images = project->images().size();
    std::string title, answer;
    // Stands in for the open dialog. title and answer are captured by reference, so the test
    // steers it by changing answer: empty means cancelled, anything else is the chosen path.
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook,
                              KvOpenFileDialogHook([&](KvOpenFileDialogOption& o) {
                                  title = o.title;
                                  o.path = answer;
                                  return !answer.empty();
                              }));
    panel.ChangeCellMapImage();
    EXPECT_EQ(title, "Select image file to reference");
    EXPECT_EQ(sheet->getImage(), image()) << "cancelled: nothing changes";
    EXPECT_EQ(project->images().size(), images);

    // A file that is no image is refused and leaves no image behind in the project.
    answer = dir + "/notes.png";
    // The ending is right but the content is no picture, so it has to be refused by what it
    // contains. The image count then shows that the failed attempt was not left in the project.
    touch(answer, "not a picture");
    panel.ChangeCellMapImage();
    EXPECT_EQ(sheet->getImage(), image());
    EXPECT_EQ(project->images().size(), images);

    // A picture of the same size becomes the map's image at once, its row under the map's,
    // in one step of the map's history that takes it back (the editor's own undo step).
    KvCellUndoFactories factories;
    factories.changeImage = [](KvCellMap* map, KvImage* picture, bool adjust) {
        return KvCellMapUndo::createChangeImage(map, picture, adjust);
    };
    kvtest::HookScopeOf<&KvSetCellUndoFactories> undos(&KvSetCellUndoFactories, &factories);
    // A relative image path resolves through the model's current project, as an opened one is.
    struct ModelProject {
        // Set by the constructor and reset by the destructor, so that the model does not keep a
        // pointer to the project even if an ASSERT leaves the test early.
        explicit ModelProject(KvProject* p) { setCurrentKvProject(p); }
        ~ModelProject() { setCurrentKvProject(nullptr); }
    } modelProject(project);
    const std::string folder = project->getAbsDir(KvBaseDirType::Image);
    std::filesystem::create_directories(folder);
    answer = KvPath::combine(folder, "blue.png");
    // The same 8 by 8 size as the picture from image(), so the change raises no question about
    // adjusting the cells.
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(answer), "png"));
    // A cell map has a history of its own, apart from gUndoBuffer; the change of image must land
    // here.
    KvUndoBuffer* history = KvUndoBufferManager::getBuffer(sheet);
    ASSERT_NE(history, nullptr);
    const size_t steps = history->undoStack().size();
    box.texts.clear();
    // The old image leaves the project with its last map.
    const std::string before = image()->fullPath();
    // The change below removes the old image from the project. Clearing the cache keeps a later
    // image() from handing out that pointer.
    m_image = nullptr;
    panel.ChangeCellMapImage();
    ASSERT_NE(sheet->getImage(), nullptr);
    EXPECT_EQ(sheet->getImage()->fullPath(), answer);
    EXPECT_TRUE(box.texts.empty()) << "the same size asks nothing";
    EXPECT_EQ(history->undoStack().size(), steps + 1);
    // Lets pending updates of the tree run before the new image's row is looked up.
    QApplication::processEvents();
    ProjectTreeItem* row = panel.findTreeItem(sheet->getImage());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent(), panel.findTreeItem(sheet));
    EXPECT_EQ(row->getText()->getDisp().toStdString(), sheet->getImage()->projRelPath());
    ASSERT_TRUE(history->undo());
    ASSERT_NE(sheet->getImage(), nullptr);
    // Compared by path, not by pointer, since the old image had left the project in between.
    EXPECT_EQ(sheet->getImage()->fullPath(), before);
}

TEST_F(ProjectTree, CollapsedPacksAndNeighbourSelection)
{
    KvAnimePack* hero = addPack("hero.kvae", {{"walk", 0}, {"run", 0}});
    KvAnimePack* foe = addPack("foe.kvae", {{"bite", 0}});
    build();
    // Starts with an entry in it, to show that the call empties the list before filling it.
    std::vector<std::string> names = {"stale"};
    panel.GetCloseKvaeName(&names);
    EXPECT_TRUE(names.empty()) << "every pack open";
    panel.findTreeItem(foe)->setExpanded(false);
    panel.GetCloseKvaeName(&names);
    EXPECT_EQ(names, (std::vector<std::string>{"foe.kvae"}));
    // What the panel reports as closed is exactly what the project stores for the next build, so
    // the folds survive a rebuild.
    project->expandAnimation() = names;
    build();
    EXPECT_FALSE(panel.findTreeItem(foe)->isExpanded());
    EXPECT_TRUE(panel.findTreeItem(hero)->isExpanded());

    // Past the last sibling stays on the last; before the first goes to the parent.
    KvAnimation* run = hero->anime("run");
    KvAnimation* walk = hero->anime("walk");
    // Both animations are unordered, so the rows run Setup, run, walk, and walk is the last. The
    // second argument is the step from the given row, here one too far.
    EXPECT_EQ(panel.SetActiveItem(walk, 1), nullptr);
    EXPECT_EQ(panel.GetActiveItem(), walk);
    EXPECT_EQ(panel.SetActiveItem(hero->getSetupAnimation(), -1), hero);
    EXPECT_EQ(panel.GetActiveItem(), hero);
    // The step from run to walk works, yet the result is null. In these three calls the return
    // value is set only when the selection moves up to the parent.
    EXPECT_EQ(panel.SetActiveItem(run, 1), nullptr);
    EXPECT_EQ(panel.GetActiveItem(), walk);

    // The rename key opens the editor on the current row; other keys do nothing.
    panel.treeWidget()->setCurrentItem(nullptr);
    QTest::keyClick(&panel, Qt::Key_F2);
    EXPECT_EQ(panel.treeWidget()->editor(), nullptr);
}

// A double click on a cell map, as a user makes it through the X server, brings the cell map
// view's dock up; on a cell map whose file was missing it only raises the dock.
TEST_F(ProjectTree, DoubleClickingACellMapShowsTheCellMapViewsDock)
{
    kvtest::XPointerScope pointer;
    KvCellMap* sheet = addMap("sheet.kvce");
    KvCellMap* lost = addMap("lost.kvce", 0, false);
    lost->missing = true;
    QDockWidget dock(QStringLiteral("Cell Map"));
    // The dock takes ownership of the view, so it needs no delete of its own.
    auto* view = new cellmapWidget(&dock);
    dock.setWidget(view);
    // The static pointer has to lead to this view and not to one from elsewhere, or the dock
    // checked below would be the wrong one.
    ASSERT_EQ(cellmapWidget::m_pForm, view);
    build();
    // A position on the screen, which has to be large enough to hold the panel there. The pointer
    // works in screen coordinates, so the move must have settled before rows are aimed at.
    panel.move(1500, 500);
    kvtest::xSettle();
    auto doubleClick = [&](KvCellMap* map) {
        QTreeWidget* tree = panel.treeWidget();
        // Relative to the viewport, not to the tree widget, so the viewport has to do the mapping
        // to the screen below. The rectangle is invalid for a row inside a folded parent.
        const QRect rect = tree->visualItemRect(panel.findTreeItem(map));
        ASSERT_TRUE(rect.isValid());
        ASSERT_TRUE(kvtest::xMovePointer(tree->viewport()->mapToGlobal(rect.center())));
        kvtest::xSettle();
        // Two clicks with no pause between them, so that they fall within the double click
        // interval and count as one.
        ASSERT_TRUE(kvtest::xClick(1));
        ASSERT_TRUE(kvtest::xClick(1));
        kvtest::xSettle(150);
    };

    // The missing map goes first: once the other double click has brought the dock up, its
    // visibility would say nothing about this case.
    doubleClick(lost);
    EXPECT_FALSE(dock.isVisible()) << "a missing map only raises the view";
    // The row is selected all the same, so the clicks did arrive and the hidden dock is not due to
    // a missed row.
    EXPECT_EQ(panel.GetActiveItem(), lost);
    doubleClick(sheet);
    EXPECT_TRUE(dock.isVisible());
    EXPECT_EQ(panel.GetActiveItem(), sheet);
    EXPECT_EQ(panel.treeWidget()->editor(), nullptr) << "a double click opens no name editor";
}

} // namespace

#include "projectlistwidget_test.moc"
