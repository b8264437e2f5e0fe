#pragma once
// The list of files a project names but that were not found, one row per animation pack,
// cell map or image, each with a Browse button to point it at another file. OK is enabled
// once every row has a file. The dialog changes nothing itself: its owner reads the rows.

#include <QDialog>
#include <QList>
#include <QString>
#include <QTreeWidgetItem>

class QDialogButtonBox;
class QTreeWidget;

class LinkAdjustDialog : public QDialog {
    Q_OBJECT
public:
    class Elem {
    public:
        enum Type : int { Unknown = 0, AnimePack = 1, CellMap = 2, Image = 3 };

        Elem() = default;
        Elem(bool status, Type type, const QString& name, const QString& path)
            : m_status(status), m_type(type), m_name(name), m_path(path)
        {
        }
        void setStatus(bool status) { m_status = status; }
        void setPath(const QString& path) { m_path = path; }
        bool getStatus() const { return m_status; }
        Type getType() const { return m_type; }
        const QString& getName() const { return m_name; }
        const QString& getPath() const { return m_path; }
        // "○" resolved, "×" not.
        QString getStatusText() const;
        QString getTypeText() const;

    private:
        bool m_status = false;
        Type m_type = Unknown;
        QString m_name;
        QString m_path;
    };

    // One row, carrying its entry.
    class ElemItem : public QTreeWidgetItem {
    public:
        explicit ElemItem(QTreeWidget* list) : QTreeWidgetItem(list) {}
        Elem elem;
    };

    explicit LinkAdjustDialog(QWidget* parent = nullptr);

    void addElem(bool status, Elem::Type type, const QString& name, const QString& path);
    // Nothing when a row of that name is listed.
    void addElem(const Elem& elem);
    void addElem(const QList<Elem>& elems);
    bool hasName(const QString& name) const;
    // Every row's entry, in row order.
    void getElem(QList<Elem>& elems) const;
    void refreshAcceptable();

    QTreeWidget* list() const { return m_list; }

public Q_SLOTS:
    void clickedElemItemBrowse(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
