#include "gui/propertybrowser/attrspinbox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A browser row of an int (or double) property with its spin-box factory, and the box
// opened in the value column.
template <class Manager, class Factory, class Box>
struct OpenEditor {
    Manager manager;
    Factory factory;
    QtTreePropertyBrowser browser;
    QtProperty* property = nullptr;
    Box* box = nullptr;

    explicit OpenEditor(double step)
    {
        property = manager.addProperty("x");
        manager.setRange(property, -1000, 1000);
        manager.setSingleStep(property, step);
        browser.setFactoryForManager(&manager, &factory);
        browser.addProperty(property);
        browser.resize(300, 200);
        browser.show();
        if (!QTest::qWaitForWindowExposed(&browser))
            return;
        browser.editItem(browser.topLevelItem(property));
        box = browser.editorView()->viewport()->template findChild<Box*>();
        if (box)
            box->setFocus();
    }

    void type(const QString& text)
    {
        box->template findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, text);
    }
};

using IntEditor = OpenEditor<KvIntPropertyManager, KvSpinBoxFactory, KvAttrSpinBox>;
using DoubleEditor =
    OpenEditor<KvDoublePropertyManager, KvDoubleSpinBoxFactory, KvAttrDoubleSpinBox>;

TEST(AttrSpinBox, RelativeEntryOnUnchangedValueReachesThePropertyOnce)
{
    IntEditor e(1);
    ASSERT_NE(e.box, nullptr);
    QSignalSpy values(&e.manager, &QtIntPropertyManager::valueChanged);
    e.type("++5");
    EXPECT_EQ(e.box->text(), "++5"); // keyboard tracking is off: nothing reported yet
    EXPECT_EQ(values.count(), 0);
    QTest::keyClick(e.box, Qt::Key_Return);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][1].toInt(), 0);
    EXPECT_EQ(e.property->editorText(), "++5");
    EXPECT_EQ(e.manager.value(e.property), 0);
}

TEST(AttrSpinBox, RelativeEntryThatChangesTheBoxSetsZeroWithTheText)
{
    IntEditor e(1);
    ASSERT_NE(e.box, nullptr);
    e.box->setValue(7);
    QSignalSpy values(&e.manager, &QtIntPropertyManager::valueChanged);
    e.type("**2");
    QTest::keyClick(e.box, Qt::Key_Return);
    EXPECT_EQ(e.property->editorText(), "**2");
    EXPECT_EQ(e.manager.value(e.property), 0);
    EXPECT_EQ(values.count(), 1);
}

TEST(AttrSpinBox, PlainNumbersAreAbsoluteAndClearThePendingText)
{
    IntEditor e(1);
    ASSERT_NE(e.box, nullptr);
    e.type("+7");
    QTest::keyClick(e.box, Qt::Key_Return);
    EXPECT_EQ(e.manager.value(e.property), 7);
    EXPECT_TRUE(e.property->editorText().isEmpty());
    e.type("-3");
    QTest::keyClick(e.box, Qt::Key_Return);
    EXPECT_EQ(e.manager.value(e.property), -3);
    EXPECT_TRUE(e.box->getEditedText().isEmpty());
}

TEST(AttrSpinBox, IntegerTextsThatFailToParseReachThePanelAsEditorText)
{
    struct Case {
        const char* text;
        bool acceptable;
    };
    const Case cases[] = {{"", true},    {"12", true},  {"1,5", true}, {"3.0", true},
                          {"//4", true}, {"=2*3", true}, {"a", false}, {"1 2", false}};
    KvAttrSpinBox box;
    for (const Case& c : cases) {
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(box.validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
    }

    IntEditor e(1);
    ASSERT_NE(e.box, nullptr);
    e.box->setValue(9);
    e.type("1,5");
    QTest::keyClick(e.box, Qt::Key_Return);
    EXPECT_EQ(e.property->editorText(), "1,5");
    EXPECT_EQ(e.manager.value(e.property), 0);
}

TEST(AttrSpinBox, StepsBecomeRelativeEntries)
{
    IntEditor e(5);
    ASSERT_NE(e.box, nullptr);
    QTest::keyClick(e.box, Qt::Key_Up);
    EXPECT_EQ(e.property->editorText(), "++5");
    EXPECT_EQ(e.manager.value(e.property), 5);

    DoubleEditor d(0.1);
    ASSERT_NE(d.box, nullptr);
    d.box->setValue(3.0);
    QTest::keyClick(d.box, Qt::Key_PageDown); // ten steps
    EXPECT_EQ(d.property->editorText(), "--1");
    EXPECT_DOUBLE_EQ(d.manager.value(d.property), 2.0);
}

TEST(AttrSpinBox, FocusLossDropsTypedTextAndClosesTheEditor)
{
    IntEditor e(1);
    ASSERT_NE(e.box, nullptr);
    QPointer<KvAttrSpinBox> box(e.box);
    QSignalSpy values(&e.manager, &QtIntPropertyManager::valueChanged);
    e.type("42");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(e.box, &out);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(e.manager.value(e.property), 0);
    EXPECT_TRUE(box.isNull());
}

TEST(AttrSpinBox, DoubleBoxSnapsNearZeroValues)
{
    KvAttrDoubleSpinBox box;
    box.setDecimals(2);
    box.setRange(-1, 1);
    QSignalSpy values(&box, &QDoubleSpinBox::valueChanged);
    box.setValue(0.00000005);
    EXPECT_EQ(box.value(), 0.0);
    box.setValue(0.5);
    EXPECT_EQ(box.value(), 0.5);
}

TEST(AttrSpinBox, ASnappedNearZeroEntryReachesThePropertyAsZero)
{
    DoubleEditor d(0.1);
    ASSERT_NE(d.box, nullptr);
    d.manager.setValue(d.property, 0.5);
    d.box->setValue(0.5);
    d.type("0.00000001");
    QTest::keyClick(d.box, Qt::Key_Return);
    EXPECT_EQ(d.manager.value(d.property), 0.0);
}

TEST(AttrSpinBox, KeyDelegateOpensOnlyTheValueColumnAndAsksToMoveOnReturn)
{
    KvAttributeKeyEditorDelegate delegate;
    QSignalSpy moves(&delegate, &KvAttributeKeyEditorDelegate::moveRow);
    QLineEdit editor;
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Enter, Qt::ShiftModifier);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    delegate.eventFilter(&editor, &plain);
    delegate.eventFilter(&editor, &shifted);
    delegate.eventFilter(&editor, &other);
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves[0][1].toInt(), 1);
    EXPECT_EQ(moves[1][1].toInt(), -1);
}

TEST(AttrSpinBox, EditorTextIsAppliedRelativeOrAbsolute)
{
    struct Case {
        const char* text;
        double current;
        double reported;
        double expected;
    };
    const Case cases[] = {
        {"++5", 10, 0, 15},   {"--2.5", 10, 0, 7.5}, {"**3", 10, 0, 30},
        {"//4", 10, 0, 2.5},  {"//0", 10, 0, 10},   // a zero divisor changes nothing
        {"//", 10, 0, 10},    {"++x", 10, 0, 10},   // a rest that does not evaluate is 0
        {"**", 10, 0, 0},     {"=2*3", 10, 9, 9},   {"2*3", 10, 9, 6},
        {"", 10, 9, 9},       {"1,5", 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KvApplyEditorText(c.text, c.current, c.reported), c.expected) << c.text;
}

} // namespace
