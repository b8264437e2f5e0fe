#pragma once
// An attribute template as a table: one row per captured part, one column per captured time,
// each cell counting the keys the part has then. The current cell's keys show as read-only
// value forms in the side panel. It becomes visible exactly when its template holds
// attribute records.

#include "views/templates/tmplaterecordview.h"

#include "edit/templates/tmplate.h"

#include <QTableWidgetItem>

class QTableWidget;

// The keys one record has at one time (copies; their values point into the template).
class TableWidgetAttrItem : public QTableWidgetItem {
public:
    explicit TableWidgetAttrItem(int type = 0);
    ~TableWidgetAttrItem() override;
    // Appends a copy and shows the new count.
    void appendElem(const KvTmplate::Attr::Elem& elem);
    const QList<KvTmplate::Attr::Elem>& getElems() const { return m_elems; }

private:
    QList<KvTmplate::Attr::Elem> m_elems;
};

class TmplateAttrsView : public TmplateRecordView {
    Q_OBJECT
public:
    explicit TmplateAttrsView(QWidget* parent = nullptr);
    ~TmplateAttrsView() override;

    void setTmplate(const KvTmplate* tmplate);
    QTableWidget* table() const { return m_table; }

public Q_SLOTS:
    void on_tableWidgetAttr_currentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);

protected:
    void forget_() override { setTmplate(nullptr); }

private:
    QTableWidget* m_table = nullptr;
};
