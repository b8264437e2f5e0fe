/*
 * Runs one modal editing session on an effect file, from filling the dialog to tearing it down.
 * Open loads the widgets, picks a renderer, takes a snapshot of the file's state and then blocks
 * in exec(). Escape, accept and reject all arrive at closeEvent, which calls finish_ before it
 * ends the modal loop. In between, DirtyCheck compares the live model with the opening snapshot,
 * and updateToolBar shows the result along with the undo position. Two unique_ptrs own the
 * renderers, while m_renderer merely points at the one in use.
 */
#include "views/effecteditor/effecteditordialog.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/time/tickcount.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/popupplacement.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"
#include "playback/animecontroller.h"
#include "playback/effect/effectrenderlegacy.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/effecteditor/effecteditorlocal.h"
#include "views/effecteditor/effecteditorpages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <string>

using effecteditor::ui;

// ---- opening and finishing

void EffectEditorDialog::Open(KvEffectFile* file)
{
    // Open is still on the stack while the dialog runs, and finish_ and _VersionChange construct
    // their own KvCriticalSection in that time, so one thread must be able to enter it repeatedly.
    KvCriticalSection scope;
    // Undo stays off until the history is empty and the opening snapshot is about to be taken,
    // near the end of this method.
    m_undoEnabled = false;
    m_beforePending = false;
    if (!m_renderer1)
        m_renderer1 = std::make_unique<KvEffectRenderer>();
    if (!m_renderer2)
        m_renderer2 = std::make_unique<KvEffectRenderV3>();
    // Raised while the widgets are loaded. Both the early return for a null file and the normal
    // path have to lower it again.
    m_populating = true;
    m_seedButtons.clear();
    // Looks up btnRnd1 to btnRnd5 by object name, so renaming one of them in the form leaves a
    // null entry in the list.
    for (int i = 1; i <= 5; ++i)
        m_seedButtons.push_back(button(("btnRnd" + std::to_string(i)).c_str()));
    m_selectedRow = 0;
    const KvEffectEditorSettings& settings = KvOption::getInstance()->effectEditorSettings;
    m_debugDraw->setChecked(settings.debugDraw);
    m_gridDraw->setChecked(settings.gridDraw);

    m_pForm = this;
    m_file = file;
    KvEffectModel* model = file ? &file->model() : nullptr;
    if (model) {
        UpdateRandamSeedPanel(static_cast<unsigned>(model->lockRandSeed));
        m_seedLock->setChecked(model->isLockRandSeed);
    }
    chkSeedLockChange(nullptr);

    m_zoom = 1.0f;
    m_speed->setCurrentIndex(4);
    m_playSpeed = 1.0f;
    m_partState->update_matrix();
    if (KvAnimeController* controller = gAnimeController.load())
        controller->stop();
    m_background->setColor(QColor(0, 0, 0, 255));
    // Without a file the dialog is reset but never shown. Past this point model and file are
    // dereferenced without further checks.
    if (!file) {
        m_populating = false;
        return;
    }

    if (KvEffectRootPart* root = model->root()) {
        // A root without children gives a null node, and then the behavior is null too.
        m_currentNode = static_cast<KvEffectNode*>(root->firstChild());
        UpdateTreeButtonState();
        m_currentBehavior = m_currentNode ? m_currentNode->behavior() : nullptr;
        m_background->setColor(QColor(model->bgcolor.r, model->bgcolor.g, model->bgcolor.b, model->bgcolor.a));
    }

    // _VersionChange returns early when the box already matches m_version. No index maps to -1
    // here, so the call below is certain to select a renderer, which the following lines
    // dereference.
    m_version = -1;
    {
        // Signals are blocked so that the switch happens once, through the explicit call below,
        // and not also through the box. Index 1 becomes version 2 and selects m_renderer2.
        const QSignalBlocker block(m_versionBox);
        m_versionBox->setCurrentIndex(1);
    }
    _VersionChange(nullptr);

    m_renderer->setParentState(m_partState.get());
    // A rate of 30 selects entry 0 and 60 selects entry 1; with another rate the box keeps its
    // entry.
    const int fps = m_renderer->getCurrentFPS();
    if (fps == 30 || fps == 60) {
        const QSignalBlocker block(m_fps);
        m_fps->setCurrentIndex(fps == 60 ? 1 : 0);
    }
    m_renderer->stop();
    // The remainder limits the seed to 0 through 30; a tick count of 100, for example, gives 7.
    m_renderer->setSeed(static_cast<unsigned>(KvGetTickCount() % 31));
    m_renderer->setLoop(m_loop->isChecked());
    m_renderer->setReversePlay(m_reverse->isChecked());

    // Both scales are read before either slider is filled: filling one reports both.
    const int scaleX = model->layoutScaleX, scaleY = model->layoutScaleY;
    m_scaleX->setValue(scaleX);
    m_scaleY->setValue(scaleY);

    UpdateAttributeList();
    m_listPage->setItemIndex(-1);
    UpdateTreeView();

    m_lastTick = static_cast<unsigned>(KvGetTickCount());
    m_active = true;
    m_populating = false;
    m_play->setChecked(true);
    m_frameText = KvGUIStringArgs("EffectEditerFrameText");
    reloadProc();
    m_renderer->play();
    m_timer.start();
    m_gl->start();
    m_timeSlider->setEnabled(false);

    setWindowTitle(QString::fromStdString(file->filename()) + " - " + ui("EffectEditerForm_Name"));
    if (KvProject* project = gController.getProject()) {
        s_gridSpacing = project->settings().effectSettings.gridSize;
        m_gridSize->setValue(s_gridSpacing);
    }

    // The snapshot comes after everything above that touches the model, such as the renderVersion
    // written by _VersionChange, so that opening a file does not count as an edit. updateToolBar
    // follows because its DirtyCheck needs m_opening.
    m_position = 0;
    m_pending.reset();
    m_history.clear();
    m_undoEnabled = true;
    m_opening = std::make_unique<EFFECTUNDODATA>();
    getUndoData(m_opening.get());
    updateToolBar();

    m_Width = std::max(m_Width, 200);
    m_Height = std::max(m_Height, 200);
    setGeometry(m_Left, m_Top, m_Width, m_Height);
    // A place remembered on a larger screen, or the first one on a small screen, may lie off it.
    KvPopupPlacement::showInside(this, QPoint(m_Left, m_Top), KvGUI::GetScreenRegion(nullptr));
    exec();
}

