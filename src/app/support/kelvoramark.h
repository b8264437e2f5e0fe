#pragma once
// The product mark drawn, semi-transparent, into the bottom-right corner of every frame of a
// rendered movie when the option "env.other.renderKVWaterMark" is "true".

#include <string>

class KvAnimeController;
class KvOpenGLImage;
class KvOpenGLTexture;
class QImage;

class KvKelvoraMark {
public:
    // The mark's quad in canvas units (y upwards): left and bottom edge, 85 wide.
    struct Quad {
        float x0 = 0;
        float y0 = 0;
        float width = 85;
        float height = 0;
    };

    KvKelvoraMark() = default;
    virtual ~KvKelvoraMark();
    KvKelvoraMark(const KvKelvoraMark&) = delete;
    KvKelvoraMark& operator=(const KvKelvoraMark&) = delete;

    // Reads the mark and uploads it (group 1); logs when no texture could be made. Needs a
    // current OpenGL context.
    void load();
    void release();
    // Over the frame just drawn, placed after the controller's animation's canvas and pivot.
    void draw(KvAnimeController* controller, void* renderer);
    // The same for a canvas of width x height whose pivot has the signs signX, signY.
    void drawAt(int width, int height, int signX, int signY);

    static Quad quad(int width, int height, int signX, int signY, int imageHeight);
    bool loaded() const { return texture != nullptr; }

    QImage* image = nullptr;
    KvOpenGLImage* glImage = nullptr;
    KvOpenGLTexture* texture = nullptr;
};

// The rendering run's choice: a mark for every frame when the option says "true", the frame
// is wider than 85 and taller than 64 pixels and the format is no PNG sequence or AVI;
// otherwise none. Sets or clears the playback controller's post-draw hook; whether a mark
// is drawn.
bool KvPrepareRenderWaterMark(const std::string& format, int width, int height);
