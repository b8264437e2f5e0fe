// A user's render, end to end: the editor started as its main starts it, on a copy of a
// project given on the command line, driven only by real mouse and key input with its own
// ticker and timers running. The start-up questions are answered as they come ("Later" to
// the deprecated features, OK to the boxes), "walk" is picked by a double click in the
// project tree, and each output type is rendered through Animation > Render, the sprite
// sheet with its own options set by clicks; every file is decoded and checked for its frames,
// its size and the drawn part's colours where the part lies, the background elsewhere. A long
// render is aborted: it must end within a second and leave no file that claims every frame.
#include "app/shell/startup/bootlock.h"
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"
#include "gui/widgets/simplerow.h"
#include "gui/widgets/simpletreewidget.h"
#include "model/anim/animation.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include "programlook.h"
#include "programsandbox.h"
#include "renderhelpers.h"
#include "windowmanager.h"
#include "support/ownprocesses.h"
#include "support/standinopener.h"
#include "support/testfonts.h"
#include "support/webpframes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int g_result = 1;
bool g_ran = false;
std::string g_root;    // the private home of this run
std::string g_project; // the copied project's game.kvpj

// "walk" as the copy has it: 11 frames on a 640 by 480 canvas; its body, a 32 by 32 cell
// painted kBodyColour, lies kFirstX + kStep * frame pixels right of the canvas centre and
// kY above it (off the middle, so a frame upside down shows).
constexpr int kFrames = 11, kWidth = 640, kHeight = 480;
constexpr int kFirstX = -100, kStep = 20, kY = 100;
const QColor kBodyColour(40, 200, 40);

// A label as read: without its mnemonic, "OK(&O)" and "&Render" read "OK" and "Render".
QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&')).trimmed();
}

// The texts a window shows: its title, labels and text boxes.
QString textsOf(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QTextEdit* edit : window->findChildren<QTextEdit*>())
        texts << edit->toPlainText();
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>())
        texts << edit->toPlainText();
    return texts.join(QLatin1Char('\n'));
}

QPushButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->isEnabled() && plain(button->text()) == text)
            return button;
    return nullptr;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// A check box is hit on its box, not on the empty end of a row it is stretched across.
void clickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// What the user does with the rendering dialog in one run.
struct RenderPlan {
    int typeIndex = 0;
    bool abort = false;
    // The type's own settings, worked one action a step after the type is chosen; true once
    // they are as wanted.
    std::function<bool(QWidget* dialog)> setUp;
    // Filled as the run goes.
    bool typeChosen = false;
    bool setUpDone = false;
    int popupRow = -1; // the row to pick in the list that opens next
    bool started = false;
    QString outputFolder;
    qint64 abortClicked = -1;
    qint64 idleAgain = -1;
    QElapsedTimer clock;
    bool closed = false;
    bool gaveUp = false;
};

