/*
 * Runs the project settings dialog on working copies and, once it was left with OK, copies them
 * into the open project or into gOption. execDialog() sets the course: fill the copies, restore
 * the layout, build fresh pages in initDialog(), run modally, then apply. The pages are built on
 * pointers to the copies and write into them on signal_save, which therefore has to be emitted
 * before a copy is used. m_pages links tree rows to pages, and the tab widget, its bar hidden,
 * only stacks them. Page names asked for while m_pages is empty are kept until initDialog() can
 * resolve them.
 */
#include "app/preferences/projectoptionunit.h"

#include "app/preferences/projectsettingbasefolderpage.h"
#include "app/preferences/projectsettingcompatibilitypage.h"
#include "app/preferences/projectsettingdefaultanimationpage.h"
#include "app/preferences/projectsettingdefaultcellmappage.h"
#include "app/preferences/projectsettingform.h"
#include "app/preferences/projectsettingotherspage.h"
#include "app/preferences/projectsettingviewportpage.h"
#include "app/support/help.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/viewcontroller.h"
#include "gui/widgets/pushbutton.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "playback/opengl/opengltexture.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using projectsettingform::uiText;

namespace {

const QString kLayoutFile = QStringLiteral("default.json");

// The object name is what binds the button to its on_..._clicked slot. Auto-default is off so that
// Enter does not trigger a button such as Reset; the constructor turns it on again for OK alone.
KvPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* textId)
{
    auto* b = new KvPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(uiText(textId));
    b->setMinimumHeight(25);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// New base folders wait for the project to close; the live ones stay.
std::string KvProjectSettings::* const kBaseFolders[] = {
    &KvProjectSettings::animeBaseDirectory,
    &KvProjectSettings::cellMapBaseDirectory,
    &KvProjectSettings::effectBaseDirectory,
    &KvProjectSettings::imageBaseDirectory,
};

} // namespace

ProjectOptionState::ProjectOptionState(ProjectOptionUnit* dialog)
    : QtlWindowState(dialog), m_dialog(dialog)
{
}

void ProjectOptionState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    // After the dialog is destroyed the pointer is null, and the name remembered from the last
    // save or restore is written instead.
    if (m_dialog)
        m_lastPage = m_dialog->lastPage();
    json.insert(QStringLiteral("lastpage"), m_lastPage);
}

void ProjectOptionState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    // A missing or non-string entry leaves the remembered page as it is.
    const QJsonValue page = json.value(QStringLiteral("lastpage"));
    if (!page.isString())
        return;
    m_lastPage = page.toString();
    // While the dialog has no pages yet, this only stores the name in m_restoredPage, and
    // initDialog() opens the page later.
    if (m_dialog)
        m_dialog->changePage(m_lastPage);
}

void ProjectOptionState::reset() { m_lastPage.clear(); }

ProjectOptionUnit::ProjectOptionUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectOptionUnit"));
    resize(490, 263);
    auto* layout = new QVBoxLayout(this);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setWidgetResizable(true);
    auto* splitter = new QSplitter(Qt::Horizontal, area);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setColumnCount(1);
    m_tree->header()->setVisible(false);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("tabWidget_ProjSet"));
    m_tabs->setTabsClosable(false);
    m_tabs->setMovable(false);
    splitter->setStretchFactor(1, 1);
    area->setWidget(splitter);
    layout->addWidget(area, 1);

    auto* row = new QHBoxLayout;
    button(this, row, "button_reset", "ButtonReset");
    row->addStretch(1);
    button(this, row, "button_ProjDef", "ButtonProjDef");
    button(this, row, "button_ok", "ButtonOk")->setAutoDefault(true);
    button(this, row, "button_cancel", "ButtonCancel");
    button(this, row, "button_help", "ButtonHelp");
    layout->addLayout(row);

    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // Connects the slots by the object names of existing children, so it must come after the
    // buttons are created; renaming a button without its slot would cut the link.
    QMetaObject::connectSlotsByName(this);
}

ProjectOptionUnit::~ProjectOptionUnit() { clearPages(); }

