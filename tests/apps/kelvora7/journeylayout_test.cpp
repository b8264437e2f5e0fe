// A layout the user arranged is the one the next start shows: the first start's own
// arrangement is made only when there is no saved layout.
#include "app/shell/mainformunit.h"
#include "gui/qtsupport/windowstate.h"
#include "journey.h"
#include "support/privatehome.h"
#include "windowstack.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace kvjourney;

namespace {

const MainFormUnit::Dock kArranged[] = {MainFormUnit::ProjectTree, MainFormUnit::CellList, MainFormUnit::TimeLine,
                                        MainFormUnit::LayoutCanvas, MainFormUnit::Attribute};

// Every arranged dock's size, one "width x height" a line.
QString dockSizes()
{
    QString sizes;
    for (MainFormUnit::Dock which : kArranged) {
        const QSize s = gMainFormUnit->dock(which)->size();
        sizes += QStringLiteral("%1 %2x%3\n").arg(QLatin1String(MainFormUnit::dockObjectName(which))).arg(s.width()).arg(s.height());
    }
    return sizes;
}

// Kept beside the layouts, in the journey's home, for the next start.
QString recordPath() { return QtlWindowStateFile::getInstance()->getLayoutFolderPath() + QStringLiteral("/arranged.txt"); }

bool settled()
{
    return gMainFormUnit->isMaximized() && gMainFormUnit->size() == kvprogram::serverClient(gMainFormUnit).size();
}

// Moves the project tree and the attribute panel away from the first arrangement.
bool arrangeDocks()
{
    QDockWidget* project = gMainFormUnit->dock(MainFormUnit::ProjectTree);
    QDockWidget* attribute = gMainFormUnit->dock(MainFormUnit::Attribute);
    const int attributeWidth = attribute->width();
    gMainFormUnit->resizeDocks({project, attribute}, {project->width() + 90, attributeWidth - 60}, Qt::Horizontal);
    gMainFormUnit->resizeDocks({project}, {project->height() - 70}, Qt::Vertical);
    if (!waitFor([&] { return attribute->width() != attributeWidth; }, 5000))
        return false;
    QTest::qWait(200);
    return true;
}

bool writeRecord(const QString& text)
{
    QFile record(recordPath());
    if (!record.open(QIODevice::WriteOnly))
        return false;
    record.write(text.toUtf8());
    return true;
}

QString readRecord()
{
    QFile record(recordPath());
    return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
}

// A window the user made smaller than the screen: where it lies and its size on the server.
const QRect kNormalWindow(160, 120, 1300, 800);

QString windowAndDocks()
{
    const QRect at = kvprogram::serverClient(gMainFormUnit);
    return QStringLiteral("window %1,%2 %3x%4 maximised %5\n")
               .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
               .arg(gMainFormUnit->isMaximized()) +
           dockSizes();
}

} // namespace

// The first start: the docks moved away from the first arrangement, then the quit saves them.
TEST(JourneyStep, TheDocksArrangedByTheUserBeforeTheQuit)
{
    ASSERT_TRUE(gMainFormUnit->noSavedLayout());
    ASSERT_TRUE(waitFor(settled, 5000));
    ASSERT_TRUE(arrangeDocks());
    ASSERT_TRUE(writeRecord(dockSizes()));
    ASSERT_TRUE(quitByMenu());
}

// The first start: the window no longer maximised but placed and sized by the user, its docks
// arranged, then the quit saves them.
TEST(JourneyStep, TheWindowMadeSmallerThanTheScreenAndItsDocksArrangedBeforeTheQuit)
{
    ASSERT_TRUE(waitFor(settled, 5000));
    gMainFormUnit->showNormal();
    gMainFormUnit->setGeometry(kNormalWindow);
    ASSERT_TRUE(waitFor([] { return !gMainFormUnit->isMaximized() &&
                                    kvprogram::serverClient(gMainFormUnit) == kNormalWindow &&
                                    gMainFormUnit->geometry() == kNormalWindow; }, 5000))
        << windowAndDocks().toStdString();
    ASSERT_TRUE(arrangeDocks());
    ASSERT_TRUE(writeRecord(windowAndDocks()));
    ASSERT_TRUE(quitByMenu());
}

// The next start shows the window where and as large as it was, not maximised, every dock as
// saved, and keeps them so once the window has been activated.
TEST(JourneyStep, TheNextStartShowsTheWindowAndItsDocksAsTheyWereSaved)
{
    ASSERT_FALSE(gMainFormUnit->noSavedLayout());
    const QString saved = readRecord();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(waitFor([&] { return windowAndDocks() == saved; }, 5000))
        << "saved:\n" << saved.toStdString() << "shown:\n" << windowAndDocks().toStdString();
    ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() == gMainFormUnit; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(windowAndDocks().toStdString(), saved.toStdString());
    ASSERT_TRUE(quitByMenu());
}

// The next start reads the layout back and leaves every dock as it was saved, once the window
// manager has maximised the window again and the first activation has read it back again.
TEST(JourneyStep, TheNextStartShowsTheDocksAsTheyWereSaved)
{
    ASSERT_FALSE(gMainFormUnit->noSavedLayout());
    ASSERT_TRUE(waitFor(settled, 5000)) << gMainFormUnit->width() << "x" << gMainFormUnit->height();
    const QString saved = readRecord();
    EXPECT_TRUE(waitFor([&] { return dockSizes() == saved; }, 3000)) << "saved:\n"
                                                                     << saved.toStdString() << "shown:\n"
                                                                     << dockSizes().toStdString();
    ASSERT_TRUE(quitByMenu());
}

TEST(EditorJourney, ALayoutArrangedByTheUserIsShownAsSavedOnTheNextStart)
{
    const Journey journey(kvtest::makePrivateHome("kvjourney"), std::string());
    runStep(journey, "TheDocksArrangedByTheUserBeforeTheQuit");
    runStep(journey, "TheNextStartShowsTheDocksAsTheyWereSaved");
}

TEST(EditorJourney, AWindowSmallerThanTheScreenComesBackWhereAndAsLargeAsItWasWithItsDocks)
{
    const Journey journey(kvtest::makePrivateHome("kvjourney"), std::string());
    runStep(journey, "TheWindowMadeSmallerThanTheScreenAndItsDocksArrangedBeforeTheQuit");
    runStep(journey, "TheNextStartShowsTheWindowAndItsDocksAsTheyWereSaved");
}
