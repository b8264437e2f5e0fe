/*
 * Drives the notice row, the list item, the notifier and the simple list with real Qt events and
 * real log lines, then reads the labels, colours and counts they leave behind. A captured log line
 * or a pushed notice waits in the notifier until on_Timer_timeout hands it to the list, whereas
 * SetNotice lists it at once. The tests either wait for the one-second timer or call that slot
 * themselves. Lists given to a notifier are created before it, so they outlive it, and the tests
 * that log call startLog first.
 */
#include "gui/widgets/notifierwidget.h"

#include "gui/widgets/circle.h"
#include "support/loglines.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Row = KvNoticeListWidgetItemWidget;

// A notice list that keeps every notice, so that nothing lost goes unseen; optionally it
// logs from inside AddNotice once, as code called from there might.
class RecordingList : public QWidget, public IKvNoticeList {
public:
    QWidget* widget() override { return this; }
    void AddNotice(std::string text, Level level, std::string link) override
    {
        Notice n;
        n.level = level;
        // A fixed time lets a test tell that the row shows the time stored in the list's notice,
        // not one read from the clock.
        n.time = "2026/01/02 03:04:05";
        n.text = std::move(text);
        n.link = std::move(link);
        notices.push_back(n);
        highest = std::max(highest, int(level));
        // The flag is cleared before logging, so an AddNotice reached again from KvLog would not
        // log a second time. The notice is already stored by then, so the list is consistent
        // during the nested call.
        if (logInside) {
            logInside = false;
            KvLog(WRN, "logged while listing");
        }
    }
    bool HasNotice() const override { return !notices.empty(); }
    const Notice* GetLastNotice() const override
    {
        // The pointer goes into the vector, so it holds only until the next AddNotice, which may
        // move the elements.
        return notices.empty() ? nullptr : &notices.back();
    }
    int GetHighestLevel() const override { return highest; }
    void SetCallback(Callback* c) override { callback = c; }
    void SetLabelColor(QColor c) override { labelColor = c; }
    void SetLinkLabelColor(QColor c) override { linkColor = c; }
    void SetOnLinkLabelClick(Row::LinkClick f) override { click = f; }

    std::vector<Notice> notices;
    int highest = 0;
    bool logInside = false;
    Callback* callback = nullptr;
    QColor labelColor, linkColor;
    Row::LinkClick click = nullptr;
};

// Starts the log (lines before that are dropped) and keeps debug lines out of the way.
void startLog()
{
    kvtest::LogLines started;
}

// Runs the event loop while waiting, so the notifier's timer can fire. The default of 1600 ms
// covers one full interval of 1000 ms with some slack. It returns false on timeout, and more than
// n notices also count as success.
bool waitForNotices(RecordingList& list, std::size_t n, int ms = 1600)
{
    return QTest::qWaitFor([&] { return list.notices.size() >= n; }, ms);
}

// The label last passed to recordClick. It keeps its value between clicks, so a test that expects
// no click must set it to nullptr first.
QObject* g_clicked = nullptr;
void recordClick(QObject* label) { g_clicked = label; }

TEST(NoticeRow, LevelsColourTheCircle)
{
    struct Case {
        Row::Level level;
        QColor draw, fill;
    } cases[] = {
        {Row::Information, Qt::transparent, Qt::transparent},
        {Row::Warning, Qt::black, Qt::yellow},
        {Row::Error, Qt::black, Qt::red},
        {Row::Level(7), Qt::transparent, Qt::transparent},
    };
    // One circle serves all the cases, so each design must replace the one before: Level(7), which
    // matches no named level, has to turn the red left by Error back to transparent.
    KvCircle circle;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        Row::SetLevelDesign(&circle, c.level);
        EXPECT_EQ(circle.drawColor(), c.draw);
        EXPECT_EQ(circle.fillColor(), c.fill);
    }
}

