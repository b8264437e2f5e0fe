/*
 * Opens shared libraries with dlopen, looks up their functions by name and wraps them in two
 * classes, each reached through a function that builds one shared instance on first use. A failed
 * load or lookup raises no error but leaves ok() false, so callers ask ok() first. The OpenGL
 * decoder prepares a context once in its constructor and then uploads and reads back one texture
 * per decode, while the ETC1 wrapper forwards single blocks directly.
 */
#pragma once
// Independent decoders for the codec tests: Mesa's software OpenGL (a compressed texture
// upload read back with glGetTexImage) and Android's libETC1. Both are loaded at run time
// so that the test program needs no extra link libraries.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <vector>
// Xlib's macros collide with GoogleTest's names.
#undef None
#undef Bool
#undef True
#undef False
#undef Status

namespace kvtexref {

constexpr GLenum kRGB8_ETC2 = 0x9274;
constexpr GLenum kRGBA8_ETC2_EAC = 0x9278;
constexpr GLenum kRGB8_PUNCHTHROUGH_ETC2 = 0x9276;

class MesaDecoder {
public:
    MesaDecoder()
    {
        gl_ = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!gl_ || !x11_)
            return;
        // dlsym returns an untyped pointer, so each cast must spell out the library's exact
        // signature. Xlib's Bool is a macro for int and is undefined above, which is why int
        // stands in its place.
        auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
        auto chooseVisual = reinterpret_cast<XVisualInfo* (*)(Display*, int, int*)>(dlsym(gl_, "glXChooseVisual"));
        auto createContext = reinterpret_cast<GLXContext (*)(Display*, XVisualInfo*, GLXContext, int)>(dlsym(gl_, "glXCreateContext"));
        auto makeCurrent = reinterpret_cast<int (*)(Display*, GLXDrawable, GLXContext)>(dlsym(gl_, "glXMakeCurrent"));
        auto createPixmap = reinterpret_cast<Pixmap (*)(Display*, Drawable, unsigned, unsigned, unsigned)>(dlsym(x11_, "XCreatePixmap"));
        auto createGLXPixmap = reinterpret_cast<GLXPixmap (*)(Display*, XVisualInfo*, Pixmap)>(dlsym(gl_, "glXCreateGLXPixmap"));
        auto getProc = reinterpret_cast<void* (*)(const GLubyte*)>(dlsym(gl_, "glXGetProcAddress"));
        if (!openDisplay || !chooseVisual || !createContext || !makeCurrent || !getProc || !createPixmap || !createGLXPixmap)
            return;
        display_ = openDisplay(nullptr);
        if (!display_)
            return;
        // GLX_RGBA is a flag without a value, while each size takes a minimum number of bits. The
        // closing 0 ends the list, as None would.
        int attribs[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, 0};
        XVisualInfo* vi = chooseVisual(display_, DefaultScreen(display_), attribs);
        if (!vi)
            return;
        GLXContext ctx = createContext(display_, vi, nullptr, 1);
        if (!ctx)
            return;
        // GLX needs a drawable to make a context current. Nothing is drawn to this 4 x 4 pixmap,
        // so its size places no limit on the textures decode can handle.
        Pixmap pm = createPixmap(display_, RootWindow(display_, vi->screen), 4, 4, vi->depth);
        GLXPixmap gp = createGLXPixmap(display_, vi, pm);
        if (!makeCurrent(display_, gp, ctx))
            return;
        // This function is newer than the OpenGL core that libGL has to export on Linux, so it is
        // requested through glXGetProcAddress; the older ones below come straight from dlsym.
        compressed_ = reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*)>(
            getProc(reinterpret_cast<const GLubyte*>("glCompressedTexImage2D")));
        genTextures_ = reinterpret_cast<void (*)(GLsizei, GLuint*)>(dlsym(gl_, "glGenTextures"));
        bindTexture_ = reinterpret_cast<void (*)(GLenum, GLuint)>(dlsym(gl_, "glBindTexture"));
        getTexImage_ = reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLenum, void*)>(dlsym(gl_, "glGetTexImage"));
        pixelStore_ = reinterpret_cast<void (*)(GLenum, GLint)>(dlsym(gl_, "glPixelStorei"));
        getError_ = reinterpret_cast<GLenum (*)()>(dlsym(gl_, "glGetError"));
        deleteTextures_ = reinterpret_cast<void (*)(GLsizei, const GLuint*)>(dlsym(gl_, "glDeleteTextures"));
        ok_ = compressed_ && genTextures_ && bindTexture_ && getTexImage_ && pixelStore_ && getError_ && deleteTextures_;
    }
    bool ok() const { return ok_; }

    // Decodes width x height texels of compressed data into RGBA rows, top first.
    bool decode(GLenum format, const uint8_t* data, int size, int width, int height, std::vector<uint8_t>& rgba)
    {
        if (!ok_)
            return false;
        // OpenGL keeps errors until they are read. Draining them first makes the checks below
        // speak for this texture alone.
        while (getError_() != GL_NO_ERROR) {
        }
        GLuint tex = 0;
        genTextures_(1, &tex);
        bindTexture_(GL_TEXTURE_2D, tex);
        // OpenGL raises an error if size does not match the byte count that format, width and
        // height imply, or if the format is unknown. decode then returns false with rgba
        // untouched.
        compressed_(GL_TEXTURE_2D, 0, format, width, height, 0, size, data);
        if (getError_() != GL_NO_ERROR) {
            deleteTextures_(1, &tex);
            return false;
        }
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        // Alignment 1 rules out padding between rows, matching the buffer of width * height * 4
        // bytes.
        pixelStore_(GL_PACK_ALIGNMENT, 1);
        getTexImage_(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const bool good = getError_() == GL_NO_ERROR;
        deleteTextures_(1, &tex);
        return good;
    }

private:
    void* gl_ = nullptr;
    void* x11_ = nullptr;
    Display* display_ = nullptr;
    bool ok_ = false;
    void (*compressed_)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) = nullptr;
    void (*genTextures_)(GLsizei, GLuint*) = nullptr;
    void (*bindTexture_)(GLenum, GLuint) = nullptr;
    void (*getTexImage_)(GLenum, GLint, GLenum, GLenum, void*) = nullptr;
    void (*pixelStore_)(GLenum, GLint) = nullptr;
    GLenum (*getError_)() = nullptr;
    void (*deleteTextures_)(GLsizei, const GLuint*) = nullptr;
};

