/*
 * Exercises KvTypeFinder, which gathers typed characters into a text and picks the listed items
 * that match it. Characters go in through pushType, a pause longer than the set interval empties
 * the text, and getMatchList fills a list with the matching items of the seek list, in that list's
 * order. The tests of the pause run against the real clock and keep the Qt event loop turning
 * meanwhile.
 */
#include "foundation/text/typefinder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Matches as the list items of the widget library do: upper-case name begins with the text.
class NamedItem : public KvTypeFinder::SeekObject {
public:
    explicit NamedItem(QString name) : m_name(std::move(name)) {}
    bool isMatch(QString typed) override { return m_name.toUpper().startsWith(typed); }

private:
    QString m_name;
};

// Keeps the event loop turning while the time passes, because a plain sleep would deliver no timer
// events to this thread.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

} // namespace

TEST(TypeFinder, TakesDigitsLettersLowLineAndBeyond)
{
    KvTypeFinder f;
    for (char16_t code = 0; code < 200; ++code) {
        // What is left over is '0' to '9' (48 to 57), 'A' to 'Z' (65 to 90) and everything from
        // '_' (95) on, so '`' (96) and '{' (123) are taken as well.
        const bool refused = code <= 47 || (code >= 58 && code <= 64) || (code >= 91 && code <= 94);
        EXPECT_EQ(f.isAvailableType(QChar(code)), !refused) << int(code);
    }
    EXPECT_TRUE(f.isAvailableType(QChar(0x3042))); // hiragana a
    for (QChar c : {QChar(' '), QChar(','), QChar(':'), QChar('['), QChar('^')})
        EXPECT_FALSE(f.pushType(c));
    EXPECT_EQ(f.getType(), "");
    EXPECT_TRUE(f.pushType('A'));
    EXPECT_TRUE(f.pushType('_'));
    EXPECT_TRUE(f.pushType('7'));
    EXPECT_TRUE(f.pushType('b'));
    EXPECT_EQ(f.getType(), "A_7b");
    f.clearType();
    EXPECT_EQ(f.getType(), "");
}

TEST(TypeFinder, PauseForgetsTheText)
{
    KvTypeFinder f;
    f.setTypeInterval(60'000);
    f.pushType('A');
    spin(30);
    f.pushType('B');
    EXPECT_EQ(f.getType(), "AB");

    f.setTypeInterval(40);
    f.pushType('C');
    spin(200);
    EXPECT_EQ(f.getType(), "");
    f.pushType('B');
    EXPECT_EQ(f.getType(), "B");
}

TEST(TypeFinder, RefusedCharacterDoesNotRestartThePause)
{
    KvTypeFinder f;
    f.setTypeInterval(100);
    f.pushType('A');
    // Refused characters keep coming well past the pause; the text is still forgotten.
    QElapsedTimer t;
    // 400 ms is four times the interval. If a refused blank restarted the pause, one every few
    // milliseconds would keep the 'A' alive to the end.
    t.start();
    while (t.elapsed() < 400) {
        f.pushType(' ');
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(f.getType(), "");
}

TEST(TypeFinder, TimeoutEmptiesTheText)
{
    KvTypeFinder f;
    f.pushType('Q');
    f.onTimeout();
    EXPECT_EQ(f.getType(), "");
}

TEST(TypeFinder, MatchesInListOrder)
{
    NamedItem alpha("alpha"), beta("Beta"), gamma("gamma"), bravo("bravo");
    QList<KvTypeFinder::SeekObject*> items{&alpha, &beta, &gamma, &bravo};
    KvTypeFinder f;
    f.setTypeInterval(60'000);

    // Starts with an item in it, so the empty result shows that old contents are dropped even when
    // there is nothing to search.
    QList<KvTypeFinder::SeekObject*> out{&gamma};
    f.getMatchList(out);
    EXPECT_TRUE(out.isEmpty()); // no seek list

    f.setSeekList(&items);
    f.getMatchList(out);
    EXPECT_EQ(out, items); // the empty text matches every item

    f.pushType('B');
    f.getMatchList(out);
    EXPECT_EQ(out, (QList<KvTypeFinder::SeekObject*>{&beta, &bravo}));
    f.pushType('E');
    f.getMatchList(out);
    EXPECT_EQ(out, (QList<KvTypeFinder::SeekObject*>{&beta}));

    f.clearType();
    // A lower-case 'b' is stored as typed, while the items compare their upper-cased names with
    // it: "BETA" does not start with "b".
    f.pushType('b');
    f.getMatchList(out);
    EXPECT_TRUE(out.isEmpty());
    f.setSeekList(nullptr);
}