// Ends the session. The order matters: drawing stops before the renderers go, and the dirty test
// runs while m_opening still exists.
void EffectEditorDialog::finish_()
{
    // Open sets m_pForm and this method clears it, so a second close finds nothing left to do.
    if (m_pForm != this)
        return;
    KvCriticalSection scope;
    m_active = false;
    // The timer and the GL view are stopped first, so that neither keeps driving a renderer that
    // is about to be destroyed.
    m_timer.stop();
    m_gl->stop();
    if (m_renderer) {
        m_renderer->stop();
        // The plain pointer is cleared before its owners are reset, so it never dangles.
        m_renderer = nullptr;
        m_renderer1.reset();
        m_renderer2.reset();
    }
    // The undo buffer is told about changes that remain at closing; edits that were undone back to
    // the opening state leave it alone.
    if (DirtyCheck())
        if (KvUndoBuffer* buffer = KvUndoHooks::getBuffer(m_file))
            buffer->setDirtyUntilSave();
    // Open reads these four values back when it places the window.
    const QRect g = geometry();
    m_Left = g.left();
    m_Top = g.top();
    m_Width = g.width();
    m_Height = g.height();
    m_pForm = nullptr;
    m_currentBehavior = nullptr;
    m_currentNode = nullptr;
    clearTree_();
    gViewController.UpdateEffect(m_file);
    if (KvAnimeController* controller = gAnimeController.load())
        if (controller->anime() && controller->animeState())
            controller->animeState()->restartTriger();
    if (KvProject* project = gController.getProject()) {
        // The project is written and announced only when the grid size differs from the stored
        // one.
        const int size = static_cast<int>(m_gridSize->getValue());
        if (size != project->settings().effectSettings.gridSize) {
            project->settings().effectSettings.gridSize = size;
            gViewController.UpdateProject(project);
        }
    }
    destroyHistory_();
    m_opening.reset();
    // The renderers received this raw pointer through setParentState, so it is released after
    // them.
    m_partState.reset();
}

void EffectEditorDialog::destroyHistory_()
{
    m_history.clear();
    m_pending.reset();
    m_beforePending = false;
    m_position = 0;
}

// Clearing the tree deletes its items and can fire selection signals. The map is emptied first,
// and the guard flag marks the signals as not coming from the user.
void EffectEditorDialog::clearTree_()
{
    m_treeGuard = true;
    m_itemMap.clear();
    m_tree->clear();
    m_treeGuard = false;
}

// Runs a command by its bare name and returns false for a name outside the table. The prefixed
// names from adjustAlias, such as EffectEditorUndo, are not found here.
bool EffectEditorDialog::callOperation(const std::string& operation)
{
    static const std::map<std::string, void (EffectEditorDialog::*)()> operations = {
        {"Undo", &EffectEditorDialog::Undo},
        {"Redo", &EffectEditorDialog::Redo},
        {"AddEmitterToTree", &EffectEditorDialog::AddEmitterToTree},
        {"DeleteObjectFromTree", &EffectEditorDialog::DeleteObjectFromTree},
        {"RenameObjectByTree", &EffectEditorDialog::RenameObjectByTree},
        {"CopyObjectFromTree", &EffectEditorDialog::CopyObjectFromTree},
        {"PasteObjectFromTree", &EffectEditorDialog::PasteObjectFromTree},
        {"DuplicateObjectFromTree", &EffectEditorDialog::DuplicateObjectFromTree},
    };
    auto it = operations.find(operation);
    if (it == operations.end())
        return false;
    (this->*it->second)();
    return true;
}

