/*
 * Shows notices in a list with a filter button for each of three levels. ring_ holds the notices
 * and list_ only the rows that pass the filters, so a toggled filter or a show event rebuilds the
 * rows from the ring. AddNotice() stores in the ring first and then adds one row through
 * AddList(), which UpdateList() also uses for each stored notice. Copying works from the selected
 * rows and not from the ring. An optional callback_ is told when the panel is shown, hidden or
 * cleared.
 */
#include "views/panels/noticelistwidget.h"
#include "gui/qtsupport/resourceicon.h"

#include "foundation/platform/os.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/popupmenu.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The limit on rows in the list, applied in AddList(); the ring's own size is not set here.
constexpr int kMaxRows = 101;

QString uiText(const char* id) { return qtliblayer::qtlStringResource::getTextsString(id); }

QPushButton* filterButton(QWidget* parent, const char* name, const char* icon, const char* text)
{
    auto* b = new QPushButton(KvResourceIcon(QString::fromLatin1(icon)), uiText(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setCheckable(true);
    // Each filter starts checked, so all three levels are visible at first. This runs before the
    // slots are connected, so it starts no rebuild.
    b->setChecked(true);
    return b;
}
} // namespace

NoticeListWidget::NoticeListWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoticeListWidget"));
    resize(640, 320);
    setWindowTitle(uiText("NoticeListDialogTitle"));
    auto* layout = new QVBoxLayout(this);
    list_ = new KvNoticeListWidget(this);
    list_->setObjectName(QStringLiteral("ListBoxNotice"));
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    showInfo_ = filterButton(this, "CheckBoxShowInfo", ":/consoleicons/info16",
                             "NoticeListDialogCheckBoxShowInfo");
    showWarn_ = filterButton(this, "CheckBoxShowWarn", ":/consoleicons/warning16",
                             "NoticeListDialogCheckBoxShowWarn");
    showError_ = filterButton(this, "CheckBoxShowError", ":/consoleicons/error16",
                              "NoticeListDialogCheckBoxShowError");
    clear_ = new QPushButton(uiText("ButtonClear"), this);
    clear_->setObjectName(QStringLiteral("ButtonClear"));
    buttons->addWidget(showInfo_);
    buttons->addWidget(showWarn_);
    buttons->addWidget(showError_);
    buttons->addStretch(1);
    buttons->addWidget(clear_);
    layout->addLayout(buttons);
    // Connects the on_..._toggled and on_..._clicked slots by object name, so it must come after
    // the names are set. Renaming a button or a slot alone breaks the link without a build error.
    QMetaObject::connectSlotsByName(this);
    connect(list_, &KvNoticeListWidget::requestContextMenu, this, &NoticeListWidget::showContextMenu);
    // "Copy" pressed in the list reaches the panel, which names its own command.
    gKeyBindController.addHandler(this, QString());
}

void NoticeListWidget::AddNotice(std::string text, Level level, std::string link)
{
    Notice n;
    n.level = level;
    n.time = KvNoticeTimeNow();
    n.text = std::move(text);
    n.link = std::move(link);
    // The ring counts the notice even when its level's filter hides it.
    AddList(&ring_.add(std::move(n)), false);
    // Runs even when the filter kept the new notice out, so the list goes to its end with each
    // notice.
    list_->scrollToBottom();
}

