// GLEW before anything that brings gl.h in.
#include <GL/glew.h>

#include "views/effecteditor/effectselectordialog.h"
#include "views/effecteditor/effectpreviewgl.h"

#include "edit/controllers/controller.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/time/tickcount.h"
#include "gui/commands/gui.h"
#include "gui/widgets/openglprochost.h"
#include "gui/widgets/popupplacement.h"
#include "model/effect/effectfile.h"
#include "model/project/project.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/opengl.h"
#include "playback/state/partstate.h"

#include <QDebug>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

EffectSelectorDialog::EffectSelectorDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EffectSelectorDialog"));
    resize(640, 480);
    setSizeGripEnabled(true);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);
    m_list = new QListWidget(splitter);
    // connectSlotsByName pairs this name with the on_ListBox1_ slots, so the list must be named
    // and parented before that call, and a new name needs new slot names.
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_gl = new KvOpenGLWidget(splitter);
    m_gl->setObjectName(QStringLiteral("GLDrawer"));
    m_gl->setMouseTracking(true);
    m_gl->setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QString::fromStdString(KvGUIStringArgs("EffectSelectForm_Name")));
    QMetaObject::connectSlotsByName(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_gl->setEventHandler(this);
    m_partState = std::make_unique<KvPartState>();
}

EffectSelectorDialog::~EffectSelectorDialog()
{
    // The flag stops further repaint requests, and the handler is taken away before stop() so that
    // the widget no longer calls into a dialog that is being destroyed.
    m_previewing = false;
    m_gl->setEventHandler(nullptr);
    m_gl->stop();
}

QWidget* EffectSelectorDialog::preview() const { return m_gl; }

int EffectSelectorDialog::Open(const std::string& name)
{
    // exec() shows the window, and showEvent reads m_requested from there, so the name is stored
    // first.
    m_requested = name;
    KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
    return exec();
}

void EffectSelectorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KvCriticalSection scope;
    // Starting from the requested name means that closing without a choice hands the same name
    // back.
    m_lastSelected = m_requested;
    m_names.clear();
    std::vector<std::string> loaded;
    std::vector<KvFileObject*> files;
    if (KvProject* project = gController.getProject())
        project->EnumParticleName(loaded, &files);
    // Every file on its own row, named by itself: the project's name list leaves out the
    // files that failed to load and would shift the colours against the names.
    const QSignalBlocker block(m_list);
    // Signals are blocked while the rows change; the slot is called by hand further down, once the
    // renderer exists.
    m_list->clear();
    int select = -1;
    for (KvFileObject* file : files) {
        m_names.push_back(file->name());
        auto* item = new QListWidgetItem(QString::fromStdString(file->name()), m_list);
        item->setForeground(QBrush(file->missing ? Qt::darkMagenta : Qt::white));
        // The first match wins: with rows A, B, B and B requested, row 1 is selected. Without a
        // match select stays -1.
        if (select < 0 && file->name() == m_requested)
            select = m_list->count() - 1;
    }
    // A renderer lives from one show to the next hide. It has to exist before the slot is called
    // below, which returns at once without one.
    m_renderer = std::make_unique<KvEffectRenderV3>();
    m_list->setCurrentRow(select);
    // A list taking the focus without a current row makes its first row current, which
    // would play and return an effect nobody chose.
    if (select < 0)
        m_gl->setFocus();
    else
        m_list->setFocus();
    on_ListBox1_currentRowChanged(select);
    m_previewing = true;
    m_gl->start();
}