// The first call creates the context and makes it current on the calling thread. A GLX context is
// current per thread, so later decodes belong on that same thread.
inline MesaDecoder& mesa()
{
    static MesaDecoder m;
    return m;
}

// Android's ETC1 codec: blocks of 16 RGB pixels in row order.
class LibEtc1 {
public:
    LibEtc1()
    {
        lib_ = dlopen("/usr/lib/x86_64-linux-gnu/android/libETC1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib_)
            lib_ = dlopen("libETC1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib_)
            return;
        encode_ = reinterpret_cast<void (*)(const uint8_t*, uint32_t, uint8_t*)>(dlsym(lib_, "etc1_encode_block"));
        decode_ = reinterpret_cast<void (*)(const uint8_t*, uint8_t*)>(dlsym(lib_, "etc1_decode_block"));
    }
    // encode and decode call through these pointers without a check, so they may be used after
    // ok() has returned true.
    bool ok() const { return encode_ && decode_; }
    // The mask has one bit per pixel, and 0xFFFF marks all 16 as valid. Input is 16 * 3 = 48
    // bytes, output 8.
    void encode(const uint8_t* rgb48, uint8_t* out8) const { encode_(rgb48, 0xFFFF, out8); }
    void decode(const uint8_t* in8, uint8_t* rgb48) const { decode_(in8, rgb48); }

private:
    void* lib_ = nullptr;
    void (*encode_)(const uint8_t*, uint32_t, uint8_t*) = nullptr;
    void (*decode_)(const uint8_t*, uint8_t*) = nullptr;
};

inline const LibEtc1& libEtc1()
{
    static LibEtc1 l;
    return l;
}

} // namespace kvtexref