// Frees the pages of the previous run and forgets every pointer to them. Deleting a page also
// takes its tab out of the tab widget.
void ProjectOptionUnit::clearPages()
{
    std::map<QTreeWidgetItem*, QWidget*> pages;
    // The map is emptied before anything is deleted. If the current tree item changes during the
    // clean-up, currentChangedOptionPage() then finds no entry instead of a deleted page.
    pages.swap(m_pages);
    for (const auto& [item, page] : pages)
        delete page;
    m_compatibility = nullptr;
    m_others = nullptr;
    m_baseFolder = nullptr;
    m_animation = nullptr;
    m_cellmap = nullptr;
    m_viewport = nullptr;
    m_tree->clear();
}

// Both modes share the same pages and differ only in where the copies come from and where they go.
// A missing project or a missing gOption ends the call before anything is shown.
bool ProjectOptionUnit::execDialog(ProjectOptionMode mode)
{
    m_mode = mode;
    KvProject* current = gController.getProject();
    KvProjectSettings reference;
    if (mode == project) {
        if (!current)
            return false;
        setWindowTitle(uiText("ProjectOptionTitle"));
        // Settings still waiting from an earlier base folder change take precedence over the live
        // ones, so the user goes on from what was last accepted. The reference stays untouched as
        // the baseline for the comparisons in applyToProject().
        reference = current->hasLateSettings() ? current->lateSettings() : current->settings();
        m_settings = reference;
        m_animeSettings = current->animeSettings();
        m_texPackSettings = current->texPackSettings();
    } else {
        if (!gOption)
            return false;
        setWindowTitle(uiText("EnvironmentDefProjTitle"));
        m_settings = gOption->projectSettings;
        m_animeSettings = gOption->animeSettings;
        m_texPackSettings = gOption->texPackSettings;
    }

    // Comes before the restore, so that it cannot override a size from the layout file.
    resize(900, 450);
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new ProjectOptionState(this));
    // Tells changePage() that a name arriving now comes from the layout file and ranks below one a
    // caller asked for.
    m_restoring = true;
    states->restoreFromJson(kLayoutFile, this);
    m_restoring = false;

    initDialog();
    exec();
    // By now the OK handler has made the pages write their controls, so the copies are complete.
    if (m_saved) {
        if (mode == project)
            applyToProject(reference);
        else
            applyDefaults();
    } else if (m_compatibility) {
        // The signal files the page made or edited stay; the editor's signals go back.
        m_compatibility->restoreProjectSignal();
    }
    // The layout is stored whichever way the dialog was left, so Cancel also keeps the page shown
    // last.
    states->saveToJson(kLayoutFile, -1);
    return m_saved;
}

