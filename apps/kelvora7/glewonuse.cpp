// GLEW and the legacy GL library it brings serve only drawing, yet as needs of the editor library
// they were loaded and bound at every start, a run without a window too (GLEW alone binds some
// 3,900 symbols of its own). The editor library defines here, in place of GLEW, the entry points
// and flag it uses: its own copy of each, which GLEW's functions below fill. The first of them
// called opens GLEW in the editor's own scope; an initialisation copies the flag in and every
// entry point out. A GLEW name the editor uses that is missing below makes GLEW a need again
// (the start's test says so).
#include <GL/glew.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

// The entry points the editor library calls, without their "__glew".
#define KV_GLEW_ENTRIES(X)                                                                         \
    X(ActiveTexture)                                                                               \
    X(AttachObjectARB)                                                                             \
    X(BindBufferARB)                                                                               \
    X(BindFramebuffer)                                                                             \
    X(BindFramebufferEXT)                                                                          \
    X(BindRenderbuffer)                                                                            \
    X(BindRenderbufferEXT)                                                                         \
    X(BlendEquation)                                                                               \
    X(BlendEquationSeparate)                                                                       \
    X(BlendFuncSeparate)                                                                           \
    X(BlendFuncSeparateEXT)                                                                        \
    X(BlitFramebuffer)                                                                             \
    X(CheckFramebufferStatus)                                                                      \
    X(CheckFramebufferStatusEXT)                                                                   \
    X(ClientActiveTexture)                                                                         \
    X(CompileShaderARB)                                                                            \
    X(CreateProgramObjectARB)                                                                      \
    X(CreateShaderObjectARB)                                                                       \
    X(DeleteFramebuffers)                                                                          \
    X(DeleteFramebuffersEXT)                                                                       \
    X(DeleteObjectARB)                                                                             \
    X(DeleteRenderbuffers)                                                                         \
    X(DeleteRenderbuffersEXT)                                                                      \
    X(DisableVertexAttribArrayARB)                                                                 \
    X(EnableVertexAttribArrayARB)                                                                  \
    X(FramebufferRenderbuffer)                                                                     \
    X(FramebufferRenderbufferEXT)                                                                  \
    X(FramebufferTexture2DEXT)                                                                     \
    X(GenFramebuffers)                                                                             \
    X(GenFramebuffersEXT)                                                                          \
    X(GenRenderbuffers)                                                                            \
    X(GenRenderbuffersEXT)                                                                         \
    X(GetAttribLocationARB)                                                                        \
    X(GetFramebufferAttachmentParameteriv)                                                         \
    X(GetObjectParameterivARB)                                                                     \
    X(GetUniformLocationARB)                                                                       \
    X(IsProgram)                                                                                   \
    X(LinkProgramARB)                                                                              \
    X(RenderbufferStorage)                                                                         \
    X(RenderbufferStorageEXT)                                                                      \
    X(ShaderSourceARB)                                                                             \
    X(Uniform1fvARB)                                                                               \
    X(Uniform1iARB)                                                                                \
    X(UseProgram)                                                                                  \
    X(UseProgramObjectARB)                                                                         \
    X(VertexAttribPointerARB)

// The editor's copies, null until an initialisation fills them, as GLEW's own are.
#define KV_GLEW_DEFINE(name) decltype(__glew##name) __glew##name = nullptr;
// One definition per listed name. decltype takes each type from glew.h, so the signature cannot
// drift from what the header's macros expect: X(ActiveTexture) becomes the variable
// __glewActiveTexture, which glActiveTexture in the editor's code expands to. A call through one
// of them before glewInit has filled it jumps to null.
KV_GLEW_ENTRIES(KV_GLEW_DEFINE)
#undef KV_GLEW_DEFINE
GLboolean glewExperimental = GL_FALSE;