TEST(NoticeRow, TextsArePlainAndALinkOpensThroughTheClickFunction)
{
    Row row;
    EXPECT_EQ(row.objectName(), QStringLiteral("KvNoticeListWidgetItemWidget"));
    // The minimum width is at least what the label asks for, so the layout cannot squeeze the time
    // until it is cut off.
    EXPECT_GE(row.timeLabel()->minimumWidth(), row.timeLabel()->sizeHint().width());
    // A notice may carry any text, including markup, which has to appear character by character
    // instead of being rendered.
    row.SetText("<b>bold</b> <a href=\"x\">x</a>");
    EXPECT_EQ(row.textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.textLabel()->text(), QStringLiteral("<b>bold</b> <a href=\"x\">x</a>"));

    // No link: arrow cursor, label colour, no click handling.
    row.SetOnLinkLabelClick(recordClick);
    // The click function is already set here, so this shows that it takes a non-empty link, not
    // just a function, to make the label clickable.
    row.SetLink("");
    EXPECT_EQ(row.textLabel()->cursor().shape(), Qt::ArrowCursor);
    g_clicked = nullptr;
    QTest::mouseClick(row.textLabel(), Qt::LeftButton);
    EXPECT_EQ(g_clicked, nullptr);

    // Colours wait for the next SetLink.
    row.SetLinkLabelColor(QColor(0x10, 0x20, 0x30));
    EXPECT_NE(row.textLabel()->palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
    row.SetLink("help://topic");
    EXPECT_EQ(row.textLabel()->palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(row.textLabel()->styleSheet(),
              QStringLiteral("QLabel { background-color : transparent; color : #102030; }"));
    // The link colour goes to the text label alone; the time label stays white.
    EXPECT_EQ(row.timeLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(row.textLabel()->property("link").toString(), QStringLiteral("help://topic"));
    EXPECT_TRUE(row.textLabel()->openExternalLinks());
    EXPECT_EQ(row.textLabel()->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(row.textLabel(), Qt::LeftButton);
    EXPECT_EQ(g_clicked, row.textLabel());
    // Enter and Leave are sent by hand, so the underline does not depend on where the pointer
    // really is. sendEvent returns only after the event has been handled, so the font can be
    // checked at once.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row.textLabel(), &enter);
    EXPECT_TRUE(row.textLabel()->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row.textLabel(), &leave);
    EXPECT_FALSE(row.textLabel()->font().underline());

    // Back to no link: the filter is gone.
    row.SetLink("");
    g_clicked = nullptr;
    QTest::mouseClick(row.textLabel(), Qt::LeftButton);
    EXPECT_EQ(g_clicked, nullptr);
}

TEST(NoticeItem, InsertsKeepingSignalBlockingAndCopiesNotices)
{
    KvNoticeListWidget list;
    auto* first = new KvNoticeListWidgetItem(&list);
    // Row 0 inserts in front, which pushes the first item from row 0 to row 1. The list owns its
    // items and deletes them, so the test does not.
    auto* head = new KvNoticeListWidgetItem(&list, QListWidgetItem::UserType, 0);
    EXPECT_EQ(list.row(head), 0);
    EXPECT_EQ(list.row(first), 1);
    EXPECT_EQ(list.itemWidget(first), first->row());
    list.blockSignals(true);
    // Row -1 appends: with two items present the new one gets row 2. The caller has blocked the
    // list's signals, and the insertion must leave them blocked rather than simply unblock them
    // when it is done.
    auto* tail = new KvNoticeListWidgetItem(&list, QListWidgetItem::UserType, -1);
    EXPECT_EQ(list.row(tail), 2);
    EXPECT_TRUE(list.signalsBlocked());
    list.blockSignals(false);

    first->SetNotice("text", "2026/01/02 03:04:05", Row::Warning, "link");
    tail->SetNotice(first);
    EXPECT_EQ(tail->GetText(), "text");
    EXPECT_EQ(tail->GetTime(), "2026/01/02 03:04:05");
    EXPECT_EQ(tail->GetLevel(), Row::Warning);
    EXPECT_EQ(tail->GetLink(), "link");
    // A null source leaves the item as it was, so the text copied before is still there.
    tail->SetNotice(nullptr);
    EXPECT_EQ(tail->GetText(), "text");

    QSignalSpy menu(&list, &KvNoticeListWidget::requestContextMenu);
    // The two points differ on purpose: (3, 4) is inside the widget and (300, 400) is on the
    // screen. The signal must carry the screen point, which is where a menu opens.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(300, 400));
    QCoreApplication::sendEvent(list.viewport(), &e); // where a mouse's menu request goes
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toFloat(), 300.0f);
    EXPECT_EQ(menu[0][1].toFloat(), 400.0f);
}

TEST(Notifier, BuildsItsFormAndAPlainListWhenNoneIsGiven)
{
    KvNotifierWidget notifier(nullptr, nullptr);
    EXPECT_EQ(notifier.objectName(), QStringLiteral("KvNotifierWidget"));
    ASSERT_NE(notifier.noticeList(), nullptr);
    EXPECT_TRUE(notifier.timer()->isActive());
    EXPECT_EQ(notifier.timer()->interval(), 1000);
    EXPECT_EQ(notifier.levelDot()->parentWidget(), notifier.button());
    // The dot is a child of the button, so these are button coordinates: it covers x from 16 up to
    // 24 along the top edge.
    EXPECT_EQ(notifier.levelDot()->geometry(), QRect(16, 0, 8, 8));
    EXPECT_TRUE(notifier.button()->isCheckable());
    EXPECT_FALSE(notifier.button()->icon().isNull());
    EXPECT_EQ(notifier.rowItem()->GetText(), "");
    EXPECT_EQ(notifier.levelDot()->fillColor(), QColor(Qt::transparent));

    notifier.SetRectangleFillColor(QColor(1, 2, 3));
    EXPECT_EQ(notifier.rect()->styleSheet(), QStringLiteral("QFrame { background-color : #010203; }"));
    notifier.SetRectangleStrokeColor(QColor(9, 8, 7));
    // Reads the Disabled colour group, so a stroke colour set for the active state alone would not
    // pass.
    EXPECT_EQ(notifier.rect()->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(9, 8, 7));
}

TEST(Notifier, LinesFromAnotherThreadArriveInOrderWithinOneTick)
{
    startLog();
    RecordingList list;
    KvNotifierWidget notifier(nullptr, &list);
    notifier.SetLogCaptureEnable(true);
    notifier.SetLogCaptureEnable(true); // one listener: each line arrives once
    ASSERT_TRUE(notifier.IsLogCaptureEnabled());
    // Start just after a tick, so that one tick is all the lines wait for.
    notifier.timer()->start();
    // The timer has just been restarted, so the next tick is about 1000 ms away and the one after
    // it about 2000 ms. The 1500 ms limit below therefore admits the first and rules out the
    // second.
    const auto logged = std::chrono::steady_clock::now();
    std::thread writer([] {
        KvLog(DBG, "debug");
        KvLog(INF, "info");
        KvLog(WRN, "warning");
        KvLog(ERR, "error\r\nsecond line");
    });
    // The GUI thread blocks here and handles no events, so logging must not need it: a writer that
    // waited for the GUI thread would leave both stuck.
    writer.join();
    ASSERT_TRUE(waitForNotices(list, 3));
    const auto waited = std::chrono::steady_clock::now() - logged;
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    QTest::qWait(50);
    // The exact count also covers the doubled enable: with two listeners the three listed lines
    // would have come as six.
    ASSERT_EQ(list.notices.size(), 3u); // no debug line
    EXPECT_EQ(list.notices[0].text, "info");
    EXPECT_EQ(list.notices[0].level, Row::Information);
    EXPECT_EQ(list.notices[1].level, Row::Warning);
    EXPECT_EQ(list.notices[2].text, "error\r\nsecond line"); // the list keeps it whole
    EXPECT_EQ(list.notices[2].level, Row::Error);
    // The row shows the newest, first line only, and the dot is red.
    EXPECT_EQ(notifier.rowItem()->GetText(), "error");
    EXPECT_EQ(notifier.rowItem()->GetLevel(), Row::Error);
    EXPECT_EQ(notifier.rowItem()->GetTime(), "2026/01/02 03:04:05");
    EXPECT_EQ(notifier.levelDot()->fillColor(), QColor(Qt::red));

    notifier.SetLogCaptureEnable(false);
    notifier.SetLogCaptureEnable(false);
    KvLog(ERR, "not captured");
    // An explicit tick empties whatever is waiting, so a line captured after the switch-off would
    // show up now and not go unnoticed until a later tick.
    notifier.on_Timer_timeout();
    EXPECT_EQ(list.notices.size(), 3u);
}

TEST(Notifier, DotFollowsTheHighestLevelAndTheRowTheFirstLine)
{
    // The cases run in order on one notifier and build on each other: the last expects red only
    // because the third has added an error. A text that begins with a break has an empty first
    // line, hence the empty row there.
    struct Case {
        Row::Level level;
        const char* text;
        const char* row;
        QColor dot;
    } cases[] = {
        {Row::Information, "plain", "plain", Qt::transparent},
        {Row::Warning, "careful\nmore", "careful", Qt::yellow},
        {Row::Error, "\nafter a break", "", Qt::red},
        {Row::Information, "later info", "later info", Qt::red}, // an error is still listed
    };
    RecordingList list;
    KvNotifierWidget notifier(nullptr, &list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.SetNotice(c.text, c.level, "");
        EXPECT_EQ(notifier.rowItem()->GetText(), c.row);
        EXPECT_EQ(notifier.levelDot()->fillColor(), c.dot);
    }
    // A lone carriage return ends the line as well, not only a line feed or the pair.
    EXPECT_EQ(KvNotifierWidget::firstLine("a\rb"), "a");
    EXPECT_EQ(KvNotifierWidget::firstLine("no break"), "no break");
}

TEST(Notifier, ThousandLinesFromFourThreadsArriveComplete)
{
    startLog();
    RecordingList list;
    KvNotifierWidget notifier(nullptr, &list);
    notifier.SetLogCaptureEnable(true);
    constexpr int kThreads = 4, kLines = 250;
    // Counts the writers that have logged their last line. It is atomic because the writers raise
    // it while the GUI thread polls it.
    std::atomic<int> done{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, &done] {
            for (int i = 0; i < kLines; ++i)
                KvLog(INF, "stress %d %d", t, i);
            ++done;
        });
    }
    // The GUI thread keeps emptying the queue while they write.
    while (done < kThreads) {
        // Ticks by hand, as the one-second timer would hardly ever overlap with the writing.
        notifier.on_Timer_timeout();
        QTest::qWait(1);
    }
    for (std::thread& w : writers)
        w.join();
    // A writer can log its last line after the loop's last tick and raise the counter during the 1
    // ms wait; the loop then ends with that line still queued. This tick fetches it.
    notifier.on_Timer_timeout();
    notifier.SetLogCaptureEnable(false);

    // Holds the number expected next from each thread; a missing key starts at 0, which is each
    // thread's first number.
    std::map<int, int> next;
    int stress = 0;
    for (const IKvNoticeList::Notice& n : list.notices) {
        int t = -1, i = -1;
        if (std::sscanf(n.text.c_str(), "stress %d %d", &t, &i) != 2)
            continue;
        ++stress;
        EXPECT_EQ(i, next[t]) << "thread " << t; // each thread's lines in order
        next[t] = i + 1;
    }
    EXPECT_EQ(stress, kThreads * kLines);
}

TEST(Notifier, CaptureSwitchedOffOrDestroyedWhileThreadsLog)
{
    startLog();
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&stop] {
            while (!stop)
                KvLog(WRN, "busy");
        });
    }
    // Odd rounds switch capture off before the notifier goes, even rounds destroy it with capture
    // still on. There are no expectations: the test passes if nothing crashes or hangs while four
    // threads keep logging.
    for (int round = 0; round < 20; ++round) {
        RecordingList list;
        auto notifier = std::make_unique<KvNotifierWidget>(nullptr, &list);
        notifier->SetLogCaptureEnable(true);
        QTest::qWait(2);
        if (round % 2)
            notifier->SetLogCaptureEnable(false);
        notifier->on_Timer_timeout();
        // Destroyed here explicitly, while the list it points to still exists and the writers are
        // still running.
        notifier.reset(); // the listener leaves before the notifier goes
    }
    stop = true;
    for (std::thread& w : writers)
        w.join();
}

