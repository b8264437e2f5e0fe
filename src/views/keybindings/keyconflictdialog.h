#pragma once
// The list of key settings used twice that the key-binding editor's check found: one row per
// pair, headed by the shared key, the two commands side by side. Double-clicking one of them
// closes the dialog and names the row the editor scrolls to.

#include <QDialog>
#include <QList>

class KkbeCommandItem;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace dnlib {
struct KvKeyBinderItem;
}

class KkbeConflictDialog : public QDialog {
    Q_OBJECT
public:
    // One pair, the same whichever row was named first.
    class Elem {
    public:
        Elem(KkbeCommandItem* a, KkbeCommandItem* b);
        KkbeCommandItem* GetLeft() const { return m_left; }
        KkbeCommandItem* GetRight() const { return m_right; }
        bool operator==(const Elem& o) const { return m_left == o.m_left && m_right == o.m_right; }

    private:
        KkbeCommandItem* m_left;
        KkbeCommandItem* m_right;
    };

    explicit KkbeConflictDialog(QWidget* parent = nullptr);
    ~KkbeConflictDialog() override;

    void AddConflictData(KkbeCommandItem* a, KkbeCommandItem* b);
    bool ExistElem(const Elem& pair) const;
    bool HasConflictData() const { return !m_elems.isEmpty(); }
    void SetMessage(const QString& text);
    void Update();
    static QTableWidgetItem* CreateKeyCodeItem(const QString& key, bool def, bool shift, bool alt,
                                               bool ctrl);
    static QTableWidgetItem* CreateShortcutDataItem(const QString& category,
                                                    const dnlib::KvKeyBinderItem* item);
    KkbeCommandItem* GetRedirectData() const { return m_redirect; }
    void Init();
    void Term();

    // The header text of a key setting, two modifiers a line.
    static QString keyCodeHeaderText(const QString& key, bool def, bool shift, bool alt, bool ctrl);

    QTableWidget* table() const { return m_table; }
    QLabel* label() const { return m_label; }
    QPushButton* okButton() const { return m_ok; }

private slots:
    void on_tableWidget1_itemDoubleClicked(QTableWidgetItem* item);
    void on_buttonOK_clicked();

private:
    QGridLayout* m_grid = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    KkbeCommandItem* m_redirect = nullptr;
    QList<Elem> m_elems;
};
