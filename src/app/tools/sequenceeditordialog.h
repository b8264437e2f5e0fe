#pragma once
// The modal editor of one sequence pack: its sequences (index, name, play type), the items of
// the selected sequence, and the project's animations to make items from. It edits a private
// copy of the pack's sequences; the caller hands the accepted list to the model controller as
// one undoable edit, so Cancel leaves no trace.

#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include <QDialog>
#include <QIcon>
#include <QTreeWidgetItem>

#include <list>
#include <string>

class KvAnimation;
class KvAnimePack;
class KvIntegerEdit;
class KvLineEdit;
class QComboBox;
class QPushButton;
class QTreeWidget;

class SequenceEditorDialog : public QDialog {
    Q_OBJECT
public:
    // A sequence row; shows a sequence of the working copy, which it does not own.
    class SeqItem : public QTreeWidgetItem {
    public:
        SeqItem(KvSequence* sequence, const QIcon& icon);
        KvSequence* sequence = nullptr;
        void refresh();

    private:
        QIcon m_icon;
    };
    // An item row, with its own copy of the item.
    class ItemItem : public QTreeWidgetItem {
    public:
        ItemItem(const KvSequenceItem& item, const QIcon& packIcon, const QIcon& animeIcon);
        KvSequenceItem item;
        void refresh();
    };
    // A row of the animation list: a pack row (null animation) or one of its animations.
    class AnimItem : public QTreeWidgetItem {
    public:
        AnimItem(KvAnimePack* pack, KvAnimation* animation, const QIcon& icon);
        KvAnimePack* pack = nullptr;
        KvAnimation* animation = nullptr;
    };

    explicit SequenceEditorDialog(QWidget* parent = nullptr);

    void SetSequencePack(KvSequencePack* pack);
    // The first row whose sequence has this index becomes current; none has it: nothing.
    void SetCurrentSequenceIndex(int index);
    // -1 when no sequence row is current.
    int GetCurrentSequenceIndex() const;
    // The sequences in row order, each given its row position from 1 as order; they stay the
    // dialog's.
    const std::list<KvSequence*>& GetSequenceList();

    int GetSafeIndex(KvSequence* sequence, int index, bool downward) const;
    std::string GetSafeName(KvSequence* sequence, std::string name) const;

public Q_SLOTS:
    void on_ListBoxSeq_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_ListBoxItem_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_ListBoxAnim_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_ListBoxAnim_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_ButtonAddSeq_clicked();
    void on_ButtonRemoveSeq_clicked();
    void on_ButtonMoveUpSeq_clicked();
    void on_ButtonMoveDownSeq_clicked();
    void on_TextBoxSeqIndex_valueChanged(int value);
    void on_ComboBoxSeqType_currentIndexChanged(int index);
    void on_TextBoxSeqName_editingFinished();
    void on_ButtonAddItem_clicked();
    void on_ButtonInsertItem_clicked();
    void on_ButtonReplaceItem_clicked();
    void on_ButtonRemoveItem_clicked();
    void on_ButtonMoveUpItem_clicked();
    void on_ButtonMoveDownItem_clicked();
    void on_TextBoxAnimRepeatCount_valueChanged(int value);
    void on_ButtonOK_clicked();
    void on_ButtonCancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm_();
    void UpdateComboBoxSeqType();
    void UpdateListBoxAnim();
    void UpdateSeqParams();
    void UpdateListBoxItem();
    void UpdateItemParams();
    void SetRefAnimation(KvSequenceItem& item, QTreeWidgetItem* row) const;
    void RefreshSequenceItemList();
    void updateItemButtons_();
    SeqItem* currentSeqRow_() const;
    ItemItem* currentItemRow_() const;
    // The current row of the animation list when it is an animation row.
    AnimItem* chosenAnimRow_() const;
    // A new item of repeat count 1 naming the chosen animation.
    KvSequenceItem newItem_() const;
    void insertItemRow_(int position, const KvSequenceItem& item);
    void swapSeqRows_(int from, int to);
    void swapItemRows_(int from, int to);

    QIcon m_packIcon;
    QIcon m_animeIcon;
    QIcon m_sequenceIcon;
    KvSequencePack m_working;
    std::list<KvSequence*> m_result;
    int m_lastShownIndex = 0;

    QTreeWidget* m_seqList = nullptr;
    QTreeWidget* m_itemList = nullptr;
    QTreeWidget* m_animList = nullptr;
    QPushButton* m_addSeq = nullptr;
    QPushButton* m_removeSeq = nullptr;
    QPushButton* m_moveUpSeq = nullptr;
    QPushButton* m_moveDownSeq = nullptr;
    KvIntegerEdit* m_index = nullptr;
    QComboBox* m_type = nullptr;
    KvLineEdit* m_name = nullptr;
    QPushButton* m_removeItem = nullptr;
    QPushButton* m_moveUpItem = nullptr;
    QPushButton* m_moveDownItem = nullptr;
    QPushButton* m_addItem = nullptr;
    QPushButton* m_insertItem = nullptr;
    QPushButton* m_replaceItem = nullptr;
    KvIntegerEdit* m_repeat = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The editor on the pack of the project's current sequence, over parent; on OK the pack takes
// the edited sequences as one undoable edit. False when there is no current sequence or the
// editor was not accepted.
bool KvRunSequenceEditor(QWidget* parent);
