#pragma once
// The project settings dialog: a tree of setting pages on the left, the chosen page on the
// right. It edits working copies of the project settings, the settings of new animations
// and the texture packing settings; only OK writes them back, to the open project (project
// mode) or to the defaults of new projects in the editor options (default mode).

#include "gui/qtsupport/windowstate.h"
#include "model/anim/animationsettings.h"
#include "model/part/texpacksettings.h"
#include "model/settings/projectsettings.h"

#include <QDialog>
#include <QPointer>

#include <map>

class KvPushButton;
class ProjectOptionUnit;
class ProjectSettingBaseFolderPage;
class ProjectSettingCompatibilityPage;
class ProjectSettingDefaultAnimationPage;
class ProjectSettingDefaultCellmapPage;
class ProjectSettingOthersPage;
class ProjectSettingViewportPage;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog's geometry and the page shown last ("lastpage") in the layout file.
class ProjectOptionState : public QtlWindowState {
    Q_OBJECT
public:
    explicit ProjectOptionState(ProjectOptionUnit* dialog);
    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

private:
    // The registry outlives the dialog.
    QPointer<ProjectOptionUnit> m_dialog;
    QString m_lastPage;
};

class ProjectOptionUnit : public QDialog {
    Q_OBJECT
public:
    enum ProjectOptionMode { project = 0, projectDefault = 1 };

    explicit ProjectOptionUnit(QWidget* parent);
    ~ProjectOptionUnit() override;

    // True when OK was pressed and the settings applied; false at once in project mode
    // without an open project.
    bool execDialog(ProjectOptionMode mode);
    // Shows the page of that object name. Asked before the pages exist, the request is kept
    // and the dialog opens on that page; such a request wins over the page of the layout
    // file. Does not move the tree's current item.
    bool changePage(const QString& name);
    void initDialog();
    void addTreeChildObject(QTreeWidgetItem* parent, const QString& text, QWidget* page);

    const QString& lastPage() const { return m_lastPage; }
    KvProjectSettings& workingSettings() { return m_settings; }
    KvAnimationSettings& workingAnimationSettings() { return m_animeSettings; }
    KvTexPackSettings& workingTexPackSettings() { return m_texPackSettings; }
    QTreeWidget* tree() const { return m_tree; }
    QTabWidget* tabs() const { return m_tabs; }

    ProjectSettingCompatibilityPage* compatibilityPage() const { return m_compatibility; }
    ProjectSettingOthersPage* othersPage() const { return m_others; }
    ProjectSettingBaseFolderPage* baseFolderPage() const { return m_baseFolder; }
    ProjectSettingDefaultAnimationPage* defaultAnimationPage() const { return m_animation; }
    ProjectSettingDefaultCellmapPage* defaultCellmapPage() const { return m_cellmap; }
    ProjectSettingViewportPage* viewportPage() const { return m_viewport; }

signals:
    void signal_save();
    void signal_reset();

private slots:
    void on_button_ok_clicked();
    void on_button_cancel_clicked();
    void on_button_reset_clicked();
    void on_button_help_clicked();
    void on_button_ProjDef_clicked();
    void currentChangedOptionPage(QTreeWidgetItem* current, QTreeWidgetItem* previous);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyDefaults();
    void applyToProject(const KvProjectSettings& reference);
    void showPage(QWidget* page);
    void setDefaultInterpolationType();
    void clearPages();

    ProjectOptionMode m_mode = project;
    bool m_saved = false;
    bool m_restoring = false;
    QString m_lastPage;
    // Asked for before the pages existed: by a caller, and by the layout file.
    QString m_requestedPage;
    QString m_restoredPage;
    KvProjectSettings m_settings;
    KvAnimationSettings m_animeSettings;
    KvTexPackSettings m_texPackSettings;
    // Tree item to page, the pages owned.
    std::map<QTreeWidgetItem*, QWidget*> m_pages;

    QTreeWidget* m_tree;
    QTabWidget* m_tabs;
    ProjectSettingCompatibilityPage* m_compatibility = nullptr;
    ProjectSettingOthersPage* m_others = nullptr;
    ProjectSettingBaseFolderPage* m_baseFolder = nullptr;
    ProjectSettingDefaultAnimationPage* m_animation = nullptr;
    ProjectSettingDefaultCellmapPage* m_cellmap = nullptr;
    ProjectSettingViewportPage* m_viewport = nullptr;
};
