#pragma once
// The editor of one sound list: a table of its entries (alias, file, a play button, play time,
// whether the file was found) and a last row that adds a file; below it delete, stop, fill
// from a folder, and CSV export and import. Every change goes straight to the list, without
// undo, and marks its file dirty.

#include <QDialog>

class KvAudioPack;
class QPushButton;
class QTableWidget;

class soundListDialog : public QDialog {
    Q_OBJECT
public:
    enum MyButtonType { Play = 0, Add = 2 };

    explicit soundListDialog(QWidget* parent = nullptr);

    // Edits the list modally until the dialog closes.
    void Open(KvAudioPack* list);
    // The list being edited, shown without running the dialog; for Open and its tests.
    void setList(KvAudioPack* list);
    void updateTable();
    QPushButton* makeCellEditButton(int row, QString text, MyButtonType type);
    QTableWidget* table() const { return m_table; }

public slots:
    void buttonPressed();
    void on_deleteBUtton_clicked();
    void on_stopBUtton_clicked();
    void on_btnEnumFolder_clicked();
    void on_btnExport_clicked();
    void on_btnInport_clicked();
    void on_soundListTable_cellChanged(int row, int column);
    void on_soundListTable_currentCellChanged(int, int, int, int) {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString startFolder_() const;
    void markDirty_();
    // The CSV file's text written; false, after the message box, when it could not be.
    bool writeCsv_(const QString& path);
    bool readCsv_(const QString& path);

    KvAudioPack* m_list = nullptr;
    bool m_updating = false;
    QTableWidget* m_table = nullptr;
};
