/*
 * Exercises the reference editor, the snippet container and the tool tip through their public
 * calls. The editor reports button clicks as events sent to a listener object, so a small QObject
 * records their types. The other tests watch parents, layouts and visibility to pin down where a
 * widget is held and whether it outlives its holder.
 */
#include "gui/widgets/referenceedit.h"

#include "support/textsfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the type number of each event in order of arrival and reports it as handled. Unexpected
// events are listed too, so an exact comparison also proves that nothing else came.
struct Listener : QObject {
    bool event(QEvent* e) override
    {
        types.append(int(e->type()));
        return true;
    }
    QList<int> types;
};

TEST(ReferenceEdit, RequestsGoToTheListenerAndEqualReferencesStayQuiet)
{
    KvReferencePropertyEdit edit;
    EXPECT_EQ(edit.editButton()->text(), QString(QChar(0x2699)));
    QSignalSpy changed(&edit, &KvReferencePropertyEdit::referenceChanged);
    // The line edit's text does change below, yet this spy stays at zero: a reference set by code
    // must not look like typing.
    QSignalSpy lineChanged(edit.lineEdit(), &QLineEdit::textChanged);
    edit.setReference(QStringLiteral("effects/spark"));
    edit.setReference(QStringLiteral("effects/spark"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("effects/spark"));
    EXPECT_EQ(lineChanged.count(), 0);

    // Without a listener the buttons do nothing.
    edit.chooseButton()->click();
    edit.editButton()->click();

    Listener listener;
    edit.setListener(&listener);
    edit.chooseButton()->click();
    edit.editButton()->click();
    // The choose button was clicked first, so 1110 is its request and 1111 the edit button's. The
    // clicks made before a listener was set were not saved up for it.
    EXPECT_EQ(listener.types, (QList<int>{1110, 1111}));
    edit.setEditable(false);
    EXPECT_FALSE(edit.getEditable());
    EXPECT_FALSE(edit.editButton()->isEnabled());
    EXPECT_TRUE(edit.chooseButton()->isEnabled());
    edit.chooseButton()->click();
    // The list ended in 1111 before this click, so a last entry of 1110 proves a new request.
    EXPECT_EQ(listener.types.last(), 1110);
}

// Under the program's style sheets the two 24-pixel buttons still show "..." and the gear whole.
TEST(ReferenceEdit, ItsButtonsShowTheirLabelsWholeUnderTheProgramsStyle)
{
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    KvReferencePropertyEdit edit;
    edit.show();
    EXPECT_EQ(edit.chooseButton()->width(), 24);
    EXPECT_EQ(edit.editButton()->width(), 24);
    const std::vector<std::string> cut = kvtest::cutTexts(edit);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

TEST(SnippetContainer, AWidgetIsListedOnceAboveTheSpacer)
{
    KvSnippetContainer box;
    box.setGroup(QStringLiteral("tools"));
    EXPECT_EQ(box.getGroup(), QStringLiteral("tools"));
    auto* a = new QLabel(QStringLiteral("a"));
    auto* b = new QLabel(QStringLiteral("b"));
    box.addWidget(a);
    box.addWidget(a);
    box.addWidget(b);
    EXPECT_EQ(box.widgets().size(), 2);
    EXPECT_EQ(box.snippetLayout()->count(), 2);
    EXPECT_EQ(a->parentWidget(), box.contents());
    // The spacer is the last item of the contents, below the snippet rows.
    QLayout* column = box.contents()->layout();
    EXPECT_NE(column->itemAt(column->count() - 1)->spacerItem(), nullptr);
}

TEST(ToolTip, ShowsOneWidgetAndGivesItBackHidden)
{
    auto owner = std::make_unique<QWidget>();
    // A QPointer turns null when its label is deleted, which tells a label given back from one
    // destroyed with the tool tip.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"), owner.get());
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"), owner.get());
    {
        KvToolTip tip;
        EXPECT_TRUE(tip.windowFlags() & Qt::ToolTip);
        tip.setWidget(first);
        tip.show();
        EXPECT_TRUE(first->isVisible());
        tip.setWidget(second);
        EXPECT_TRUE(first->isHidden());
        EXPECT_EQ(tip.widget(), second.data());
        tip.setWidget(nullptr);
        EXPECT_TRUE(second->isHidden());
        EXPECT_EQ(tip.widget(), nullptr);
        // The tool tip goes out of scope still holding this label; left inside as a child, it
        // would be deleted too.
        tip.setWidget(second);
    }
    ASSERT_FALSE(second.isNull()); // alive after the tool tip went
    EXPECT_TRUE(second->isHidden());
    // Right whether or not the label has a parent by now: a deleted child leaves its parent's
    // list, so owner cannot delete it twice.
    delete second.data();
}

} // namespace
