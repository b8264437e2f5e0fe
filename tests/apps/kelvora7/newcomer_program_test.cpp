// What a newcomer meets in the running editor, read back from what is drawn: a part made by a
// cell dropped on the canvas sits in the time line at its depth as one made by Add Part does,
// the cell picker's rows show the cells' pictures and names, a message box answers its buttons'
// letters, Back up now and a failed save say what happened, an open writes nothing and a typed
// value is taken or refused with its reason.
#include "programfixture.h"
#include "timelinerows.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/attributes/attributewidget.h"
#include "edit/preferences/backup.h"
#include "foundation/files/path.h"
#include "gui/propertybrowser/qtpropertybrowser.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/notifierwidget.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "views/canvas/layoutgadget.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/framecontrolfloating.h"
#include "gui/widgets/busyindicator.h"
#include "gui/widgets/editnote.h"
#include "listdrag.h"
#include "views/keybindings/keybindeditordialog.h"
#include "xinput.h"
#include "xpace.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidgetItem>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

std::vector<KvPart*> childrenOf(const KvPart* part)
{
    std::vector<KvPart*> children;
    for (KvNode* n = part ? part->firstChild() : nullptr; n; n = n->nextSibling())
        children.push_back(static_cast<KvPart*>(n));
    return children;
}

// The fixture open with its "run" animation on the time line and its "hero" cells listed.
KvAnimePack* openHero(const char* folder)
{
    KvProject* project = kvprogram::openShellCopy(folder);
    KvAnimePack* pack = kvprogram::openedPack();
    if (!project || !pack || !pack->anime("run") || !project->getCellMapByName("hero"))
        return nullptr;
    gController.SetCurrentAnimation(pack->anime("run"));
    gController.SetCurrentCellMap(project->getCellMapByName("hero"), true);
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    gMainFormUnit->dock(MainFormUnit::CellList)->raise();
    QApplication::processEvents();
    return pack;
}

void forgetEdits()
{
    KvProject* project = gController.getProject();
    for (auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
    for (const auto& [path, file] : project->animePacks())
        file->setDirty_(false);
    project->setDirty_(false);
}

} // namespace

// A cell named as a sprite sheet's frames are ("cake_walk_0002") dropped on the canvas makes a
// part whose row draws its icon and name where a part of Add Part at the same depth draws them.
TEST(EditorAsMainNewcomer, APartMadeByACellDroppedOnTheCanvasSitsInTheTimeLineAsOneMadeByAddPart)
{
    KvAnimePack* pack = openHero("kvprogram-newcomer-drop");
    ASSERT_TRUE(pack);
    KvPart* root = pack->model()->rootPart();
    gController.SetCurrentPart(root, -1, true);
    QApplication::processEvents();
    ASSERT_TRUE(run("AddPart"));
    QApplication::processEvents();
    const std::vector<KvPart*> before = childrenOf(root);

    KvCell* cell = gController.getProject()->getCellMapByName("hero")->findCellByName("arm");
    ASSERT_TRUE(cell);
    ASSERT_TRUE(gModelController.ChangeCellName("cake_walk_0002", cell));
    gController.SetCurrentPart(root, -1, true);
    QApplication::processEvents();
    KvSimpleListWidget* box = celllistWidget::m_pForm->listBox();
    int entry = -1;
    for (int i = 0; i < box->count(); ++i)
        if (static_cast<CellListItem*>(box->item(i))->cell == cell)
            entry = i;
    ASSERT_GE(entry, 0);
    box->clearSelection();
    QWidget* view = gMainFormUnit->findChild<LayoutGadget*>()->view();
    EXPECT_TRUE(kvtest::dragListEntry(box, entry, view, view->rect().center()));
    QApplication::processEvents();
    KvPart* dropped = nullptr;
    KvPart* added = nullptr;
    for (KvPart* part : childrenOf(root)) {
        if (part->name() == "cake_walk_0002")
            dropped = part;
        if (part->name() == "part_1")
            added = part;
    }
    ASSERT_TRUE(dropped && added) << childrenOf(root).size() << " after " << before.size();

    TFrameControlFloatingWidget* panel = FrameControlFloating;
    panel->TreeFoldAllAttributeLines();
    QApplication::processEvents();
    QTest::qWait(100);
    const QImage tree = panel->treeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TKVItem* droppedRow = panel->ItemFromPart(dropped);
    TKVItem* addedRow = panel->ItemFromPart(added);
    ASSERT_TRUE(droppedRow && addedRow);
    EXPECT_EQ(droppedRow->level, addedRow->level);
    const int addedAt = kvtest::iconLeftLessIndent(panel, addedRow, tree);
    ASSERT_GE(addedAt, 0);
    EXPECT_EQ(kvtest::iconLeftLessIndent(panel, droppedRow, tree), addedAt);
    // Every row the tree shows at its depth: its icon where its level puts it, give or take the
    // clear margin of its type's icon. Rows scrolled out of a short time line are not drawn.
    int measured = 0;
    for (TKVItem* row : panel->visibleRows()) {
        if (row->Part && row != panel->rootItem() && kvtest::treeRowTop(panel, row) >= 0) {
            EXPECT_NEAR(kvtest::iconLeftLessIndent(panel, row, tree), addedAt, 3) << row->Part->name();
            ++measured;
        }
    }
    EXPECT_GE(measured, 2);
    forgetEdits();
}

