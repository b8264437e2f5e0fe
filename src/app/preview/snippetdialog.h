#pragma once
// The snippet panel: one button per available script snippet, on one tab per snippet
// group, each with its shortcut and its pop-up of options; snippets that ask for one also
// get a button on the main window's snippet toolbar. Every button runs its snippet through
// the snippet manager with the option values set on its panel button.

#include "gui/qtsupport/windowstate.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class KvPropertyButton;
class KvSnippetContainer;
class KvSnippetWindowSettings;
class QAction;
class QPushButton;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class SnippetDialog;

class SnippetDialogState : public QtlWindowState {
    Q_OBJECT
public:
    explicit SnippetDialogState(SnippetDialog* panel);
    void save(QJsonObject& json) override;
    // Shows or hides the panel as stored, but keeps its present size.
    void restore(const QJsonObject& json) override;
    void reset() override;

    bool isShow = false;

private:
    QPointer<SnippetDialog> m_panel;
};

class SnippetDialog : public QDialog {
    Q_OBJECT
public:
    static SnippetDialog* createInstance(QWidget* parent);
    // Makes the panel without a parent when there is none.
    static SnippetDialog* getInstance();
    static bool existsInstance() { return m_pSelf != nullptr; }
    static void destroyInstance();

    void setToolBar(QToolBar* toolBar);
    void reload();
    void Restore();
    void Open(bool atCursor);
    void Close();
    void GetWindowSettings(KvSnippetWindowSettings* settings) const;
    void SetWindowSettings(const KvSnippetWindowSettings& settings);
    void ResetWindowSettings();
    // Runs, in button order, every snippet whose shortcut is that key with those modifiers;
    // how many ran.
    int onHotkey(int keys);

    bool isShown() const { return m_isShow; }
    bool isLoaded() const { return m_isLoaded; }
    QTabWidget* tabWidget() const { return m_tabWidget; }
    QPushButton* reloadButton() const { return m_reload; }
    const QList<KvSnippetContainer*>& containers() const { return m_containers; }
    const QList<KvPropertyButton*>& buttons() const { return m_buttons; }
    const QList<QAction*>& actions() const { return m_actions; }

public slots:
    void on_pushButtonReload_clicked();
    // Joined by hand to each snippet's button and tool-bar action as the panel fills.
    void runButtonSnippet(KvPropertyButton& button);
    void runActionSnippet();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit SnippetDialog(QWidget* parent);
    ~SnippetDialog() override;
    KvSnippetContainer* addGroup(const QString& group);
    void registerState_();
    void clearSnippets_();

    static SnippetDialog* m_pSelf;
    QVBoxLayout* m_layout = nullptr;
    QPushButton* m_reload = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    bool m_isShow = false;
    bool m_isLoaded = false;
    // Not owned; the actions are the panel's, so either may go first.
    QPointer<QToolBar> m_toolBar;
    QList<KvSnippetContainer*> m_containers;
    QList<KvPropertyButton*> m_buttons;
    QList<QAction*> m_actions;
    bool m_fullScreen = false;
};
