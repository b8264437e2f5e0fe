// A layout the user arranged is the one the next start shows: the first start's own
// arrangement is made only when there is no saved layout.
#include "app/shell/mainformunit.h"
#include "gui/qtsupport/windowstate.h"
#include "journey.h"
#include "support/privatehome.h"
#include "windowstack.h"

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

} // namespace

// The first start: the docks moved away from the first arrangement, then the quit saves them.
TEST(JourneyStep, TheDocksArrangedByTheUserBeforeTheQuit)
{
    ASSERT_TRUE(gMainFormUnit->noSavedLayout());
    ASSERT_TRUE(waitFor(settled, 5000));
    QDockWidget* project = gMainFormUnit->dock(MainFormUnit::ProjectTree);
    QDockWidget* attribute = gMainFormUnit->dock(MainFormUnit::Attribute);
    const int attributeWidth = attribute->width();
    gMainFormUnit->resizeDocks({project, attribute}, {project->width() + 90, attributeWidth - 60}, Qt::Horizontal);
    gMainFormUnit->resizeDocks({project}, {project->height() - 70}, Qt::Vertical);
    ASSERT_TRUE(waitFor([&] { return attribute->width() != attributeWidth; }, 5000));
    QTest::qWait(200);
    QFile record(recordPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(dockSizes().toUtf8());
    record.close();
    ASSERT_TRUE(quitByMenu());
}

// The next start reads the layout back and leaves every dock as it was saved, once the window
// manager has maximised the window again and the first activation has read it back again.
TEST(JourneyStep, TheNextStartShowsTheDocksAsTheyWereSaved)
{
    ASSERT_FALSE(gMainFormUnit->noSavedLayout());
    ASSERT_TRUE(waitFor(settled, 5000)) << gMainFormUnit->width() << "x" << gMainFormUnit->height();
    QFile record(recordPath());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(record.readAll());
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
