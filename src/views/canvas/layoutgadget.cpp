/*
 * Joins the canvas core to a Qt dock panel. Mouse, wheel and key callbacks of the view pass to the
 * core only when its current mode allows them, and the cursor and title are then brought up to
 * date. Drawing runs in a loop: a command asks the core for a redraw, onProgress sees the request
 * and posts one GlRenderEvent, event() repaints the view, and onPaintGL clears the pending flag so
 * that the next event can be posted. Rebuilding, painting, dropping and the ticker's pass each
 * hold KvCriticalSection while they use the core.
 */
#include <GL/glew.h>

#include "views/canvas/layoutgadget.h"

#include "edit/controllers/controller.h"
#include "foundation/math/kvmath.h"
#include "foundation/thread/criticalsection.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/dragpayload.h"
#include "gui/widgets/flowbox.h"
#include "model/anim/animation.h"
#include "model/mime/mimetype.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/drawcallstats.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/meshedit/manualweightdialog.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QGridLayout>
#include <QPaintDevice>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// A function-local static is built on first use, so it does not matter whether setGLInitHook or a
// view's onInitializeGL comes first. One hook serves all panels.
LayoutGadget::GLInitHook& glInitHook()
{
    static LayoutGadget::GLInitHook hook;
    return hook;
}

// The numbers match Qt::MouseButton. Another value, such as 8 for a back button, becomes 0, and
// the core still gets the event.
LayoutValue::MouseEvent mappedButton(int button)
{
    switch (button) {
    case 1:
        return LayoutValue::MouseLeft;
    case 2:
        return LayoutValue::MouseRight;
    case 4:
        return LayoutValue::MouseMiddle;
    default:
        return static_cast<LayoutValue::MouseEvent>(0);
    }
}

// Null both without a project and when the project has no current animation, so callers need only
// one test.
KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

} // namespace

LayoutGadget::GLInitHook LayoutGadget::setGLInitHook(GLInitHook hook)
{
    // Installing a hook does not run it: it takes effect at the next onInitializeGL. The old hook
    // is handed back so that the caller can restore it.
    return std::exchange(glInitHook(), std::move(hook));
}

