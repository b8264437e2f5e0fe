#pragma once
// What the OpenGL process widget asks of the application shell: initialising the OpenGL
// layer, opening a help page, quitting and showing messages. The main window registers its
// own answers; without it the built-in ones below stand in.

#include "model/message/message.h"

#include <string>
#include <vector>

class KvMsgDlgHandler;

class IKvOpenGLProcHost {
public:
    virtual ~IKvOpenGLProcHost() = default;
    // Initialises the OpenGL layer once per process, with a context current; true when it
    // is usable. Built in: GLEW and the extension and shader checks, retried until they pass.
    virtual bool initOpenGL();
    virtual bool isOpenGLInit();
    // Built in: the topic's "URL" text in the system browser, nothing when it has none.
    virtual void openHelp(const std::string& topic);
    // Built in: closes the main window when one is registered.
    virtual void quit();
    // The application's message box with own buttons and a handler; a KvQueryResult. Built
    // in: the registered box, else the plain box (without own buttons or handler).
    virtual int openMessageBox(KvMsgDlgType type, const std::string& caption,
                               const std::string& text, unsigned buttons,
                               KvMsgDlgBtn defaultButton, const std::vector<std::string>* labels,
                               KvMsgDlgHandler* handler);
    // A catalogue message with two text arguments; a KvQueryResult.
    virtual int showMessage(KvMessageId id, const std::string& first, const std::string& second);
};

// Returns the previous host; null brings the built-in answers back.
IKvOpenGLProcHost* KvSetOpenGLProcHost(IKvOpenGLProcHost* host);
// Never null.
IKvOpenGLProcHost& KvOpenGLProcHost();
