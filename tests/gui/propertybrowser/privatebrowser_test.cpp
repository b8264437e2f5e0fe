#include "gui/propertybrowser/privatebrowser.h"

#include "foundation/qtsupport/translations.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct RowInfo : IKvAttributeRowInfo {
    int getAttributeKind(QtProperty* p) override { return p->propertyName().size(); }
    QString getInterporateText(QtProperty*) override { return QStringLiteral("linear"); }
};

class PrivateBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }

    QTreeWidgetItem* row(QtTreePropertyBrowser& browser, QtBrowserItem* item)
    {
        return browser.browserPrivate()->browserItemToTreeItem.value(item);
    }
};

TEST_F(PrivateBrowserTest, AttributeHeaderReadsKeyAttributeValueInterpolation)
{
    auto* d = new attributePrivateBrowser;
    QtTreePropertyBrowser browser(nullptr, d);
    QtPropertyEditorView* view = browser.editorView();
    QHeaderView* header = view->header();
    QStringList shown;
    for (int visual = 0; visual < header->count(); ++visual)
        shown << view->headerItem()->text(header->logicalIndex(visual));
    EXPECT_EQ(shown, (QStringList{"Key", "Attribute", "Value", "Interpolation"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header->sectionResizeMode(i), QHeaderView::ResizeToContents);
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(d->keyDelegate, view->itemDelegate());
}

TEST_F(PrivateBrowserTest, GroupRowsSummariseTheirChildrensKeys)
{
    auto* d = new attributePrivateBrowser;
    RowInfo info;
    d->setRowInfo(&info);
    QtTreePropertyBrowser browser(nullptr, d);
    KvGroupPropertyManager groups;
    KvIntPropertyManager ints;

    QtProperty* group = groups.addProperty("Position");
    QtProperty* children[3];
    for (int i = 0; i < 3; ++i) {
        children[i] = ints.addProperty(QStringLiteral("c%1").arg(i));
        children[i]->setCurveParamEnable(true);
        group->addSubProperty(children[i]);
    }
    QtProperty* empty = groups.addProperty("Empty");
    browser.addProperty(group);
    browser.addProperty(empty);
    QTreeWidgetItem* groupRow = row(browser, browser.topLevelItem(group));
    EXPECT_EQ(row(browser, browser.topLevelItem(empty))->checkState(2), Qt::Checked);
    EXPECT_EQ(groupRow->checkState(2), Qt::Unchecked);

    children[0]->setCheck(true);
    children[0]->propertyDirtyChanged();
    children[1]->setCheck(true);
    children[1]->propertyDirtyChanged();
    EXPECT_EQ(groupRow->checkState(2), Qt::PartiallyChecked);
    children[2]->setCheck(true);
    children[2]->propertyDirtyChanged();
    EXPECT_EQ(groupRow->checkState(2), Qt::Checked);

    // Interpolation shows only where the curve flag is on; groups never have it.
    QTreeWidgetItem* childRow = groupRow->child(0);
    EXPECT_EQ(childRow->text(3), "linear");
    EXPECT_TRUE(groupRow->text(3).isEmpty());
    EXPECT_EQ(childRow->data(0, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(d->getProperty(childRow), children[0]);

    children[1]->setVisible(false);
    children[1]->propertyDirtyChanged();
    EXPECT_TRUE(groupRow->child(1)->isHidden());
    children[1]->setVisible(true);
    children[1]->propertyDirtyChanged();
    EXPECT_FALSE(groupRow->child(1)->isHidden());

    // A disabled parent disables an enabled child; enabling and refreshing brings it back.
    group->setEnabled(false);
    group->propertyDirtyChanged();
    EXPECT_FALSE(childRow->flags() & Qt::ItemIsEnabled);
    group->setEnabled(true);
    group->propertyDirtyChanged();
    children[0]->setModified(true);
    children[0]->propertyDirtyChanged();
    EXPECT_TRUE(childRow->flags() & Qt::ItemIsEnabled);
}

TEST_F(PrivateBrowserTest, SpacerRowsAreNeverFilled)
{
    auto* d = new attributePrivateBrowser;
    QtTreePropertyBrowser browser(nullptr, d);
    KvSpacePropertyManager spaces;
    QtProperty* space = spaces.addProperty("spacer");
    browser.addProperty(space);
    EXPECT_TRUE(row(browser, browser.topLevelItem(space))->text(0).isEmpty());
}

TEST_F(PrivateBrowserTest, PartBrowserShowsWarningsWithTheirIconInTheValueColumn)
{
    QtTreePropertyBrowser browser(nullptr, new partPrivateBrowser);
    EXPECT_EQ(browser.editorView()->headerItem()->text(0), "Part Info");
    EXPECT_EQ(browser.editorView()->headerItem()->text(1), "Value");

    KvWarningPropertyManager warnings;
    QtStringPropertyManager strings;
    QtProperty* warning = warnings.addProperty("warning");
    warnings.setValue(warning, "Not supported by the player");
    QtProperty* name = strings.addProperty("Name");
    strings.setValue(name, "body");
    browser.addProperty(warning);
    browser.addProperty(name);

    QTreeWidgetItem* warningRow = row(browser, browser.topLevelItem(warning));
    EXPECT_TRUE(warningRow->text(0).isEmpty());
    EXPECT_EQ(warningRow->text(1), "Not supported by the player");
    EXPECT_FALSE(warningRow->icon(1).isNull());
    QTreeWidgetItem* nameRow = row(browser, browser.topLevelItem(name));
    EXPECT_EQ(nameRow->text(0), "Name");
    EXPECT_EQ(nameRow->text(1), "body");
}

} // namespace
