#pragma once
// The docked panel that lists the open project's resource files by category: selecting a
// row makes its object current, dirty files show bold with " *", files missing at load are
// greyed, rows rename in place and reorder by drag and drop as one undoable order change.
// One instance, made by the main window; the controllers reach it through the view port.

#include "gui/commands/commandhost.h"
#include "gui/widgets/simpletreewidget.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QVarLengthArray>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class KvFileObject;
class KvObject;
class KvAnimation;
class KvCellMap;
class KvCharMap;
class KvSequence;
class KvProject;
class PopupMenu;
class QTabWidget;
class QHBoxLayout;

// A row of the project tree: its kind, its object (null for categories), the payload kind
// it is dragged under and the payload kinds that may be dropped next to it.
class ProjectTreeItem : public KvSimpleTreeWidget::Item {
public:
    explicit ProjectTreeItem(QTreeWidget* tree = nullptr);
    ~ProjectTreeItem() override;

    QString getMimeType() override { return mimeType; }
    // The object's and the row's addresses, then this process's token.
    QByteArray getMimeData() override;
    // Refuses, without reading the addresses, a payload another process made.
    bool isSupportedMimeData(const QString& kind, const QByteArray& payload) override;
    // A row is 20 pixels high unless told otherwise; answered, not stored, as a tree holds
    // thousands of rows.
    QVariant data(int column, int role) const override;

    QString kind;
    KvObject* object = nullptr;
    QString mimeType;
    bool setUp = false;
    QStringList accepted;
};

class ProjectListWidget : public QWidget {
    Q_OBJECT
public:
    // The per-category strategy behind the four generic commands.
    class AnyProc {
    public:
        virtual ~AnyProc() = default;
        virtual void doNew() {}
        virtual void doDuplicate() {}
        virtual void doDelete() {}
        virtual void doRemove() {}
        ProjectListWidget* panel = nullptr;
    };

    explicit ProjectListWidget(QWidget* parent = nullptr);
    ~ProjectListWidget() override;

    static ProjectListWidget* m_pForm;

    // ---- building
    bool Rebuild(KvProject* project, bool reselect);
    void AddObject(KvObject* parent, KvObject* object);
    void RemoveObject(KvObject* object);
    void RemoveObject(KvObject* parent, KvObject* child);
    void RenameObject(KvObject* object, const std::string& name);
    void SetCloseKvaeName(const std::vector<std::string>* names);
    void SetCloseKvqeName(const std::vector<std::string>* names);
    void GetCloseKvaeName(std::vector<std::string>* names) const;
    void GetCloseKvqeName(std::vector<std::string>* names) const;
    bool isRebuilding() const { return rebuilding; }

    // ---- selection
    void SetCurrentObject(KvObject* object, bool expand);
    void SetCurrentAnimation(KvAnimation* animation, bool expand);
    void SetCurrentCellMap(KvCellMap* map);
    void SetCurrentCharMap(KvCharMap* map);
    void SetCurrentSequence(KvSequence* sequence);
    bool ExpandTree(KvObject* object);
    KvObject* SetActiveItem(KvObject* object, int offset);
    void TreeViewChange(QObject* tree);
    KvObject* GetActiveItem() const;
    std::string getLastSelType() const { return lastSelType; }
    KvObject* getLastSel() const { return lastSel; }
    std::string getLastSelItemText() const;
    ProjectTreeItem* findTreeItem(KvObject* object) const;
    // A row going away (its destructor tells).
    void forgetItem(ProjectTreeItem* item);
    std::vector<ProjectTreeItem*> ItemsFromObjectAll(KvObject* object) const;
    KvSimpleTreeWidget* treeWidget() const { return tree; }

    // ---- dirty marks
    void UpdateDirty();
    void UpdateObjectDirty(KvObject* object);
    void UpdateProjectDirty(bool dirty);
    void UpdateDirtySub(QTreeWidgetItem* item, bool& anyDirty);
    void RedrawTreeView();

