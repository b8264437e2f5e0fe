#include "gui/propertybrowser/qteditorfactory.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A browser that records what the model reports to it.
class RecordingBrowser : public QtAbstractPropertyBrowser {
public:
    QList<QtBrowserItem*> inserted;
    QList<QtBrowserItem*> removed;
    QList<QtBrowserItem*> changed;

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem*) override { inserted.append(item); }
    void itemRemoved(QtBrowserItem* item) override { removed.append(item); }
    void itemChanged(QtBrowserItem* item) override { changed.append(item); }
};

TEST(PropertyModel, DirtyFlagAnnouncesOnceAndOnlyMarkingSettersMarkIt)
{
    QtStringPropertyManager manager;
    QtProperty* p = manager.addProperty("a");
    QSignalSpy changed(&manager, &QtAbstractPropertyManager::propertyChanged);

    EXPECT_TRUE(p->isDirty()); // new properties are dirty
    p->propertyDirtyChanged();
    p->propertyDirtyChanged();
    EXPECT_EQ(changed.count(), 1);

    // A round trip still marks the property; one flush announces it once.
    p->setVisible(false);
    p->setVisible(true);
    p->setCheck(true);
    p->propertyDirtyChanged();
    EXPECT_EQ(changed.count(), 2);

    // Texts that only store never mark or announce.
    p->setPropertyName("renamed");
    p->setToolTip("tip");
    EXPECT_FALSE(p->isDirty());
    EXPECT_EQ(p->propertyName(), "renamed");
    EXPECT_EQ(changed.count(), 2);

    // An equal id (same type and value) does not mark; another one does.
    p->setID(QVariant(7));
    p->propertyDirtyChanged();
    p->setID(QVariant(7));
    EXPECT_FALSE(p->isDirty());
    p->setID(QVariant(8));
    EXPECT_TRUE(p->isDirty());
    p->setEditorText("++1");
    p->propertyDirtyChanged();
    p->setEditorText("++1");
    EXPECT_FALSE(p->isDirty());
}

TEST(PropertyModel, CyclesSelfAndDuplicateInsertsAreIgnored)
{
    QtGroupPropertyManager manager;
    QtProperty* a = manager.addProperty("a");
    QtProperty* b = manager.addProperty("b");
    QtProperty* c = manager.addProperty("c");
    a->addSubProperty(b);
    b->addSubProperty(c);

    QSignalSpy inserted(&manager, &QtAbstractPropertyManager::propertyInserted);
    c->addSubProperty(a); // a is an ancestor of c
    b->addSubProperty(a);
    a->addSubProperty(a);
    a->addSubProperty(b); // already a child
    a->addSubProperty(nullptr);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(a->subProperties(), QList<QtProperty*>{b});
    EXPECT_EQ(c->subProperties().size(), 0);

    // Insert position: after the given sibling, at the front when it is not a child.
    QtProperty* d = manager.addProperty("d");
    QtProperty* e = manager.addProperty("e");
    a->insertSubProperty(d, b);
    a->insertSubProperty(e, c);
    EXPECT_EQ(a->subProperties(), (QList<QtProperty*>{e, b, d}));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[0][2].value<QtProperty*>(), b);
    EXPECT_EQ(inserted[1][2].value<QtProperty*>(), nullptr);

    // Removing a property that is not a child still announces the removal.
    QSignalSpy removed(&manager, &QtAbstractPropertyManager::propertyRemoved);
    a->removeSubProperty(c);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(a->subProperties().size(), 3);
}

TEST(PropertyModel, PropertyUnderTwoParentsHasTwoItemsBothRefreshed)
{
    QtGroupPropertyManager groups;
    QtIntPropertyManager ints;
    QtProperty* g1 = groups.addProperty("g1");
    QtProperty* g2 = groups.addProperty("g2");
    QtProperty* shared = ints.addProperty("shared");
    g1->addSubProperty(shared);
    g2->addSubProperty(shared);

    RecordingBrowser browser;
    browser.addProperty(g1);
    browser.addProperty(g2);
    ASSERT_EQ(browser.items(shared).size(), 2);
    EXPECT_EQ(browser.topLevelItems().size(), 2);

    ints.setValue(shared, 5);
    int sharedChanges = 0;
    for (QtBrowserItem* item : browser.changed)
        sharedChanges += item->property() == shared;
    EXPECT_EQ(sharedChanges, 2);

    // A child inserted later appears under both parents' items.
    QtProperty* late = ints.addProperty("late");
    g1->addSubProperty(late);
    EXPECT_EQ(browser.items(late).size(), 1);
    g1->removeSubProperty(late);
    EXPECT_TRUE(browser.items(late).isEmpty());
}