// The picker opened from the menu on a part: each row shows its cell's picture and name, as
// the cell list dock draws them.
TEST(EditorAsMainNewcomer, TheCellPickersRowsShowTheCellsPicturesAndNames)
{
    KvAnimePack* pack = openHero("kvprogram-newcomer-picker");
    ASSERT_TRUE(pack);
    KvPart* arm = pack->model()->findPart("arm");
    ASSERT_TRUE(arm);
    gController.SetCurrentPart(arm, -1, true);
    QApplication::processEvents();
    std::vector<QImage> rows;
    std::vector<std::string> names;
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, &rows, &names] {
        auto* picker = qobject_cast<CellReferenceDialog*>(QApplication::activeModalWidget());
        if (!picker || !picker->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        (void)QTest::qWaitForWindowExposed(picker);
        QTest::qWait(200);
        KvEditableListWidget* list = picker->cellList();
        const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < list->count(); ++i) {
            rows.push_back(shown.copy(list->visualItemRect(list->item(i))));
            names.push_back(static_cast<CellRefListItem*>(list->item(i))->cell()->name());
        }
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    timer->start();
    EXPECT_TRUE(run("OpenCellReferenceSelector"));
    ASSERT_FALSE(rows.empty());
    int pictured = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const QImage& row = rows[i];
        ASSERT_FALSE(row.isNull());
        // The name in white at the row's lower right, the picture's own colours in its middle.
        int white = 0;
        for (int y = row.height() / 2; y < row.height(); ++y)
            for (int x = row.width() / 2; x < row.width(); ++x)
                white += row.pixel(x, y) == qRgb(255, 255, 255);
        EXPECT_GT(white, 15) << "no name drawn";
        const QRgb back = row.pixel(2, row.height() - 2);
        int drawn = 0;
        for (int y = 4; y < row.height() - 4; ++y)
            for (int x = row.width() / 4; x < row.width() * 3 / 4; ++x) {
                const QRgb p = row.pixel(x, y);
                drawn += std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) +
                             std::abs(qBlue(p) - qBlue(back)) > 60 && p != qRgb(255, 255, 255) && qGray(p) > 8;
            }
        pictured += drawn > 8;
    }
    // The fixture's cells are small strokes on a clear ground; the one of the body shows.
    EXPECT_GE(pictured, 1) << "no picture drawn";
}

