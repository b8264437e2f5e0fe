/*
 * Declares a dialog in which one list row is made of two objects: a list item that keeps the
 * plug-in's record, and a small widget with the labels and the accept box. The item passes accept
 * and read-only queries on to its widget, so those two answers come from the screen and the rest
 * from the item's fields. The dialog hands out its list, form fields and buttons through plain
 * accessors, and its slots react to the two buttons and to a change of the current row.
 */
#pragma once
// The "Preview Setting" dialog: the built-in preview and every preview plug-in the manager
// knows, the details of the selected one, and the user's acceptance of each plug-in. A
// confirmed change rewrites the accept records and sets the plug-ins up again.

#include "edit/preview/previewmanager.h"

#include <QDialog>
#include <QListWidgetItem>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class KvLineEdit;
class KvTextEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

// The visible half of a row. It has no data members beyond its three child widgets, so whatever
// the user does to the box is at once what a reader of the row sees.
class ListWidgetPreviewItemWidget : public QWidget {
    Q_OBJECT
public:
    explicit ListWidgetPreviewItemWidget(QWidget* parent = nullptr);
    void setName(const QString& name);
    void setAvailable(bool available);
    void setAccept(bool accept);
    void setReadOnly(bool readOnly);
    bool isAccept() const;
    bool isReadOnly() const;
    QLabel* nameLabel() const { return m_name; }
    QLabel* stateLabel() const { return m_state; }
    QCheckBox* checkBox() const { return m_accept; }

private:
    // These three have no initialiser, so the constructor has to set them before an accessor hands
    // one out.
    QLabel* m_name;
    QLabel* m_state;
    QCheckBox* m_accept;
};

// The data half of a row. Values that are only displayed elsewhere are plain fields with inline
// setters; name, accept and availability have setters defined out of line.
class ListWidgetPreviewItem : public QListWidgetItem {
public:
    explicit ListWidgetPreviewItem(QListWidget* list);

    void clear();
    void applyPreview(const KvPreviewManager::Preview& preview);

    void setName(const QString& name);
    void setStatus(KvPreview::Status status) { m_status = status; }
    void setPath(const QString& path) { m_path = path; }
    void setSig(uint64_t sig) { m_sig = sig; }
    void setProduct(const QString& product) { m_product = product; }
    void setAuther(const QString& auther) { m_auther = auther; }
    void setVersion(const QString& version) { m_version = version; }
    void setBaseVersion(int32_t version) { m_baseVersion = version; }
    void setDescription(const QString& description) { m_description = description; }
    void setAccept(bool accept);
    void setAvailable(bool available);
    // Goes straight to the widget; the item keeps no copy, and isReadOnly() asks the widget again.
    void setReadOnly(bool readOnly) { m_widget->setReadOnly(readOnly); }

    const QString& getName() const { return m_name; }
    KvPreview::Status getStatus() const { return m_status; }
    const QString& getPath() const { return m_path; }
    uint64_t getSig() const { return m_sig; }
    const QString& getProduct() const { return m_product; }
    const QString& getAuther() const { return m_auther; }
    const QString& getVersion() const { return m_version; }
    int32_t getBaseVersion() const { return m_baseVersion; }
    const QString& getDescription() const { return m_description; }
    // The row's box, not the field.
    bool isAccept() const { return m_widget->isAccept(); }
    // Unlike isAccept() and isReadOnly(), this answers from the item's own field.
    bool isAvailable() const { return m_available; }
    bool isReadOnly() const { return m_widget->isReadOnly(); }
    ListWidgetPreviewItemWidget* widget() const { return m_widget; }

private:
    QString m_name;
    // Until a status has been set, a row counts as failed and not as usable.
    KvPreview::Status m_status = KvPreview::ErrorUnknown;
    QString m_path;
    uint64_t m_sig = 0;
    QString m_product;
    QString m_auther;
    QString m_version;
    int32_t m_baseVersion = 0;
    QString m_description;
    // Separate from the box in the row: isAccept() does not read this field, so the two can differ
    // once the user clicks.
    bool m_accept = false;
    bool m_available = false;
    // Has no initialiser and is dereferenced unchecked by the inline forwarders, so the
    // constructor must set it before any of them is called.
    ListWidgetPreviewItemWidget* m_widget;
};

class PreviewSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewSettingDialog(QWidget* parent);

    // Called when the accepted plug-ins changed, so that the main window's preview menu lists
    // them. Returns the previous hook.
    static std::function<void()> setAcceptedChangedHook(std::function<void()> hook);

    void updateList();

    QListWidget* list() const { return m_list; }
    ListWidgetPreviewItem* row(int index) const;
    QGroupBox* groupBox() const { return m_box; }
    QWidget* body() const { return m_body; }
    KvLineEdit* statusEdit() const { return m_status; }
    KvLineEdit* pathEdit() const { return m_path; }
    KvLineEdit* productEdit() const { return m_product; }
    KvLineEdit* autherEdit() const { return m_auther; }
    KvLineEdit* versionEdit() const { return m_version; }
    KvLineEdit* baseVersionEdit() const { return m_baseVersion; }
    KvTextEdit* descriptionEdit() const { return m_description; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // These names follow Qt's on_object_signal pattern, by which connectSlotsByName() pairs a slot
    // with a child's object name. Where that pairing is used, renaming the slot or the child alone
    // breaks the connection without a compile error.
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    // Qt passes a null current item when the list is left without one, for example when it is
    // emptied.
    void on_listWidgetPreview_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

private:
    void buildForm_();

    QSplitter* m_splitter = nullptr;
    QListWidget* m_list = nullptr;
    QGroupBox* m_box = nullptr;
    QWidget* m_head = nullptr;
    QWidget* m_body = nullptr;
    KvLineEdit* m_status = nullptr;
    KvLineEdit* m_path = nullptr;
    KvLineEdit* m_product = nullptr;
    KvLineEdit* m_auther = nullptr;
    KvLineEdit* m_version = nullptr;
    KvLineEdit* m_baseVersion = nullptr;
    KvTextEdit* m_description = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
