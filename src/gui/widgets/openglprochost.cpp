/*
 * Answers the OpenGL widget's requests to the application shell. A registered host sits in one
 * atomic pointer; while that is null, a built-in object of the base class answers instead. The
 * base initOpenGL() and isOpenGLInit() share one process-wide flag, so a host that replaces the
 * first without calling it must replace the second too.
 */
#include "gui/widgets/openglprochost.h"

#include "gui/commands/uitexts.h"
#include "gui/widgets/fallbackmessagebox.h"
#include "gui/widgets/mainwindowhook.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/message/messagedisplay.h"
#include "playback/opengl/opengl.h"

#include <QWidget>

#include <atomic>

namespace {
IKvOpenGLProcHost g_builtIn;
std::atomic<IKvOpenGLProcHost*> g_host{nullptr};
bool g_glInit = false;
} // namespace

bool IKvOpenGLProcHost::initOpenGL()
{
    if (g_glInit)
        return true;
    // A failed initGlew() leaves the flag false, so the next call runs both steps again; after one
    // success neither is repeated.
    KvHookManager::Create();
    g_glInit = KvOpenGL::getInstance().initGlew();
    return g_glInit;
}

bool IKvOpenGLProcHost::isOpenGLInit() { return g_glInit; }

void IKvOpenGLProcHost::openHelp(const std::string& topic)
{
    KvOpenAddress(KvGetURLString(topic));
}

void IKvOpenGLProcHost::quit()
{
    if (QWidget* window = KvGetMainWindowWidget())
        window->close();
}

int IKvOpenGLProcHost::openMessageBox(KvMsgDlgType type, const std::string& caption,
                                      const std::string& text, unsigned buttons,
                                      KvMsgDlgBtn defaultButton,
                                      const std::vector<std::string>* labels,
                                      KvMsgDlgHandler* handler)
{
    if (KvMessageBoxHook* box = KvGetMessageBoxHook())
        return box->Open(type, caption, text, buttons, defaultButton, labels, handler, nullptr);
    // The caption and the default button are lost here too, while the button mask goes through
    // unchanged, custom bits included.
    return KvShowFallbackMessageBox(type, text, buttons);
}

int IKvOpenGLProcHost::showMessage(KvMessageId id, const std::string& first,
                                   const std::string& second)
{
    return KvShowMessage_(id, first.c_str(), second.c_str());
}

// Ownership stays with the caller: the old host is handed back, not deleted, and the new one must
// outlive its registration. A null result means the built-in host was answering, and passing that
// null back restores it.
IKvOpenGLProcHost* KvSetOpenGLProcHost(IKvOpenGLProcHost* host) { return g_host.exchange(host); }

IKvOpenGLProcHost& KvOpenGLProcHost()
{
    IKvOpenGLProcHost* host = g_host.load();
    return host ? *host : g_builtIn;
}
