/*
 * Checks a label that lights up and opens a panel, the option form that picks an editor for each
 * value, and the button that carries such a form behind its arrow. The label and its panel report
 * enter and leave to each other, and the panel closes once both are left, so the order of those
 * events matters in the first two tests. The form turns QVariants into editor rows and
 * getOptions() reads the editors back into a map under the same names. The button tests go through
 * real widgets, with synthetic events that are delivered before the next check runs.
 */
#include "gui/widgets/propertybutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEnterEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// sendEvent() calls the handler before it returns, so the caller can check the effect on the next
// line. The real pointer stays where it is; the position (1, 1) is only carried in the event.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

TEST(NestLabel, StaysLitFromLabelIntoItsPanelAndGreyWhenBothAreLeft)
{
    // The label and the panel are children of this stack window, so they go with it at the end of
    // the test.
    QWidget window;
    window.resize(300, 200);
    auto* label = new KvNestLabel(&window);
    label->setText(QStringLiteral("Tools"));
    label->move(20, 20);
    // The second call below also reports success but must leave the panel of the first one in
    // place.
    ASSERT_TRUE(label->createComponent(&window));
    KvNestComponent* panel = label->getComponent();
    EXPECT_TRUE(label->createComponent(&window));
    EXPECT_EQ(label->getComponent(), panel); // made once
    panel->addWidget(new QToolButton);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(label->styleSheet(), KvNestLabel::lookSheet(false));
    // The sheet is spelled out here so that the later comparisons with lookSheet() rest on a fixed
    // text. Qt reads the eight digits as alpha first, so ff is opaque.
    EXPECT_EQ(KvNestLabel::lookSheet(false),
              QStringLiteral("QLabel { padding: 6px; color: #ff878787; }"));

    enter(label);
    EXPECT_EQ(label->styleSheet(), QStringLiteral("QLabel { padding: 6px; color: #ff00ffff; }"));
    EXPECT_TRUE(panel->isVisible());
    // The panel opens below the label, overlapping its last rows.
    EXPECT_EQ(panel->pos(), QPoint(label->geometry().left(), label->geometry().bottom() - 4));

    // Label -> panel: both stay.
    enter(panel);
    // The panel was entered before this leave, so there is no moment at which both are left. With
    // the order reversed the panel would close in between.
    leave(label);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(label->isAnyEnter());
    EXPECT_EQ(label->styleSheet(), KvNestLabel::lookSheet(true));
    // Panel -> label -> away.
    enter(label);
    leave(panel);
    EXPECT_TRUE(panel->isVisible());
    // Nothing else is entered now, and the panel must be gone on the next line, with no event loop
    // run in between.
    leave(label);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(label->isAllLeave());
    EXPECT_EQ(label->styleSheet(), KvNestLabel::lookSheet(false));

    // A disabled label does not light up.
    label->setEnabled(false);
    enter(label);
    EXPECT_FALSE(panel->isVisible());
}

TEST(NestComponent, WithoutOwnerKeepsItsPlaceAndNeverLandsLeftOfZero)
{
    QWidget window;
    window.resize(200, 100);
    // Declared after the window, so it is destroyed first and takes itself off the window's child
    // list. The other way round the window would delete an object that lives on the stack.
    KvNestComponent loose(&window, nullptr);
    loose.move(33, 44);
    window.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so this holds
    // only if the component hides itself.
    EXPECT_FALSE(loose.isVisible()); // hidden from the start
    loose.onLeaveOwner();            // no enter before: nothing
    EXPECT_TRUE(loose.isAllLeave());
    // Two enters are followed by one leave, and that hides it: the state is a flag. A counter
    // would still stand at 1 and keep it open.
    loose.onEnterOwner();
    loose.onEnterOwner();
    EXPECT_TRUE(loose.isVisible());
    EXPECT_EQ(loose.pos(), QPoint(33, 44));
    loose.onLeaveOwner();
    EXPECT_FALSE(loose.isVisible());
    EXPECT_TRUE(loose.isAllLeave());

    struct Owner : KvNestComponent::Owner {
        void onEnterClient() override {}
        void onLeaveClient() override {}
    } owner;
    auto* anchor = new QWidget(&window);
    // The anchor covers x -50 to -11, wholly left of the window. A panel aligned to its left edge
    // would start at -50, so the position has to be held at 0 or more.
    anchor->setGeometry(-50, 10, 40, 20);
    owner.ownerWidget = anchor;
    KvNestComponent panel(&window, &owner);
    panel.onEnterOwner();
    EXPECT_GE(panel.x(), 0);
}