// The user at the screen: answers whatever modal window comes up, every 25 ms, one action a
// time. The rendering dialog is worked as the current plan says; any other box is noted and
// answered with "Later", "OK" or "Yes".
class User : public QObject {
public:
    User()
    {
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }
    QStringList boxes;
    int laterClicks = 0;
    RenderPlan* plan = nullptr;

private:
    void step()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            note(popup->metaObject()->className());
            if (plan && plan->popupRow >= 0) {
                // A combo box's list: Home, then Down to the row, then Return.
                if (auto* view = popup->findChild<QAbstractItemView*>()) {
                    QTest::keyClick(view, Qt::Key_Home);
                    for (int i = 0; i < plan->popupRow; ++i)
                        QTest::keyClick(view, Qt::Key_Down);
                    QTest::keyClick(view, Qt::Key_Return);
                    plan->popupRow = -1;
                }
            }
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            note(modal ? "hidden modal" : "no modal");
            return;
        }
        if (modal->objectName() == QLatin1String("RenderingDialog")) {
            renderDialog(modal);
            return;
        }
        const QString text = textsOf(modal);
        note(modal->metaObject()->className());
        for (const char* answer : {"Later", "OK", "Yes"}) {
            if (QPushButton* button = buttonNamed(modal, QString::fromLatin1(answer))) {
                boxes << text;
                if (QLatin1String(answer) == QLatin1String("Later"))
                    ++laterClicks;
                click(button);
                return;
            }
        }
        QStringList labels;
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            labels << QStringLiteral("%1(%2%3)").arg(button->text()).arg(button->isVisible()).arg(button->isEnabled());
        note(labels.join(" ").toUtf8().constData());
    }

    void note(const std::string& what)
    {
        if (m_last != what)
            std::fprintf(stderr, "user: %s\n", what.c_str());
        m_last = what;
    }

    void renderDialog(QWidget* dialog)
    {
        if (!plan) {
            note("rendering dialog without a plan");
            return;
        }
        auto* type = dialog->findChild<QComboBox*>(QStringLiteral("pbOutputType"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BtnOK"));
        auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("BtnStop"));
        auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        auto* preview = dialog->findChild<QLineEdit*>(QStringLiteral("textOutputPathPreview"));
        if (!type || !ok || !stop || !progress)
            return;
        if (!plan->typeChosen) {
            note("choosing the type");
            if (type->currentIndex() == plan->typeIndex) {
                plan->typeChosen = true;
                return;
            }
            plan->popupRow = plan->typeIndex;
            click(type); // the popup opens; the next step picks from it
            return;
        }
        if (!plan->setUpDone) {
            note("setting up");
            plan->setUpDone = !plan->setUp || plan->setUp(dialog);
            return;
        }
        if (!plan->started) {
            note("starting");
            if (type->currentIndex() != plan->typeIndex || !ok->isVisible())
                return;
            if (preview)
                plan->outputFolder = preview->text();
            plan->started = true;
            plan->clock.start();
            // Clicked after this step returns: a question OK asks (a file of the output's name
            // already in the folder) runs a loop of its own, which the next step answers.
            QTimer::singleShot(0, ok, [ok] { click(ok); });
            return;
        }
        note("running");
        // A run that does not end in a minute is given up, as a user would, so the test
        // fails instead of waiting for ever.
        if (!plan->abort && plan->clock.elapsed() > 60000) {
            plan->abort = plan->gaveUp = true;
            note("giving up");
        }
        if (!plan->abort)
            return; // the dialog closes itself at the end of the run
        if (plan->abortClicked < 0) {
            if (stop->isVisible() && (progress->value() >= 2 || plan->gaveUp)) {
                plan->abortClicked = plan->clock.elapsed();
                click(stop);
            }
            return;
        }
        if (plan->idleAgain < 0) {
            if (ok->isVisible() && !stop->isVisible())
                plan->idleAgain = plan->clock.elapsed();
            else if (plan->clock.elapsed() - plan->abortClicked > 60000)
                dialog->hide(); // Abort did nothing: the run is left, the test fails
            return;
        }
        if (!plan->closed) {
            plan->closed = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    }

    QTimer m_timer;
    std::string m_last;
};

User* g_user = nullptr;

// The menu bar's menu of that title, then its item starting with that text, clicked.
bool clickMenu(const QString& menuTitle, const QString& itemStart)
{
    QMenuBar* bar = gMainFormUnit->findChild<QMenuBar*>();
    if (!bar)
        return false;
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (plain(a->text()) == menuTitle)
            menuAction = a;
    if (!menuAction || !menuAction->menu())
        return false;
    QMenu* menu = menuAction->menu();
    std::fprintf(stderr, "menu %s\n", menuTitle.toUtf8().constData());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000))
        return false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !plain(a->text()).startsWith(itemStart))
            continue;
        if (!QTest::qWaitFor([a] { return a->isEnabled(); }, 20000))
            return false;
        std::fprintf(stderr, "item %s\n", a->text().toUtf8().constData());
        // The click runs the dialog's own event loop until it closes.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        return true;
    }
    menu->close();
    return false;
}

std::vector<QImage> decodeFrames(const std::string& file) { return kvrender::decodeFrames(file, g_root + "/decoded"); }

using kvrender::filesIn;
using kvrender::headerFrameCount;

// One run through the menu: the dialog is worked by the user as the plan says.
void renderThroughTheMenu(RenderPlan& plan)
{
    g_user->plan = &plan;
    ASSERT_TRUE(clickMenu(QStringLiteral("Animation"), QStringLiteral("Render")));
    // The click returned once the dialog closed; a run that never started fails here.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 20000));
    g_user->plan = nullptr;
    EXPECT_TRUE(plan.started);
    EXPECT_FALSE(plan.gaveUp) << "the run did not end in a minute";
}

