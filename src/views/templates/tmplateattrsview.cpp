/*
 * Lays out a template's attribute records as a table and shows the keys of the current cell in the
 * side panel. setTmplate() first gathers the times of the whole template into sorted columns, then
 * puts each key into the cell of its record and time, so the columns must be complete before any
 * key is placed. Each cell keeps its keys, and the slot for a changed current cell reads them back
 * from there without going to the template's records again.
 */
#include "views/templates/tmplateattrsview.h"

#include "gui/qtsupport/imagestore.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <vector>

TableWidgetAttrItem::TableWidgetAttrItem(int type) : QTableWidgetItem(type) {}

TableWidgetAttrItem::~TableWidgetAttrItem() = default;

void TableWidgetAttrItem::appendElem(const KvTmplate::Attr::Elem& elem)
{
    m_elems.append(elem);
    setData(Qt::DisplayRole, QString::number(m_elems.size()));
}

TmplateAttrsView::TmplateAttrsView(QWidget* parent)
    : TmplateRecordView(parent, "TmplateAttrsView", "TmplateAttrsView", "attribute view")
{
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidgetAttr"));
    m_table->setShowGrid(false);
    m_table->setCornerButtonEnabled(false);
    // Both headers get the same sizes, so cells start out 24 pixels square.
    for (QHeaderView* header : {m_table->horizontalHeader(), m_table->verticalHeader()}) {
        header->setMinimumSectionSize(16);
        header->setDefaultSectionSize(24);
    }
    finishForm_(m_table);
    // Starts empty and hidden, since the null path clears the table and hides the view.
    setTmplate(nullptr);
}

TmplateAttrsView::~TmplateAttrsView() = default;

void TmplateAttrsView::setTmplate(const KvTmplate* tmplate)
{
    remember_(tmplate);
    // Keeps slots connected to the table from running on a half-built table.
    const QSignalBlocker block(m_table);
    // clear() drops cells and header items but keeps the dimensions, so both counts are set again
    // below.
    m_table->clear();
    if (!tmplate) {
        hide();
        return;
    }
    QList<KvTmplate::Attr> records;
    if (tmplate->getAttrs(records)) {
        m_table->setRowCount(static_cast<int>(records.size()));
        // The set sorts the times and merges duplicates: 5, 3, 5 gives the columns 3 and 5.
        std::set<int> times;
        int baseIndex = 99999;
        for (const KvTmplate::Attr& record : records) {
            times.insert(record.horzs.begin(), record.horzs.end());
            baseIndex = std::min(baseIndex, record.original);
        }
        const std::vector<int> columns(times.begin(), times.end());
        // Headers count from the first captured time: 10 and 15 show as 0 and 5. front() on an
        // empty vector is undefined, hence the test.
        const int baseTime = columns.empty() ? 99999 : std::min(99999, columns.front());
        m_table->setColumnCount(static_cast<int>(columns.size()));
        for (size_t c = 0; c < columns.size(); ++c)
            m_table->setHorizontalHeaderItem(static_cast<int>(c),
                                             new QTableWidgetItem(QString::number(columns[c] - baseTime)));
        for (int r = 0; r < records.size(); ++r) {
            for (const KvTmplate::Attr::Elem& key : records[r].elems) {
                // A key at a time no record captured has no column to show in.
                const auto at = std::lower_bound(columns.begin(), columns.end(), key.time);
                // lower_bound gives the first column not before the key: with columns 3 and 5,
                // time 4 lands on 5, so equality must be checked.
                if (at == columns.end() || *at != key.time)
                    continue;
                const int c = static_cast<int>(at - columns.begin());
                auto* item = dynamic_cast<TableWidgetAttrItem*>(m_table->item(r, c));
                // The first key creates the cell; later keys of the same record and time join it.
                if (!item) {
                    item = new TableWidgetAttrItem(0);
                    KvImageStore::getInstance()->applyIcon(KvImageStore::Circle0, item);
                    m_table->setItem(r, c, item);
                }
                item->appendElem(key);
            }
            // Rows are labelled relative to the lowest index: originals 4 and 6 show as 0 and 2.
            m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(records[r].original - baseIndex)));
        }
    }
    setVisible(tmplate->hasAttr());
}

void TmplateAttrsView::on_tableWidgetAttr_currentItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    auto* item = dynamic_cast<TableWidgetAttrItem*>(current);
    // The cast gives null both for no current item and for a cell without keys.
    if (!item) {
        autoCloseRight();
        clearParamWidgets();
        return;
    }
    autoOpenRight();
    clearParamWidgets();
    for (const KvTmplate::Attr::Elem& key : item->getElems())
        appendParamWidget(key.kind, key.value);
}