    // ---- commands; false for an operation the panel does not have
    bool callOperation(const std::string& operation, bool* result = nullptr);
    void NewAny();
    void DuplicateAny();
    void DeleteAny();
    void RemoveAny();
    void AddAnimation();
    void DuplicateAnimation();
    void DeleteAnimation();
    void AddSequence();
    void DuplicateSequence();
    void DeleteSequence();
    void RenameAnimation();
    void RenameAnyFile();
    void EditSequence();
    void AnimationToSetupKey();
    bool NewAnimationFile();
    bool NewCellMapFile();
    bool NewCharMapFile();
    bool NewEffectFile();
    bool NewSequenceFile();
    bool NewSoundListFile();
    void DuplicateAnyFile();
    void DeleteAnyFile();
    void RemoveFromProject();
    void ChangeCellMapImage();
    void ReloadCellMap();
    void ReloadCellMapImage();
    void ReloadImage();
    void ShowInExplorer();
    std::string GetFullPathOfSelection(bool withFileName) const;
    // Told when selecting an animation in the tree switched the setup mode (the usage count);
    // empty until the application registers it. Returns the previous hook.
    using SetupToggleHook = std::function<void()>;
    static SetupToggleHook setSetupToggleHook(SetupToggleHook hook);
    // Opens the sequence editor on the project's current sequence; empty until the
    // application registers it. Returns the previous hook.
    using SequenceEditorHook = std::function<void()>;
    static SequenceEditorHook setSequenceEditorHook(SequenceEditorHook hook);

    // ---- edits
    void onNameChanged(QTreeWidgetItem* item, const QString& text);
    void onDropped(QWidget* widget, QTreeWidgetItem* dropped);
    void sort(QTreeWidgetItem* item = nullptr);
    void updateToolButton(QTreeWidgetItem* row);
    AnyProc* currentStrategy() const { return currentProc; }
    // What the selection is to the clipboard names.
    KvProjectTreeItem selectedItemKind() const;

    // The context menu of the row, built but not run; null for a kind without one.
    PopupMenu* buildContextMenu(ProjectTreeItem* row);

public Q_SLOTS:
    void updateView();
    void on_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_customContextMenuRequested(const QPoint& point);
    void timertimeout();
    void on_itemDropped(const QList<QTreeWidgetItem*>& rows, QTreeWidgetItem*& target,
                        Qt::DropAction action, const QPoint& point,
                        Qt::KeyboardModifiers modifiers);
    void on_textChanged(QTreeWidgetItem* item, const QString& text);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct ItemInfo {
        QString text;
        std::string style;
        QString kind;
        QTreeWidgetItem* parent = nullptr;
    };
    ItemInfo itemInfo(KvObject* object) const;
    ProjectTreeItem* makeItem(QTreeWidgetItem* parent, const QString& text,
                              const std::string& style, const QString& kind, KvObject* object);
    // The same with the style's icon looked up already (null for none).
    ProjectTreeItem* makeItem(QTreeWidgetItem* parent, const QString& text, const QIcon* icon,
                              const QString& kind, KvObject* object);
    const QIcon* styleIcon(const std::string& style) const;
    void setupItem(ProjectTreeItem* item, KvObject* object);
    void setExpanded(QTreeWidgetItem* item, bool expanded);
    void sortChildren(QTreeWidgetItem* item, bool setupFirst);
    void setCloseNames(const std::vector<std::string>* names, const char* folder,
                       const char* pack);
    void getCloseNames(std::vector<std::string>* names, const char* folder,
                       const char* pack) const;
    void doubleClick();
    void onOrderChanged(KvObject* owner);
    bool askSaveBeforeReload(const std::vector<KvFileObject*>& files);
    void finishReload();
    bool newFile(int kind);

    static SetupToggleHook& setupToggleHook();
    static SequenceEditorHook& sequenceEditorHook();

    QWidget* content = nullptr;
    QHBoxLayout* toolLayout = nullptr;
    QTabWidget* tabs = nullptr;
    QTimer sortTimer;
    KvObject* pendingSortObject = nullptr;
    QTreeWidgetItem* pendingSortItem = nullptr;
    AnyProc* currentProc = nullptr;
    std::vector<std::unique_ptr<AnyProc>> procs;
    std::map<std::string, QIcon> iconMap;
    bool recordingExpansion = false;
    // While a rebuild fills a category, it stays out of the tree: the tree takes the whole
    // branch in one insertion instead of one per row.
    bool holdingCategory = false;
    // Every wish in order; the last one of an item holds.
    std::vector<std::pair<QTreeWidgetItem*, bool>> pendingExpansion;
    QIcon branchIcon;
    int projectTabIndex = -1;
    KvSimpleTreeWidget* tree = nullptr;
    std::map<QString, QTreeWidgetItem*> categories;
    // Each object's rows, in the order they were made.
    // Most objects have one row: it is held in the table's own entry.
    std::unordered_map<KvObject*, QVarLengthArray<ProjectTreeItem*, 1>> itemsOf;
    bool updating = false;
    std::string lastSelType;
    KvObject* lastSel = nullptr;
    QTreeWidgetItem* lastSelItem = nullptr;
    bool rebuilding = false;
};
