// A user's render, end to end: the editor started as its main starts it, on a copy of a
// project given on the command line, driven only by real mouse and key input with its own
// ticker and timers running. The start-up questions are answered as they come ("Later" to
// the deprecated features, OK to the boxes), "walk" is picked by a double click in the
// project tree, and each output type is rendered through Animation > Render; every file is
// decoded and checked for its frames and its size. A long render is aborted and must end
// within a second.
#include "app/shell/mainformunit.h"
#include "app/shell/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"
#include "gui/widgets/simplerow.h"
#include "gui/widgets/simpletreewidget.h"
#include "model/anim/animation.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include "programsandbox.h"
#include "support/webpframes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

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

// What the user does with the rendering dialog in one run.
struct RenderPlan {
    int typeIndex = 0;
    bool abort = false;
    // Filled as the run goes.
    bool typeChosen = false;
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
            if (plan && !plan->typeChosen) {
                // The output type list: Home, then Down to the type, then Return.
                if (auto* view = popup->findChild<QAbstractItemView*>()) {
                    QTest::keyClick(view, Qt::Key_Home);
                    for (int i = 0; i < plan->typeIndex; ++i)
                        QTest::keyClick(view, Qt::Key_Down);
                    QTest::keyClick(view, Qt::Key_Return);
                    plan->typeChosen = true;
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
            click(type); // the popup opens; the next step picks from it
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
            click(ok);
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

// The frames of a movie or animated picture as ffmpeg decodes them, one PNG each.
std::vector<QImage> decodeFrames(const std::string& file)
{
    const std::string out = g_root + "/decoded";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", QString::fromStdString(file), "-vsync", "0",
                  QString::fromStdString(out + "/f%04d.png")});
    std::vector<QImage> frames;
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return frames;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.png", i);
        QImage image(QString::fromStdString(out + name));
        if (image.isNull())
            break;
        frames.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    return frames;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

} // namespace

TEST(RenderJourney, StartLaterPickWalkAndRenderEveryOutputType)
{
    // The start: the deprecated features question, answered Later; no box tells of sound.
    EXPECT_EQ(g_user->laterClicks, 1) << g_user->boxes.join("\n---\n").toStdString();
    for (const QString& box : g_user->boxes)
        EXPECT_FALSE(box.contains(QLatin1String("Audio"))) << box.toStdString();
    ASSERT_TRUE(gController.getProject());

    // "walk" by a double click in the project tree, once the tree shows it.
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* walk = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return findRow(QStringLiteral("walk"), tree, walk); }, 20000));
    tree->scrollToItem(walk);
    const QPoint at = tree->visualItemRect(walk).center();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return currentAnimation() && currentAnimation()->name() == "walk"; }, 20000));

    // Each output type of the dialog, by its place in the list. The sprite sheet is left out:
    // "walk" draws no pixel on this project, and a sheet of no cells is refused.
    struct Type {
        const char* name;
        int index;
        const char* extension; // null: numbered PNGs
    };
    const Type types[] = {{"PNGs", 0, nullptr},  {"AVI", 1, ".avi"},   {"GIF", 3, ".gif"},
                          {"APNG", 4, ".png"},   {"AWebP", 5, ".webp"}, {"MP4", 6, ".mp4"}};
    constexpr int kFrames = 11, kWidth = 640, kHeight = 480;
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        RenderPlan plan;
        plan.typeIndex = type.index;
        renderThroughTheMenu(plan);
        const std::string folder = plan.outputFolder.toStdString();
        ASSERT_FALSE(folder.empty());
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
                // The encoder joins equal frames, and every frame here is the empty canvas:
                // the file is checked for its canvas alone.
                const kvtest::WebpFrames webp = kvtest::decodeWebpFrames(file);
                ASSERT_TRUE(webp.ok);
                EXPECT_FALSE(webp.frames.empty());
                EXPECT_EQ(QSize(webp.width, webp.height), QSize(kWidth, kHeight));
                continue;
            } else {
                frames = decodeFrames(file);
            }
        }
        ASSERT_EQ(frames.size(), size_t(kFrames));
        for (const QImage& frame : frames)
            EXPECT_EQ(frame.size(), QSize(kWidth, kHeight));
    }
}

// The long render: "run" made 601 frames long in the copy. Abort stops it within a second,
// and what stays is no whole movie: the frames drawn before the stop, in a file whose frame
// count says so.
TEST(RenderJourney, AbortEndsALongRenderWithinASecond)
{
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* run = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return findRow(QStringLiteral("run"), tree, run); }, 20000));
    tree->scrollToItem(run);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                       tree->visualItemRect(run).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return currentAnimation() && currentAnimation()->name() == "run"; }, 20000));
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
    }
}

namespace {

void sandbox()
{
    g_root = kvprogram::makeSandbox("kvjourney");
    // No sound server: the run has no audio device, as on a machine without one.
    ::setenv("PULSE_SERVER", (g_root + "/runtime/no-sound-server").c_str(), 1);
    const std::string project = g_root + "/project";
    std::filesystem::copy(KV_FIXTURES_DIR "/oldexport/project", project,
                          std::filesystem::copy_options::recursive);
    g_project = project + "/game.kvpj";
    // "run" 601 frames long, for the render that is aborted.
    const std::string anime = project + "/anime/hero.kvae";
    std::ifstream in(anime);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t run = xml.find("<name>run</name>");
    const size_t count = xml.find("<frameCount>6</frameCount>", run);
    const size_t end = xml.find("<endFrame>10</endFrame>", run);
    if (run == std::string::npos || count == std::string::npos || end == std::string::npos)
        std::abort();
    xml.replace(end, std::strlen("<endFrame>10</endFrame>"), "<endFrame>600</endFrame>");
    xml.replace(count, std::strlen("<frameCount>6</frameCount>"), "<frameCount>601</frameCount>");
    std::ofstream(anime) << xml;
}

// Folders the editor shows when a run ends are noted, not opened.
class UrlSink : public QObject {
    Q_OBJECT
public:
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public slots:
    void open(const QUrl&) {}
};

void runWhenReady()
{
    if (g_ran)
        return;
    // The start-up boxes come and go first; the tests begin at a quiet window.
    if (!gMainFormUnit || gMainFormUnit->firstPaintPending() || gMainFormUnit->startUpPending() ||
        !gMainFormUnit->isVisible() || QApplication::activeModalWidget() ||
        !gController.getProject()) {
        QTimer::singleShot(100, runWhenReady);
        return;
    }
    g_ran = true;
    static UrlSink urls;
    g_result = RUN_ALL_TESTS();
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
    sandbox();
    ::testing::InitGoogleTest(&argc, argv);
    KvPrepareProcess();
    char name[] = "Kelvora7";
    std::string project = g_project;
    char* args[] = {name, project.data(), nullptr};
    const int rc = KvEditorMain(2, args);
    std::filesystem::remove_all(g_root);
    if (!g_ran)
        return 2;
    return g_result != 0 ? g_result : rc;
}

#include "renderjourney_program_test.moc"
