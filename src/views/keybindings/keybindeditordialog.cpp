/*
 * Edits key bindings in a single tool window with two trees, one for application commands and one
 * for window commands. m_parser holds a working copy of the bindings; upDateUI turns its items
 * into tree rows, ApplyFromItem carries the selected row into the edit controls and ApplyToItem
 * carries the controls back. checkKeycode marks rows with problems and decides whether saveSetting
 * may write the file. The rows point into the working copy, so clearTrees_ must run before that
 * copy is loaded again or replaced. m_updating is true while code changes the edit controls, so
 * that their slots do not write to a row.
 */
#include "views/keybindings/keybindeditordialog.h"

#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/commands/uitexts.h"
#include "gui/tools/safemenu.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/popupplacement.h"
#include "model/options/windowsettings.h"
#include "views/keybindings/keybindeditormodel.h"
#include "views/keybindings/keyconflictdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by createInstance and cleared by the destructor, so a deletion from elsewhere, such as by
// the parent widget, leaves no stale pointer.
KeyBindEditorDialog* KeyBindEditorDialog::m_pSelf = nullptr;

namespace {

// Open, Close and Restore all use this one layout file.
const QString kDefaultLayout = QStringLiteral("default.json");
// Dark enough for the row text to read on it (5 : 1), still apart from the alternating rows.
const QColor kCategoryBack(74, 75, 76);
const QColor kRowText(208, 208, 208);
const QColor kWarnText(208, 0, 0);
// On a dark ground the red above reads at 2.4 : 1; this one at 4.5 : 1 and more.
const QColor kWarnTextOnDark(255, 128, 128);
const QColor kHeaderText(50, 50, 50);

// The dialog's own texts; an id without translation shows itself.
QString text(const char* id)
{
    // An empty translation counts as a missing one.
    const QString t = KkbeEnv::getInstance()->localize(QString::fromLatin1(id));
    return t.isEmpty() ? QString::fromLatin1(id) : t;
}

bool eligible(const dnlib::KvKeyBinderItem* item, int platform)
{
    if (!item || !item->visible)
        return false;
    // Windows and PlatformMacCo follow winHide, while PlatformMac follows macHide. An item with
    // only winHide set is therefore listed under PlatformMac and left out under PlatformMacCo.
    if ((platform == KkbeEnv::PlatformWin || platform == KkbeEnv::PlatformMacCo) && item->winHide)
        return false;
    return !(platform == KkbeEnv::PlatformMac && item->macHide);
}

bool isCommandRow(const KkbeCommandItem* row)
{
    // Items with a separator text are category headings; they have no key to edit or check.
    return row && row->GetData() && row->GetData()->separator.empty();
}

// The keys an application command may take without a modifier.
bool isHotKey(const QString& key)
{
    const QStringList hot = KkbeKeyCode::getInstance()->getListHotKeyOnly();
    return !key.isEmpty() && hot.contains(key);
}

void setupTree(QTreeWidget* tree, const QString& name)
{
    tree->setObjectName(name);
    tree->setColumnCount(2);
    QFont f = tree->font();
    f.setFamily(QStringLiteral("Arial"));
    tree->setFont(f);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setAlternatingRowColors(true);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree->setIndentation(16);
    tree->header()->setMinimumSectionSize(32);
    // The tree's context menu is made of the actions added to it; buildMenus_ adds context_Del to
    // both trees.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; c < 2; ++c) {
        header->setTextAlignment(c, Qt::AlignCenter);
        header->setFont(c, f);
        header->setForeground(c, kHeaderText);
    }
}

QPushButton* flatButton(QWidget* parent, const QString& name, bool checkable = false)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    // In a dialog an auto-default button can be pressed by Enter from another control, so this is
    // turned off.
    b->setAutoDefault(false);
    b->setCheckable(checkable);
    return b;
}

// A row of the middle area: a group box opening with a fixed-size combo box, then a spacer.
QGroupBox* groupRow(QWidget* parent, QVBoxLayout* into, const char* name, const char* rowName,
                    const char* innerName, const char* comboName, QComboBox** combo,
                    QHBoxLayout** inner)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QString::fromLatin1(rowName));
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    *inner = new QHBoxLayout(box);
    (*inner)->setObjectName(QString::fromLatin1(innerName));
    (*inner)->setContentsMargins(4, 4, 4, 4);
    *combo = new QComboBox(box);
    (*combo)->setObjectName(QString::fromLatin1(comboName));
    (*combo)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    (*inner)->addWidget(*combo);
    row->addWidget(box);
    // The spacer stands outside the box and takes the spare width, which keeps the box at the
    // left. The caller appends its own controls to inner, after the combo box.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    into->addLayout(row);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& name)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    return c;
}

} // namespace

// ---- singleton and window

KeyBindEditorDialog* KeyBindEditorDialog::createInstance(QWidget* parent)
{
    // With an instance already there, parent is ignored.
    if (!m_pSelf)
        m_pSelf = new KeyBindEditorDialog(parent);
    return m_pSelf;
}

KeyBindEditorDialog* KeyBindEditorDialog::getInstance()
{
    // The stored layout is restored only for an instance created here; an existing one is returned
    // as it stands.
    if (m_pSelf)
        return m_pSelf;
    createInstance(KvGetMainWindowWidget());
    m_pSelf->Restore();
    return m_pSelf;
}

// Null when no window has been created; unlike getInstance this never makes one.
KeyBindEditorDialog* KeyBindEditorDialog::existingInstance() { return m_pSelf; }

// Deleting null does nothing, and the destructor resets m_pSelf, so a repeated call is harmless.
void KeyBindEditorDialog::destroyInstance() { delete m_pSelf; }