// The project tree's row of that name, shown.
bool findRow(const QString& name, QTreeWidget*& tree, QTreeWidgetItem*& row)
{
    for (auto* t : gMainFormUnit->findChildren<KvSimpleTreeWidget*>()) {
        if (!t->isVisible())
            continue;
        for (QTreeWidgetItemIterator it(t); *it; ++it) {
            auto* r = dynamic_cast<KvSimpleRow*>(*it);
            if (r && r->getText() && r->getText()->getText() == name) {
                tree = t;
                row = *it;
                return true;
            }
        }
    }
    return false;
}

KvAnimation* currentAnimation() { return KvAnimeController::instance()->anime(); }

// The animation of that name opened by a double click on its row in the project tree. The
// tree ignores a click while it is still filling or sorting its rows after the load, and then
// a second click on the row that is already current changes nothing: as a user would, the
// pack's row is clicked first and the animation's row double-clicked again, until the
// animation is the current one.
bool openAnimation(const QString& name)
{
    const auto isOpen = [&name] {
        return currentAnimation() && currentAnimation()->name() == name.toStdString();
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 40000) {
        QTreeWidget* tree = nullptr;
        QTreeWidgetItem* row = nullptr;
        if (!QTest::qWaitFor([&] { return findRow(name, tree, row); }, 20000))
            return false;
        if (tree->currentItem() == row && row->parent()) {
            tree->scrollToItem(row->parent());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(row->parent()).center());
        }
        tree->scrollToItem(row);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                           tree->visualItemRect(row).center());
        if (QTest::qWaitFor(isOpen, 5000))
            return true;
        std::fprintf(stderr, "%s is not open yet: its row double-clicked again\n",
                     name.toUtf8().constData());
    }
    return false;
}

// The mean colour of a box of an ARGB32 image.
struct Mean {
    double r = 0, g = 0, b = 0, a = 0;
};
Mean meanIn(const QImage& image, const QRect& box)
{
    Mean m;
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x, ++n) {
            const QRgb p = image.pixel(x, y);
            m.r += qRed(p), m.g += qGreen(p), m.b += qBlue(p), m.a += qAlpha(p);
        }
    if (n)
        m.r /= n, m.g /= n, m.b /= n, m.a /= n;
    return m;
}

::testing::AssertionResult colourNear(const Mean& m, const QColor& c, int tolerance,
                                      const char* what)
{
    if (std::abs(m.r - c.red()) <= tolerance && std::abs(m.g - c.green()) <= tolerance &&
        std::abs(m.b - c.blue()) <= tolerance && std::abs(m.a - c.alpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << " reads " << m.r << "," << m.g << "," << m.b << "," << m.a << " for "
           << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << " within "
           << tolerance;
}

// The body's centre in a frame: 8 by 8 pixels that lie inside its 32 by 32 cell wherever
// the cell's pivot (a quarter of the cell off its middle) puts it.
QRect partBox(int frame)
{
    const int x = kWidth / 2 + kFirstX + kStep * frame;
    return QRect(x - 4, kHeight / 2 - kY - 4, 8, 8);
}

// A frame as the part and the background read in it: the body's colour where the body lies,
// the background left of it (where it was the frame before) and in a corner.
void expectFrame(const QImage& image, int frame, int tolerance, const QColor& background)
{
    SCOPED_TRACE(frame);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    const QRect part = partBox(frame);
    EXPECT_TRUE(colourNear(meanIn(image, part), kBodyColour, tolerance, "the part"));
    const Mean beside = meanIn(image, part.translated(-32, 0));
    const Mean corner = meanIn(image, QRect(8, 8, 8, 8));
    if (background.alpha() == 0) {
        // Where nothing is drawn only the alpha counts.
        EXPECT_LE(beside.a, tolerance) << "beside the part";
        EXPECT_LE(corner.a, tolerance) << "in the corner";
    } else {
        EXPECT_TRUE(colourNear(beside, background, tolerance, "beside the part"));
        EXPECT_TRUE(colourNear(corner, background, tolerance, "the corner"));
    }
}

// An XML file read as a tree, enough to find elements by name and read their text.
struct XmlNode {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<XmlNode> children;
    // Every element of that name below this one, depth first.
    void collect(const QString& what, std::vector<const XmlNode*>& out) const
    {
        for (const XmlNode& child : children) {
            if (child.name == what)
                out.push_back(&child);
            child.collect(what, out);
        }
    }
    std::vector<const XmlNode*> all(const QString& what) const
    {
        std::vector<const XmlNode*> out;
        collect(what, out);
        return out;
    }
    QString child(const QString& what) const
    {
        for (const XmlNode& c : children)
            if (c.name == what)
                return c.text.trimmed();
        return {};
    }
};

XmlNode readXml(const std::string& file)
{
    XmlNode root;
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly))
        return root;
    QXmlStreamReader xml(&in);
    std::vector<XmlNode*> open{&root};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open.back()->children.push_back({xml.name().toString(), xml.attributes(), {}, {}});
            open.push_back(&open.back()->children.back());
        } else if (xml.isEndElement()) {
            open.pop_back();
        } else if (xml.isCharacters()) {
            open.back()->text += xml.text();
        }
    }
    return root;
}

} // namespace

