/*
 * Qt answers for its own contexts only, on the calling thread.
 */
#include "playback/opengl/glcurrent.h"

#include <QOpenGLContext>

bool KvIsOpenGLContextCurrent() { return QOpenGLContext::currentContext() != nullptr; }