LayoutGadget::LayoutGadget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LayoutGadget"));
    resize(960, 640);
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(2);
    m_verticalLayout->setContentsMargins(4, 4, 4, 4);
    m_toolBarLayout = new KvFlowBox(this);
    m_toolBarLayout->setObjectName(QStringLiteral("ToolBarLayout"));
    m_verticalLayout->addWidget(m_toolBarLayout);
    m_contentLayout = new QWidget(this);
    m_contentLayout->setObjectName(QStringLiteral("ContentLayout"));
    m_contentLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_gridLayout = new QGridLayout(m_contentLayout);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(2);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new KvOpenGLWidget(m_contentLayout);
    m_view->setObjectName(QStringLiteral("myOpenGlWidget"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // follow what lies under the pointer.
    m_view->setMouseTracking(true);
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_gridLayout->addWidget(m_view, 2, 0, 1, 1);
    m_verticalLayout->addWidget(m_contentLayout);
    setWindowTitle(QCoreApplication::translate("LayoutGadget", "Layout"));

    m_view->setAcceptDrops(true);
    // The filter takes the view's drags and its loss of focus, while the event handler set next
    // takes painting and input. The view needs both.
    m_view->installEventFilter(this);
    m_view->setEventHandler(this);

    // Runs here and again from onInitializeGL, so initialize() must stand repeated calls.
    m_core.initialize();
    LayoutCoreHolder::getInstance()->add(&m_core, false);
    // The first panel made becomes the current one. A later panel does not displace it here, but
    // takes over in onActive, which sets this pointer and the holder's core together.
    if (!s_current)
        s_current = this;
    if (!LayoutCoreHolder::getInstance()->getCurrent())
        LayoutCoreHolder::getInstance()->setCurrent(&m_core);
    buildToolGroups_();
    // The bone-weight window is made on first use; the command it answers works from now.
    KvGUI::SetCommandEnabled("ManualWeightNop", true);
    // The maker both registers the dialog with the core and returns it, and the panel keeps its
    // own typed pointer. The finished signal is connected here so that closing the window by
    // itself also cleans up its key bindings.
    m_core.setManualWeightToolMaker([this] {
        m_weightDialog = new ManualWeightDialog(this);
        m_core.setManualWeightTool(m_weightDialog);
        connect(m_weightDialog, &QDialog::finished, this, &LayoutGadget::onManualWeightFinished);
        return m_weightDialog;
    });
    m_cursor = KvGUI::crNone;
}

ManualWeightDialog* LayoutGadget::manualWeightDialog()
{
    // Called for its side effect: the core runs the maker on first need, and that fills
    // m_weightDialog.
    m_core.getManualWeightTool();
    return m_weightDialog;
}

ManualWeightDialog* LayoutGadget::projectWeightDialog()
{
    return m_weightDialog || gController.getProject() ? manualWeightDialog() : nullptr;
}

LayoutGadget::~LayoutGadget()
{
    // The ticker stops before the core it reads goes.
    m_view->stop();
    m_view->setEventHandler(nullptr);
    // The maker holds a pointer to this panel. It goes first, so that nothing later in the
    // teardown can have it build a new window.
    m_core.setManualWeightToolMaker(nullptr);
    m_core.setManualWeightTool(nullptr);
    unsetCurrent(this);
    LayoutCoreHolder::getInstance()->remove(&m_core);
    // What was made in the view's context goes with it: the playback controller's buffers
    // too, since they were made while it drew here.
    const bool current = m_view->context() != nullptr;
    // A view that never made a context owns no GL objects, so there is nothing to make current or
    // release.
    if (current) {
        m_view->makeCurrent();
        if (KvAnimeController* controller = gAnimeController.load())
            controller->deleteBuffer();
        m_core.releaseFrameBuffer();
    }
    // Runs before doneCurrent, so any GL deletion in it still finds its context current.
    m_core.destroy();
    if (current)
        m_view->doneCurrent();
    deleteToolGroups_();
}

void LayoutGadget::Rebuild(KvAnimation* animation)
{
    // Holds the ticker off while the panel's flag, the tools and the core change together. A null
    // animation still goes through to the core, so that it drops what it showed, and
    // m_showsAnimation then stops onProgress from posting repaints.
    KvCriticalSection scope;
    const bool enabled = animation != nullptr;
    m_showsAnimation = enabled;
    setToolGroupsEnabled_(enabled);
    m_view->setAcceptDrops(enabled);
    m_core.Rebuild(animation);
    SetSubStatus(animation);
    updateCommandStates_();
}

void LayoutGadget::ProjectLoadSetup()
{
    KvCriticalSection scope;
    m_core.ColorSetup();
    m_core.clearPartSelecter();
    SetSubStatus(static_cast<KvAnimation*>(nullptr));
}

void LayoutGadget::ResetViewPosition()
{
    m_core.resetViewPosition();
    m_core.requestUpdateGL();
}

bool LayoutGadget::SetPartsSelection(const std::list<KvPart*>& parts)
{
    KvCriticalSection scope;
    m_core.SetPartsSelection(parts);
    return true;
}

void LayoutGadget::SetSubStatus(KvAnimation* animation)
{
    // Null asks for the playback controller's animation, but only while the project has a current
    // one. After a project closes, the title therefore falls back to its plain form even if the
    // controller still holds an animation.
    if (!animation && currentAnimation())
        if (KvAnimeController* controller = gAnimeController.load())
            animation = controller->anime();
    if (!animation) {
        SetSubStatus(QString());
        return;
    }
    char text[256];
    const int percent = KvMath::Ceil(m_core.GetCamera().getZoomScale() * 100);
    // A zoom of 1.5 on a canvas of 1920 by 1080 gives "(150%) 1920 x 1080".
    std::snprintf(text, sizeof text, "(%u%%) %u x %u", static_cast<unsigned>(percent),
                  static_cast<unsigned>(animation->settings.canvasSize.x),
                  static_cast<unsigned>(animation->settings.canvasSize.y));
    SetSubStatus(QString::fromUtf8(text));
}

void LayoutGadget::SetSubStatus(const QString& text)
{
    QWidget* target = parentWidget() ? parentWidget() : this;
    // The title is kept once, before a suffix is added to it. Reading it again on later calls
    // would stack one suffix on another.
    if (m_baseTitle.isEmpty())
        m_baseTitle = target->windowTitle();
    target->setWindowTitle(text.isEmpty() ? m_baseTitle : m_baseTitle + QStringLiteral(" - ") + text);
}

void LayoutGadget::UpdateCursor()
{
    QCursor cursor;
    long handle = 0;
    if (!m_core.GetUpdateCursor(cursor, handle))
        return;
    // Two custom cursors can report the same shape, so the handle is compared as well. When both
    // match, the view's cursor is left alone instead of being set again at each mouse move.
    if (cursor.shape() == m_cursor.shape() && handle == m_customCursor)
        return;
    m_view->setCursor(handle ? *reinterpret_cast<QCursor*>(handle) : cursor);
    m_cursor = cursor;
    m_customCursor = handle;
}

QString LayoutGadget::adjustAlias(const QString& command, const QString& context)
{
    static const std::pair<const char*, const char*> kAliases[] = {
        {"AnimeStepBack", "LoAnimeStepBack"},
        {"AnimeStepForward", "LoAnimeStepForward"},
        {"AnimeMoveToPrevKey", "LoAnimeMoveToPrevKey"},
        {"AnimeTogglePlayState", "LoAnimeTogglePlayState"},
        {"AnimeMoveToNextKey", "LoAnimeMoveToNextKey"},
        {"ZoomIn", "LoZoomIn"},
        {"ZoomOut", "LoZoomOut"},
        {"ZoomReset", "LoZoomReset"},
        {"Deselect", "LoDeselect"},
        {"Cut", "CutPart"},
        {"Copy", "CopyPart"},
        {"Paste", "PastePart"},
        {"Delete", "DeletePart"},
    };
    // A command in the table is renamed whatever the context, so "Cut" becomes "CutPart" even with
    // an empty one. A command outside the table keeps its name in a named context and becomes
    // empty otherwise.
    for (const auto& [from, to] : kAliases)
        if (command == QLatin1String(from))
            return QString::fromLatin1(to);
    return context.isEmpty() ? QString() : command;
}

// ---- commands

void LayoutGadget::ZoomIn()
{
    m_core.ZoomIn();
    // The title shows the zoom, so it must follow each change of it.
    SetSubStatus(static_cast<KvAnimation*>(nullptr));
    m_core.requestUpdateGL();
}

void LayoutGadget::ZoomOut()
{
    m_core.ZoomOut();
    SetSubStatus(static_cast<KvAnimation*>(nullptr));
    m_core.requestUpdateGL();
}

void LayoutGadget::ZoomReset()
{
    m_core.ZoomReset();
    SetSubStatus(static_cast<KvAnimation*>(nullptr));
    m_core.requestUpdateGL();
}

void LayoutGadget::StepBackAnime()
{
    // The pointer is loaded once, so the null test and the call use the same controller.
    if (KvAnimeController* controller = gAnimeController.load())
        controller->step(-1);
}

void LayoutGadget::StepForwardAnime()
{
    if (KvAnimeController* controller = gAnimeController.load())
        controller->step(1);
}

namespace {

int currentAttributeKind()
{
    KvProject* project = gController.getProject();
    return project ? static_cast<int>(project->currentAttribute()) : -1;
}

} // namespace

void LayoutGadget::MoveToPrevKeyAnime()
{
    KvAnimeCtrlUty::AnimationMoveToPrevKey(currentAttributeKind());
    m_core.requestUpdateGL();
}

void LayoutGadget::MoveToNextKeyAnime()
{
    KvAnimeCtrlUty::AnimationMoveToNextKey(currentAttributeKind());
    m_core.requestUpdateGL();
}

void LayoutGadget::TogglePlayStateAnime() { KvAnimeCtrlUty::AnimationPlayStopToggle(); }

void LayoutGadget::Deselect() { gController.SetCurrentPart(nullptr, -1, false); }

void LayoutGadget::FocusSelectionViewPosition()
{
    m_core.focusSelectionViewPosition();
    m_core.requestUpdateGL();
}

// ---- the view's callbacks

void LayoutGadget::onInitializeGL()
{
    // The program's OpenGL set-up comes before the core's, which may then rely on it.
    if (glInitHook())
        glInitHook()();
    m_core.initialize();
    // Goes to the core directly and not through the panel's own Rebuild, so the tool groups and
    // m_showsAnimation stay as they are.
    m_core.Rebuild(nullptr);
}

void LayoutGadget::onResizeGL(int width, int height)
{
    adjustToolGroups_();
    m_core.setTargetScreeenSize(width, height);
}

void LayoutGadget::onPaintGL()
{
    KvCriticalSection scope;
    if (KvOpenGLTextureManager* textures = KvOpenGLTextureManager::existing())
        textures->run();
    KvAnimeController* controller = gAnimeController.load();
    bool wasEnabled = true;
    double wasRatio = 1;
    // The controller is shared, so it gets this view's pixel ratio, say 1.5 on a screen scaled to
    // 150%, for this one draw. The old values go back afterwards, or the ratio would carry over
    // into other drawing.
    if (controller) {
        wasEnabled = controller->SetDevicePixelRatioEnabled(true);
        wasRatio = controller->SetDevicePixelRatio(m_view->devicePixelRatioF());
    }
    m_core.OnBeginPaint();
    m_core.drawView();
    m_core.OnEndPaint();
    if (controller) {
        controller->SetDevicePixelRatioEnabled(wasEnabled);
        controller->SetDevicePixelRatio(wasRatio);
    }
    // Cleared only after the drawing. Until then onProgress posts nothing, so render events cannot
    // pile up behind a slow paint.
    m_renderPending = false;
}

void LayoutGadget::onMouseDown(float x, float y, int button, int modifiers, bool doubleClick)
{
    if (m_core.GetAllow().isAllowMouseEvent(m_core.GetMode())) {
        KvGUI::gIsMouseDragging = true;
        // Set before the press is handled, since a press can arrive without a move to the same
        // point before it.
        m_core.setMousePosition({x, y});
        m_core.recvMouseDownEvent(mappedButton(button), x, y, static_cast<unsigned>(modifiers));
        UpdateCursor();
        m_core.requestUpdateGL();
    } else if (button == 1 && doubleClick && !gController.getProject()) {
        KvGUI::DoCommand("OpenProject");
    }
}

void LayoutGadget::onMouseUp(float x, float y, int button, int modifiers)
{
    if (!m_core.GetAllow().isAllowMouseEvent(m_core.GetMode()))
        return;
    m_core.recvMouseUpEvent(mappedButton(button), x, y, static_cast<unsigned>(modifiers));
    UpdateCursor();
}

void LayoutGadget::onMouseMove(float x, float y, int, int modifiers)
{
    if (!m_core.GetAllow().isAllowMouseEvent(m_core.GetMode()))
        return;
    m_core.recvMouseMoveEvent(x, y, static_cast<unsigned>(modifiers));
    UpdateCursor();
}

void LayoutGadget::onMouseWheel(int delta, int modifiers)
{
    if (!m_core.GetAllow().isAllowMouseEvent(m_core.GetMode()))
        return;
    m_wheelRest += delta;
    // Deltas of 50, 50 and 50 add up to 150: one step of 120 is sent and 30 is kept. A single
    // delta of -250 sends two steps of -120 and keeps -10.
    while (std::abs(m_wheelRest) >= 120) {
        const int step = m_wheelRest > 0 ? 120 : -120;
        m_wheelRest -= step;
        m_core.recvMouseWheelEvent(step, static_cast<unsigned>(modifiers));
    }
    UpdateCursor();
    SetSubStatus(static_cast<KvAnimation*>(nullptr));
}

void LayoutGadget::onKeyDown(int key, int modifiers)
{
    if (!m_core.GetAllow().isAllowKeyEvent(m_core.GetMode()))
        return;
    unsigned copy = static_cast<unsigned>(key);
    m_core.recvKeyDownEvent(copy, static_cast<unsigned>(modifiers));
}

void LayoutGadget::onKeyUp(int key, int modifiers)
{
    if (!m_core.GetAllow().isAllowKeyEvent(m_core.GetMode()))
        return;
    unsigned copy = static_cast<unsigned>(key);
    m_core.recvKeyUpEvent(copy, static_cast<unsigned>(modifiers));
}

void LayoutGadget::onActive(int)
{
    s_current = this;
    LayoutCoreHolder::getInstance()->setCurrent(&m_core);
}

void LayoutGadget::onDeactive(int) {}

void LayoutGadget::onEnter()
{
    m_core.setPointerInside(true);
    m_core.requestUpdateGL();
}

void LayoutGadget::onLeave()
{
    m_core.setPointerInside(false);
    m_core.requestUpdateGL();
}

void LayoutGadget::onProgress()
{
    KvCriticalSection scope;
    KvGLCriticalSection glScope;
    if (!m_showsAnimation.load())
        return;
    // Without a controller nothing plays, so only a redraw request can lead to a paint.
    bool idle = true;
    if (KvAnimeController* controller = gAnimeController.load())
        idle = !controller->needsUpdate();
    if (m_renderPending.load())
        return;
    if (!m_core.isRedrawRequested() && idle)
        return;
    // Set before the event is posted. The main thread may take the event at once, and the reset at
    // the end of its paint has to come after this line.
    m_renderPending = true;
    // postEvent may be called from another thread and takes ownership of the event, which must
    // therefore come from the heap.
    QCoreApplication::postEvent(this, new GlRenderEvent, Qt::NormalEventPriority);
}

// Each of these wakes the ticker when it is raised.
bool LayoutGadget::wantsNextPass() const
{
    if (m_renderPending.load() || m_core.isRedrawRequested())
        return true;
    const KvAnimeController* controller = gAnimeController.load();
    return controller && (controller->isPlaying() || controller->isDirty());
}

void LayoutGadget::onTopLevelChanged(bool) { m_core.requestUpdateGL(); }

bool LayoutGadget::event(QEvent* event)
{
    if (event->type() == GlRenderEvent::kType) {
        // A hidden view skips the repaint, and the pending flag then stays set until a paint
        // clears it, such as the one showEvent makes.
        if (isVisible() && m_view->isVisible())
            m_view->repaint();
        event->accept();
        return true;
    }
    if (event->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(event);
        // The answer travels back inside the event, where the sender reads it.
        alias->command = adjustAlias(alias->command, alias->target);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool LayoutGadget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // A key released after the focus has gone is not reported to the view, so the mode would
        // go on taking it as held.
        m_core.GetMode().unsetExkey(32);
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Starts at 0, so a drag without a cell or instance payload also ends at 0 and falls
        // through to the base class unaccepted.
        int action = 0;
        if (event->type() == QEvent::Drop)
            ContentLayoutDragDrop(watched, drop, drop->position(), action);
        else
            ContentLayoutDragOver(watched, drop, drop->position(), action);
        if (action != 0) {
            drop->setDropAction(static_cast<Qt::DropAction>(action));
            drop->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// What a drag carries for the canvas. action stays as it is without a cell or instance
// payload; it becomes 1 when the payload names a cell or animation of the project in a drag
// this process started, else 0, and then nothing of the payload is read.
struct Dropped {
    KvCell* cell = nullptr;
    KvAnimation* animation = nullptr;
};

Dropped droppedOf(const QDropEvent* event, int& action)
{
    Dropped d;
    const QMimeData* mime = event ? event->mimeData() : nullptr;
    if (!mime || !(mime->hasFormat(KvMimeType::Cell) || mime->hasFormat(KvMimeType::Instance)))
        return d;
    action = 0;
    if (!KvDragPayload::fromThisProcess(event))
        return d;
    KvProject* project = gController.getProject();
    d.cell = KvDragPayload::draggedCell(mime, project);
    d.animation = KvDragPayload::draggedAnimation(mime, project);
    if (d.cell || d.animation)
        action = 1;
    return d;
}

// The view's point in whole pixels, halves away from zero.
KvVector2 dropPoint(const QPointF& pos)
{
    return {static_cast<float>(std::lround(pos.x())), static_cast<float>(std::lround(pos.y()))};
}

} // namespace

void LayoutGadget::ContentLayoutDragOver(QObject*, const QDropEvent* event, const QPointF& pos, int& action)
{
    const Dropped d = droppedOf(event, action);
    if (action != 1)
        return;
    // The last argument separates a trial from the real thing: false only asks whether the part
    // could go there, true in the drop adds it.
    if (!m_core.dropAddPart(d.cell, d.animation, dropPoint(pos), false))
        action = 0;
}

void LayoutGadget::ContentLayoutDragDrop(QObject*, const QDropEvent* event, const QPointF& pos, int& action)
{
    const Dropped d = droppedOf(event, action);
    if (action != 1)
        return;
    {
        // The lock ends with this block, before the window is activated and focused, because those
        // calls can run other event handlers straight away.
        KvCriticalSection scope;
        m_core.GetSelecter().clearSelectedParts();
        // A place that refuses the part refuses the drop too, rather than showing it taken.
        if (!m_core.dropAddPart(d.cell, d.animation, dropPoint(pos), true))
            action = 0;
    }
    window()->activateWindow();
    // The drag began in another widget, so the focus is moved here for the next keys to reach the
    // canvas.
    m_view->setFocus(Qt::OtherFocusReason);
}

void LayoutGadget::showEvent(QShowEvent* event)
{
    KvGUI::SetCommandChecked("ShowLayout", true);
    QWidget::showEvent(event);
    // Paints at once and so also clears a render request left pending while the panel was hidden.
    if (isVisible() && m_view->isVisible())
        m_view->repaint();
}

void LayoutGadget::hideEvent(QHideEvent* event)
{
    KvGUI::SetCommandChecked("ShowLayout", false);
    QWidget::hideEvent(event);
}