TEST(RenderJourney, StartLaterPickWalkAndRenderEveryOutputType)
{
    // The start: the deprecated features question, answered Later; no box tells of sound.
    EXPECT_EQ(g_user->laterClicks, 1) << g_user->boxes.join("\n---\n").toStdString();
    for (const QString& box : g_user->boxes)
        EXPECT_FALSE(box.contains(QLatin1String("Audio"))) << box.toStdString();
    ASSERT_TRUE(gController.getProject());
    // Every render shows its output folder, through the test program's stand-in opener.
    const kvtest::OpenedAddresses opened;
    std::vector<std::string> shownFolders;
    const auto folderAddress = [](const std::string& folder) {
        return QUrl::fromLocalFile(QFileInfo(QString::fromStdString(folder)).absoluteFilePath())
            .toString()
            .toStdString();
    };

    // "walk" by a double click in the project tree, once the tree shows it.
    ASSERT_TRUE(openAnimation(QStringLiteral("walk")));

    // Each output type of the dialog, by its place in the list, and how near its frames come
    // to the colours drawn. The lossless types keep them but for the filtering at the cell's
    // edge, which the box stays clear of. GIF maps them to a palette of its own choice and
    // H.264 stores them as 4:2:0 luma and chroma at the dialog's bit rate: both come a few
    // levels off in a flat box, so they are allowed 6 and 10. Background: none where the type
    // keeps alpha and the dialog says so (alpha 0 there); the dialog's colour elsewhere.
    struct Type {
        const char* name;
        int index;
        const char* extension; // null: numbered PNGs
        int tolerance;
        bool transparent;
    };
    const QColor dialogBackground(0x60, 0x60, 0x60);
    const Type types[] = {{"PNGs", 0, nullptr, 2, true},  {"AVI", 1, ".avi", 2, true},
                          {"GIF", 3, ".gif", 6, false},   {"APNG", 4, ".png", 2, true},
                          {"AWebP", 5, ".webp", 2, true}, {"MP4", 6, ".mp4", 10, false}};
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        RenderPlan plan;
        plan.typeIndex = type.index;
        renderThroughTheMenu(plan);
        const std::string folder = plan.outputFolder.toStdString();
        ASSERT_FALSE(folder.empty());
        shownFolders.push_back(folderAddress(folder));
        std::vector<QImage> frames;
        if (!type.extension) {
            const std::regex numbered(".*_[0-9]{4}\\.png");
            for (const std::string& name : filesIn(folder))
                if (std::regex_match(name, numbered))
                    frames.push_back(QImage(QString::fromStdString(folder + "/" + name))
                                         .convertToFormat(QImage::Format_ARGB32));
        } else {
            std::string file;
            for (const std::string& name : filesIn(folder))
                if (name.size() > std::strlen(type.extension) &&
                    name.compare(name.size() - std::strlen(type.extension),
                                 std::string::npos, type.extension) == 0 &&
                    !std::regex_match(name, std::regex(".*_[0-9]{4}\\.png")))
                    file = folder + "/" + name;
            ASSERT_FALSE(file.empty()) << folder;
            if (std::string(type.extension) == ".webp") {
                // libwebp's own decoder: it gives whole canvases with their alpha.
                const kvtest::WebpFrames webp = kvtest::decodeWebpFrames(file);
                ASSERT_TRUE(webp.ok);
                ASSERT_EQ(QSize(webp.width, webp.height), QSize(kWidth, kHeight));
                for (const std::vector<uint8_t>& canvas : webp.frames)
                    frames.push_back(QImage(canvas.data(), webp.width, webp.height,
                                            QImage::Format_ARGB32)
                                         .copy());
            } else {
                frames = decodeFrames(file);
            }
        }
        ASSERT_EQ(frames.size(), size_t(kFrames));
        for (int f = 0; f < kFrames; ++f)
            expectFrame(frames[size_t(f)], f, type.tolerance,
                        type.transparent ? QColor(0, 0, 0, 0) : dialogBackground);
    }

    // The sprite sheet, its pages square and at most 256 wide as set with the panel's own
    // controls: one cell a frame, each the body's colours, and a pack whose one animation
    // replays them frame by frame where the body lay.
    RenderPlan sheet;
    sheet.typeIndex = 7;
    sheet.setUp = [&sheet](QWidget* dialog) {
        auto* panel = dialog->findChild<QWidget*>(QStringLiteral("layoutKVOptions"));
        auto* width = dialog->findChild<QComboBox*>(QStringLiteral("pbKVLimitWidth"));
        auto* square = dialog->findChild<QCheckBox*>(QStringLiteral("CheckAdjustSquare"));
        auto* same = dialog->findChild<QCheckBox*>(QStringLiteral("CheckRemoveSameCell"));
        if (!panel || !width || !square || !same || !panel->isVisible())
            return false;
        if (width->currentText() != QLatin1String("256")) {
            sheet.popupRow = 0;
            click(width);
            return false;
        }
        if (!square->isChecked()) {
            clickCheckBox(square);
            return false;
        }
        if (same->isChecked()) {
            clickCheckBox(same);
            return false;
        }
        return true;
    };
    const qsizetype boxesBefore = g_user->boxes.size();
    renderThroughTheMenu(sheet);
    // The sheet's first page has the name of the PNG sequence's first frame in the same
    // folder: it is replaced only once the user said so.
    ASSERT_EQ(g_user->boxes.size(), boxesBefore + 1) << g_user->boxes.join("\n---\n").toStdString();
    EXPECT_TRUE(g_user->boxes.back().contains(QLatin1String("_0000.png already exists")))
        << g_user->boxes.back().toStdString();
    const std::string folder = sheet.outputFolder.toStdString();
    shownFolders.push_back(folderAddress(folder));
    std::string packFile;
    std::vector<std::string> mapFiles;
    for (const std::string& name : filesIn(folder)) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".kvae") == 0)
            packFile = folder + "/" + name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".kvce") == 0)
            mapFiles.push_back(folder + "/" + name);
    }
    ASSERT_FALSE(packFile.empty()) << folder;
    ASSERT_FALSE(mapFiles.empty()) << folder;
    int cells = 0;
    for (const std::string& mapFile : mapFiles) {
        SCOPED_TRACE(mapFile);
        const XmlNode map = readXml(mapFile);
        const std::vector<const XmlNode*> roots = map.all(QStringLiteral("KelvoraCellMap"));
        ASSERT_EQ(roots.size(), 1u);
        const QImage page =
            QImage(QString::fromStdString(folder) + QLatin1Char('/') +
                   roots[0]->child(QStringLiteral("imagePath")))
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width(), page.height());
        EXPECT_LE(page.width(), 256);
        for (const XmlNode* cell : map.all(QStringLiteral("cell"))) {
            SCOPED_TRACE(cell->child(QStringLiteral("name")).toStdString());
            ++cells;
            const QStringList pos = cell->child(QStringLiteral("pos")).split(QLatin1Char(' '));
            const QStringList size = cell->child(QStringLiteral("size")).split(QLatin1Char(' '));
            ASSERT_EQ(pos.size(), 2);
            ASSERT_EQ(size.size(), 2);
            const QRect rect(pos[0].toInt(), pos[1].toInt(), size[0].toInt(), size[1].toInt());
            ASSERT_TRUE(page.rect().contains(rect));
            // The trimmed frame is the body's cell, edges filtered at most a pixel wide.
            EXPECT_NEAR(rect.width(), 32, 2);
            EXPECT_NEAR(rect.height(), 32, 2);
            const QPoint centre = rect.center();
            EXPECT_TRUE(colourNear(meanIn(page, QRect(centre - QPoint(3, 3), QSize(8, 8))),
                                   kBodyColour, 2, "the cell"));
        }
    }
    EXPECT_EQ(cells, kFrames);
    const XmlNode pack = readXml(packFile);
    std::vector<const XmlNode*> replay;
    for (const XmlNode* anime : pack.all(QStringLiteral("anime")))
        if (anime->child(QStringLiteral("isSetup")) != QLatin1String("1"))
            replay.push_back(anime);
    ASSERT_EQ(replay.size(), 1u);
    const std::vector<const XmlNode*> settings = replay[0]->all(QStringLiteral("settings"));
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(settings[0]->child(QStringLiteral("frameCount")).toInt(), kFrames);
    std::vector<int> xs, ys, cellKeys;
    for (const XmlNode* attribute : replay[0]->all(QStringLiteral("attribute"))) {
        const QString tag = attribute->attributes.value(QStringLiteral("tag")).toString();
        for (const XmlNode* key : attribute->all(QStringLiteral("key"))) {
            const int time = key->attributes.value(QStringLiteral("time")).toInt();
            if (tag == QLatin1String("POSX"))
                xs.push_back(qRound(key->child(QStringLiteral("value")).toDouble()) -
                             time * kStep);
            if (tag == QLatin1String("POSY"))
                ys.push_back(qRound(key->child(QStringLiteral("value")).toDouble()));
            if (tag == QLatin1String("CELL"))
                cellKeys.push_back(time);
        }
    }
    // Every frame's cell where the body lay: x less the frame's step is the first x.
    EXPECT_EQ(xs, std::vector<int>(size_t(kFrames), kFirstX));
    ASSERT_EQ(ys.size(), size_t(kFrames));
    for (int y : ys) {
        EXPECT_EQ(y, ys[0]);
        EXPECT_NEAR(y, kY, 8); // the pivot's quarter cell
    }
    EXPECT_EQ(cellKeys.size(), size_t(kFrames));
    EXPECT_EQ(opened.waitFor(shownFolders.size()), shownFolders);
}