KeyBindEditorDialog::KeyBindEditorDialog(QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Form>()), m_parser(std::make_unique<KkbeDomParser>())
{
    KkbeIconSet::getInstance()->add(QStringLiteral("icon-blank"),
                                    QStringLiteral(":/keybind/kkbe-icon-blank"));
    KkbeIconSet::getInstance()->add(QStringLiteral("icon-warn"),
                                    QStringLiteral(":/keybind/kkbe-icon-warn"));
    // The order matters: buildMenus_ hangs its menus on buttons from buildForm_, and
    // connectSlotsByName finds only children that exist and have their names by then.
    buildForm_();
    buildMenus_();
    QMetaObject::connectSlotsByName(this);

    KkbeEnv* env = KkbeEnv::getInstance();
    if (env->loadStyleSheet(QStringLiteral(":/keybind/kkbe-style-patch")) &&
        !env->getStyleSheet().isEmpty())
        setStyleSheet(env->getStyleSheet());

    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("KvKeyBindEditor"));
    setWindowTitle(text("caption_main"));
    gKeyBindController.addHandler(this, QString());
}

KeyBindEditorDialog::~KeyBindEditorDialog()
{
    // The handler is removed before the members go, so the controller no longer holds a window
    // that is half torn down. clearTrees_ uses both m_form and m_parser and must precede their
    // resets.
    gKeyBindController.removeHandler(this);
    // The rows point into the working copy: they go first.
    clearTrees_();
    m_parser.reset();
    m_form.reset();
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

// Creates the controls with object names but mostly without texts, which init sets on each show.
// The names are part of the wiring: connectSlotsByName matches them against the on_name_signal
// slots, so renaming a control cuts it off from its slot.
void KeyBindEditorDialog::buildForm_()
{
    Form& f = *m_form;
    resize(623, 517);
    setSizeGripEnabled(true);
    f.verticalLayout = new QVBoxLayout(this);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->setContentsMargins(0, 0, 0, 0);

    f.LayoutTop = new QWidget(this);
    f.LayoutTop->setObjectName(QStringLiteral("LayoutTop"));
    auto* top = new QHBoxLayout(f.LayoutTop);
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("ToolWidgetMiscLayout"));
    tools->setSpacing(6);
    f.action_Del = flatButton(f.LayoutTop, QStringLiteral("action_Del"));
    f.action_F = flatButton(f.LayoutTop, QStringLiteral("action_F"), true);
    f.menu_I = flatButton(f.LayoutTop, QStringLiteral("menu_I"));
    f.menu_I->setMinimumWidth(80);
    f.menu_H = flatButton(f.LayoutTop, QStringLiteral("menu_H"));
    f.menu_H->setMinimumWidth(60);
    for (QPushButton* b : {f.action_Del, f.action_F, f.menu_I, f.menu_H})
        tools->addWidget(b);
    top->addLayout(tools);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addWidget(f.LayoutTop);

    f.widget = new QWidget(this);
    f.widget->setObjectName(QStringLiteral("widget"));
    f.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* middle = new QVBoxLayout(f.widget);
    middle->setObjectName(QStringLiteral("verticalLayout_3"));

    QHBoxLayout* find = nullptr;
    f.groupBoxFind = groupRow(f.widget, middle, "groupBoxFind", "horizontalLayout_2",
                              "horizontalLayout_3", "comboBoxKeyCodeFind", &f.comboBoxKeyCodeFind,
                              &find);
    f.checkBoxDefFind = checkBox(f.groupBoxFind, QStringLiteral("checkBoxDefFind"));
    f.checkBoxShiftFind = checkBox(f.groupBoxFind, QStringLiteral("checkBoxShiftFind"));
    f.checkBoxAltFind = checkBox(f.groupBoxFind, QStringLiteral("checkBoxAltFind"));
    f.checkBoxCtrlFind = checkBox(f.groupBoxFind, QStringLiteral("checkBoxCtrlFind"));
    for (QCheckBox* c : {f.checkBoxDefFind, f.checkBoxShiftFind, f.checkBoxAltFind,
                         f.checkBoxCtrlFind})
        find->addWidget(c);
    f.lineEditNameFind = new QLineEdit(f.groupBoxFind);
    f.lineEditNameFind->setObjectName(QStringLiteral("lineEditNameFind"));
    f.lineEditNameFind->setMaxLength(255);
    find->addWidget(f.lineEditNameFind);

    QHBoxLayout* platform = nullptr;
    f.groupBoxPlatform = groupRow(f.widget, middle, "groupBoxPlatform", "horizontalLayout_5",
                                  "horizontalLayout_6", "comboBoxPlatform", &f.comboBoxPlatform,
                                  &platform);
    // The platform box stays hidden, yet its combo box is still filled and still decides the
    // platform through its slot.
    f.groupBoxPlatform->hide();

    f.tabWidget1 = new QTabWidget(f.widget);
    f.tabWidget1->setObjectName(QStringLiteral("tabWidget1"));
    const char* const tabNames[] = {"tab1", "tab2"};
    const char* const gridNames[] = {"gridLayout_2", "gridLayout_3"};
    // The pointers to the form's members let one loop build both pages. Page 0 gets treeWidget1
    // and page 1 treeWidget2, the order that treeOfTab_ and ScrollTo count on.
    QTreeWidget** trees[] = {&f.treeWidget1, &f.treeWidget2};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(tabNames[i]));
        auto* grid = new QGridLayout(tab);
        grid->setObjectName(QString::fromLatin1(gridNames[i]));
        *trees[i] = new QTreeWidget(tab);
        setupTree(*trees[i], QStringLiteral("treeWidget%1").arg(i + 1));
        grid->addWidget(*trees[i], 0, 0);
        f.tabWidget1->addTab(tab, QString());
    }
    middle->addWidget(f.tabWidget1);

    auto* edit = new QHBoxLayout;
    edit->setObjectName(QStringLiteral("horizontalLayout_4"));
    edit->setSpacing(4);
    f.comboBoxKeyCode = new QComboBox(f.widget);
    f.comboBoxKeyCode->setObjectName(QStringLiteral("comboBoxKeyCode"));
    f.comboBoxKeyCode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->addWidget(f.comboBoxKeyCode);
    f.checkBoxDef = checkBox(f.widget, QStringLiteral("checkBoxDef"));
    f.checkBoxShift = checkBox(f.widget, QStringLiteral("checkBoxShift"));
    f.checkBoxAlt = checkBox(f.widget, QStringLiteral("checkBoxAlt"));
    f.checkBoxCtrl = checkBox(f.widget, QStringLiteral("checkBoxCtrl"));
    for (QCheckBox* c : {f.checkBoxDef, f.checkBoxShift, f.checkBoxAlt, f.checkBoxCtrl})
        edit->addWidget(c);
    f.buttonClear = new QPushButton(f.widget);
    f.buttonClear->setObjectName(QStringLiteral("buttonClear"));
    f.buttonClear->setMinimumWidth(96);
    f.buttonClear->setAutoDefault(false);
    edit->addWidget(f.buttonClear);
    edit->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.buttonApply = new QPushButton(f.widget);
    f.buttonApply->setObjectName(QStringLiteral("buttonApply"));
    f.buttonApply->setMinimumWidth(192);
    f.buttonApply->setAutoDefault(false);
    edit->addWidget(f.buttonApply);
    f.buttonClose = new QPushButton(f.widget);
    f.buttonClose->setObjectName(QStringLiteral("buttonClose"));
    f.buttonClose->setMinimumWidth(96);
    f.buttonClose->setAutoDefault(false);
    edit->addWidget(f.buttonClose);
    for (QPushButton* b : {f.buttonClear, f.buttonApply, f.buttonClose})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    middle->addLayout(edit);
    f.verticalLayout->addWidget(f.widget);

    f.LayoutBottom = new QWidget(this);
    f.LayoutBottom->setObjectName(QStringLiteral("LayoutBottom"));
    auto* bottom = new QVBoxLayout(f.LayoutBottom);
    bottom->setObjectName(QStringLiteral("verticalLayout_2"));
    f.verticalLayout->addWidget(f.LayoutBottom);

    f.context_Del = new QAction(this);
    f.context_Del->setObjectName(QStringLiteral("context_Del"));
    f.context_Del->setShortcut(QKeySequence(QStringLiteral("Del")));
}