// The curve editor's interpolation list opened by a click on its box: every entry whole, the
// longest ("EaseExponentialInOut") too.
TEST(EditorAsMainNewcomer, TheCurveEditorsInterpolationListShowsEveryEntryWhole)
{
    ASSERT_TRUE(openHero("kvprogram-newcomer-curves"));
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::CurveEditor);
    ASSERT_NE(dock, nullptr);
    dock->show();
    dock->raise();
    QApplication::processEvents();
    KvComboBox* box = panel->leftInterpolationBox();
    ASSERT_GT(box->count(), 0);
    box->setEnabled(true);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    QTest::qWait(100);
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < box->count(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        list->scrollTo(index);
        QTest::qWait(20);
        // The entry's text as drawn: from its first to its last column of ink, at least as
        // wide as the whole name (a cut one is narrower by the letters it drops).
        const QRect rect = list->visualRect(index);
        const QImage row = list->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb back = row.pixel(row.width() - 2, row.height() / 2);
        const auto inkWidth = [back](const QImage& image, int& last) {
            int first = -1;
            last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (std::abs(qGray(image.pixel(x, y)) - qGray(back)) > 60) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        // The whole name drawn in the list's font on the row's ground, for its width in ink.
        const QString text = box->itemText(i);
        QImage whole(metrics.horizontalAdvance(text) + 20, row.height(), QImage::Format_RGB32);
        whole.fill(back);
        {
            QPainter painter(&whole);
            painter.setFont(list->font());
            painter.setPen(Qt::white);
            painter.drawText(whole.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        int last = -1, wholeLast = -1;
        EXPECT_NEAR(inkWidth(row, last), inkWidth(whole, wholeLast), 1)
            << text.toStdString() << " in a row of " << rect.width();
        EXPECT_LT(last, row.width() - 1) << text.toStdString();
    }
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
}

// The Key Bindings Editor opened from the main window takes the keyboard: the first Escape
// typed through the X server closes it.
TEST(EditorAsMainNewcomer, TheKeyBindingsEditorOpensWithTheKeyboardAndTheFirstEscapeClosesIt)
{
    gMainFormUnit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainFormUnit));
    ASSERT_TRUE(run("ShowKeyBindEditor"));
    KeyBindEditorDialog* keys = KeyBindEditorDialog::existingInstance();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys->isVisible(); }, 5000));
    // A person looks at the window before typing.
    kvtest::xSettle(700);
    EXPECT_EQ(QApplication::activeWindow(), keys);
    ASSERT_TRUE(kvtest::xKey(9));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keys->isVisible(); }, 3000)) << "the first Escape went elsewhere";
    if (keys->isVisible())
        keys->Close();
}

namespace {

// The lines of the attribute panel below its tool row that hold any drawing: a row's name or
// value each.
int inkedLines(QWidget* panel)
{
    const QImage picture = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = picture.pixel(picture.width() - 3, picture.height() - 3);
    int lines = 0;
    for (int y = 40; y < picture.height() - 2; ++y) {
        int ink = 0;
        for (int x = 2; x < picture.width() - 2; ++x)
            ink += std::abs(qGray(picture.pixel(x, y)) - qGray(back)) > 60;
        lines += ink >= 3;
    }
    return lines;
}

} // namespace

// A project with cell maps and no animation: the attribute panel shows no part, no rows; the
// project's animation opened after it brings them back.
TEST(EditorAsMainNewcomer, OnAProjectWithNoAnimationTheAttributePanelShowsNoPartAndNoRows)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-newcomer-noanime";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    std::string project;
    {
        std::ifstream in(dir + "/game.kvpj");
        project.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const std::string line : {"\t\t<value>hero.kvae</value>\n", "\t<lastAnimeFile>hero.kvae</lastAnimeFile>\n"}) {
        const size_t at = project.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        project.erase(at, line.size());
    }
    std::ofstream(dir + "/game.kvpj") << project;
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    ASSERT_TRUE(gController.getProject());
    ASSERT_TRUE(gController.getProject()->animePacks().empty());
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::Attribute);
    dock->show();
    dock->raise();
    QApplication::processEvents();
    QTest::qWait(200);
    EXPECT_EQ(AttributeFloating->GetCurrentPart(), nullptr);
    EXPECT_LE(inkedLines(AttributeFloating), 2) << "rows drawn without a part";

    // The fixture with its animation: a part's rows.
    ASSERT_TRUE(openHero("kvprogram-newcomer-anime"));
    gController.SetCurrentPart(kvprogram::openedPack()->model()->findPart("arm"), -1, true);
    QApplication::processEvents();
    QTest::qWait(200);
    EXPECT_GT(inkedLines(AttributeFloating), 40) << "no rows for a part";
}