TEST(PropertyOptions, RowsByValueType)
{
    KvPropertyOptionContainer box;
    // A single value gives a plain editor. Three numbers are read as value, minimum, maximum, and
    // a number with a string list as the chosen index and the choices. Anything else here is
    // refused.
    struct Case {
        const char* name;
        QVariant value;
        bool added;
        KvPropertyOptionContainer::Option::Type type;
    } cases[] = {
        {"flag", QVariant(true), true, KvPropertyOptionContainer::Option::Check},
        {"count", QVariant(7), true, KvPropertyOptionContainer::Option::Int},
        {"ratio", QVariant(0.5), true, KvPropertyOptionContainer::Option::Double},
        {"label", QVariant(QStringLiteral("text")), true, KvPropertyOptionContainer::Option::Line},
        {"ranged", QVariant(QVariantList{5, 0, 10}), true, KvPropertyOptionContainer::Option::Int},
        {"rangedD", QVariant(QVariantList{0.5, 0.0, 2.0}), true,
         KvPropertyOptionContainer::Option::Double},
        {"choice", QVariant(QVariantList{1, QStringList{"a", "b", "c"}}), true,
         KvPropertyOptionContainer::Option::Combo},
        {"badList", QVariant(QVariantList{QStringLiteral("x"), 1, 2}), false,
         KvPropertyOptionContainer::Option::None},
        {"badPair", QVariant(QVariantList{QStringLiteral("x"), QStringList{"a"}}), false,
         KvPropertyOptionContainer::Option::None},
        {"badType", QVariant(QPoint(1, 2)), false, KvPropertyOptionContainer::Option::None},
        {"count", QVariant(9), false, KvPropertyOptionContainer::Option::Int}, // name taken
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.addOption(QString::fromLatin1(c.name), c.value), c.added);
        if (c.added) {
            EXPECT_EQ(box.options().value(QString::fromLatin1(c.name)).type, c.type);
        }
    }
    // Eleven calls, four refused: the refused ones must not leave an empty row behind.
    EXPECT_EQ(box.formLayout()->rowCount(), 7);
    auto* count = qobject_cast<QSpinBox*>(box.options().value(QStringLiteral("count")).editor);
    ASSERT_NE(count, nullptr);
    // A plain integer brings no limits of its own, so the form's default range applies.
    EXPECT_EQ(count->minimum(), -9999);
    EXPECT_EQ(count->maximum(), 9999);
    // Still 7: the later "count" with 9 was refused and did not overwrite the first.
    EXPECT_EQ(count->value(), 7);
    auto* ranged = qobject_cast<QSpinBox*>(box.options().value(QStringLiteral("ranged")).editor);
    EXPECT_EQ(ranged->minimum(), 0);
    EXPECT_EQ(ranged->maximum(), 10);
    EXPECT_EQ(ranged->value(), 5);

    // The stale entry shows that the map is replaced, not merged into.
    QMap<QString, QVariant> out{{QStringLiteral("stale"), 1}};
    ASSERT_TRUE(box.getOptions(out));
    EXPECT_FALSE(out.contains(QStringLiteral("stale")));
    EXPECT_EQ(out.size(), 7);
    EXPECT_EQ(out.value(QStringLiteral("flag")), QVariant(true));
    // A combo box reports its index, here 1 for "b", and not the text.
    EXPECT_EQ(out.value(QStringLiteral("choice")), QVariant(1));
    EXPECT_EQ(out.value(QStringLiteral("label")), QVariant(QStringLiteral("text")));
    EXPECT_DOUBLE_EQ(out.value(QStringLiteral("rangedD")).toDouble(), 0.5);
}

TEST(PropertyButton, TheArrowTogglesTheOptionsAndTheMainPartTriggers)
{
    KvPropertyButton button;
    QMap<QString, QVariant> untouched{{QStringLiteral("keep"), 1}};
    // With no options the button returns false and leaves the caller's map as it was, unlike a
    // filled form, which clears it first.
    EXPECT_FALSE(button.getOptions(untouched));
    EXPECT_EQ(untouched.size(), 1);
    button.setText(QStringLiteral("Run snippet"));
    button.setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(button.getShortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    QVariant flag(true);
    ASSERT_TRUE(button.addOption(QStringLiteral("flag"), flag));
    EXPECT_TRUE(button.isOptionEnabled());
    EXPECT_EQ(button.toolButton()->popupMode(), QToolButton::MenuButtonPopup);
    button.resize(200, 60);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy triggered(&button, &KvPropertyButton::triggered);

    QToolButton* tool = button.toolButton();
    // Six pixels in from the right edge falls on the arrow part; a tool button 180 wide would be
    // clicked at x 174.
    const QPoint arrow(tool->width() - 6, tool->height() / 2);
    QTest::mouseClick(tool, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(button.isOptionVisible());
    EXPECT_TRUE(button.optionContainer()->isVisible());
    QTest::mouseClick(tool, Qt::LeftButton, {}, arrow);
    EXPECT_FALSE(button.isOptionVisible());
    // Neither click on the arrow may count as a press of the button itself.
    EXPECT_EQ(triggered.count(), 0);

    QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(6, tool->height() / 2));
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(button.isOptionVisible());

    // Turning the options off also takes away the split arrow, so the whole button is one part
    // again.
    button.setOptionEnable(false);
    EXPECT_EQ(tool->popupMode(), QToolButton::DelayedPopup);
}

} // namespace
