// The application's name and folders, string conversions, the name and path validator and
// the trackpad wheel throttle.

#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/filepathvalidator.h"
#include "foundation/qtsupport/stringconvert.h"
#include "foundation/qtsupport/trackpadwheel.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QValidator>
#include <QWheelEvent>

#include <cstdlib>
#include <vector>

namespace {

// Points XDG_DATA_HOME somewhere else for one test and puts it back.
class DataHomeScope {
public:
    explicit DataHomeScope(const std::string& dir) : previous_(std::getenv("XDG_DATA_HOME"))
    {
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    // Runs on every way out of the test, also after a failed ASSERT, so later tests see the
    // earlier folder again.
    ~DataHomeScope() { ::setenv("XDG_DATA_HOME", previous_.c_str(), 1); }

private:
    std::string previous_;
};

TEST(ApplicationFolders, DataFolderIsTheAppNameInXdgDataHome)
{
    const std::string dir = kvtest::makeTempDir("xdg");
    DataHomeScope scope(dir);
    const QString expected = QString::fromStdString(dir) + "/Kelvora7";
    EXPECT_EQ(qtliblayer::appName(), "Kelvora7");
    EXPECT_EQ(qtliblayer::getApplicationDataFolder(), expected);
    EXPECT_EQ(qtliblayer::getApplicationDataFolderAppendPath("LayoutSettings/default.json"),
              expected + "/LayoutSettings/default.json");
    // Not cleaned: "." and ".." stay as given.
    EXPECT_EQ(qtliblayer::getApplicationDataFolderAppendPath("a/../b"), expected + "/a/../b");
    // An absolute path comes back as it is, without the data folder in front.
    EXPECT_EQ(qtliblayer::getApplicationDataFolderAppendPath("/etc/hosts"), "/etc/hosts");

    // The calls above only build path strings. The directory appears with
    // createApplicationDataFolder and not before.
    EXPECT_FALSE(QFileInfo(expected).isDir());
    qtliblayer::createApplicationDataFolder();
    EXPECT_TRUE(QFileInfo(expected).isDir());
    qtliblayer::createApplicationDataFolder(); // existing: nothing changes
    EXPECT_TRUE(QFileInfo(expected).isDir());

    EXPECT_EQ(qtliblayer::getApplicationDocumentFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Kelvora7");
}

TEST(ApplicationFolders, MissingParentCreatesNothing)
{
    // Only the temporary directory exists. The application folder would need two new levels,
    // "missing" and the name below it, and the create call doesn't make the parent.
    const std::string dir = kvtest::makeTempDir("xdg") + "/missing";
    DataHomeScope scope(dir);
    qtliblayer::createApplicationDataFolder();
    EXPECT_FALSE(QFileInfo(QString::fromStdString(dir)).exists());
}

TEST(ApplicationFolders, StoredNameWinsAndEmptyGivesTheQtNameBack)
{
    // The stored name belongs to the process and not to an object, so the empty name set further
    // down also cleans up for the tests that run later.
    qtliblayer::changeAppName("Other");
    EXPECT_EQ(qtliblayer::appName(), "Other");
    EXPECT_TRUE(qtliblayer::getApplicationDataFolder().endsWith("/Other"));
    qtliblayer::changeAppName(QString());
    EXPECT_EQ(qtliblayer::appName(), QCoreApplication::applicationName());
}

TEST(StringConversions, Utf8BothWaysAndFileNamesKeptAsGiven)
{
    // Holds a two-byte and a three-byte UTF-8 sequence, so a conversion that took each byte for a
    // character would show.
    const std::string utf8 = "caf\xC3\xA9 \xE6\x97\xA5";
    EXPECT_EQ(QStringFromKvString(utf8), QString::fromUtf8(utf8.c_str()));
    EXPECT_EQ(KvStringFromQString(QStringFromKvString(utf8)), utf8);
    EXPECT_EQ(QStringToOSUCString(QString::fromUtf8(utf8.c_str())), utf8);
    EXPECT_EQ(StdStringToOSUCString(utf8), utf8);
    // One precomposed character must stay one. Decomposing it would give a plain letter and a
    // combining accent, and with that a different file name on a file system that compares bytes.
    const QString precomposed = QString(QChar(0x00E9));
    EXPECT_EQ(KvNormalizeUnicode(precomposed), precomposed);
}

TEST(FilePathValidator, RefusesTheLettersFileNamesMayNotHold)
{
    // The path flag picks the validator. The one for names refuses '/', while the one for whole
    // paths takes '/' and '\' but still refuses ':' and '?'.
    struct Case {
        bool path;
        const char* input;
        QValidator::State state;
    };
    const Case cases[] = {
        {false, "", QValidator::Acceptable},
        {false, "my name's file", QValidator::Acceptable},
        {false, "a/b", QValidator::Invalid},
        {false, "a:b", QValidator::Invalid},
        {false, "a;b", QValidator::Invalid},
        {false, "a\xC2\xA5", QValidator::Invalid},
        {true, "/home/user/project files/a.kvproj", QValidator::Acceptable},
        {true, "a\\b/c", QValidator::Acceptable},
        {true, "/home/us:er/a", QValidator::Invalid},
        {true, "/home/user/a?", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        QString input = QString::fromUtf8(c.input);
        // QValidator::validate takes both arguments by reference and may change them, so each case
        // works on copies. The cursor starts at the end and has to be there still afterwards.
        int pos = int(input.size());
        EXPECT_EQ(KvGetFilePathValidator(c.path)->validate(input, pos), c.state)
            << c.path << " " << c.input;
        EXPECT_EQ(pos, int(input.size()));
    }
    // Repeated calls hand out the same object for a kind, so a change made to it would reach
    // everyone who uses that kind.
    EXPECT_EQ(KvGetFilePathValidator(true), KvGetFilePathValidator(true));
    EXPECT_NE(KvGetFilePathValidator(true), KvGetFilePathValidator(false));
}

QWheelEvent wheel(int dy, Qt::ScrollPhase phase,
                  Qt::MouseEventSource source = Qt::MouseEventSynthesizedBySystem)
{
    // Only the angle delta carries dy; the pixel delta stays empty. The default source marks the
    // event as made by the system, and the mouse case passes MouseEventNotSynthesized instead.
    return QWheelEvent(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, dy), Qt::NoButton,
                       Qt::NoModifier, phase, false, source);
}

// Feeds events and records (ignored, delta) of each.
std::vector<std::pair<bool, int>> feed(const std::vector<QWheelEvent*>& events, int count = -1)
{
    // The throttle keeps its counter between calls, so a second feed in a test goes on where the
    // first one stopped. A count of -1 selects the default, which lets one update in twelve pass.
    std::vector<std::pair<bool, int>> out;
    for (QWheelEvent* e : events) {
        // A marker value: the delta must be written for ignored events too, and 12345 would show
        // up in the result if it were not.
        int delta = 12345;
        const bool ignored = qtliblayer::adjustWheelDeltaForTrackpad(e, &delta, count, -1);
        out.emplace_back(ignored, delta);
    }
    return out;
}

TEST(TrackpadWheel, BeginPassesThenOneUpdateInTwelveShortened)
{
    // The begin event keeps its whole 120. Updates come back as a quarter, 40 / 4 = 10, whether
    // they pass or not: the first eleven are ignored and the twelfth, at index 12, passes.
    QWheelEvent begin = wheel(120, Qt::ScrollBegin);
    QWheelEvent update = wheel(40, Qt::ScrollUpdate);
    QWheelEvent small = wheel(3, Qt::ScrollUpdate);
    std::vector<QWheelEvent*> events{&begin};
    for (int i = 0; i < 11; ++i)
        events.push_back(&update);
    events.push_back(&update);
    const auto got = feed(events);
    EXPECT_EQ(got[0], std::make_pair(false, 120));
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(got[size_t(i)], std::make_pair(true, 10)) << i;
    EXPECT_EQ(got[12], std::make_pair(false, 10));

    // Its turn comes but the quotient is 0: ignored, and the next non-zero one passes.
    std::vector<QWheelEvent*> more(11, &update);
    // 3 / 4 is 0 in whole numbers. This event is the twelfth since the last one that passed, yet
    // it doesn't restart the count, so the full update behind it passes at once.
    more.push_back(&small);
    more.push_back(&update);
    const auto got2 = feed(more);
    EXPECT_TRUE(got2[10].first);
    EXPECT_EQ(got2[11], std::make_pair(true, 0));
    EXPECT_EQ(got2[12], std::make_pair(false, 10));
}

TEST(TrackpadWheel, ZeroBeginMomentumAndMouse)
{
    QWheelEvent zeroBegin = wheel(0, Qt::ScrollBegin);
    QWheelEvent update = wheel(40, Qt::ScrollUpdate);
    QWheelEvent momentum = wheel(40, Qt::ScrollMomentum);
    QWheelEvent end = wheel(40, Qt::ScrollEnd);
    QWheelEvent mouse = wheel(120, Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);

    // A zero begin is ignored but leaves the counter past its count.
    auto got = feed({&zeroBegin, &update});
    // With the counter past its count, the very next update passes with 10 instead of waiting for
    // eleven others. That pass restarts the count, which the second half of the test builds on.
    EXPECT_EQ(got[0], std::make_pair(true, 0));
    EXPECT_EQ(got[1], std::make_pair(false, 10));

    // Momentum and end never pass, yet advance the counter; the mouse passes whole and
    // leaves the counter alone.
    std::vector<QWheelEvent*> events(5, &momentum);
    // Five momentum and six end events advance the counter by eleven, so the update at index 12 is
    // the twelfth and passes. It would be ignored if those events did not count, or if the mouse
    // event between them had restarted the count.
    for (int i = 0; i < 6; ++i)
        events.push_back(&end);
    events.push_back(&mouse);
    events.push_back(&update);
    got = feed(events);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(got[size_t(i)].first) << i;
    EXPECT_EQ(got[11], std::make_pair(false, 120));
    EXPECT_EQ(got[12], std::make_pair(false, 10));
}

TEST(TrackpadWheel, CountOfTwoPassesEverySecondUpdate)
{
    QWheelEvent begin = wheel(120, Qt::ScrollBegin);
    QWheelEvent update = wheel(-40, Qt::ScrollUpdate);
    // With a count of 2 the first update after the begin is ignored and the second passes, then
    // the same again. The quarter keeps its sign: -40 gives -10.
    const auto got = feed({&begin, &update, &update, &update, &update}, 2);
    EXPECT_EQ(got[0], std::make_pair(false, 120));
    EXPECT_EQ(got[1], std::make_pair(true, -10));
    EXPECT_EQ(got[2], std::make_pair(false, -10));
    EXPECT_EQ(got[3], std::make_pair(true, -10));
    EXPECT_EQ(got[4], std::make_pair(false, -10));
}

} // namespace
