#pragma once
// The column set-up and row refresh of the attribute panel's two browsers: the part
// browser (part settings) and the attribute browser (value, key state, interpolation).

#include "gui/propertybrowser/attrspinbox.h"

// What the attribute browser asks the panel about a row.
class IKvAttributeRowInfo {
public:
    virtual ~IKvAttributeRowInfo() = default;
    // The attribute kind of the row, -1 when it shows none.
    virtual int getAttributeKind(QtProperty*) { return -1; }
    virtual QString getInterporateText(QtProperty*) { return QString(); }
};

class partPrivateBrowser : public QtTreePropertyBrowserPrivate {
public:
    void init(QWidget* parent) override;
    void updateItem(QTreeWidgetItem* item) override;
};

class attributePrivateBrowser : public QtTreePropertyBrowserPrivate {
public:
    void init(QWidget* parent) override;
    void updateItem(QTreeWidgetItem* item) override;
    // The row must be one of this browser's.
    QtProperty* getProperty(QTreeWidgetItem* item) const;

    // The panel that answers for the rows; null gives the built-in answers.
    void setRowInfo(IKvAttributeRowInfo* info) { rowInfo_ = info; }

    KvAttributeKeyEditorDelegate* keyDelegate = nullptr;

private:
    IKvAttributeRowInfo* rowInfo_ = nullptr;
};