void KeyBindEditorDialog::buildMenus_()
{
    Form& f = *m_form;
    m_actionW = new QAction(this);
    m_actionW->setObjectName(QStringLiteral("action_W"));
    m_actionM = new QAction(this);
    m_actionM->setObjectName(QStringLiteral("action_M"));
    m_actionHelp = new QAction(this);
    m_actionHelp->setObjectName(QStringLiteral("actionHelp"));
    // The actions' slots follow from their object names (connectSlotsByName).
    m_importMenu = new SafeMenu(this);
    m_importMenu->addAction(m_actionW);
    m_importMenu->addAction(m_actionM);
    m_helpMenu = new SafeMenu(this);
    m_helpMenu->addAction(m_actionHelp);
    f.menu_I->setMenu(m_importMenu);
    f.menu_H->setMenu(m_helpMenu);
    f.menu_I->setAccessibleName(QStringLiteral("macMenuAdjust"));
    f.menu_H->setAccessibleName(QStringLiteral("macMenuAdjust"));
    // One action serves both trees; clearAssign finds the row to clear through the current tab.
    f.treeWidget1->addAction(f.context_Del);
    f.treeWidget2->addAction(f.context_Del);
}

void KeyBindEditorDialog::registerState_()
{
    // The state object is made once and reused, while it is registered again at each Open and
    // Restore.
    if (!m_state)
        m_state = new KeyBindEditorDialogState(this);
    QtlWindowStateFile::getInstance()->addWindowState(m_state);
}

void KeyBindEditorDialog::Open(bool atCursor)
{
    registerState_();
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    // The stored layout comes first so that the cursor position can override it. A window already
    // on screen is not moved to the cursor. show() then leads to init through showEvent.
    file->restoreFromJson(kDefaultLayout, this);
    if (atCursor && !isVisible())
        KvPopupPlacement::placeInside(this, QCursor::pos(), KvPopupPlacement::screenRegion());
    show();
    // A tool window is not made active by showing it: without this the keys, Escape first,
    // still go to the main window.
    raise();
    activateWindow();
    m_form->treeWidget1->setFocus(Qt::ActiveWindowFocusReason);
    file->saveToJson(kDefaultLayout, -1);
}

void KeyBindEditorDialog::Close()
{
    // hide() brings no closeEvent, so the working copy and its unsaved changes remain, and the
    // next show finds m_loaded still true. close() is the way that drops them.
    hide();
    QtlWindowStateFile::getInstance()->saveToJson(kDefaultLayout, -1);
}

void KeyBindEditorDialog::Restore()
{
    registerState_();
    QtlWindowStateFile::getInstance()->restoreFromJson(kDefaultLayout, this);
}

void KeyBindEditorDialog::GetWindowSettings(KvKeyBindEditorWindowSettings* settings) const
{
    if (!settings)
        return;
    settings->size = KvTRect<int>(x(), y(), width(), height());
    settings->isVisible = isVisible();
}

void KeyBindEditorDialog::SetWindowSettings(const KvKeyBindEditorWindowSettings& settings)
{
    QRect g = geometry();
    g.setLeft(settings.size.x);
    g.setTop(settings.size.y);
    setGeometry(g);
    setVisible(settings.isVisible);
}

void KeyBindEditorDialog::ResetWindowSettings() { SetWindowSettings(KvKeyBindEditorWindowSettings()); }

// Selects entry 0, which init fills with the PlatformMac text. The slot of the combo box sets the
// platform, and it runs only if the index really changes.
void KeyBindEditorDialog::FromPlatform() { m_form->comboBoxPlatform->setCurrentIndex(0); }

void KeyBindEditorDialog::ToPlatform()
{
    // Index 1 is PlatformMacCo; everything else, also -1 for an empty box, is PlatformMac.
    KkbeEnv::getInstance()->setPlatform(m_form->comboBoxPlatform->currentIndex() == 1
                                            ? KkbeEnv::PlatformMacCo
                                            : KkbeEnv::PlatformMac);
}

void KeyBindEditorDialog::ApplyPlatform()
{
    // The platform is set first because upDateUI asks for it when it chooses the rows to show.
    ToPlatform();
    upDateUI();
}

