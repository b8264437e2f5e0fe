#pragma once
// A part template as a tree of the captured parts, their hierarchy kept. The current part's
// captured values show as read-only value forms in the side panel. It becomes visible
// exactly when its template holds part records.

#include "views/templates/tmplaterecordview.h"

#include "edit/templates/tmplate.h"

#include <QTreeWidgetItem>

class QTreeWidget;

// One part record (a copy; its part and values point into the template).
class TreeWidgetPartItem : public QTreeWidgetItem {
public:
    TreeWidgetPartItem(QTreeWidget* parent, int type = 0);
    TreeWidgetPartItem(QTreeWidgetItem* parent, int type = 0);
    ~TreeWidgetPartItem() override;
    // Stores a copy and shows the part's name.
    void setPart(const KvTmplate::Part& part);
    const KvTmplate::Part& getPart() const { return m_part; }

private:
    KvTmplate::Part m_part;
};

class TmplatePartsView : public TmplateRecordView {
    Q_OBJECT
public:
    explicit TmplatePartsView(QWidget* parent = nullptr);
    ~TmplatePartsView() override;

    void setTmplate(const KvTmplate* tmplate);
    QTreeWidget* tree() const { return m_tree; }

public Q_SLOTS:
    void on_treeWidgetPart_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

protected:
    void forget_() override { setTmplate(nullptr); }

private:
    QTreeWidget* m_tree = nullptr;
};