TEST(Notifier, ALineLoggedWhileListingNeitherBlocksNorGetsLost)
{
    startLog();
    RecordingList list;
    KvNotifierWidget notifier(nullptr, &list);
    notifier.SetLogCaptureEnable(true);
    notifier.PushNotice("first", Row::Information, "");
    list.logInside = true;
    const auto before = std::chrono::steady_clock::now();
    // This tick lists "first", and AddNotice then logs from inside it. The listener must be able
    // to queue that line in the middle of the tick; a tick that held the queue's lock while
    // calling the list would wait for itself.
    notifier.on_Timer_timeout();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400));
    // The nested line is not taken by the tick that caused it; it stays queued for the next one.
    ASSERT_EQ(list.notices.size(), 1u);
    EXPECT_FALSE(notifier.IsBusy());
    notifier.on_Timer_timeout();
    ASSERT_EQ(list.notices.size(), 2u);
    EXPECT_EQ(list.notices[1].text, "logged while listing");
}

TEST(Notifier, ClearEmptiesTheRowAndTheButtonFollowsThePanel)
{
    auto panel = std::make_unique<KvSimpleNoticeList>();
    KvNotifierWidget notifier(nullptr, panel.get());
    notifier.SetNotice("bad", Row::Error, "");
    notifier.SetNotice("hmm", Row::Warning, "");
    EXPECT_EQ(notifier.levelDot()->fillColor(), QColor(Qt::red));
    EXPECT_EQ(panel->notices().size(), 2u);
    // The time comes from the clock, so only its length is compared: 19 characters.
    EXPECT_EQ(panel->notices().back().time.size(), std::string("yyyy/MM/dd HH:mm:ss").size());
    // Clear is called on the panel, not on the notifier, so the row and the dot change only if the
    // panel's change reaches the notifier.
    panel->Clear();
    EXPECT_EQ(notifier.rowItem()->GetText(), "");
    EXPECT_EQ(notifier.levelDot()->fillColor(), QColor(Qt::transparent));

    // The button toggles the panel; its checked state follows the panel's own show and hide.
    notifier.show();
    notifier.button()->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(notifier.button()->isChecked());
    notifier.button()->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(notifier.button()->isChecked());
    panel->show();
    EXPECT_TRUE(notifier.button()->isChecked());
    panel->close();
    EXPECT_FALSE(notifier.button()->isChecked());
}