namespace {

using Init = GLenum(GLEWAPIENTRY*)();
using IsSupported = GLboolean(GLEWAPIENTRY*)(const char*);
using ErrorString = const GLubyte*(GLEWAPIENTRY*)(GLenum);

// What openOnce finds in GLEW, written once there and only read afterwards. The library is never
// closed, so these addresses and whatever GLEW returns from its own storage stay valid until the
// process ends.
struct Glew {
    void* library = nullptr;
    Init init = nullptr;
    IsSupported isSupported = nullptr;
    ErrorString errorString = nullptr;
    GLboolean* experimental = nullptr;
};

Glew gGlew;
// Guards the opening alone. Threads that arrive during the first call wait until openOnce has
// returned, so none sees a half-filled gGlew.
pthread_once_t gOpened = PTHREAD_ONCE_INIT;

// Ends the process, since going on would mean calls through null pointers. The two parts are
// printed back to back, which is why callers end the first with a space when they give a name.
[[noreturn]] void fail(const char* why, const char* name = "")
{
    std::fprintf(stderr, "Kelvora7: OpenGL cannot start: %s%s\n", why, name);
    std::abort();
}

// Needs gGlew.library to be set already: with glibc a null handle means the global scope, not an
// error. It reads gGlew directly and not through glew(), because openOnce calls it and a nested
// pthread_once on the same control would wait for itself.
void* symbol(const char* name)
{
    // The search goes by the handle, so "glewInit" gives GLEW's function and not the one of the
    // same name defined in this file.
    void* found = ::dlsym(gGlew.library, name);
    if (!found)
        fail(KV_GLEW_LIBRARY " has no ", name);
    return found;
}

void openOnce()
{
    // Local scope keeps GLEW's names, which are the same as the ones defined here, from being
    // offered to libraries loaded later. Lazy binding leaves GLEW's function references unresolved
    // until they are first called.
    gGlew.library = ::dlopen(KV_GLEW_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    if (!gGlew.library)
        fail(::dlerror());
    // The casts are unchecked: the aliases Init, IsSupported and ErrorString must keep matching
    // GLEW's declarations, calling convention included.
    gGlew.init = reinterpret_cast<Init>(symbol("glewInit"));
    gGlew.isSupported = reinterpret_cast<IsSupported>(symbol("glewIsSupported"));
    gGlew.errorString = reinterpret_cast<ErrorString>(symbol("glewGetErrorString"));
    // This one is a variable, so the lookup yields its address. The pointer is kept, not the
    // value, so that each initialisation can write the flag anew.
    gGlew.experimental = static_cast<GLboolean*>(symbol("glewExperimental"));
}

// The way in for the three public functions below; the first call, from whichever of them, does
// the opening.
const Glew& glew()
{
    ::pthread_once(&gOpened, openOnce);
    return gGlew;
}

} // namespace

// Stands in for GLEW's function of the same name and, like it, needs a current OpenGL context, as
// GLEW asks the driver for its entry points. It may be called again: the flag and all entry points
// are then copied anew. The copies are plain writes outside the once guard, so other threads may
// use the entry points only after this has returned.
GLenum GLEWAPIENTRY glewInit()
{
    // The flag goes in before the call because GLEW reads it while initialising; set later, it
    // would have no effect on this run.
    const Glew& g = glew();
    *g.experimental = glewExperimental;
    const GLenum code = g.init();
// symbol() returns the address of GLEW's pointer variable, not of the OpenGL function, hence the
// cast to a pointer to that type and the dereference. For ActiveTexture it finds GLEW's
// __glewActiveTexture and copies the function address held there. A variable GLEW does not have
// ends the process, while one that is null, because the driver lacks the function, is copied as
// null.
#define KV_GLEW_COPY(name)                                                                         \
    __glew##name = *static_cast<decltype(__glew##name)*>(symbol("__glew" #name));
    // Runs whatever the code says, so after a failed initialisation the copies hold what GLEW had
    // set by then. The caller has to check the code before drawing.
    KV_GLEW_ENTRIES(KV_GLEW_COPY)
#undef KV_GLEW_COPY
    return code;
}

// Answers from the state GLEW's own initialisation filled. Calling this first opens the library
// but does not initialise it.
GLboolean GLEWAPIENTRY glewIsSupported(const char* name) { return glew().isSupported(name); }

// Works after a failed glewInit too, since it needs only the opened library.
const GLubyte* GLEWAPIENTRY glewGetErrorString(GLenum error) { return glew().errorString(error); }
