#pragma once
// The part tree panel: the parts of the current animation's model as a tree (hierarchy
// mode) or as a flat list in the order the current frame draws them (priority mode). Its
// selection goes to the editing state 5 ms after a click; it refreshes through one queued
// event however often it is asked; renames, show and lock boxes, and drops of its own rows
// become the model controller's undoable edits on a later pass of the event loop.
// One instance, made by the main window.

#include "gui/widgets/simpletreewidget.h"
#include "model/attr/attributekind.h"
#include "model/object/node.h"

#include <QEvent>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <list>
#include <utility>

class KvModel;
class KvPart;
class QRadioButton;

class PartTreeItem : public KvSimpleTreeWidget::Item {
public:
    // Asked when a priority drop has no neighbour on one side; narrows the limits.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual bool onCalcInsertPrioParamFailure(QList<QTreeWidgetItem*>& movable,
                                                  PartTreeItem* upper, PartTreeItem* lower,
                                                  int& low, int& high, bool checkOnly) = 0;
    };

    explicit PartTreeItem(QTreeWidget* tree = nullptr);

    void setPart(KvPart* part) { part_ = part; }
    KvPart* getPart() const { return part_; }
    void setUsePrio(bool on) { usePrio_ = on; }
    bool isUsePrio() const { return usePrio_; }
    void setPrio(int prio) { prio_ = prio; }
    int getPrio() const { return prio_; }
    void setCallback(Callback* callback) { callback_ = callback; }

    // Re-reads the part: show and lock boxes, fold state, name and colour label.
    void update();
    // Room for the dragged rows at this row's drop position: movable receives the rows
    // whose parts take a priority, start and span the room between the neighbours.
    bool calcInsertPrioParam(const QList<QTreeWidgetItem*>& rows,
                             QList<QTreeWidgetItem*>& movable, int& start, int& span,
                             bool checkOnly);

    Qt::DropAction onDragMove(const QList<QTreeWidgetItem*>& dragged, const QPoint& pos,
                              Qt::KeyboardModifiers modifiers) override;
    QString getMimeType() override;
    // Empty: the drop works from the tree's own selection.
    QByteArray getMimeData() override { return {}; }
    bool isSupportedMimeData(const QString& type, const QByteArray&) override;

private:
    KvPart* part_ = nullptr;
    bool usePrio_ = false;
    int prio_ = 0;
    Callback* callback_ = nullptr;
    int low_;
    int high_;
};

class PartTreeWidget : public QWidget, public PartTreeItem::Callback {
    Q_OBJECT
public:
    // Posted to the panel: the model changes after the tree has finished its own handling.
    class ChangeNameEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1111);
        ChangeNameEvent(KvPart* part, QString name)
            : QEvent(kType), part_(part), name_(std::move(name))
        {
        }
        KvPart* getPart() const { return part_; }
        void execute(PartTreeWidget* panel);

    private:
        KvPart* part_;
        QString name_;
    };
    class ChangeHierarchyEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1112);
        ChangeHierarchyEvent(std::list<KvPart*> parts, KvPart* target, KvNodeOffset offset)
            : QEvent(kType), parts_(std::move(parts)), target_(target), offset_(offset)
        {
        }
        void execute();

    private:
        std::list<KvPart*> parts_;
        KvPart* target_;
        KvNodeOffset offset_;
    };
    class ChangePriorityEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1113);
        explicit ChangePriorityEvent(std::list<std::pair<KvPart*, int>> prios)
            : QEvent(kType), prios_(std::move(prios))
        {
        }
        void execute(PartTreeWidget* panel);

    private:
        std::list<std::pair<KvPart*, int>> prios_;
    };
    // Posted to the time line, which shows its part tree context menu.
    class ShowTreeContextEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1301);
        ShowTreeContextEvent() : QEvent(kType) {}
    };
    // Posted to the panel or to the time line; the first flag asks for a rebuild.
    class UpdateContentEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1302);
        UpdateContentEvent(bool rebuild, bool flag2, bool flag3)
            : QEvent(kType), rebuild(rebuild), flag2(flag2), flag3(flag3)
        {
        }
        bool rebuild, flag2, flag3;
    };

    explicit PartTreeWidget(QWidget* parent = nullptr);
    ~PartTreeWidget() override;

    static PartTreeWidget* m_pForm;

    // ---- called by the editor
    // Queues one update; requests made while one is queued join it.
    void requestUpdate(bool rebuild, bool flag2, bool flag3);
    void refresh();
    void refreshItem(KvPart* part);
    void setCurrent(KvPart* part);
    void appendSelection(KvPart* part);
    void appendSelection(const std::list<KvPart*>& parts);
    void clearSelection();
    void OnChangeTime(int frame);
    void clear();
    void SetBlockUpdate(bool block);
    void onDisableProject();
    void addDrawPrioFromSelected();
    // The window route's operations; false for an unknown one.
    bool callOperation(const std::string& operation);
    QString adjustAlias(const QString& command, const QString& scope) const;

    // ---- the edits
    void onNameChanged(QTreeWidgetItem* row, const QString& text);
    void changeVisible(const std::list<KvPart*>& parts, bool show);
    void changeLock(const std::list<KvPart*>& parts, bool lock);
    void changeCheckChilds(PartTreeItem* row, int check, bool state, std::list<KvPart*>& parts);
    void changeHierarchy(const std::list<KvPart*>& parts, KvPart* target, KvNodeOffset offset);
    void changePriority(const std::list<std::pair<KvPart*, int>>& prios);
    bool onCalcInsertPrioParamFailure(QList<QTreeWidgetItem*>& movable, PartTreeItem* upper,
                                      PartTreeItem* lower, int& low, int& high,
                                      bool checkOnly) override;

    KvSimpleTreeWidget* treeWidget() const { return m_tree; }
    QRadioButton* treeButton() const { return m_radioTree; }
    QRadioButton* prioButton() const { return m_radioPrio; }
    bool isPrioMode() const;
    PartTreeItem* findItem(KvPart* part) const;
    std::list<KvPart*> getSelectedParts() const;
    bool isUpdatePending() const { return m_updatePending; }
    bool isHandOverPending() const { return m_handOverTimer != -1; }
    // The priority menu's first entry for the selected rows: its text, and whether it is on.
    std::pair<QString, bool> prioMenuEntry() const;
    void showPartTreePrioContextMenu(float x, float y);