// A number typed into the time line's End box past the animation's last frame is taken back
// to it, and the box says why.
TEST(EditorAsMainNewcomer, AnEndFramePastTheAnimationsLengthIsTakenBackWithTheReasonShown)
{
    KvAnimePack* pack = openHero("kvprogram-newcomer-end");
    ASSERT_TRUE(pack);
    KvAnimation* run = pack->anime("run");
    const int length = run->settings.frameCount;
    ASSERT_GT(length, 1);
    auto* end = FrameControlFloating->findChild<QSpinBox*>(QStringLiteral("EndFrameEdit"));
    ASSERT_NE(end, nullptr);
    QToolTip::hideText();
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(end->width() / 3, end->height() / 2));
    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(end, QString::number(length + 13));
    QTest::keyClick(end, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(end->value(), length - 1);
    EXPECT_EQ(run->settings.endFrame, length - 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return KvEditNote::current() != nullptr; }, 2000)) << "taken back without a word";
    ASSERT_NE(KvEditNote::current(), nullptr);
    EXPECT_EQ(KvEditNote::current()->text().toStdString(), "The end frame is at most " + std::to_string(length - 1) +
                                                               ": the animation is " + std::to_string(length) +
                                                               " frames long.");
    KvEditNote::current()->close();
    forgetEdits();
}

using namespace kvprogram;

namespace {

// What a modal window showed and how it was answered: answer runs on the first modal window
// of class T once it has the keyboard and has stood for a person's reading time; a window
// still standing 4 s after that is sent Escape, so that no test waits on it for ever.
struct Asked {
    bool shown = false;
    bool stood = false;
    std::string text;
};
template <class T>
std::shared_ptr<Asked> whenAsked(std::function<void(T&, Asked&)> answer, int readMs = 1500)
{
    auto asked = std::make_shared<Asked>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(30);
    auto clock = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || QApplication::activeWindow() != window) {
            if (asked->shown) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        if (!asked->shown) {
            asked->shown = true;
            clock->start();
            return;
        }
        if (!asked->stood && clock->elapsed() >= readMs) {
            asked->stood = true;
            answer(*window, *asked);
            clock->start();
        } else if (asked->stood && clock->elapsed() > 4000) {
            xPress(kEscapeKey);
            clock->start();
        }
    });
    timer->start();
    return asked;
}

// The text a message box shows.
std::string boxText(KvMessageDialog& box)
{
    auto* memo = box.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    return memo ? memo->toPlainText().toStdString() : std::string();
}

