#pragma once
// The template panel: one folder of the template library as rows of sub-folders and
// templates, in a grid of icons or a list. Parts or a time range dropped on it are captured
// into a new template and saved; a template dragged onto a folder row moves into it, and
// dragged out it is applied elsewhere. Rows are renamed in place; folders are made, entered
// and deleted. One instance, made by the main window and bound to the controller's library.

#include <QEvent>
#include <QListWidgetItem>
#include <QString>
#include <QWidget>

class KvFloatingToolWidget;
class KvTmplate;
class KvToolTip;
class KvTmplateContainer;
class QAction;
class QDragMoveEvent;
class QDropEvent;
class QPushButton;
class TmplateAttrsView;
class TmplateListWidget;
class TmplatePartsView;

class TmplateContainerView : public QWidget {
    Q_OBJECT
public:
    static constexpr QEvent::Type kRebuildEvent = static_cast<QEvent::Type>(1000);

    class Item : public QListWidgetItem {
    public:
        explicit Item(QListWidget* list);
        void setTmplate(KvTmplate* tmplate);
        KvTmplate* getTmplate() const { return m_tmplate; }
        void setSub(const QString& name);
        const QString& getSub() const { return m_sub; }
        bool hasEdit() const { return m_hasEdit; }
        bool hasDeco() const { return m_hasDeco; }
        void setEdit(const QString& text);
        void setDeco(const QString& text);
        QString takeEdit();
        QString takeDeco();
        bool signalsBlocked() const { return m_blocked; }
        void blockSignals(bool on) { m_blocked = on; }
        // A typed name keeps what a file name may not hold out, as "_".
        void setData(int role, const QVariant& value) override;
        void applyHeight(QListWidget* list);

    private:
        KvTmplate* m_tmplate = nullptr;
        QString m_sub;
        bool m_blocked = false;
        bool m_hasEdit = false;
        bool m_hasDeco = false;
        QString m_edit;
        QString m_deco;
    };

    explicit TmplateContainerView(QWidget* parent = nullptr);
    ~TmplateContainerView() override;

    static TmplateContainerView* m_pForm;

    void setContainer(KvTmplateContainer* container);
    KvTmplateContainer* container() const { return m_container; }
    void refreshItems();
    void refreshViewMode();
    void refreshItemHeight();
    void requestCancel() {}
    QString adjustAlias(const QString& command, const QString& scope) const;

    // Commands.
    void ChangeViewMode();
    void ShowItemHeightDialog();
    void DeleteTmplate() { on_actionDelete_triggered(); }
    // Runs the named operation of this panel; false for a name it does not know.
    bool runOperation(const std::string& operation);

    TmplateListWidget* listWidget() const { return m_list; }
    Item* row(int index) const;
    QAction* editAction() const { return m_actionEdit; }
    QAction* deleteAction() const { return m_actionDelete; }

    // The tip that shows a template's contents while the pointer rests on its row.
    void showToolTip(const QPoint& globalPos, KvTmplate* tmplate);
    void hideToolTip();
    KvToolTip* toolTipWindow() const { return m_tip; }
    bool toolTipShown() const { return m_tipShown; }
    TmplatePartsView* tipPartsView() const { return m_tipParts; }
    TmplateAttrsView* tipAttrsView() const { return m_tipAttrs; }

    // The captures and moves of the drops.
    bool onListWidgetDropPart();
    bool onListWidgetDropTime();
    bool onListWidgetDropTmplate(const QString& folder, KvTmplate* tmplate);

public Q_SLOTS:
    void on_listWidget_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_listWidget_itemDoubleClicked(QListWidgetItem* item);
    void on_listWidget_itemChanged(QListWidgetItem* item);
    void on_pushButtonRefresh_clicked();
    void on_pushButtonNewFolder_clicked();
    void on_pushButtonEdit_clicked() { on_actionEdit_triggered(); }
    void on_pushButtonDelete_clicked() { on_actionDelete_triggered(); }
    void on_actionEdit_triggered();
    void on_actionDelete_triggered();

    void onContainerCleared();
    void onContainerAppended(KvTmplate* tmplate);
    void onContainerRemoved(KvTmplate* tmplate);
    void onContainerAppendedSub(const QString& name);
    void onContainerRemovedSub(const QString& name);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void reload_();
    bool capture_(bool fromTime);
    // How a drag over the list is answered: true when it is taken at all.
    bool acceptDrag_(QDragMoveEvent* e);
    bool drop_(QDropEvent* e);
    bool startDrag_(QListWidgetItem* item);
    Item* rowAt_(const QPointF& pos) const;

    TmplateListWidget* m_list = nullptr;
    KvFloatingToolWidget* m_toolWidget = nullptr;
    KvTmplateContainer* m_container = nullptr;
    QAction* m_actionEdit = nullptr;
    QAction* m_actionDelete = nullptr;
    QPushButton* m_buttonEdit = nullptr;
    QPushButton* m_buttonDelete = nullptr;
    KvToolTip* m_tip = nullptr;
    TmplatePartsView* m_tipParts = nullptr;
    TmplateAttrsView* m_tipAttrs = nullptr;
    bool m_tipShown = false;
    QPoint m_tipPos;
};

// The window route "TmplateContainerView": true when the panel exists and ran the operation.
bool KvCallTemplateView(const std::string& window, const std::string& operation);
