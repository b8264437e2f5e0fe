// The effect selector on a project of three effects, one of which failed to load.
#include "effecteditortest.h"

#include "playback/effect/effectrenderv3.h"
#include "views/effecteditor/effectselectordialog.h"

#include <QListWidget>

namespace {

// Builds on the one file that the base fixture already holds, renamed to "fx", so the selector
// finds three rows: "fx", "gone" and "smoke".
struct ThreeEffects : eetest::EffectProject {
    ThreeEffects()
    {
        file->setName("fx");
        for (const char* name : {"gone", "smoke"}) {
            auto* effect = new KvEffectFile;
            effect->filePath = dir + "/" + name + ".kvee";
            effect->setName(name);
            // Only "gone" is marked missing. The name is wrapped in a std::string because
            // comparing two const char* values would compare addresses, not text.
            effect->missing = std::string(name) == "gone";
            EXPECT_TRUE(project->addResource(effect));
        }
    }
};

// Runs the selector on the requested name; body acts inside its modal run.
std::string runSelector(const std::string& requested, const std::function<void(EffectSelectorDialog&)>& body)
{
    EffectSelectorDialog selector;
    // Queued before Open blocks, so it fires inside the selector's own event loop. Capturing by
    // reference is fine because Open returns only after the lambda has run and the selector is
    // closed.
    QTimer::singleShot(0, &selector, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&selector));
        body(selector);
        // A failed ASSERT in body returns from body alone, so control still gets here and the
        // modal run ends. A body that has already closed the selector skips this.
        if (selector.isVisible())
            selector.close();
    });
    selector.Open(requested);
    return selector.getLastSelectItem();
}

} // namespace

TEST(EffectSelector, ListsEveryFileInItsOwnColourAndARequestedNameNotListedComesBackUnchanged)
{
    ThreeEffects p;
    const std::string chosen = runSelector("nothing", [](EffectSelectorDialog& selector) {
        QListWidget* list = selector.list();
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i) {
            const bool failed = list->item(i)->text() == QStringLiteral("gone");
            EXPECT_EQ(list->item(i)->foreground().color(), failed ? QColor(Qt::darkMagenta) : QColor(Qt::white))
                << list->item(i)->text().toStdString();
        }
        // With no matching row nothing becomes current, so the renderer has no effect to play and
        // the requested text is what comes back.
        EXPECT_EQ(list->currentRow(), -1);
        ASSERT_NE(selector.renderer(), nullptr);
        EXPECT_FALSE(selector.renderer()->isPlay());
    });
    EXPECT_EQ(chosen, "nothing");
}

TEST(EffectSelector, RowsSelectedInTurnAndEscapeReturnTheLastAndADoubleClickItsRow)
{
    ThreeEffects p;
    std::string chosen = runSelector("fx", [](EffectSelectorDialog& selector) {
        QListWidget* list = selector.list();
        ASSERT_GE(list->currentRow(), 0);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("fx"));
        EXPECT_TRUE(selector.renderer()->isPlay());
        // Neighbouring names differ, so each step really changes the current row. The last one,
        // "smoke", is the expected result even though the run is left with Escape.
        for (const char* name : {"smoke", "fx", "smoke"})
            list->setCurrentItem(list->findItems(QString::fromLatin1(name), Qt::MatchExactly).front());
        QTest::keyClick(&selector, Qt::Key_Escape);
        EXPECT_FALSE(selector.isVisible());
    });
    EXPECT_EQ(chosen, "smoke");

    chosen = runSelector("smoke", [](EffectSelectorDialog& selector) {
        QListWidget* list = selector.list();
        QListWidgetItem* fx = list->findItems(QStringLiteral("fx"), Qt::MatchExactly).front();
        const QPoint at = list->visualItemRect(fx).center();
        // The rectangle is in viewport coordinates, so the events go to the viewport, not to the
        // list itself. The single click moves the current row from "smoke" to "fx" before the
        // double click accepts it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(selector.isVisible());
    });
    EXPECT_EQ(chosen, "fx");
}
