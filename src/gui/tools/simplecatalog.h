#pragma once
// A small modal chooser: a grid of icon items, of which the clicked one is the answer.
// Items carry group flags, so one dialog can offer different subsets.

#include <QDialog>
#include <QFlags>
#include <QVariant>

class QListWidget;
class QListWidgetItem;

class SimpleCatalog : public QDialog {
    Q_OBJECT
public:
    enum Attribute : unsigned {
        AddFolder = 0x2,
        Link = 0x10,
        Folder = 0x20,
        PartShape = 0x1000,
        Reference = 0x2000,
        All = 0xffffffffu,
    };
    Q_DECLARE_FLAGS(Attributes, Attribute)

    explicit SimpleCatalog(QWidget* parent = nullptr);

    QListWidgetItem* addItem(const QIcon& icon, const QString& text, const QVariant& data,
                             QFlags<Attribute> flags);
    // Items sharing at least one bit with flags.
    void hideItems(QFlags<Attribute> flags);
    void showItems(QFlags<Attribute> flags);
    // The data of the clicked item; empty after a rejection.
    QVariant getSelectedData() const { return m_selected; }
    QListWidget* list() const { return m_list; }

    int exec() override;

private:
    QListWidget* m_list;
    QVariant m_selected;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SimpleCatalog::Attributes)