void NoticeListWidget::AddList(const Notice* notice, bool atTop)
{
    // Picks the button for the notice's level. A level that is none of the three gets no button
    // and so no row.
    QPushButton* filter = notice->level == KvNoticeListWidgetItemWidget::Information ? showInfo_
                          : notice->level == KvNoticeListWidgetItemWidget::Warning   ? showWarn_
                          : notice->level == KvNoticeListWidgetItemWidget::Error     ? showError_
                                                                                     : nullptr;
    if (!filter || !filter->isChecked())
        return;
    const int lines = KvNoticeLineCount(notice->text);
    auto* item = new KvNoticeListWidgetItem(list_, QListWidgetItem::UserType, atTop ? 0 : -1);
    item->setData(Qt::UserRole, lines);
    // The row height follows from the number of lines: three lines give 16 * 3 + 12 = 60. The
    // width of 0 puts no demand on the list.
    item->setSizeHint(QSize(0, 16 * lines + 12));
    item->SetLabelColor(labelColor_);
    item->SetLinkLabelColor(linkLabelColor_);
    item->SetOnLinkLabelClick(onLinkLabelClick_);
    item->SetNotice(notice->text, notice->time, notice->level, notice->link);
    // Rows are dropped from the end opposite the new one, so adding at the bottom as row 102
    // removes the top row. takeItem() only detaches the row, so it has to be deleted here.
    while (list_->count() > kMaxRows)
        delete list_->takeItem(atTop ? list_->count() - 1 : 0);
}

void NoticeListWidget::UpdateList()
{
    // Painting is off during the refill, so the list is not redrawn for each row.
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (int i = 0; i < ring_.size(); ++i)
        AddList(&ring_.at(i), false);
    list_->setUpdatesEnabled(true);
    list_->scrollToBottom();
}

void NoticeListWidget::copyNotice()
{
    std::vector<Notice> rows;
    for (QListWidgetItem* item : list_->selectedItems()) {
        auto* row = static_cast<KvNoticeListWidgetItem*>(item);
        Notice n;
        n.time = row->GetTime();
        n.text = row->GetText();
        rows.push_back(std::move(n));
    }
    // The pointers are taken in a second pass, because rows may move its elements as it grows.
    // Only the time and text were filled in above; the level keeps its default.
    std::vector<const Notice*> selected;
    for (const Notice& n : rows)
        selected.push_back(&n);
    KvSetOSClipboard(KvNoticeCopyText(selected));
}

void NoticeListWidget::showContextMenu(float x, float y)
{
    PopupMenu menu(QStringLiteral("showContextMenu"), QString(), this);
    // The command is enabled before the menu is built, whether or not a row is selected.
    KvGUI::SetCommandEnabled("CopyNotice", true);
    menu.addAction(QStringLiteral("CopyNotice"), QStringLiteral("CopyNotice"), QString(),
                   QStringLiteral("C"), false);
    menu.setPosition(QPoint(int(x), int(y)));
    menu.exec(QPoint(int(x), int(y)));
}

// "Copy" becomes "CopyNotice" whatever the scope is, and is enabled on the way. Other names pass
// unchanged with a scope and become empty without one.
QString NoticeListWidget::adjustAlias(const QString& command, const QString& scope) const
{
    if (command == QLatin1String("Copy")) {
        KvGUI::SetCommandEnabled("CopyNotice", true);
        return QStringLiteral("CopyNotice");
    }
    return scope.isEmpty() ? QString() : command;
}

// Hidden notices have no rows to show again, so each toggle rebuilds the list from the ring.
void NoticeListWidget::on_CheckBoxShowInfo_toggled(bool) { UpdateList(); }
void NoticeListWidget::on_CheckBoxShowWarn_toggled(bool) { UpdateList(); }
void NoticeListWidget::on_CheckBoxShowError_toggled(bool) { UpdateList(); }

void NoticeListWidget::on_ButtonClear_clicked()
{
    // The ring has to be emptied as well as the list, or the next UpdateList() would bring the
    // notices back.
    ring_.clear();
    list_->clear();
    if (callback_)
        callback_->OnNoticeListDialogClear(clear_);
}

bool NoticeListWidget::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        // The result is returned inside the event, so the sender finds the new name in the command
        // field.
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void NoticeListWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    UpdateList();
    if (callback_)
        callback_->OnNoticeListDialogShow(this);
    // Scrolls once more because the callback runs after UpdateList() and may have changed the
    // list.
    list_->scrollToBottom();
    KvGUI::SetCommandChecked("ShowNoticeBar", true);
}

void NoticeListWidget::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (callback_)
        callback_->OnNoticeListDialogClose(this);
    KvGUI::SetCommandChecked("ShowNoticeBar", false);
}
