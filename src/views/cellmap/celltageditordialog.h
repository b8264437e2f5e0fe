#pragma once
// The project's cell tags, edited in a list, and which of them a set of cells should carry:
// each row's box shows whether all, some or none of the cells have the tag. The model is not
// changed here; OK hands the caller the edited list and the names set, cleared, renamed,
// edited and deleted.

#include "foundation/values/tag.h"

#include <QDialog>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class KvObject;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CellTagEditorDialog : public QDialog {
    Q_OBJECT
public:
    struct Params {
        const std::list<KvTag>* sourceTags = nullptr;
        std::vector<KvObject*> targets;
        std::string caption;
        bool modified = false;
        std::list<KvTag> resultTags;
        std::set<std::string> addNames;
        std::set<std::string> removeNames;
        std::map<std::string, std::string> nameChanges;
        std::set<std::string> deletedNames;
        std::map<std::string, KvTag> editedTags;
    };

    explicit CellTagEditorDialog(QWidget* parent);
    ~CellTagEditorDialog() override;

    // Modal; true when OK was pressed.
    bool Open(Params* params);

    QListWidget* list() const { return m_list; }
    QCheckBox* box(int row) const;
    const std::list<KvTag>& workingTags() const { return tags_; }
    // The order of the next sort; kept from one opening to the next.
    static inline bool s_ascending = true;

public Q_SLOTS:
    void on_AddButton_clicked();
    void on_EditButton_clicked();
    void on_TagListBox_itemDoubleClicked(QListWidgetItem* item);
    void on_DeleteButton_clicked();
    void on_SortButton_clicked();
    void on_OkButton_clicked();
    void on_CancelButton_clicked();

private:
    void addRow(KvTag* tag, int at, Qt::CheckState state);
    static void styleLabel(QLabel* label, const KvTag& tag);
    std::list<KvTag>::iterator tagOf(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
    std::string m_defaultTitle;
    Params* m_params = nullptr;
    std::list<KvTag> tags_;
    bool m_accepted = false;
    bool m_modified = false;
    bool m_sorted = false;
};
