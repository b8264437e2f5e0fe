#include "gui/widgets/openglprocwidget.h"

#include "gui/widgets/openglprochost.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/thread/criticalsection.h"
#include "model/message/messagedisplay.h"
#include "playback/opengl/opengl.h"
#include "playback/opengl/opengltexture.h"
#include "playback/shader/shadermng.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

// The help button of the error box opens the help page and keeps the box open.
class OpenGLErrorHandler : public KvMsgDlgHandler {
public:
    bool onButtonClicked(int button) override
    {
        if (button != KvMsgDlgBtn_Custom1)
            return true;
        KvOpenGLProcHost().openHelp("UrlOpenGLErrorPage");
        return false;
    }
};

} // namespace

KvOpenGLProcWidget::KvOpenGLProcWidget(QWidget* parent) : KvOpenGLWidget(nullptr)
{
    setMinimumSize(1, 1);
    setMaximumSize(1, 1);
    setGeometry(1, 1, 1, 1);
    setParent(parent);
    setVisible(true);
    setEventHandler(this);
}

KvOpenGLProcWidget::~KvOpenGLProcWidget()
{
    // The ticker must not call into this object while it is being torn down.
    stop();
}

bool KvOpenGLProcWidget::event(QEvent* event)
{
    if (event->type() == GlRenderEvent::kType) {
        glRender();
        event->accept();
        return true;
    }
    if (event->type() == GlInitEvent::kType) {
        glInit();
        event->accept();
        return true;
    }
    const bool result = KvOpenGLWidget::event(event);
    // Qt's own handling may leave a GL error behind; nobody else would read it.
    if (QOpenGLContext* context = QOpenGLContext::currentContext())
        context->functions()->glGetError();
    return result;
}

void KvOpenGLProcWidget::glInit()
{
    IKvOpenGLProcHost& host = KvOpenGLProcHost();
    if (!host.isOpenGLInit()) {
        const std::string text =
            qtliblayer::qtlStringResource::getTextsString("Message", "QueryOpenGLExInitFailed")
                .toStdString() +
            KvOpenGL::getInstance().getUnavailableExtensionMessage();
        const std::vector<std::string> labels{KvGUIStringArgs("ButtonOpenSupportPage")};
        OpenGLErrorHandler handler;
        host.openMessageBox(KvMsgDlgType_Error, std::string(), text,
                            KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, KvMsgDlgBtn(-1), &labels,
                            &handler);
    }
    KvOpenGL& gl = KvOpenGL::getInstance();
    if (gl.getVersionType() == KvOpenGL::Version21)
        return;
    if (host.showMessage(KvMessageId::QueryOpenGLInitError, gl.getVersion(), gl.getVendor()) !=
        KvQueryResult_No)
        host.quit();
}

void KvOpenGLProcWidget::glRender()
{
    // Before the first initialisation there is no context; the next tick asks again.
    if (!isValid()) {
        renderPending_.store(false);
        return;
    }
    makeCurrent();
    runWork_();
    // A hook's step may pump events in which another view made its own context current.
    if (QOpenGLContext::currentContext() == context())
        doneCurrent();
}

void KvOpenGLProcWidget::onProgress()
{
    KvCriticalSection scope;
    if (renderPending_.load())
        return;
    // Nothing registered and nothing asked: no event, so an idle window costs nothing.
    if (!KvHookManager::HasWork())
        return;
    renderPending_.store(true);
    QCoreApplication::postEvent(this, new GlRenderEvent());
}

bool KvOpenGLProcWidget::wantsNextPass() const
{
    return renderPending_.load() || KvHookManager::HasWork();
}

void KvOpenGLProcWidget::onInitializeGL()
{
    KvOpenGLProcHost().initOpenGL();
    if (!initPosted_) {
        initPosted_ = true;
        QCoreApplication::postEvent(this, new GlInitEvent());
    }
}

void KvOpenGLProcWidget::onPaintGL()
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glClearColor(0.1764706f, 0.1764706f, 0.1882353f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    runWork_();
}

void KvOpenGLProcWidget::runWork_()
{
    KvCriticalSection scope;
    // Without the OpenGL layer the entry points these need are missing.
    if (KvOpenGLProcHost().isOpenGLInit()) {
        KvOpenGLTextureManager* textures = KvOpenGLTextureManager::existing();
        if (textures)
            textures->run();
        KvShaderMng::GetSelf()->Update();
        KvHookManager::MyInstance()->Execute();
        // Queued while the hooks ran: the next tick uploads them.
        if (textures && textures->queuedCount() > 0)
            KvHookManager::AskRun();
    }
    renderPending_.store(false);
}