// m_position counts the applied history entries. With three entries, position 2 enables both
// commands, position 3 only undo and position 0 only redo.
void EffectEditorDialog::updateToolBar()
{
    KvGUI::SetCommandEnabled("EffectEditorUndo", m_position > 0, false);
    KvGUI::SetCommandEnabled("EffectEditorRedo", m_position < static_cast<int>(m_history.size()), false);
    if (!m_file)
        return;
    const QString name = QString::fromStdString(m_file->filename());
    setWindowTitle((DirtyCheck() ? "* " + name : name) + " - " + ui("EffectEditerForm_Name"));
}

// Compares whole states instead of counting edits, so changes that cancel out leave the file
// clean. Before the opening snapshot exists, and after finish_, the answer is false.
bool EffectEditorDialog::DirtyCheck()
{
    if (!m_opening || !m_file)
        return false;
    EFFECTUNDODATA now;
    fillUndoData(&now, m_file->model());
    return !isEqualUndoState(now, *m_opening);
}

// Versions are the box index plus one. Besides switching the renderer, this hands it the model and
// the loop and reverse settings, and writes its version into the model.
void EffectEditorDialog::_VersionChange(QObject*)
{
    KvCriticalSection outer;
    KvCriticalSection inner;
    const int index = m_versionBox->currentIndex();
    if (index + 1 == m_version)
        return;
    m_version = index + 1;
    m_renderer = index == 0 ? m_renderer1.get() : m_renderer2.get();
    m_timeSlider->setVisible(index >= 1);
    m_timeLabel->setVisible(index >= 1);
    if (!m_renderer || !m_file)
        return;
    m_renderer->setEffectData(&m_file->model());
    m_renderer->setLoop(m_loop->isChecked());
    m_renderer->setReversePlay(m_reverse->isChecked());
    m_file->model().renderVersion = m_renderer->getVersion();
    m_renderer->setParentState(m_partState.get());
}

void EffectEditorDialog::setSplitterState(const QByteArray& state) { m_splitter->restoreState(state); }

QByteArray EffectEditorDialog::getSplitterState() const { return m_splitter->saveState(); }

// Undo and Redo get this editor's own names whatever the scope. Other commands pass unchanged in a
// named scope and become empty in the empty one, so they do not act from there.
QString EffectEditorDialog::adjustAlias(const QString& command, const QString& scope) const
{
    if (command == "Undo")
        return QStringLiteral("EffectEditorUndo");
    if (command == "Redo")
        return QStringLiteral("EffectEditorRedo");
    return scope.isEmpty() ? QString() : command;
}

bool EffectEditorDialog::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

// The base handler is not called, so Enter does not press a default button as it would in a plain
// QDialog.
void EffectEditorDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        close();
}

// Moving to a screen with another pixel ratio changes the GL view's size in device pixels without
// a resize event. The context must be current for onResizeGL, and a width of 0 means there is no
// size to reapply yet.
void EffectEditorDialog::moveEvent(QMoveEvent* e)
{
    const double ratio = devicePixelRatioF();
    if (ratio != m_lastRatio && m_glSize.width > 0) {
        m_gl->makeCurrent();
        onResizeGL(m_glSize.width, m_glSize.height);
        m_gl->doneCurrent();
    }
    m_lastRatio = ratio;
    QDialog::moveEvent(e);
}

void EffectEditorDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    gKeyBindController.addHandler(this, QList<QString>{QStringLiteral("EffectEditor"), QString()});
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new EffectEditorDialogState(this));
    states->restoreFromJson(QStringLiteral("default.json"), this);
}

// QDialog's own closeEvent would call reject(), which here calls close() again, so done() is
// called directly to end exec().
void EffectEditorDialog::closeEvent(QCloseEvent* e)
{
    finish_();
    gKeyBindController.removeHandler(this);
    QtlWindowStateFile::getInstance()->saveToJson(QStringLiteral("default.json"), -1);
    e->accept();
    QDialog::done(QDialog::Rejected);
}

// Every way out of the modal loop goes through the close and its finishing steps.
void EffectEditorDialog::reject() { close(); }

// exec() returns Rejected after this as well, since closeEvent passes that code.
void EffectEditorDialog::accept() { close(); }

void EffectEditorDialog::onExpandedToolWidget(bool) { m_toolBarLayout->show(); }

QWidget* EffectEditorDialog::preview() const { return m_gl; }

// Searches nested children too, and gives null when no button has the name.
QPushButton* EffectEditorDialog::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Null after finish_, so a caller must not keep the pointer beyond the session.
IKvEffectRenderer* EffectEditorDialog::renderer() const { return m_renderer; }

int EffectEditorDialog::gridSpacing() { return s_gridSpacing; }
