/*
 * Declares the editor window, in which the tree, the element pages, the preview and the undo
 * history work on one shared set of pointers and flags, and the class that saves its layout.
 * Selecting a tree item sets m_currentNode and m_currentBehavior, from which the element list, the
 * pages and the image box are refilled. An edit is put between addUndoBufferBefore and
 * addUndoBufferAfter, which store whole snapshots instead of single changes. The flags
 * m_populating, m_refillGuard, m_elementEditing and m_undoEnabled keep signals that controls send
 * during a refill, a write or a replay from passing as new user edits.
 */
#pragma once
// The modal editor of one particle effect file: its node tree, the element list and pages of
// the selected emitter, an OpenGL preview with playback and seed controls, and an undo
// history of its own that lives for one opening. Every edit goes straight into the file's
// model; closing after a change marks the file modified until it is saved.
//
//   EffectEditorDialog editor(mainWindow);
//   editor.Open(effectFile);   // returns once the window has closed

#include "edit/effecteditor/effectcopydata.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/compositeslider.h"
#include "gui/widgets/openglwidget.h"
#include "playback/overlay/openglfont.h"
#include "views/effecteditor/effectpreviewgl.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EffectEditorPageAttribute;
class EffectEditorPageElement;
class EffectEditorPageImage;
class IKvEffectRenderer;
class KvCell;
class KvCollapsibleBox;
class KvEffectBehavior;
class KvEffectElementBase;
class KvEffectFile;
class KvEffectNode;
class KvFloatingToolWidget;
class KvPartState;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// QDialog has to stay the first base, because moc expects the QObject side of a class with several
// bases to come first. The two EventHandler bases are callback interfaces for the preview and the
// colour button.
class EffectEditorDialog : public QDialog,
                           public KvOpenGLWidget::EventHandler,
                           public KvColorButton::EventHandler {
    Q_OBJECT
public:
    // The module keys of the element kinds, in the pane's order.
    static const std::vector<std::string>& elementKeys();

    explicit EffectEditorDialog(QWidget* parent = nullptr);
    // Has to be defined where KvPartState and IKvEffectRenderer are complete types: this header
    // only declares them, and the unique_ptr members delete them.
    ~EffectEditorDialog() override;

    // The window alive, or null.
    static EffectEditorDialog* getCurrent() { return myInst; }
    // Fills the window from the file and runs it modally; a null file shows nothing.
    void Open(KvEffectFile* file);
    // Where the next window opens: the last closed one's place, sizes raised to 200 by Open.
    static QRect rememberedGeometry() { return QRect(m_Left, m_Top, m_Width, m_Height); }
    static void setRememberedGeometry(const QRect& r)
    {
        m_Left = r.left(), m_Top = r.top(), m_Width = r.width(), m_Height = r.height();
    }
    // A window command by its operation name ("Undo", "AddEmitterToTree"); false when unknown.
    bool callOperation(const std::string& operation);

    void updateToolBar();
    bool DirtyCheck();
    void _VersionChange(QObject* sender);
    void setSplitterState(const QByteArray& state);
    QByteArray getSplitterState() const;
    QString adjustAlias(const QString& command, const QString& scope) const;

    // ---- tree and element list
    void UpdateTreeView();
    // The text is also the key by which setSelectItem finds an item: a node named Fire of type
    // Emitter gives Fire[Emitter].
    static std::string nodeToItemText(const KvEffectNode* node);
    // Makes the first item in tree order with exactly this text the current one. Returns false
    // when there is none, and by then the selection has been taken off the items passed.
    bool setSelectItem(const std::string& text);
    // Searches the nodes the tree shows now, so a node added to the model is found only after
    // UpdateTreeView. An empty or unknown name gives null.
    KvEffectNode* getNode(const std::string& name) const;
    void UpdateTreeButtonState();
    std::string CurrentNodeType() const;
    std::string GetCurrentObjectName() const;
    void UpdateAttributeList();
    void ExpandAttributeListChangeCheck(QObject* sender);
    KvCollapsibleBox* findCollapsibleBox(const QString& key) const;
    void setElement(const QString& key, KvEffectElementBase* element);
    KvEffectElementBase* getElement(const QString& key) const;
    void ParticleCellImageUpdate();
    // Takes the cell the picker closed on; none changes nothing.
    void onCellSelectorClose(KvCell* cell);

    // ---- node editing
    void AddEmitterToTree();
    void DeleteObjectFromTree();
    void RenameObjectByTree();
    void CopyObjectFromTree();
    void PasteObjectFromTree();
    void DuplicateObjectFromTree();
    // True means that nothing differs: the recorded nodes are still in the tree under their names,
    // with the same elements switched on.
    bool commandChangeCheck(const COPYDATA* data) const;
    void copyDataClear();
    // The pointer is borrowed: the next copy or copyDataClear frees what it points to.
    const COPYDATA* copyBuffer() const { return m_copy.get(); }
    const COPYDATA* duplicateBuffer() const { return m_duplicate.get(); }

    // ---- undo
    void addUndoBufferBefore();
    void addUndoBufferAfter();
    // Leaves the data as it was while undo is disabled or no file is set.
    void getUndoData(EFFECTUNDODATA* data);
    void setUndoData(EFFECTUNDODATA* data);
    void Undo();
    void Redo();
    int undoPosition() const { return m_position; }
    // Counts undone steps as well, as long as they can still be redone; undoPosition tells how
    // many are applied.
    int undoCount() const { return static_cast<int>(m_history.size()); }

    // ---- preview
    void reloadProc();
    void updateTimeLabel();
    unsigned UpdateRandamSeedPanel(unsigned seed);
    void onLayoutScaleValueChanged();
    void chkSeedLockChange(QObject* sender);
    void onBtnRndClicked();
    float zoom() const { return m_zoom; }
    float playSpeed() const { return m_playSpeed; }
    int version() const { return m_version; }
    IKvEffectRenderer* renderer() const;
    static int gridSpacing();

    KvEffectFile* effectFile() const { return m_file; }
    KvEffectNode* currentNode() const { return m_currentNode; }
    KvEffectBehavior* currentBehavior() const { return m_currentBehavior; }
    bool isPopulating() const { return m_populating; }
    EffectEditorPageAttribute* listPage() const { return m_listPage; }
    EffectEditorPageImage* imagePage() const { return m_imagePage; }
    KvCollapsibleBox* imageBox() const { return m_imageBox; }
    KvCollapsibleBox* listBox() const { return m_listBox; }
    QTreeWidget* tree() const { return m_tree; }
    QWidget* preview() const;
    // The tree code uses the result without a check, so the names it passes, odd spellings
    // included, must match existing buttons.
    QPushButton* button(const char* name) const;

    // KvOpenGLWidget::EventHandler
    void onInitializeGL() override;
    void onResizeGL(int w, int h) override;
    void onPaintGL() override;
    void onProgress() override;
    void onMouseWheel(int delta, int modifiers) override;
    // KvColorButton::EventHandler
    void onColorChanged(QWidget* sender, const QColor& color) override;
    void onExitColorDialog(QWidget* sender) override;

public Q_SLOTS:
    void reject() override;
    void accept() override;

    void onExpandedToolWidget(bool expanded);
    void onCollapsed(bool collapsed);
    void onTimeout();
    void onElementValueChanged(const QString& key, int id, double value, double subvalue);
    void onImageClicked();
    void onImagePaint(QPainter& painter, const QRect& rect);
    void onImageBlendChanged(int index);
    void onAttributeListSelectionChanged(int row);
    void onAttributeListItemCheckStateChanged(int row);
    // These slots follow Qt's on_object_signal naming. Where they are connected by name, renaming
    // a slot or its control still compiles but leaves the two unconnected.
    void on_buttonAddEmiter_clicked() { AddEmitterToTree(); }
    void on_buttonDeleteObject_clicked() { DeleteObjectFromTree(); }
    void on_buttonRename_clicked() { RenameObjectByTree(); }
    void on_buttonCopy_clicked() { CopyObjectFromTree(); }
    void on_buttonPaste_clicked() { PasteObjectFromTree(); }
    void on_buttonDuplicate_clicked() { DuplicateObjectFromTree(); }
    void on_TreeView1_itemSelectionChanged();
    void on_TreeView1_customContextMenuRequested(const QPoint& pos);
    void on_btnPlay_clicked();
    void on_btnStop_clicked();
    void on_btnReload_clicked();
    void on_chkLoop_toggled(bool checked);
    void on_ReversePlayCheckBox_toggled(bool checked);
    void on_PopSpeed_currentIndexChanged(int index);
    void on_PopFPS_currentIndexChanged(int index);
    void on_chkSeedLock_stateChanged(int state);
    void on_btnRnd1_clicked() { onBtnRndClicked(); }
    void on_btnRnd2_clicked() { onBtnRndClicked(); }
    void on_btnRnd3_clicked() { onBtnRndClicked(); }
    void on_btnRnd4_clicked() { onBtnRndClicked(); }
    void on_btnRnd5_clicked() { onBtnRndClicked(); }
    void on_btnRandmake_clicked();
    void on_DebugDrawCheck_stateChanged(int state);
    void on_GridDrawCheck_stateChanged(int state);
    // Both version boxes end in the same call with a null sender, so the handler cannot tell from
    // it which box was changed.
    void on_Version_currentIndexChanged(int) { _VersionChange(nullptr); }
    void on__Version_currentIndexChanged(int) { _VersionChange(nullptr); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Forwards one slider's changes to the window.
    class SliderListener : public KvCompositeSlider::EventHandler {
    public:
        enum Kind { time, layoutScale, gridSize };
        SliderListener(EffectEditorDialog* window, Kind kind) : m_window(window), m_kind(kind) {}
        void onValueChanged(QWidget* sender, double value) override;
        void onEditFinished(QWidget* sender, double value) override;

    private:
        // Not owned. The window holds its listeners in unique_ptr members, so the listeners go
        // when the window does.
        EffectEditorDialog* m_window;
        Kind m_kind;
    };

    void buildForm_();
    void createBoxes_();
    KvCollapsibleBox* createCollapsibleBox_(const QString& caption, const QString& key, QWidget* page);
    void updateTreeViewSub_(QTreeWidgetItem* parent, KvEffectNode* node, int depth, int index);
    void collectItems_(QTreeWidgetItem* item, std::vector<std::string>* texts, std::vector<bool>* expanded) const;
    void setExpanded_(QTreeWidgetItem* item, const std::vector<bool>& flags, size_t* position);
    void finish_();
    void clearTree_();
    void detachPages_();
    void pasteUnder_(const COPYDATA* data, KvEffectNode* parent);
    void drawStatistics_(IKvEffectRenderer* renderer);
    void setTimeLabel_(int frame);
    void destroyHistory_();

    static inline EffectEditorDialog* myInst = nullptr;
    static inline EffectEditorDialog* m_pForm = nullptr;
    // Static, so that the place outlasts a window; these values serve until setRememberedGeometry
    // first replaces them.
    static inline int m_Left = 200, m_Top = 200, m_Width = 960, m_Height = 560;

    // form
    QSplitter* m_splitter = nullptr;
    QSplitter* m_boxSplitter = nullptr;
    QLabel* m_warning = nullptr;
    KvOpenGLWidget* m_gl = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_speedLabel = nullptr;
    QLabel* m_backgroundLabel = nullptr;
    KvCompositeSlider* m_timeSlider = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_loop = nullptr;
    QPushButton* m_reverse = nullptr;
    QComboBox* m_speed = nullptr;
    QComboBox* m_fps = nullptr;
    KvColorButton* m_background = nullptr;
    QPushButton* m_randmake = nullptr;
    QCheckBox* m_seedLock = nullptr;
    KvCompositeSlider* m_scaleX = nullptr;
    KvCompositeSlider* m_scaleY = nullptr;
    QCheckBox* m_debugDraw = nullptr;
    QCheckBox* m_gridDraw = nullptr;
    KvCompositeSlider* m_gridSize = nullptr;
    QComboBox* m_versionBox = nullptr;
    QComboBox* m_versionBox2 = nullptr;
    QScrollArea* m_pageScroll = nullptr;
    QWidget* m_toolBarLayout = nullptr;
    std::vector<QAbstractButton*> m_seedButtons;

    KvCollapsibleBox* m_imageBox = nullptr;
    EffectEditorPageImage* m_imagePage = nullptr;
    KvCollapsibleBox* m_listBox = nullptr;
    EffectEditorPageAttribute* m_listPage = nullptr;
    // Looked up by element name, the same key setElement and getElement take; a name without a box
    // gives null.
    QMap<QString, KvCollapsibleBox*> m_boxes;
    // Runs parallel to the modules of the current behavior and to the rows of the list: index i
    // means the same element in all three.
    QList<KvCollapsibleBox*> m_shownBoxes;
    QTimer m_timer;
    KvFloatingToolWidget* m_editPanel = nullptr;
    std::unique_ptr<SliderListener> m_timeListener, m_scaleListener, m_gridListener;

    // tree
    std::map<QTreeWidgetItem*, KvEffectNode*> m_itemMap;
    // Chosen while UpdateTreeView rebuilds the items: the one of m_currentNode, or the root's if
    // that node is not in the tree.
    QTreeWidgetItem* m_itemToSelect = nullptr;
    int m_selectedRow = 0;
    // Neither this nor m_currentBehavior is owned; both point into the file's model and must be
    // cleared before their node is deleted.
    KvEffectNode* m_currentNode = nullptr;
    KvEffectBehavior* m_currentBehavior = nullptr;
    // While set, the selection handler of the tree returns at once.
    bool m_treeGuard = false;
    // Set while the list is filled from the modules, so that the list's change reports are not
    // written back to them.
    bool m_refillGuard = false;

    // undo
    bool m_undoEnabled = false;
    // True between a first addUndoBufferBefore and the next addUndoBufferAfter. A nested Before
    // then does nothing, so the step keeps the state from ahead of the outermost edit.
    bool m_beforePending = false;
    // One step of the history: Undo puts back the before state, Redo the after state.
    struct UndoRecord {
        EFFECTUNDODATA before, after;
    };
    // The step being recorded. It moves into m_history only if its two states differ.
    std::unique_ptr<UndoRecord> m_pending;
    std::vector<std::unique_ptr<UndoRecord>> m_history;
    // The number of steps applied, from 0 to the size of m_history. With three steps and one
    // undone it is 2: Undo would take step 1 and Redo step 2, counted from 0.
    int m_position = 0;
    std::unique_ptr<EFFECTUNDODATA> m_opening;
    // Two buffers, so that Duplicate does not replace what Paste will insert.
    std::unique_ptr<COPYDATA> m_copy, m_duplicate;

    KvEffectFile* m_file = nullptr;
    // While set, no undo step is begun or closed, and a changed element value neither stops
    // playback nor reloads the preview.
    bool m_populating = false;
    // Stops onElementValueChanged from entering itself when writing a value makes a control report
    // again.
    bool m_elementEditing = false;
    std::string m_frameText;
    float m_zoom = 1.0f;
    float m_playSpeed = 1.0f;
    int m_recordedFrame = 0;
    std::unique_ptr<KvPartState> m_partState;
    int m_version = -1;
    double m_lastRatio = 0;

    // The preview's state, shared with the ticker thread through the active flag only.
    std::atomic<bool> m_active{false};
    std::unique_ptr<IKvEffectRenderer> m_renderer1, m_renderer2;
    IKvEffectRenderer* m_renderer = nullptr;
    unsigned m_lastTick = 0;
    KvEffectPreviewSize m_glSize;
    KvEffectPreviewBackdrop m_backdrop;
    // The statistics lines over the preview, each with the figure its text shows.
    struct Statistic {
        KvOpenGLFontLabel label;
        int figure = 0;
    };
    Statistic m_statistics[3];
    // The frame-time graph's segments, kept for their room.
    std::vector<KvVector2> m_graphEnds;
    std::vector<KvTColor<float>> m_graphColours;
    static inline int s_gridSpacing = 50;
};

// The window's saved layout, with its main splitter.
class EffectEditorDialogState : public QtlWindowState {
public:
    explicit EffectEditorDialogState(QWidget* window);
    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

    // A string, while the window gives and takes its splitter state as a QByteArray, so the two
    // have to be converted into each other.
    QString splitterState;
};
