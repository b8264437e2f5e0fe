#pragma once
// The texture change key of the current part at the current frame: the project's texture
// entries and cell map images to choose from, the choice committed at once.

#include "model/attr/value/texchangeattr.h"
#include "views/valuedialogs/attreditdialog.h"

class QListWidget;
class QListWidgetItem;

class AttrTextureChangeDialog : public AttrEditDialog {
    Q_OBJECT
public:
    explicit AttrTextureChangeDialog(QWidget* parent);
    ~AttrTextureChangeDialog() override;

    const KvTexChangeAttr& value() const { return m_value; }
    QListWidget* list() const { return m_list; }

public Q_SLOTS:
    void on_imagelists_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

protected:
    void update(KvAttrKeyList* keys) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hidden() override { changeValue(0); }

private:
    // Commits the row's texture unless it is the one keyed already.
    void choose(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
    KvTexChangeAttr m_value;
};