// Builds a new set of pages for each run, because the working copies may have been filled from
// another source since the last one.
void ProjectOptionUnit::initDialog()
{
    m_saved = false;
    clearPages();

    m_compatibility = new ProjectSettingCompatibilityPage(m_tabs, &m_settings);
    m_others = new ProjectSettingOthersPage(m_tabs, &m_settings);
    m_baseFolder = new ProjectSettingBaseFolderPage(m_tabs, &m_settings);
    m_animation = new ProjectSettingDefaultAnimationPage(m_tabs, &m_animeSettings);
    m_cellmap = new ProjectSettingDefaultCellmapPage(m_tabs, &m_settings);
    m_viewport = new ProjectSettingViewportPage(m_tabs, &m_settings);

    // Pages that work together get their partners before any initialize() runs, so the links are
    // already there during initialisation.
    m_compatibility->setOthersPage(m_others);
    m_compatibility->setDefaultAnimationPage(m_animation);
    m_others->setCompatibilityPage(m_compatibility);
    m_animation->setCompatibilityPage(m_compatibility);

    // Built, initialised, saved and reset in this order.
    ProjectSettingPage* const pages[] = {m_compatibility, m_others, m_baseFolder,
                                         m_animation, m_cellmap, m_viewport};
    for (ProjectSettingPage* page : pages)
        page->initialize();

    // These names identify the pages for changePage() and for "lastpage" in the layout file. After
    // a rename, a stored name finds nothing and the dialog opens on the first page.
    m_compatibility->setObjectName(QStringLiteral("ProjectSetting_Compatibility"));
    m_others->setObjectName(QStringLiteral("ProjectSetting_Others"));
    m_baseFolder->setObjectName(QStringLiteral("ProjectSetting_BaseFolder"));
    m_animation->setObjectName(QStringLiteral("ProjectSetting_Default_Animation"));
    m_cellmap->setObjectName(QStringLiteral("ProjectSetting_Default_Cellmap"));
    m_viewport->setObjectName(QStringLiteral("ProjectSetting_Viewport"));

    // Qt calls directly connected slots in the order of connection, so these loops are what makes
    // saving and resetting follow the array.
    for (ProjectSettingPage* page : pages)
        connect(this, &ProjectOptionUnit::signal_save, page, &ProjectSettingPage::slot_save);
    for (ProjectSettingPage* page : pages)
        connect(this, &ProjectOptionUnit::signal_reset, page, &ProjectSettingPage::slot_reset);

    m_tree->setColumnCount(1);
    m_tree->header()->setVisible(false);
    m_tree->clear();
    m_tabs->tabBar()->hide();
    auto* general = new QTreeWidgetItem(m_tree, {uiText("ProjectOptionTreeHeader1")});
    addTreeChildObject(general, uiText("ProjectOptionPage4"), m_compatibility);
    addTreeChildObject(general, uiText("ProjectOptionPage5"), m_others);
    addTreeChildObject(general, uiText("ProjectOptionPage3"), m_baseFolder);
    addTreeChildObject(general, uiText("ProjectOptionPageViewport"), m_viewport);
    auto* defaults = new QTreeWidgetItem(m_tree, {uiText("ProjectOptionTreeHeader2")});
    addTreeChildObject(defaults, uiText("ProjectOptionPage6"), m_animation);
    addTreeChildObject(defaults, uiText("ProjectOptionPage8"), m_cellmap);
    m_tree->expandAll();

    // The tree outlives the pages and this runs once per dialog run; the unique connection keeps
    // the slot from being called several times for one change.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            &ProjectOptionUnit::currentChangedOptionPage, Qt::UniqueConnection);
    m_tree->setCurrentItem(general->child(0));
    // setCurrentItem() sends no signal when the row is already current, so the first page is also
    // shown directly.
    showPage(m_compatibility);

    // A page asked for before the pages existed; the caller's request before the layout's.
    for (const QString* request : {&m_requestedPage, &m_restoredPage}) {
        if (request->isEmpty())
            continue;
        const QString name = *request;
        const auto found = std::find_if(m_pages.begin(), m_pages.end(), [&](const auto& entry) {
            return entry.second->objectName() == name;
        });
        // A name that matches no page falls through to the next request, and if neither matches
        // the compatibility page stays. Selecting the row shows the page through the tree's
        // signal.
        if (found != m_pages.end()) {
            m_tree->setCurrentItem(found->first);
            break;
        }
    }
    // Both requests count for one opening only.
    m_requestedPage.clear();
    m_restoredPage.clear();
}

// Enters the page in the map, from which clearPages() deletes it, and in the tabs. With a null
// parent it enters neither.
void ProjectOptionUnit::addTreeChildObject(QTreeWidgetItem* parent, const QString& text, QWidget* page)
{
    if (!parent)
        return;
    auto* item = new QTreeWidgetItem(parent, {text});
    m_pages[item] = page;
    m_tabs->addTab(page, text);
}

bool ProjectOptionUnit::changePage(const QString& name)
{
    for (const auto& [item, page] : m_pages)
        if (page->objectName() == name) {
            showPage(page);
            return true;
        }
    // A kept request also returns false, so false does not mean that the name was refused. Once
    // pages exist, an unknown name is dropped.
    if (m_pages.empty())
        (m_restoring ? m_restoredPage : m_requestedPage) = name;
    return false;
}

void ProjectOptionUnit::showPage(QWidget* page)
{
    m_tabs->hide();
    m_tabs->setCurrentWidget(page);
    m_tabs->show();
    // This is the name ProjectOptionState writes to the layout file.
    m_lastPage = page->objectName();
}

void ProjectOptionUnit::currentChangedOptionPage(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // The two heading rows have no page, so choosing one leaves the shown page in place; a null
    // current item does the same.
    const auto found = m_pages.find(current);
    if (found != m_pages.end())
        showPage(found->second);
}

