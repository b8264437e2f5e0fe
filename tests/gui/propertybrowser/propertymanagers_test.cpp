#include "gui/propertybrowser/propertymanagers.h"

#include "foundation/qtsupport/translations.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget* editorOf(QtAbstractEditorFactoryBase& factory, QtProperty* p, QWidget* parent)
{
    return factory.createEditor(p, parent);
}

class ManagersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

TEST_F(ManagersTest, AnchorPropertyStartsLeftTopAndAnnouncesOnlyRealChanges)
{
    KvAnchorPropertyManager manager;
    QtProperty* p = manager.addProperty("anchor");
    EXPECT_EQ(manager.value(p), 0);
    EXPECT_EQ(p->valueText(), "Left top");
    EXPECT_EQ(p->displayText(), "Left top");

    QSignalSpy changed(&manager, &QtAbstractPropertyManager::propertyChanged);
    QSignalSpy values(&manager, &KvAnchorPropertyManager::valueChanged);
    manager.setValue(p, 0);
    EXPECT_EQ(values.count(), 0);
    manager.setValue(p, KvAnchorCenter);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(p->valueText(), "Center");

    // A property of another manager reads as the default and is not set.
    KvAnchorPropertyManager other;
    other.setValue(p, KvAnchorRightBottom);
    EXPECT_EQ(other.value(p), 0);
}

TEST_F(ManagersTest, AnchorEditorIsOneButtonSyncedBothWays)
{
    KvAnchorPropertyManager manager;
    QtProperty* p = manager.addProperty("anchor");
    QtProperty* q = manager.addProperty("other");
    auto factory = std::make_unique<KvAnchorEditFactory>();
    factory->addPropertyManager(&manager);

    QWidget parent;
    auto* button = qobject_cast<KvAnchorButton*>(editorOf(*factory, p, &parent));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->maximumSize(), button->minimumSize());
    EXPECT_EQ(editorOf(*factory, q, &parent), button); // the same button again

    // The button sets the property it was last created for.
    QSignalSpy values(&manager, &KvAnchorPropertyManager::valueChanged);
    button->select(KvAnchorRightTop);
    EXPECT_EQ(manager.value(q), KvAnchorRightTop);
    EXPECT_EQ(manager.value(p), 0);
    EXPECT_EQ(values.count(), 1);

    // A change from the manager updates the button without a second setValue.
    manager.setValue(q, KvAnchorLeftBottom);
    EXPECT_EQ(button->selected(), KvAnchorLeftBottom);
    EXPECT_EQ(values.count(), 2);

    delete button;
    EXPECT_EQ(factory->editor(), nullptr);
    auto* fresh = editorOf(*factory, p, &parent);
    ASSERT_NE(fresh, nullptr);
    QPointer<QWidget> watch(fresh);
    factory.reset(); // the factory deletes a button that still exists
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ManagersTest, IntDragMovesFromTheStartValueByTheFactorTruncatedTowardZero)
{
    struct Case {
        int start;
        double factor;
        float delta;
        int expected;
    };
    const Case cases[] = {
        {10, 0.5, 7, 13},   // 10 + 3.5
        {10, 0.5, -7, 6},   // 10 - 3.5 = 6.5
        {0, 1.0, -3, -3},   // no stored factor behaves as 1
        {10, 1.0, 500, 100}, // bounded to the range
    };
    {
        // A drag far beyond the int range saturates instead of overflowing.
        KvIntPropertyManager manager;
        QtProperty* p = manager.addProperty("x");
        manager.setDeltaFactor(p, 1e6);
        manager.dragChangeStart(p);
        manager.dragChangeValue(p, 1e6f);
        EXPECT_EQ(manager.value(p), INT_MAX);
    }
    for (const Case& c : cases) {
        KvIntPropertyManager manager;
        QtProperty* p = manager.addProperty("x");
        manager.setRange(p, -100, 100);
        manager.setValue(p, c.start);
        if (c.factor != 1.0)
            manager.setDeltaFactor(p, c.factor);
        QSignalSpy starts(&manager, &KvIntPropertyManager::dragStart);
        manager.dragChangeStart(p);
        manager.dragChangeValue(p, c.delta);
        EXPECT_EQ(manager.value(p), c.expected) << c.start << " " << c.delta;
        ASSERT_EQ(starts.count(), 1);
        EXPECT_EQ(starts[0][0].toInt(), c.start);
    }

    // A drag that began without a start still starts from the current value.
    KvIntPropertyManager manager;
    QtProperty* p = manager.addProperty("x");
    manager.setValue(p, 4);
    manager.dragChangeValue(p, 2);
    EXPECT_EQ(manager.value(p), 6);
    manager.dragChangeValue(p, 3); // total offset since the press, not a step
    EXPECT_EQ(manager.value(p), 7);
}