void KeyBindEditorDialog::updateFilter()
{
    m_form->groupBoxFind->setVisible(m_form->action_F->isChecked());
    ApplyFilter();
}

QString KeyBindEditorDialog::helpPageAddress()
{
    return QStringLiteral("https://kelvora.example/cs/kv7_sckey_ja/#osshortcut");
}

// ---- messages and files

void KeyBindEditorDialog::message_(const QString& body)
{
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), body, QMessageBox::Ok, this);
    box.exec();
}

bool KeyBindEditorDialog::ask_(const QString& body)
{
    QMessageBox box(QMessageBox::Question, windowTitle(), body,
                    QMessageBox::Yes | QMessageBox::No, this);
    // Only Yes counts as consent; dismissing the box in another way is a refusal.
    return box.exec() == QMessageBox::Yes;
}

void KeyBindEditorDialog::ShowLoadErrorMessage(const QString& path)
{
    message_(text("failed_to_load_key_setting_file") + path);
}

void KeyBindEditorDialog::ShowSaveErrorMessage(const QString& path)
{
    message_(text("failed_to_save_key_setting_file") + path);
}

QString KeyBindEditorDialog::chooseFile_()
{
    // The dialog opens at the user's own bindings file, or in the working directory without such a
    // path. Cancelling returns an empty string, which both callers test.
    const QString user = KvKeyBindController::getCustomizedBindingsXMLPath();
    return QFileDialog::getOpenFileName(this, text("select_key_bindings_preset_file"),
                                        user.isEmpty() ? QStringLiteral(".") : user,
                                        text("xml_file_filter"));
}

bool KeyBindEditorDialog::loadInto_(const QString& path)
{
    // The rows point into the working copy, which the load replaces.
    clearTrees_();
    const bool ok = m_parser->load(path);
    FromPlatform();
    // Called in any case, since FromPlatform triggers a rebuild only when the index was not 0.
    // After a failed load too the trees show what the parser then holds.
    upDateUI();
    return ok;
}

void KeyBindEditorDialog::loadConfig()
{
    const QString user = KvKeyBindController::getCustomizedBindingsXMLPath();
    // The path is taken only if the file is there. Otherwise m_inputPath keeps its value, and if
    // that is empty init goes on to loadSetting.
    if (QFile::exists(user))
        m_inputPath = user;
}

void KeyBindEditorDialog::loadSetting()
{
    const QString user = KvKeyBindController::getCustomizedBindingsXMLPath();
    if (user.isEmpty())
        return;
    m_inputPath = user;
    m_loaded = loadInto_(user);
    // A failure is reported and the path is cleared, so saveSetting has no file to write to.
    if (!m_loaded) {
        ShowLoadErrorMessage(user);
        m_inputPath.clear();
    }
}

void KeyBindEditorDialog::saveSetting()
{
    if (!m_loaded || m_inputPath.isEmpty())
        return;
    // With messages on, a missing key, a missing modifier or a conflict ends the save here, before
    // the file is touched.
    if (!checkKeycode(true))
        return;
    if (m_parser->save(m_inputPath))
        message_(text("saved_settings"));
    else
        ShowSaveErrorMessage(m_inputPath);
}

void KeyBindEditorDialog::loadSettingOverwrite()
{
    if (!ask_(text("are_you_sure_you_want_to_discard_changes_and_initialize_it")))
        return;
    const QString chosen = chooseFile_();
    if (chosen.isEmpty())
        return;
    // m_inputPath stays as it was, so a preset loaded here is written to the user's own file at
    // the next save and the preset file is not changed.
    m_loaded = loadInto_(chosen);
    if (!m_loaded)
        ShowLoadErrorMessage(chosen);
}

void KeyBindEditorDialog::loadSettingMerge()
{
    if (!ask_(text("change_the_command_list_to_the_preset_file_version")))
        return;
    const QString chosen = chooseFile_();
    if (chosen.isEmpty())
        return;
    // The merge works on two separate parsers. The settings merged in are read from m_inputPath on
    // disk, so edits not yet saved are not among them.
    auto preset = std::make_unique<KkbeDomParser>();
    auto current = std::make_unique<KkbeDomParser>();
    const bool ok = preset->load(chosen) && !m_inputPath.isEmpty() &&
                    current->load(m_inputPath) && preset->merge(*current);
    // Nothing has been replaced up to this point, so any failing step leaves the window with its
    // present rows and working copy.
    if (!ok) {
        ShowLoadErrorMessage(chosen);
        return;
    }
    // The rows go while the old parser still exists, as clearTrees_ uses it as well; only then
    // does the merged one take its place.
    clearTrees_();
    m_parser = std::move(preset);
    FromPlatform();
    upDateUI();
}

void KeyBindEditorDialog::showHelp()
{
    const QString address = helpPageAddress();
    if (ask_(text("query_http_access") + QLatin1Char('\n') + address))
        KvOpenAddress(address.toStdString());
}

// ---- rows

void KeyBindEditorDialog::clearTrees_()
{
    for (QTreeWidget* tree : {m_form->treeWidget1, m_form->treeWidget2}) {
        // With signals blocked, no selection slot can run on a row that is about to be deleted.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(nullptr);
        tree->clear();
    }
    // Holds the rows that upDateUI put in no tree, which clearing the trees would not reach.
    m_unplaced.clear();
    // The parser's row list named the rows just deleted.
    m_parser->init();
    m_parser->UpdateGroupList();
}

void KeyBindEditorDialog::setEditRowVisible_(bool visible)
{
    Form& f = *m_form;
    for (QWidget* w : std::initializer_list<QWidget*>{f.comboBoxKeyCode, f.checkBoxDef,
                                                      f.checkBoxShift, f.checkBoxAlt,
                                                      f.checkBoxCtrl, f.buttonClear})
        w->setVisible(visible);
}

void KeyBindEditorDialog::fillKeyCodeBox_(bool full)
{
    KkbeKeyCode* codes = KkbeKeyCode::getInstance();
    // Clearing and filling move the current index and so fire the combo box's slot while
    // m_fullList still names the old list. The calls made here come with m_updating set, which
    // keeps ApplyToItem from reading the box in between.
    m_form->comboBoxKeyCode->clear();
    m_form->comboBoxKeyCode->addItems(full ? codes->getListAll() : codes->getListHotKeyOnly());
    m_fullList = full;
}

