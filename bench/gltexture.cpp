// Uploading a 4096 x 4096 RGBA image into an OpenGL texture, beside a memcpy of the same
// 64 MiB: the raw glTexImage2D, and the texture manager's upload of a project image (its
// padded copy, then the same call). Runs on Mesa's software renderer under Xvfb with Qt's
// xcb platform and GLX; each iteration ends with glFinish so that the upload is counted.
#include "playback/opengl/opengltexture.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int kSide = 4096;
constexpr size_t kBytes = size_t(kSide) * kSide * 4;

bool glReady()
{
    static bool ready = [] {
        ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
        static int argc = 1;
        static char name[] = "bench_gltexture";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        auto* surface = new QOffscreenSurface();
        surface->create();
        auto* context = new QOpenGLContext();
        return context->create() && context->makeCurrent(surface);
    }();
    return ready;
}

QImage& source()
{
    static QImage image = [] {
        QImage i(kSide, kSide, QImage::Format_RGBA8888);
        i.fill(QColor(12, 34, 56, 78));
        return i;
    }();
    return image;
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> to(kBytes);
    const uint8_t* from = source().constBits();
    for (auto _ : state) {
        std::memcpy(to.data(), from, kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_GlTexImage2D(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     source().constBits());
        glFinish();
    }
    glDeleteTextures(1, &name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_GlTexImage2D)->Unit(benchmark::kMillisecond);

void BM_TextureManagerUpload(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    KvOpenGLImage image(&source());
    KvOpenGLTextureManager* mng = KvOpenGLTextureManager::instance();
    KvOpenGLTexture* texture = mng->newTexture(&image);
    mng->run();
    for (auto _ : state) {
        mng->resend(texture);
        glFinish();
    }
    mng->deleteTexture(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_TextureManagerUpload)->Unit(benchmark::kMillisecond);
} // namespace