TEST(PropertyModel, InsertAfterUnknownGoesToFrontAndManagerDeletionRemovesItems)
{
    auto ints = std::make_unique<QtIntPropertyManager>();
    QtGroupPropertyManager groups;
    QtProperty* p = ints->addProperty("p");
    QtProperty* q = groups.addProperty("q");
    QtProperty* r = groups.addProperty("r");
    QtProperty* g = groups.addProperty("g");
    QtProperty* child = ints->addProperty("child");
    g->addSubProperty(child);

    RecordingBrowser browser;
    browser.addProperty(r);
    browser.addProperty(g);
    // q is not a top-level property of this browser: p goes to the front, without an item.
    EXPECT_EQ(browser.insertProperty(p, q), nullptr);
    EXPECT_EQ(browser.properties(), (QList<QtProperty*>{p, r, g}));
    EXPECT_TRUE(browser.items(p).isEmpty());
    EXPECT_EQ(browser.insertProperty(p, nullptr), nullptr); // already top level

    const int removedBefore = int(browser.removed.size());
    ints.reset(); // deletes p and child
    EXPECT_EQ(browser.properties(), (QList<QtProperty*>{r, g}));
    EXPECT_EQ(int(browser.removed.size()), removedBefore + 1);
    EXPECT_TRUE(browser.topLevelItem(g)->children().isEmpty());
}

TEST(PropertyModel, FactoryBindingsAreCountedPerBrowserAndManager)
{
    QtStringPropertyManager manager;
    QtProperty* p = manager.addProperty("text");
    manager.setValue(p, "hello");
    QtLineEditFactory factory;

    QtTreePropertyBrowser first;
    QtTreePropertyBrowser second;
    first.setFactoryForManager(&manager, &factory);
    first.setFactoryForManager(&manager, &factory); // the same pair again changes nothing
    second.setFactoryForManager(&manager, &factory);
    EXPECT_EQ(factory.propertyManagers().size(), 1);

    first.addProperty(p);
    QWidget parent;
    std::unique_ptr<QWidget> editor(first.createEditor(p, &parent));
    ASSERT_NE(editor, nullptr);

    first.unsetFactoryForManager(&manager);
    EXPECT_EQ(first.createEditor(p, &parent), nullptr);
    EXPECT_EQ(factory.propertyManagers().size(), 1); // the second browser still uses it
    second.unsetFactoryForManager(&manager);
    EXPECT_TRUE(factory.propertyManagers().isEmpty());
}

TEST(PropertyModel, EditorsFollowTheirPropertyBothWaysAndAreForgottenWhenDestroyed)
{
    QtBoolPropertyManager bools;
    QtEnumPropertyManager enums;
    QtProperty* flag = bools.addProperty("flag");
    QtProperty* choice = enums.addProperty("choice");
    enums.setEnumNames(choice, {"a", "b", "c"});
    QtCheckBoxFactory checks;
    QtEnumEditorFactory combos;
    QtTreePropertyBrowser browser;
    browser.setFactoryForManager(&bools, &checks);
    browser.setFactoryForManager(&enums, &combos);
    browser.addProperty(flag);
    browser.addProperty(choice);

    QWidget parent;
    auto* box = qobject_cast<QCheckBox*>(browser.createEditor(flag, &parent));
    auto* combo = qobject_cast<QComboBox*>(browser.createEditor(choice, &parent));
    ASSERT_TRUE(box && combo);

    QSignalSpy boolChanges(&bools, &QtBoolPropertyManager::valueChanged);
    box->setChecked(true);
    EXPECT_TRUE(bools.value(flag));
    bools.setValue(flag, false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(boolChanges.count(), 2); // the editor's echo of the manager is not sent back

    combo->setCurrentIndex(2);
    EXPECT_EQ(enums.value(choice), 2);
    enums.setValue(choice, 7); // out of range: refused
    EXPECT_EQ(enums.value(choice), 2);
    enums.setValue(choice, 1);
    EXPECT_EQ(combo->currentIndex(), 1);

    delete box;
    bools.setValue(flag, true); // no editor to reach any more
    EXPECT_TRUE(bools.value(flag));
}

} // namespace