QString KeyBindEditorDialog::keyAtBox_() const
{
    KkbeKeyCode* codes = KkbeKeyCode::getInstance();
    // The same index means different keys in the two lists, so m_fullList must always tell which
    // one fills the box.
    const int index = m_form->comboBoxKeyCode->currentIndex();
    return m_fullList ? codes->toTextAll(index) : codes->toTextHotKeyOnly(index);
}

void KeyBindEditorDialog::selectKeyInBox_(const QString& key)
{
    KkbeKeyCode* codes = KkbeKeyCode::getInstance();
    m_form->comboBoxKeyCode->setCurrentIndex(m_fullList ? codes->toIndexAll(key)
                                                        : codes->toIndexHotKeyOnly(key));
}

// Rebuilds both trees from the parser. Items come as one flat sequence in which a category heading
// is followed by its commands. A category enters a tree only with its first eligible command: for
// A, a hidden command, B and a visible command, B is shown with its child and A is kept aside in
// m_unplaced.
void KeyBindEditorDialog::upDateUI()
{
    Form& f = *m_form;
    m_updating = true;
    const int platform = KkbeEnv::getInstance()->getPlatform();
    clearTrees_();
    fillKeyCodeBox_(true);
    m_parser->UpdateItemList();
    m_parser->UpdateGroupList();

    QTreeWidgetItem* category = nullptr;
    bool categoryPlaced = false;
    KkbeCommandItem* categoryRow = nullptr;
    for (int i = 0; i < m_parser->GetItemCount(); ++i) {
        KkbeCommandItem* row = m_parser->GetItem(i);
        dnlib::KvKeyBinderItem* item = row->GetData();
        if (!eligible(item, platform)) {
            // Skipped rows are kept in m_unplaced so that they are released by the next
            // clearTrees_ like the others.
            m_unplaced.emplace_back(row);
            continue;
        }
        // A command without a target belongs to the application, one with a target to a window.
        QTreeWidget* tree = item->target.empty() ? f.treeWidget1 : f.treeWidget2;
        row->setFont(0, tree->font());
        row->setFont(1, tree->font());
        if (!item->separator.empty()) {
            // A category never taken by a command stays unplaced.
            if (categoryRow && !categoryPlaced)
                m_unplaced.emplace_back(categoryRow);
            row->SetBackColor(kCategoryBack);
            row->SetTextColor(kRowText);
            category = row;
            categoryRow = row;
            categoryPlaced = false;
            row->Update();
            continue;
        }
        // A command ahead of the first heading has no parent to hang under and is not shown.
        if (!category) {
            row->Update();
            m_unplaced.emplace_back(row);
            continue;
        }
        if (!categoryPlaced) {
            // The tree is that of the category's first command, whatever the heading itself says.
            tree->addTopLevelItem(category);
            category->setExpanded(false);
            categoryPlaced = true;
        }
        row->SetTextColor(kRowText);
        category->addChild(row);
        row->Update();
    }
    // The loop settles a category only when the next heading arrives, so the last one is looked at
    // here.
    if (categoryRow && !categoryPlaced)
        m_unplaced.emplace_back(categoryRow);

    for (QTreeWidget* tree : {f.treeWidget1, f.treeWidget2}) {
        tree->clearSelection();
        tree->resizeColumnToContents(0);
        tree->viewport()->update();
    }
    setEditRowVisible_(false);
    // If a search was on, this fires on_action_F_toggled, whose ApplyFilter then shows every row.
    f.action_F->setChecked(false);
    f.groupBoxFind->hide();
    m_updating = false;
}

KkbeCommandItem* KeyBindEditorDialog::findCommandRow(const QString& command) const
{
    for (QTreeWidget* tree : {m_form->treeWidget1, m_form->treeWidget2})
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* category = tree->topLevelItem(i);
            for (int j = 0; j < category->childCount(); ++j) {
                // The cast holds because upDateUI puts only KkbeCommandItem rows below a category.
                // Rows left in m_unplaced are not searched, so a hidden command gives null.
                auto* row = static_cast<KkbeCommandItem*>(category->child(j));
                if (row->GetData() && QString::fromStdString(row->GetData()->command) == command)
                    return row;
            }
        }
    return nullptr;
}

QTreeWidget* KeyBindEditorDialog::treeOfTab_(int index) const
{
    if (index == 0)
        return m_form->treeWidget1;
    if (index == 1)
        return m_form->treeWidget2;
    // Also reached with -1, the index of a tab widget without a current page.
    return nullptr;
}

KkbeCommandItem* KeyBindEditorDialog::currentRowOfCurrentTab_() const
{
    QTreeWidget* tree = treeOfTab_(m_form->tabWidget1->currentIndex());
    return tree ? static_cast<KkbeCommandItem*>(tree->currentItem()) : nullptr;
}

void KeyBindEditorDialog::ApplyFromItem(KkbeCommandItem* row)
{
    Form& f = *m_form;
    // No row selected, for instance after a change to a tab without a selection: there is nothing
    // to edit, so the controls go.
    if (!row) {
        setEditRowVisible_(false);
        return;
    }
    if (!row->GetData())
        return;
    // Two locks hold ApplyToItem back while the controls are filled, one on this row and one on
    // the whole dialog. Without them the first control set would write the others' old values into
    // the row.
    row->SetAutoUpdate(false);
    m_updating = true;
    if (!isCommandRow(row)) {
        setEditRowVisible_(false);
    } else {
        setEditRowVisible_(true);
        // The line before shows all edit controls, so this one has to be hidden again each time.
        f.checkBoxCtrl->hide();
        selectKeyInBox_(row->GetKeyCode());
        f.checkBoxDef->setChecked(row->IsDef());
        f.checkBoxShift->setChecked(row->IsShift());
        f.checkBoxAlt->setChecked(row->IsAlt());
        f.checkBoxCtrl->setChecked(row->IsCtrl());
        // The choice of list depends on the check boxes through IsGlobalSetting, so they are set
        // first. A refill loses the selection, which is why the key is selected once more below.
        ResetKeyCodeList(!row->GetData()->target.empty() || IsGlobalSetting());
        selectKeyInBox_(row->GetKeyCode());
        // The key is read back from the box, so row and box agree even if the present list does
        // not have the row's key.
        row->SetKeyCode(keyAtBox_());
        row->Update();
        checkKeycode(false);
    }
    m_updating = false;
    row->SetAutoUpdate(true);
}

