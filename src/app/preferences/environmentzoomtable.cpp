// The zoom list of the preferences dialog's Layout page: its rows, and the dialog's handlers
// that keep the committed steps ascending and distinct.

#include "app/preferences/environmentpage1form.h"
#include "app/preferences/environmentpage1unit.h"
#include "model/options/layoutviewsettings.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The same " %" suffix is stripped again in commit(), so both must change together. 100 gives "100
// %".
QString zoomName(int value) { return QString::asprintf("%d %%", value); }

} // namespace

ZoomTableListWidgetItem::ZoomTableListWidgetItem(QListWidget* list, int value, int row)
    : KvEditableListWidgetItem(list, QListWidgetItem::UserType, row)
{
    // Digits only, so a minus sign or the " %" suffix cannot be typed into the name.
    setNameInputFilter(QStringLiteral("0123456789"));
    // Filling in the row must not reach the dialog as an edit. The earlier blocking state is put
    // back instead of plain false, so a caller that has already blocked the list stays blocked.
    const bool blocked = list->blockSignals(true);
    setValue(value);
    list->blockSignals(blocked);
}

// Value, shown name and editability are set together here. A caller that wants another
// editability, as the Add button does, has to set it afterwards.
void ZoomTableListWidgetItem::setValue(int value)
{
    setData(valueRole, value);
    setName(zoomName(value));
    // 100 % is the fixed point of every table.
    setNameEditable(value != 100);
}

void ZoomTableListWidgetItem::onBeginEditName(QWidget*, QString& editText) { editText = QString::number(value()); }

void ZoomTableListWidgetItem::onEndEditName(QWidget*, const QString& name) { commit(name); }

// Cancelling commits as well, so a row fresh from the Add button does not stay unsorted at the end
// of the list.
void ZoomTableListWidgetItem::onCancelEditName(QWidget*, const QString& name) { commit(name); }

void ZoomTableListWidgetItem::commit(const QString& name)
{
    QString digits = name;
    digits.remove(QStringLiteral(" %"));
    bool ok = false;
    const int typed = digits.toInt(&ok, 10);
    // 3 becomes 5 and 9999 becomes 3200; empty text or a number too large for int keeps the old
    // value. The list signals sent from here find changedRole still false, so the dialog ignores
    // them until the flag is set below.
    setValue(ok ? std::clamp(typed, 5, 3200) : value());
    // The list reports the row as changed and the dialog sorts it in, which deletes this row:
    // nothing may touch it afterwards.
    setData(changedRole, true);
}

// Rows are appended as given, neither sorted nor checked for duplicates, so the steps must come in
// ascending order for later insertions to find their place.
void EnvironmentPage1Unit::setZoomTable(const std::vector<int>& steps)
{
    KvEditableListWidget* list = m_form->listWidgetLayoutZoomTable;
    list->clear();
    for (int step : steps)
        new ZoomTableListWidgetItem(list, step);
}

void EnvironmentPage1Unit::on_pushButtonAddZoom_clicked()
{
    KvEditableListWidget* list = m_form->listWidgetLayoutZoomTable;
    auto* row = new ZoomTableListWidgetItem(list, 100);
    // Sorted in once its name is committed.
    row->setNameEditable(true);
    list->setCurrentItem(row);
    list->scrollToItem(row);
    row->beginEdit();
}

void EnvironmentPage1Unit::on_pushButtonRemoveZoom_clicked()
{
    KvEditableListWidget* list = m_form->listWidgetLayoutZoomTable;
    const int index = list->currentRow();
    auto* row = dynamic_cast<ZoomTableListWidgetItem*>(list->currentItem());
    if (!row || row->value() == 100)
        return;
    delete row;
    // The step that moved up into the gap becomes current: removing 150 from 100, 150, 200 selects
    // 200.
    list->setCurrentRow(index);
}

void EnvironmentPage1Unit::on_pushButtonResetZoomTable_clicked() { setZoomTable(KvLayoutViewSettings().zoomTable); }

void EnvironmentPage1Unit::on_listWidgetLayoutZoomTable_currentRowChanged(int)
{
    auto* row = dynamic_cast<ZoomTableListWidgetItem*>(m_form->listWidgetLayoutZoomTable->currentItem());
    m_form->pushButtonRemoveZoom->setEnabled(row && row->value() != 100);
}

void EnvironmentPage1Unit::on_listWidgetLayoutZoomTable_itemChanged(QListWidgetItem* item)
{
    auto* edited = dynamic_cast<ZoomTableListWidgetItem*>(item);
    if (!edited || !edited->isChanged())
        return;
    KvEditableListWidget* list = m_form->listWidgetLayoutZoomTable;
    // Clearing the flag is itself an item change and would call this handler again.
    const bool blocked = list->blockSignals(true);
    edited->setData(ZoomTableListWidgetItem::changedRole, false);
    list->blockSignals(blocked);
    const int value = edited->value();
    // The value is read first, then the row goes before the search, so it cannot match itself as a
    // duplicate.
    delete edited;

    int index = 0;
    for (; index < list->count(); ++index) {
        const int step = list->item(index)->data(ZoomTableListWidgetItem::valueRole).toInt();
        if (step == value)
            return; // already a step
        if (step > value)
            break;
    }
    // With 100 and 200 in the list, 150 stops at index 1 and goes between them; a value above
    // every step ends with index equal to the count.
    auto* row = new ZoomTableListWidgetItem(list, value, index);
    list->setCurrentItem(row);
    list->scrollToItem(row);
}