void EffectSelectorDialog::on_ListBox1_currentRowChanged(int)
{
    KvCriticalSection scope;
    if (!m_renderer)
        return;
    // The row is read from the list and not from the argument. Rows and m_names have the same
    // order, so the row is also the index of the name.
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_names.size())) {
        m_renderer->setParentState(m_partState.get());
        m_renderer->stop();
        return;
    }
    KvProject* project = gController.getProject();
    KvEffectFile* file = project ? project->getEffectFileByName(m_names[static_cast<size_t>(row)]) : nullptr;
    if (!file) {
        m_renderer->stop();
        return;
    }
    // Reached only when the project knows the file, so moving onto a row without one stops the
    // preview but keeps the earlier result.
    m_lastSelected = m_names[static_cast<size_t>(row)];
    m_renderer->setParentState(m_partState.get());
    m_renderer->setLoop(true);
    m_renderer->setSeed(static_cast<unsigned>(KvGetTickCount()));
    // Parent state, loop, seed and data are all set before reload() and play(). The tick count as
    // seed lets each start differ.
    m_renderer->setEffectData(&file->model());
    m_renderer->reload();
    m_renderer->play();
}

void EffectSelectorDialog::on_ListBox1_itemDoubleClicked(QListWidgetItem*)
{
    KvCriticalSection scope;
    const int row = m_list->currentRow();
    KvProject* project = gController.getProject();
    if (project && row >= 0 && row < static_cast<int>(m_names.size()) &&
        project->getEffectFileByName(m_names[static_cast<size_t>(row)]))
        m_lastSelected = m_names[static_cast<size_t>(row)];
    // The result is already in m_lastSelected. close() ends exec() as rejected, so the return
    // value of Open does not tell whether something was picked.
    close();
}

void EffectSelectorDialog::hideEvent(QHideEvent* event)
{
    KvCriticalSection scope;
    // Repaint requests end first, then the widget stops, then the renderer goes. onPaintGL and the
    // list slot both test for a null renderer.
    m_previewing = false;
    m_gl->stop();
    m_renderer.reset();
    QDialog::hideEvent(event);
}

void EffectSelectorDialog::closeEvent(QCloseEvent* event)
{
    KvCriticalSection scope;
    QDialog::closeEvent(event);
}

void EffectSelectorDialog::moveEvent(QMoveEvent* event)
{
    const double ratio = devicePixelRatioF();
    // Moving to a screen with another pixel ratio can leave the logical size alone and so bring no
    // resize. The viewport is then set again here, with the context made current for it. A width
    // of 0 means no resize has come yet.
    if (ratio != m_size.ratio && m_size.width > 0) {
        m_gl->makeCurrent();
        onResizeGL(m_size.width, m_size.height);
        m_gl->doneCurrent();
    }
    QDialog::moveEvent(event);
}

void EffectSelectorDialog::onInitializeGL() { KvOpenGLProcHost().initOpenGL(); }

void EffectSelectorDialog::onResizeGL(int w, int h)
{
    qDebug() << "EffectSelectorDialog ratio" << m_gl->devicePixelRatioF() << w << h;
    KvEffectPreviewResize(m_gl, w, h, &m_size);
}

void EffectSelectorDialog::onProgress()
{
    if (m_previewing)
        KvEffectPreviewRequestRepaint(m_gl);
}

void EffectSelectorDialog::onPaintGL()
{
    const unsigned now = static_cast<unsigned>(KvGetTickCount());
    // The first paint has no earlier tick, so its elapsed time is made 0.
    if (m_lastTick == 0)
        m_lastTick = now;
    // The frame is cleared even without a renderer, which leaves plain black.
    KvEffectPreviewBegin(m_size, 1.0, Qt::black);
    if (m_renderer) {
        m_partState->update_matrix();
        KvEffectPreviewBlend();
        KvEffectPreviewGuides(50);
        if (m_renderer->isPlay()) {
            // Unsigned subtraction survives the wrap of the counter: from 4294967290 to 10 gives
            // 16.
            unsigned elapsed = now - m_lastTick;
            // A long pause is one tick, not a jump through the effect.
            if (elapsed >= 10001)
                elapsed = 16;
            // 16 ticks become 0.48 steps and 10000, the longest pause taken whole, become 300.
            m_renderer->update(static_cast<float>(elapsed) / 33.333332f);
            m_renderer->draw();
        }
    }
    glFlush();
    // Stored even when nothing plays, so an effect started later does not begin with the idle
    // time.
    m_lastTick = now;
}