void KeyBindEditorDialog::ResetKeyCodeList(bool full)
{
    // A refill would lose the selection and is done only when the kind of list changes.
    if (m_fullList == full)
        return;
    fillKeyCodeBox_(full);
}

bool KeyBindEditorDialog::IsGlobalSetting() const
{
    // Shift and Alt do not count: with only these ticked an application command is offered the
    // short list.
    return m_form->checkBoxDef->isChecked() || m_form->checkBoxCtrl->isChecked();
}

void KeyBindEditorDialog::ApplyToItem(KkbeCommandItem* row)
{
    Form& f = *m_form;
    // Nothing is written when no row is current, while ApplyFromItem is filling the controls, or
    // when a change made below comes back in through a slot.
    if (!row || !row->IsAutoUpdate() || !row->GetData() || m_updating)
        return;
    m_updating = true;
    if (isCommandRow(row)) {
        // The key is saved in the row before the list may be refilled, then looked up in the new
        // list and read back. Unticking the last of Def and Ctrl on an application command thus
        // swaps in the short list, and the row ends with the key the box can offer there.
        row->SetKeyCode(keyAtBox_());
        ResetKeyCodeList(!row->GetData()->target.empty() || IsGlobalSetting());
        selectKeyInBox_(row->GetKeyCode());
        row->SetKeyCode(keyAtBox_());
        row->SetDef(f.checkBoxDef->isChecked());
        row->SetShift(f.checkBoxShift->isChecked());
        row->SetAlt(f.checkBoxAlt->isChecked());
        row->SetCtrl(f.checkBoxCtrl->isChecked());
        row->Update();
    }
    m_updating = false;
    // Any edit can create or end a conflict with another row, so all the marks are worked out
    // again, without messages.
    checkKeycode(false);
}

void KeyBindEditorDialog::clearAssign()
{
    Form& f = *m_form;
    // The controls are reset under the lock so that the row is written once, with all of them
    // cleared, and not after each change.
    m_updating = true;
    f.comboBoxKeyCode->setCurrentIndex(0);
    for (QCheckBox* c : {f.checkBoxDef, f.checkBoxShift, f.checkBoxAlt, f.checkBoxCtrl})
        c->setChecked(false);
    m_updating = false;
    if (treeOfTab_(f.tabWidget1->currentIndex()))
        ApplyToItem(currentRowOfCurrentTab_());
}

void KeyBindEditorDialog::ScrollTo(KkbeCommandItem* row)
{
    if (!row || !row->GetData())
        return;
    const bool window = !row->GetData()->target.empty();
    // The tab comes first, because the edit slots write to the current row of the visible tab.
    // Making the row current then loads it into the edit controls.
    m_form->tabWidget1->setCurrentIndex(window ? 1 : 0);
    QTreeWidget* tree = window ? m_form->treeWidget2 : m_form->treeWidget1;
    tree->setCurrentItem(row);
    // scrollToItem opens a closed category above the row, and expanded_ then closes the other ones
    // in that tree.
    tree->scrollToItem(row);
}

// ---- check and search

bool KeyBindEditorDialog::checkKeycode(bool showMessages)
{
    const int platform = KkbeEnv::getInstance()->getPlatform();
    KkbeConflictDialog conflicts(this);
    bool inOrder = true;
    const int count = m_parser->GetItemCount();
    const QIcon blank = KkbeIconSet::getInstance()->get(QStringLiteral("icon-blank"));
    const QIcon warn = KkbeIconSet::getInstance()->get(QStringLiteral("icon-warn"));
    // The style sheet's colours reach the palette only once the widget is polished, and the choice
    // of red below depends on them.
    m_form->treeWidget1->ensurePolished();
    const QColor ground = m_form->treeWidget1->palette().color(QPalette::Base);
    // A base colour below half lightness takes the light red: black has 0 and gets it, white has 1
    // and gets the dark one.
    const QColor warnText = ground.lightnessF() < 0.5 ? kWarnTextOnDark : kWarnText;
    auto mark = [&](KkbeCommandItem* row) {
        row->SetTextColor(warnText);
        row->SetBranchIcon(warn);
    };
    auto problem = [&](KkbeCommandItem* row, const char* id) {
        // Only the first problem brings a message and a jump to its row, since inOrder is false
        // from then on. Later ones are just marked.
        if (showMessages && inOrder) {
            const KkbeEnv* env = KkbeEnv::getInstance();
            message_(env->localize(row->GetCategory()) + QLatin1Char('\n') +
                     env->localize(QString::fromStdString(row->GetData()->command)) + text(id));
            ScrollTo(row);
        }
        mark(row);
        inOrder = false;
    };

    bool result = true;
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            KkbeCommandItem* row = m_parser->GetItem(i);
            if (eligible(row->GetData(), platform) && isCommandRow(row)) {
                // Old marks are wiped on all command rows first, so a row that has been put right
                // goes back to normal.
                row->SetTextColor(kRowText);
                row->SetBranchIcon(blank);
            }
        }
        for (int i = 0; i < count; ++i) {
            KkbeCommandItem* row = m_parser->GetItem(i);
            if (!eligible(row->GetData(), platform) || !isCommandRow(row))
                continue;
            if (KkbeCommandItem* other = m_parser->FindConflictKeySetting(row)) {
                conflicts.AddConflictData(row, other);
                // Only this row is marked; the other one gets its mark when its own turn comes.
                mark(row);
            }
            const bool anyModifier = row->IsDef() || row->IsShift() || row->IsAlt() || row->IsCtrl();
            // Neither key nor modifier means unassigned and is fine; a modifier alone is not a
            // usable binding.
            if (row->GetKeyCode().isEmpty()) {
                if (anyModifier)
                    problem(row, "requires_key_binding");
            } else if (row->GetData()->target.empty() && !row->IsDef() && !row->IsAlt() &&
                       !row->IsCtrl() && !isHotKey(row->GetKeyCode())) {
                problem(row, "please_specify_one_or_more_modifier_keys_mac");
            }
        }
        // Conflicts are listed only after all single-row problems are solved, and they make the
        // result false. A silent check marks them but returns true if nothing else is wrong.
        if (showMessages && inOrder && conflicts.HasConflictData()) {
            conflicts.SetMessage(text("msg_warning_conflict"));
            conflicts.Update();
            conflicts.exec();
            // The dialog can hand back a row chosen in it, and the editor then goes there.
            if (KkbeCommandItem* picked = conflicts.GetRedirectData())
                ScrollTo(picked);
            result = false;
        } else {
            result = inOrder;
        }
    }
    for (QTreeWidget* tree : {m_form->treeWidget1, m_form->treeWidget2})
        tree->viewport()->update();
    return result;
}