// The long render: "run" made 601 frames long in the copy. Abort stops it within a second,
// and what stays is no whole movie: the frames drawn before the stop, in a file whose frame
// count says so.
TEST(RenderJourney, AbortEndsALongRenderWithinASecond)
{
    ASSERT_TRUE(openAnimation(QStringLiteral("run")));
    ASSERT_EQ(currentAnimation()->settings.frameCount, 601);

    RenderPlan plan;
    plan.typeIndex = 1; // AVI
    plan.abort = true;
    renderThroughTheMenu(plan);
    ASSERT_GE(plan.abortClicked, 0);
    ASSERT_GE(plan.idleAgain, 0);
    std::printf("abort clicked at %lld ms, idle again at %lld ms\n",
                static_cast<long long>(plan.abortClicked), static_cast<long long>(plan.idleAgain));
    EXPECT_LT(plan.idleAgain - plan.abortClicked, 1000);
    const std::string folder = plan.outputFolder.toStdString();
    for (const std::string& name : filesIn(folder)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".avi") != 0 ||
            name.find("run") == std::string::npos)
            continue;
        const std::vector<QImage> frames = decodeFrames(folder + "/" + name);
        EXPECT_GE(frames.size(), 2u) << name;
        EXPECT_LT(frames.size(), 601u) << name;
        // Its header does not claim the whole run either.
        EXPECT_EQ(headerFrameCount(folder + "/" + name), int(frames.size())) << name;
    }
}