void ProjectOptionUnit::on_button_ok_clicked()
{
    // Must precede done(): the pages fill the working copies here, and execDialog() applies those
    // copies as soon as exec() returns.
    emit signal_save();
    m_saved = true;
    done(1);
}

void ProjectOptionUnit::on_button_cancel_clicked() { done(0); }

void ProjectOptionUnit::on_button_reset_clicked()
{
    if (KvShowMessageDirect_("Message_QueryResetSetting", KvMsgDlgType_Question,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes) == KvQueryResult_Yes)
        emit signal_reset();
}

void ProjectOptionUnit::on_button_help_clicked() { KvHelp::open("urlProjectSetting"); }

// Makes the current state of the controls the defaults for new projects, in either mode, and
// leaves the dialog open. A later Cancel does not take this back.
void ProjectOptionUnit::on_button_ProjDef_clicked()
{
    emit signal_save();
    if (!gOption)
        return;
    gOption->projectSettings = m_settings;
    // Cell tags are not carried into the defaults; the working copy keeps them for a later OK.
    gOption->projectSettings.cellTags.clear();
    gOption->animeSettings = m_animeSettings;
    gOption->texPackSettings = m_texPackSettings;
}

void ProjectOptionUnit::closeEvent(QCloseEvent* event)
{
    setDefaultInterpolationType();
    QDialog::closeEvent(event);
}

// In default mode the working copy describes future projects, so the open project must not take
// its type from it.
void ProjectOptionUnit::setDefaultInterpolationType()
{
    // New keys take their type from the open project's settings.
    if (m_mode == project)
        if (KvProject* current = gController.getProject())
            current->settings().interpolationType = m_settings.interpolationType;
}

// Needs no check of gOption, since execDialog() returns early without one.
void ProjectOptionUnit::applyDefaults()
{
    gOption->projectSettings = m_settings;
    gOption->animeSettings = m_animeSettings;
    gOption->texPackSettings = m_texPackSettings;
    gViewController.UpdateCellListItemHeight();
    gViewController.UpdateTmplateContainerItemHeight();
}

// Compares the accepted settings with the reference, the state the dialog opened with, and makes
// them live except for the four folders in kBaseFolders. The export folder is not among those, so
// a change to it applies at once and without the warning.
void ProjectOptionUnit::applyToProject(const KvProjectSettings& reference)
{
    KvProject* target = gController.getProject();
    if (!target)
        return;
    bool foldersChanged = false;
    for (auto folder : kBaseFolders)
        foldersChanged = foldersChanged || reference.*folder != m_settings.*folder;
    if (foldersChanged) {
        KvShowMessage_(KvMessageId::WarningBaseDirChanged);
        target->setLateSettings(m_settings);
    } else if (target->hasLateSettings()) {
        // No folder changed this time, but an earlier change is still waiting. Its stored settings
        // are renewed, as they would otherwise bring back the values from before this OK.
        target->setLateSettings(m_settings);
    }
    if (reference.transparentColorIndexes != m_settings.transparentColorIndexes)
        KvShowMessageDirect_("InfoReopeningProjectRequiredToApplyChange", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    const bool pmaChanged = reference.convertImageToPMA != m_settings.convertImageToPMA;

    // A real copy, not a reference, because the next assignment overwrites the live settings. If
    // the image folder goes from "img" to "pics", the project keeps "img" from this copy while the
    // late settings hold "pics".
    const KvProjectSettings live = target->settings();
    target->setDirty_(true);
    target->settings() = m_settings;
    target->animeSettings() = m_animeSettings;
    target->texPackSettings() = m_texPackSettings;
    for (auto folder : kBaseFolders)
        target->settings().*folder = live.*folder;
    target->initRestrictions_();
    // Textures loaded under the other PMA choice no longer fit the setting. Without an existing
    // texture manager there is nothing to invalidate.
    if (pmaChanged)
        if (KvOpenGLTextureManager* textures = KvOpenGLTextureManager::existing())
            textures->invalidateTextureByGroup(0);
    KvReloadSignalSettings(target->settings().signal);
    // The views are updated last, when the project already holds its final values.
    gViewController.UpdateProjectSettings(target);
    KvGetEditorViewPort().mainWindowUpdateVisibility();
}