TEST(Notifier, AListInAHolderIsShownThroughItAndAPanelWindowItself)
{
    // Inside a holder (as in a dock): the holder is toggled.
    QWidget holder;
    // The notifier is given the list, yet the button has to act on the holder; hiding the list
    // alone would leave an empty holder on screen.
    auto* inHolder = new KvSimpleNoticeList(&holder);
    KvNotifierWidget docked(nullptr, inHolder);
    holder.show();
    docked.OnButtonClick(nullptr);
    EXPECT_FALSE(holder.isVisible());
    docked.OnButtonClick(nullptr);
    EXPECT_TRUE(holder.isVisible());

    // The plain list made beside a notifier in a window is a window of its own: the button
    // shows and hides it, never the notifier's window.
    QWidget window;
    auto* notifier = new KvNotifierWidget(&window, nullptr);
    window.show();
    QWidget* made = notifier->noticeList()->widget();
    EXPECT_TRUE(made->isWindow());
    notifier->OnButtonClick(nullptr);
    EXPECT_TRUE(made->isVisible());
    notifier->OnButtonClick(nullptr);
    EXPECT_FALSE(made->isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST(Notifier, SimpleListKeepsTheNewestHundred)
{
    KvSimpleNoticeList list;
    list.AddNotice("error", Row::Error, "");
    for (int i = 0; i < 100; ++i)
        list.AddNotice("n" + std::to_string(i), Row::Information, "");
    // One error and 100 informations make 101 notices, so the oldest, the error, is dropped and
    // "n0" comes to the front. The highest level has to be worked out from what remains, not
    // remembered.
    EXPECT_EQ(list.notices().size(), 100u);
    EXPECT_EQ(list.list()->count(), 100);
    EXPECT_EQ(list.notices().front().text, "n0");
    EXPECT_EQ(list.GetHighestLevel(), 0); // the error went with the oldest
    EXPECT_EQ(list.GetLastNotice()->text, "n99");
}

} // namespace

// Shown with a notice and nothing new: its ticks repaint nothing, so an idle window is not
// composed again every second; a new line is shown at the next tick.
TEST(Notifier, TicksWithNothingNewPaintNothing)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The comparison adds 1 for a paint and 0 for any other event. Returning false lets
            // the event go on to its widget, so counting does not alter the painting.
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    RecordingList list;
    KvNotifierWidget notifier(nullptr, &list);
    notifier.resize(400, 40);
    notifier.SetNotice("shown", Row::Warning, "");
    notifier.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notifier));
    // Children paint through events of their own, so each gets the filter; findChildren also finds
    // nested ones.
    for (QWidget* w : notifier.findChildren<QWidget*>())
        w->installEventFilter(&counter);
    notifier.installEventFilter(&counter);
    // What the show asked for is painted first.
    QTest::qWait(300);
    counter.paints = 0;
    QTest::qWait(2500); // two ticks at least
    EXPECT_EQ(counter.paints, 0);
    notifier.PushNotice("new", Row::Information, "");
    // Shows that the timer was running all along, so the zero above did not come from a stopped
    // timer. The long limit only matters on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(notifier.rowItem()->GetText(), std::string("new"), 20000);
}