namespace {

// The first `from` at or after `after` replaced by `to`; a copy without it is not the project
// the tests are written for, and the program ends.
void replaceOnce(std::string& xml, const std::string& from, const std::string& to,
                 size_t after = 0)
{
    const size_t at = xml.find(from, after);
    if (at == std::string::npos)
        std::abort();
    xml.replace(at, from.size(), to);
}

void sandbox()
{
    g_root = kvprogram::makeSandbox("kvjourney");
    kvtest::useStandInOpener(g_root);
    // No sound server: the run has no audio device, as on a machine without one.
    ::setenv("PULSE_SERVER", (g_root + "/runtime/no-sound-server").c_str(), 1);
    const std::string project = g_root + "/project";
    std::filesystem::copy(KV_FIXTURES_DIR "/oldexport/project", project,
                          std::filesystem::copy_options::recursive);
    g_project = project + "/game.kvpj";

    // The old sheet is blank: its cells painted in colours of their own, so a drawn part
    // shows in every frame where it lies.
    QImage sheet(64, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) // the body's cell, then the arm's and the hand's
            sheet.setPixelColor(x, y, x < 32 ? kBodyColour : QColor(40, 40, 220));
    if (!sheet.save(QString::fromStdString(project + "/images/sheet.png"), "PNG"))
        std::abort();

    const std::string anime = project + "/anime/hero.kvae";
    std::ifstream in(anime);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // "walk": the body shown, blended as a plain part, sliding right kStep pixels a frame.
    // Its other parts keep no HIDE key and stay hidden.
    replaceOnce(xml, "<alphaBlendType>screen</alphaBlendType>",
                "<alphaBlendType>mix</alphaBlendType>");
    const size_t walk = xml.find("<name>walk</name>");
    const size_t bodyName = xml.find("<partName>body</partName>", walk);
    const size_t bodyEnd = xml.find("</partAnime>", bodyName);
    const size_t bodyStart = xml.rfind("<partAnime>", bodyName);
    if (walk == std::string::npos || bodyName == std::string::npos ||
        bodyEnd == std::string::npos || bodyStart == std::string::npos || bodyStart < walk)
        std::abort();
    const std::string body =
        "<partAnime><partName>body</partName><attributes>"
        "<attribute tag=\"CELL\"><key time=\"0\"><value><mapId>0</mapId><name>body</name>"
        "</value></key></attribute>"
        "<attribute tag=\"POSX\"><key time=\"0\" ipType=\"linear\"><value>" +
        std::to_string(kFirstX) + "</value></key><key time=\"" + std::to_string(kFrames - 1) +
        "\"><value>" + std::to_string(kFirstX + kStep * (kFrames - 1)) +
        "</value></key></attribute>"
        "<attribute tag=\"POSY\"><key time=\"0\"><value>" + std::to_string(kY) +
        "</value></key></attribute>"
        "<attribute tag=\"HIDE\"><key time=\"0\"><value>0</value></key></attribute>"
        "</attributes>";
    xml.replace(bodyStart, bodyEnd - bodyStart, body);

    // "run" 601 frames long, for the render that is aborted.
    const size_t run = xml.find("<name>run</name>");
    replaceOnce(xml, "<endFrame>10</endFrame>", "<endFrame>600</endFrame>", run);
    replaceOnce(xml, "<frameCount>6</frameCount>", "<frameCount>601</frameCount>", run);
    std::ofstream(anime) << xml;
}

void runWhenReady()
{
    if (g_ran)
        return;
    // The start-up boxes come and go first; the tests begin at a quiet window, in the
    // application's own loop: a box just answered may still be unwinding its own loop inside
    // the project's opening, which holds the lock the views' ticker waits for.
    if (!gMainFormUnit || gMainFormUnit->firstPaintPending() || gMainFormUnit->startUpPending() ||
        !gMainFormUnit->isVisible() || QApplication::activeModalWidget() ||
        !gController.getProject() || ApplicationLock::held() ||
        QThread::currentThread()->loopLevel() != 1) {
        QTimer::singleShot(100, runWhenReady);
        return;
    }
    g_ran = true;
    g_result = kvprogram::styledAsTheProgram() ? RUN_ALL_TESTS() : 1;
    gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

void scheduleTests()
{
    g_user = new User;
    QTimer::singleShot(0, runWhenReady);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleTests)

int main(int argc, char** argv)
{
    kvtest::markOwnProcesses();
    kvtest::useTestFonts(KV_FIXTURES_DIR "/testfonts");
    sandbox();
    kvprogram::WindowManager windowManager;
    ::testing::InitGoogleTest(&argc, argv);
    KvPrepareProcess();
    char name[] = "Kelvora7";
    std::string project = g_project;
    char* args[] = {name, project.data(), nullptr};
    const int rc = windowManager.ready() ? KvEditorMain(2, args) : 3;
    windowManager.end();
    // KV_KEEP_SANDBOX keeps the rendered files to look at after a failure.
    if (!std::getenv("KV_KEEP_SANDBOX"))
        std::filesystem::remove_all(g_root);
    const bool left = kvtest::endLeftoverProcesses();
    if (!g_ran)
        return 2;
    if (g_result != 0)
        return g_result;
    return left && rc == 0 ? 1 : rc;
}

