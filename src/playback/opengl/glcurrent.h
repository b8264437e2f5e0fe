#pragma once
// Whether this thread has an OpenGL context current, asked apart from GLEW's headers (Qt's
// OpenGL context header cannot be read beside them).

bool KvIsOpenGLContextCurrent();