TEST_F(ManagersTest, DoubleDragStartsFromTheNearestFloat)
{
    KvDoublePropertyManager manager;
    QtProperty* p = manager.addProperty("x");
    manager.setDecimals(p, 6);
    manager.setValue(p, 0.1);
    QSignalSpy starts(&manager, &KvDoublePropertyManager::dragStart);
    QSignalSpy ends(&manager, &KvDoublePropertyManager::dragEnd);
    manager.dragChangeStart(p);
    ASSERT_EQ(starts.count(), 1);
    EXPECT_EQ(starts[0][0].toDouble(), static_cast<double>(0.1f));
    manager.setDeltaFactor(p, 0.25);
    manager.dragChangeValue(p, 2);
    EXPECT_DOUBLE_EQ(manager.value(p), 0.5 + static_cast<double>(0.1f));
    manager.dragChangeEnd(p);
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(ManagersTest, PushButtonRowShowsAPictureOnlyWhenEnabledAndClicksOnRelease)
{
    KvPushButtonPropertyManager manager;
    QtProperty* p = manager.addProperty("button");
    EXPECT_TRUE(p->valueIcon().isNull());
    manager.setValue(p, "Open");
    EXPECT_FALSE(p->valueIcon().isNull());
    EXPECT_TRUE(p->displayText().isEmpty());
    p->setEnabled(false);
    EXPECT_TRUE(p->valueIcon().isNull());
    p->setEnabled(true);

    QSignalSpy clicks(&manager, &KvPushButtonPropertyManager::clicked);
    manager.itemValueButtonPress(p);
    EXPECT_EQ(clicks.count(), 0);
    manager.itemValueButtonRelease(p);
    EXPECT_EQ(clicks.count(), 1);

    KvPushButtonFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    EXPECT_EQ(editorOf(factory, p, &parent), nullptr);
}

TEST_F(ManagersTest, SmallManagersAnswerTheirHooks)
{
    KvGroupPropertyManager groups;
    QtProperty* g = groups.addProperty("group");
    g->setCurveParamEnable(true);
    QtProperty* g2 = groups.addProperty("group2");
    EXPECT_FALSE(g2->curveParamEnable());
    EXPECT_TRUE(g->hasValue());
    EXPECT_EQ(groups.propertyTypeName(), "GroupProperty");

    KvSpacePropertyManager spaces;
    EXPECT_EQ(spaces.propertyTypeName(), "Space");
    EXPECT_TRUE(spaces.addProperty("")->hasValue());

    KvWarningPropertyManager warnings;
    QtProperty* w = warnings.addProperty("w");
    EXPECT_TRUE(warnings.hasNameIcon());
    EXPECT_FALSE(warnings.nameIcon(w).isNull());

    KvHidePropertyManager hides;
    QtProperty* h = hides.addProperty("hide");
    EXPECT_EQ(hides.editerStyle().size(), 122);
    const QImage off = h->valueIcon().pixmap(16, 16).toImage();
    hides.setValue(h, true);
    const QImage on = h->valueIcon().pixmap(16, 16).toImage();
    EXPECT_FALSE(off.isNull());
    EXPECT_NE(off, on);

    // The check-box factory gives its boxes the manager's editor style.
    QtCheckBoxFactory checks;
    checks.addPropertyManager(&hides);
    QWidget parent;
    auto* box = qobject_cast<QCheckBox*>(editorOf(checks, h, &parent));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->styleSheet(), hides.editerStyle());
    EXPECT_TRUE(box->isChecked());
}

TEST_F(ManagersTest, AnchorButtonSelectsAndAnnouncesOnce)
{
    KvAnchorButton button;
    EXPECT_EQ(button.selected(), KvAnchorNone);
    EXPECT_EQ(button.minimumSize(), QSize(66, 53));
    QSignalSpy changes(&button, &KvAnchorButton::anchorChanged);
    button.select(KvAnchorCenterBottom);
    EXPECT_EQ(changes.count(), 1);
    button.select(KvAnchorCenterBottom);
    EXPECT_EQ(changes.count(), 1);
    button.box(KvAnchorLeftTop)->click();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(button.selected(), KvAnchorLeftTop);
    button.deselect();
    EXPECT_EQ(button.selected(), KvAnchorNone);
    EXPECT_FALSE(button.box(KvAnchorLeftTop)->isChecked());
    EXPECT_EQ(changes.count(), 2);
    button.select(77); // not an anchor: kept as it is, no box changes
    EXPECT_EQ(button.selected(), 77);

    EXPECT_EQ(KvAnchorButton::toAlignment(KvAnchorRightCenter), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(KvAnchorButton::toAlignment(77), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(KvAnchorButton::toString(77), "None");
}

} // namespace