// Every file and folder under dir with its size and modification time, one line each.
std::string listing(const std::string& dir)
{
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string line = entry.path().string().substr(dir.size());
        if (entry.is_regular_file())
            line += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The folder made immutable for the scope (even root then cannot write in it).
class LockedFolder {
public:
    explicit LockedFolder(const std::string& dir) : dir_(dir) { locked_ = set(true); }
    ~LockedFolder()
    {
        if (locked_)
            set(false);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool locked() const { return locked_; }

private:
    bool set(bool on)
    {
        const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string dir_;
    bool locked_ = false;
};

// The main window active and under the pointer, so that typed keys reach it.
bool mainWindowHasTheKeys()
{
    gMainFormUnit->raise();
    gMainFormUnit->activateWindow();
    xClickAt(gMainFormUnit->statusBar(), QPoint(gMainFormUnit->statusBar()->width() / 2, 4));
    return QTest::qWaitFor([] { return QApplication::activeWindow() == gMainFormUnit; }, 3000);
}

} // namespace

// The Save-all question asked by Close Project answers each button's underlined letter typed
// alone: N closes without saving, C keeps the project open, Y saves and closes.
TEST(EditorAsMainNewcomer, TheSaveAllQuestionsButtonsAnswerTheirUnderlinedLetters)
{
    kvtest::XPointerScope pointer;
    const struct {
        char letter;
        bool closed;
        bool saved;
    } cases[] = {{'n', true, false}, {'c', false, false}, {'y', true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        KvAnimePack* pack = openHero("kvprogram-newcomer-letters");
        ASSERT_TRUE(pack);
        const std::string file = pack->fullPath();
        const std::string before = listing(KvPath::getDirectory(file));
        ASSERT_TRUE(gModelController.ChangeAnimationStartEndFrame(1, 2));
        ASSERT_TRUE(gController.getProject()->needsSave());
        ASSERT_TRUE(mainWindowHasTheKeys());
        auto asked = whenAsked<KvMessageDialog>([&](KvMessageDialog& box, Asked& a) {
            a.text = boxText(box);
            xPress(c.letter);
        });
        run("CloseProject");
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
        EXPECT_TRUE(asked->stood) << "no question";
        EXPECT_EQ(gController.getProject() == nullptr, c.closed) << asked->text;
        EXPECT_EQ(listing(KvPath::getDirectory(file)) != before, c.saved);
        if (gController.getProject())
            forgetEdits();
    }
}

// Back up now says on the status line that it made a backup, how many files and where.
TEST(EditorAsMainNewcomer, BackUpNowSaysOnTheStatusLineWhatItMade)
{
    ASSERT_TRUE(openHero("kvprogram-newcomer-backup"));
    ASSERT_TRUE(gModelController.ChangeAnimationStartEndFrame(1, 2));
    kvtest::XPointerScope pointer;
    KvNotifierWidget* notifier = gMainFormUnit->notifier();
    ASSERT_NE(notifier, nullptr);
    std::string said;
    auto asked = whenAsked<QDialog>([&](QDialog& dialog, Asked& a) {
        a.text = dialog.objectName().toStdString();
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("BackupNowButton"));
        if (button && button->isEnabled())
            xClickAt(button, button->rect().center());
        // The status line takes the log's lines once a second.
        kvtest::xSettle(1800);
        for (QLabel* label : notifier->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral("Back")))
                said = label->text().toStdString();
        xPress(kEscapeKey);
    });
    run("OpenBackupSetting");
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(asked->text, "BackupSettingDialog");
    const std::string folder = KvPath::convertSeparatorToNative(KvAutoBackup::instance()->currentPath);
    EXPECT_EQ(said, "Backed up 1 file of the project into " + folder + ".");
    EXPECT_TRUE(std::filesystem::is_regular_file(KvAutoBackup::instance()->currentPath + "/KvBackupInfo.json"));
    forgetEdits();
}

// A project opened through File > Open (Control+O, its path typed into the file dialog) leaves
// its folder as it was: its missing effects folder is not made, nothing is written.
TEST(EditorAsMainNewcomer, OpeningAProjectWritesNothingIntoItsFolder)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-newcomer-open";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    // Its effects belong in a folder of their own that it has none in yet, as a project whose
    // effects have not been made.
    {
        std::string text;
        {
            std::ifstream in(dir + "/game.kvpj");
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string empty = "<effectBaseDirectory></effectBaseDirectory>";
        const size_t at = text.find(empty);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, empty.size(), "<effectBaseDirectory>effects</effectBaseDirectory>");
        std::ofstream(dir + "/game.kvpj") << text;
    }
    run("CloseProject");
    ASSERT_EQ(gController.getProject(), nullptr);
    const std::string before = listing(dir);
    kvtest::XPointerScope pointer;
    ASSERT_TRUE(mainWindowHasTheKeys());
    const QString path = QString::fromStdString(dir + "/game.kvpj");
    ASSERT_EQ(path, path.toLower()) << "the path is typed without Shift";
    auto asked = whenAsked<QDialog>([&](QDialog& dialog, Asked& a) {
        // Typed as a person types, who reads the box and types it again when a letter went
        // astray while the name box's completion list opened.
        for (int attempt = 0; attempt < 3; ++attempt) {
            kvtest::xControl('a');
            kvtest::xType(path);
            kvtest::xSettle(500);
            if (QApplication::activePopupWidget())
                xPress(kEscapeKey);
            kvtest::xSettle(300);
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            a.text = std::string(dialog.metaObject()->className()) + " [" +
                     (name ? name->text().toStdString() : std::string("no name box")) + "]";
            if (name && name->text() == path)
                break;
        }
        xPress(kReturnKey);
    });
    kvtest::xControl('o');
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->stood && !QApplication::activeModalWidget(); }, 20000))
        << asked->text;
    ASSERT_TRUE(gController.getProject()) << "the typed path did not open in " << asked->text;
    EXPECT_EQ(gController.getProject()->filePath, dir + "/game.kvpj");
    EXPECT_EQ(listing(dir), before);
}

