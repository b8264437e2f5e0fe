#pragma once
// The rows of the signal key dialog: one row per signal command with its summary texts, and
// one row per parameter of the chosen command with a typed editor that reports its changes.

#include "edit/signals/signal.h"
#include "model/attr/value/signalattr.h"

#include <QObject>
#include <QTreeWidgetItem>

#include <string>
#include <vector>

class QTreeWidget;
class ParamItem;

// Texts of a command's row: its name, its parameter values and its note on one line.
std::string KvSignalCommandText(const KvSignalCommand& command);
std::string KvSignalParamsText(const KvSignalCommand& command);
std::string KvSignalNoteText(const std::string& note);

class SigItem : public QTreeWidgetItem {
public:
    SigItem(QTreeWidget* tree, const KvSignalCommand& command);
    ~SigItem() override;

    const KvSignalCommand& command() const { return m_command; }
    void setCommand(const KvSignalCommand& command);
    void setActive(bool active) { m_command.active = active; }
    void setCommandId(const std::string& id);
    void setParams(const std::vector<KvSignalParam>& params);
    void setNote(const std::string& note);

private:
    KvSignalCommand m_command;
};

// Turns a change in a parameter row's editor into a signal naming the row.
class AttrSignalEditDialogEditor : public QObject {
    Q_OBJECT
public:
    explicit AttrSignalEditDialogEditor(ParamItem* row) : m_row(row) {}

    void setWidget(QWidget* widget) { m_widget = widget; }
    QWidget* widget() const { return m_widget; }
    // For an index parameter the chosen item's id, which the parameter stores.
    int getIndex() const;
    int getInteger() const;
    double getFloating() const;
    QString getText() const;

signals:
    void indexChanged(QTreeWidgetItem* row, int value);
    void integerChanged(QTreeWidgetItem* row, int value);
    void floatingChanged(QTreeWidgetItem* row, double value);
    void textChanged(QTreeWidgetItem* row, QString value);

public slots:
    void onIndexChanged(int index);
    void onIntegerChanged(int value);
    void onFloatingChanged(double value);
    void onTextChanged();

private:
    ParamItem* m_row;
    QWidget* m_widget = nullptr;
};

class ParamItem : public QTreeWidgetItem {
public:
    // receiver, when given, takes the editor's four signals in slots of the same names.
    ParamItem(QTreeWidget* tree, const KvSignalParamSettings& definition, QObject* receiver);
    ~ParamItem() override;

    const KvSignalParamSettings& definition() const { return m_definition; }
    const KvSignalParam& param() const { return m_param; }
    // Shows the value in the editor without reporting a change.
    void setParam(const KvSignalParam& param);
    AttrSignalEditDialogEditor& editor() { return m_editor; }

private:
    KvSignalParamSettings m_definition;
    KvSignalParam m_param;
    AttrSignalEditDialogEditor m_editor;
    QObject* m_receiver;
};