void KeyBindEditorDialog::ApplyFilter()
{
    Form& f = *m_form;
    const bool searching = f.action_F->isChecked();
    const QString key =
        KkbeKeyCode::getInstance()->toTextAll(f.comboBoxKeyCodeFind->currentIndex()).trimmed();
    const bool def = f.checkBoxDefFind->isChecked();
    const bool shift = f.checkBoxShiftFind->isChecked();
    const bool alt = f.checkBoxAltFind->isChecked();
    const bool ctrl = f.checkBoxCtrlFind->isChecked();
    const QString name = f.lineEditNameFind->text().trimmed();
    // Any ticked box or a chosen key switches the key test on, and all five values are then passed
    // together. With none of them set, rows are filtered by name alone.
    const bool keyCriterion = def || shift || alt || ctrl || !key.isEmpty();

    for (QTreeWidget* tree : {f.treeWidget1, f.treeWidget2}) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* category = tree->topLevelItem(i);
            bool anyShown = false;
            for (int j = 0; j < category->childCount(); ++j) {
                auto* row = static_cast<KkbeCommandItem*>(category->child(j));
                bool show = true;
                if (searching) {
                    // The key and the name test must both pass; without a search every row is
                    // shown.
                    if (keyCriterion && !row->IsEqualKeySetting(key, def, shift, alt, ctrl))
                        show = false;
                    if (!name.isEmpty() && !row->IsIncludeName(name))
                        show = false;
                }
                row->setHidden(!show);
                anyShown = anyShown || show;
            }
            // A category remains visible only as long as one of its commands does.
            category->setHidden(!anyShown);
        }
        // The current row may just have been hidden, and edits must not go to a row out of sight.
        // With signals blocked no slot hides the edit controls, so this is done by hand after the
        // loop.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
    setEditRowVisible_(false);
}

// ---- show, hide, close

void KeyBindEditorDialog::init()
{
    Form& f = *m_form;
    // Each show starts with this platform, which the refilled combo box confirms: its slot
    // rebuilds the trees when entry 0 becomes current.
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMac);
    f.comboBoxPlatform->clear();
    f.comboBoxPlatform->addItem(text("platform_mac"));
    f.comboBoxPlatform->addItem(text("platform_mac_co"));
    f.comboBoxPlatform->setCurrentIndex(0);
    f.groupBoxPlatform->hide();

    loadConfig();
    // Ends after two rounds at most. A known path is tried silently; if that fails it is cleared,
    // and the second round goes through loadSetting, which tries the user's file and reports an
    // error. With m_loaded still true from an earlier show, the loop is skipped and the working
    // copy is kept.
    while (!m_loaded) {
        if (m_inputPath.isEmpty()) {
            loadSetting();
            break;
        }
        m_loaded = loadInto_(m_inputPath);
        if (m_loaded)
            break;
        m_inputPath.clear();
    }

    for (QTreeWidget* tree : {f.treeWidget1, f.treeWidget2}) {
        tree->headerItem()->setText(0, text("header_command"));
        tree->headerItem()->setText(1, text("header_key_setting"));
    }
    f.tabWidget1->setTabText(0, text("tab_bar_app_command"));
    f.tabWidget1->setTabText(1, text("tab_bar_win_command"));
    checkKeycode(false);
    for (QTreeWidget* tree : {f.treeWidget1, f.treeWidget2}) {
        tree->scrollToTop();
        tree->viewport()->update();
    }
    f.tabWidget1->setCurrentIndex(0);
    setEditRowVisible_(false);
    f.groupBoxFind->setVisible(f.action_F->isChecked());
    // Hidden like its counterpart in the edit row, so a search by this modifier is not offered.
    f.checkBoxCtrlFind->hide();

    f.action_Del->setText(text("action_Del"));
    f.buttonClear->setText(text("action_Del"));
    f.context_Del->setText(text("action_Del"));
    f.action_F->setText(text("action_F"));
    f.menu_I->setText(text("menu_I"));
    f.menu_H->setText(text("menu_H"));
    m_actionW->setText(text("action_W"));
    m_actionM->setText(text("action_M"));
    m_actionHelp->setText(text("actionHelp"));
    f.buttonApply->setText(text("buttonApply"));
    f.buttonClose->setText(text("buttonClose"));
    f.checkBoxDef->setText(text("checkBoxDef_mac"));
    f.checkBoxDefFind->setText(text("checkBoxDef_mac"));
    f.checkBoxShift->setText(text("checkBoxShift"));
    f.checkBoxShiftFind->setText(text("checkBoxShift"));
    f.checkBoxAlt->setText(text("checkBoxAlt_mac"));
    f.checkBoxAltFind->setText(text("checkBoxAlt_mac"));
    f.checkBoxCtrl->setText(text("checkBoxCtrl"));
    f.checkBoxCtrlFind->setText(text("checkBoxCtrl"));
    f.lineEditNameFind->setPlaceholderText(text("lineEditNameFind"));
    f.groupBoxFind->setTitle(text("groupBoxFind"));
    f.groupBoxPlatform->setTitle(text("groupBoxPlatform"));

    // Refilling fires the slot of this box and with it ApplyFilter, which changes no visibility of
    // rows while the search button is off.
    f.comboBoxKeyCodeFind->clear();
    f.comboBoxKeyCodeFind->addItems(KkbeKeyCode::getInstance()->getListAll());
    // Without loaded bindings all controls are disabled, the import menu included.
    for (QWidget* w : {f.LayoutTop, f.LayoutBottom, f.widget})
        w->setEnabled(m_loaded);
}

void KeyBindEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_shown = true;
    // Showing and hiding keep the command's check mark in step with the window, however either
    // came about.
    gCommandController.getCommand(QStringLiteral("ShowKeyBindEditor"))->setChecked(true);
    init();
}

void KeyBindEditorDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_shown = false;
    gCommandController.getCommand(QStringLiteral("ShowKeyBindEditor"))->setChecked(false);
}

void KeyBindEditorDialog::closeEvent(QCloseEvent* event)
{
    m_updating = false;
    // The next show loads the file afresh. Unsaved changes are dropped without a question.
    m_loaded = false;
    m_inputPath.clear();
    // No row of the dropped copy stays in a tree.
    clearTrees_();
    m_parser = std::make_unique<KkbeDomParser>();
    // Accepting the event lets the window hide, and hideEvent then clears m_shown.
    event->accept();
}

// ---- slots

void KeyBindEditorDialog::on_action_Del_clicked() { clearAssign(); }

void KeyBindEditorDialog::on_action_F_toggled(bool checked)
{
    m_form->groupBoxFind->setVisible(checked);
    ApplyFilter();
}

void KeyBindEditorDialog::on_action_W_triggered() { loadSettingOverwrite(); }

void KeyBindEditorDialog::on_action_M_triggered() { loadSettingMerge(); }

void KeyBindEditorDialog::on_actionHelp_triggered() { showHelp(); }

void KeyBindEditorDialog::on_context_Del_triggered() { clearAssign(); }

void KeyBindEditorDialog::on_buttonClear_clicked() { clearAssign(); }

void KeyBindEditorDialog::on_buttonApply_clicked()
{
    saveSetting();
    gKeyBindController.reloadSetting();
}

void KeyBindEditorDialog::on_buttonClose_clicked() { close(); }

void KeyBindEditorDialog::on_tabWidget1_currentChanged(int index)
{
    QTreeWidget* tree = treeOfTab_(index);
    // Each tree keeps its own current row, so the edit controls have to be refilled from the tree
    // that has just come into view.
    if (tree)
        ApplyFromItem(static_cast<KkbeCommandItem*>(tree->currentItem()));
}

void KeyBindEditorDialog::on_treeWidget1_itemSelectionChanged()
{
    ApplyFromItem(static_cast<KkbeCommandItem*>(m_form->treeWidget1->currentItem()));
}

void KeyBindEditorDialog::on_treeWidget2_itemSelectionChanged()
{
    ApplyFromItem(static_cast<KkbeCommandItem*>(m_form->treeWidget2->currentItem()));
}

void KeyBindEditorDialog::expanded_(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Closing the other categories would send signals of its own; with these blocked only the
    // user's action is reported. Each tree thus keeps one category open at a time.
    const QSignalBlocker block(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i) != item)
            tree->topLevelItem(i)->setExpanded(false);
    // The rows just revealed may be wider than the column was.
    tree->resizeColumnToContents(0);
}

void KeyBindEditorDialog::on_treeWidget1_itemExpanded(QTreeWidgetItem* item)
{
    expanded_(m_form->treeWidget1, item);
}

void KeyBindEditorDialog::on_treeWidget2_itemExpanded(QTreeWidgetItem* item)
{
    expanded_(m_form->treeWidget2, item);
}

void KeyBindEditorDialog::on_comboBoxKeyCode_currentIndexChanged(int)
{
    // The edit slots ignore their argument and have ApplyToItem read all controls afresh, so one
    // change writes the complete binding.
    ApplyToItem(currentRowOfCurrentTab_());
}

void KeyBindEditorDialog::on_checkBoxDef_stateChanged(int) { ApplyToItem(currentRowOfCurrentTab_()); }

void KeyBindEditorDialog::on_checkBoxShift_stateChanged(int)
{
    ApplyToItem(currentRowOfCurrentTab_());
}

void KeyBindEditorDialog::on_checkBoxAlt_stateChanged(int) { ApplyToItem(currentRowOfCurrentTab_()); }

void KeyBindEditorDialog::on_checkBoxCtrl_stateChanged(int) { ApplyToItem(currentRowOfCurrentTab_()); }

// The search slots filter at once on each change, with no separate start of the search.
void KeyBindEditorDialog::on_comboBoxKeyCodeFind_currentIndexChanged(int) { ApplyFilter(); }

void KeyBindEditorDialog::on_checkBoxDefFind_stateChanged(int) { ApplyFilter(); }

void KeyBindEditorDialog::on_checkBoxShiftFind_stateChanged(int) { ApplyFilter(); }

void KeyBindEditorDialog::on_checkBoxAltFind_stateChanged(int) { ApplyFilter(); }

void KeyBindEditorDialog::on_checkBoxCtrlFind_stateChanged(int) { ApplyFilter(); }

void KeyBindEditorDialog::on_lineEditNameFind_textChanged(const QString&) { ApplyFilter(); }

void KeyBindEditorDialog::on_comboBoxPlatform_currentIndexChanged(int index)
{
    // Same mapping as ToPlatform. The rows are rebuilt because each platform hides different
    // commands.
    KkbeEnv::getInstance()->setPlatform(index == 1 ? KkbeEnv::PlatformMacCo : KkbeEnv::PlatformMac);
    upDateUI();
}

// ---- window state

KeyBindEditorDialogState::KeyBindEditorDialogState(QWidget* window)
    : QtlShownWindowState(window, [] { return KeyBindEditorDialog::getInstance()->isShown(); })
{
}