// Save All into a project folder that takes no file: a box names the folder and the reason,
// read and closed as a user does; the project stays modified.
TEST(EditorAsMainNewcomer, SavingIntoAFolderThatTakesNoFileSaysSoInABoxNamingTheFolder)
{
    KvAnimePack* pack = openHero("kvprogram-newcomer-locked");
    ASSERT_TRUE(pack);
    ASSERT_TRUE(gModelController.ChangeAnimationStartEndFrame(1, 2));
    const std::string dir = KvPath::getDirectory(gController.getProject()->filePath);
    const std::string before = listing(dir);
    kvtest::XPointerScope pointer;
    ASSERT_TRUE(mainWindowHasTheKeys());
    auto asked = whenAsked<KvMessageDialog>([&](KvMessageDialog& box, Asked& a) {
        a.text = boxText(box);
        xPress(kReturnKey);
    });
    {
        LockedFolder lock(dir);
        if (!lock.locked())
            GTEST_SKIP() << "this file system cannot make a folder immutable";
        // Control+Shift+S: Save All.
        kvtest::xKeyHalf(kControlKey, true);
        kvtest::xKeyHalf(kShiftKey, true);
        kvtest::xSettle(60);
        xPress('s');
        kvtest::xKeyHalf(kShiftKey, false);
        kvtest::xKeyHalf(kControlKey, false);
        kvtest::xSettle(100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked->stood && !QApplication::activeModalWidget(); }, 15000))
            << "no box";
    }
    EXPECT_NE(asked->text.find("The folder " + KvPath::convertSeparatorToNative(dir) + " cannot be written."),
              std::string::npos)
        << asked->text;
    EXPECT_NE(asked->text.find("Unwritable path."), std::string::npos) << asked->text;
    EXPECT_EQ(listing(dir), before);
    EXPECT_TRUE(pack->isDirty());
    forgetEdits();
}

// A Y Position typed into the attribute panel: ended with Return, a number is taken and an entry
// that is no number ("1,5") leaves the value as it was, with the reason under the row; a number
// left by a click elsewhere is not set, and the row says so.
TEST(EditorAsMainNewcomer, ATypedYPositionIsTakenOrRefusedWithTheReason)
{
    KvAnimePack* pack = openHero("kvprogram-newcomer-ypos");
    ASSERT_TRUE(pack);
    KvAnimation* animation = pack->anime("run");
    KvPart* arm = pack->model()->findPart("arm");
    ASSERT_NE(arm, nullptr);
    gController.SetCurrentPart(arm, -1, true);
    gController.SetCurrentTime(3);
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::Attribute);
    dock->show();
    dock->raise();
    QApplication::processEvents();
    kvtest::XPointerScope pointer;
    const auto yAt3 = [&] {
        KvPartAnime* anime = animation->anime(arm);
        KvAttrKeyList* keys = anime ? anime->keyframes(KvAttributeKind::POSY) : nullptr;
        float y = -999;
        return keys && keys->equalKey(3) && keys->value(3, &y) ? y : -999.0f;
    };
    const std::string notNumber = "\u201d is not a number, so the value was left as it was.";
    const struct {
        const char* typed;
        bool byReturn;
        float y; // -999: no key made
        std::string note;
    } cases[] = {
        {"1,5", true, -999, "Y Position: \u201c1,5" + notNumber},
        {"12.5", true, 12.5f, ""},
        {"abc", true, 12.5f, "Y Position: \u201c" "abc" + notNumber},
        {"42", false, 12.5f, "\u201c" "42\u201d was not set: a typed value is set with Return."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QtTreePropertyBrowser* browser = AttributeFloating->attributeBrowser();
        QtProperty* row = AttributeFloating->attributeRow(KvAttributeKind::POSY);
        ASSERT_TRUE(browser && row && !browser->items(row).isEmpty());
        const QString shown = row->valueText();
        QtPropertyEditorView* view = browser->editorView();
        QTreeWidgetItem* item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(row).front());
        ASSERT_NE(item, nullptr);
        view->scrollTo(view->indexFromItem(item, 1));
        QApplication::processEvents();
        xClickAt(view->viewport(), view->visualRect(view->indexFromItem(item, 1)).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget()); }, 5000));
        kvtest::xControl('a');
        kvtest::xType(QString::fromLatin1(c.typed));
        if (c.byReturn)
            xPress(kReturnKey);
        else // the row's name, away from the box
            xClickAt(view->viewport(), view->visualRect(view->indexFromItem(item, 0)).center());
        kvtest::xSettle(1200);
        EXPECT_FLOAT_EQ(yAt3(), c.y);
        QLabel* note = KvEditNote::current();
        EXPECT_EQ(note ? note->text().toStdString() : std::string(), c.note);
        if (!c.note.empty()) {
            EXPECT_EQ(AttributeFloating->attributeRow(KvAttributeKind::POSY)->valueText(), shown)
                << "the row shows another value than the part has";
            xPress(kEscapeKey);
        }
        kvtest::xSettle(200);
    }
    forgetEdits();
}
