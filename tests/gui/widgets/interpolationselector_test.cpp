/*
 * Opens the interpolation menu for real and acts on it from a timer, since the opening call blocks
 * in the menu's event loop until the menu closes. Each test therefore sets up its step first, then
 * opens the menu and checks the returned type.
 */
#include "gui/widgets/interpolationselector.h"

#include "foundation/qtsupport/translations.h"
#include "model/message/localizedstrings.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using T = KvInterpolationType;

namespace {

// Runs what the test does inside the menu's event loop, once the menu is shown.
void whileOpen(std::function<void(InterpolationPopupMenu*)> step)
{
    // Polls every 10 ms until the menu is visible, so it has to be started before the call that
    // opens the menu.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        InterpolationPopupMenu* menu = KvInterpolationSelectorMenu();
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the step runs, because a step that enters an event loop would otherwise
        // be started again by the next tick.
        timer->stop();
        timer->deleteLater();
        step(menu);
    });
    timer->start();
}

} // namespace

TEST(InterpolationSelector, TheChosenEntryComesBackAndClosingGivesNothing)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)) << "the English texts";
    KvInitLocalizedStrings();
    QWidget parent;
    const std::vector<T> types = {T::linear, T::bezier, T::acceleration};
    struct Row {
        const char* name;
        int pick; // -1 closes without a choice
        T expected;
    };
    // The closed case follows a choice of bezier, so an answer left over from the earlier use
    // would show up in place of invalid.
    for (const Row row : {Row{"second entry", 1, T::bezier}, Row{"closed", -1, T::invalid},
                          Row{"first entry", 0, T::linear}}) {
        SCOPED_TRACE(row.name);
        std::vector<QString> texts;
        whileOpen([&](InterpolationPopupMenu* menu) {
            for (QAction* action : menu->actions())
                texts.push_back(action->text());
            if (row.pick >= 0)
                menu->actions()[row.pick]->trigger();
            menu->close();
        });
        EXPECT_EQ(KvOpenInterpolationSelector(&parent, types, T::bezier), row.expected);
        // The menu lists the types in the given order, once each, after every earlier use.
        ASSERT_EQ(texts.size(), 3u);
        for (size_t i = 0; i < types.size(); ++i) {
            EXPECT_FALSE(texts[i].isEmpty());
            EXPECT_EQ(texts[i].toStdString(), KvToLocalizedString(types[i]));
        }
        EXPECT_NE(texts[0], texts[1]);
    }
    EXPECT_EQ(KvInterpolationSelectorMenu()->parent(), &parent);
}

TEST(InterpolationSelector, AnEmptyListOrASecondOpeningGivesNothingAtOnce)
{
    QWidget parent;
    EXPECT_EQ(KvOpenInterpolationSelector(&parent, {}, T::linear), T::invalid);

    // Starts as none, so that invalid afterwards proves the nested call ran and was refused.
    T inner = T::none;
    whileOpen([&](InterpolationPopupMenu* menu) {
        inner = KvOpenInterpolationSelector(&parent, {T::hermite}, T::linear);
        menu->actions()[0]->trigger();
        menu->close();
    });
    EXPECT_EQ(KvOpenInterpolationSelector(&parent, {T::hermite, T::linear}, T::linear),
              T::hermite);
    EXPECT_EQ(inner, T::invalid);
}