public Q_SLOTS:
    void on_radioButtonTree_toggled(bool checked);
    void on_radioButtonPrio_toggled(bool checked);
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_treeWidget_itemSelectionChanged();
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem* row, int column);
    void on_treeWidget_customContextMenuRequested(const QPoint& pos);
    void on_treeWidget_itemExpanded(QTreeWidgetItem* row);
    void on_treeWidget_itemCollapsed(QTreeWidgetItem* row);
    void on_branchChanged(QTreeWidgetItem*, bool) {}
    void on_itemDropped(const QList<QTreeWidgetItem*>& rows, QTreeWidgetItem*& target,
                        Qt::DropAction action, const QPoint& pos, Qt::KeyboardModifiers modifiers);
    void on_checkChanged(QTreeWidgetItem* row, int check, bool state);
    void on_textChanged(QTreeWidgetItem* row, const QString& text);
    void on_toolTriggered(QTreeWidgetItem*, int) {}

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    PartTreeItem* makeRow(KvPart* part);
    void addTree(KvModel* model);
    void addChilds(PartTreeItem* row, KvPart* part);
    void addPrio(KvModel* model);
    void update();
    void updateChilds(QTreeWidgetItem* row);
    void refreshItemChilds(QTreeWidgetItem* row, KvPart* part);
    void rebuildIn(bool prio);
    PartTreeItem* findItemChilds(QTreeWidgetItem* row, KvPart* part) const;
    void selectParts(const std::list<KvPart*>& parts);
    void appendSelectionChilds(QTreeWidgetItem* row, const std::list<KvPart*>& parts);
    void scrollToCurrent();
    void pushCurrent();
    void popCurrent();
    void clearTree();
    void startHandOver();
    void stopHandOver();
    void onExpansion(QTreeWidgetItem* row, bool expanded);
    // Rebuilt in the current mode with the controller's current part and the time line's
    // selection, keeping the scroll position.
    void rebuildKeepingSelection(bool rebuild);

    KvSimpleTreeWidget* m_tree = nullptr;
    QRadioButton* m_radioTree = nullptr;
    QRadioButton* m_radioPrio = nullptr;
    QIcon m_branchIcon, m_lockIcon, m_showIcon;
    KvPart* m_pendingCurrent = nullptr;
    std::list<KvPart*> m_pendingSelection;
    int m_handOverTimer = -1;
    bool m_syncing = false;
    bool m_updatePending = false;
    // The flags of the queued update, joined by later requests.
    bool m_pendingFlags[3] = {false, false, false};
    bool m_keepScroll = false;
    int m_savedScroll = 0;
};

// The view port's part tree group; each does nothing while the panel does not exist.
void KvPartTreeSetSelection(const std::list<KvPart*>& parts);
void KvPartTreeSetCurrent(KvPart* part);
void KvPartTreeOnChangeTime(int frame);
void KvPartTreeRefresh();
void KvPartTreeClear();
void KvPartTreeRefreshItem(KvPart* part);
void KvPartTreeRequestUpdate(bool rebuild, bool flag2, bool flag3);
void KvPartTreeDisableProject();
