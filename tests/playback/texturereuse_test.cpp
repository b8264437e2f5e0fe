// The texture manager finds an image's texture by the image's address: an image made where a
// freed one stood must not be handed the texture the freed one shared with a third image.
#include <GL/glew.h>

#include "model/image/image.h"
#include "playback/opengl/opengltexture.h"

#include "support/gltest.h"
#include "support/testenv.h"

#include <QImage>

#include <new>
#include <string>

namespace {
class TextureReuse : public kvtest::GlTest {};

std::string picture(const std::string& dir, const char* name, QColor colour)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(colour);
    const std::string path = dir + "/" + name;
    image.save(QString::fromStdString(path));
    return path;
}

unsigned nameOf(KvImage& image)
{
    auto* texture = dynamic_cast<KvOpenGLTexture*>(image.getTexture());
    return texture ? texture->glTexName() : 0;
}
} // namespace

TEST_F(TextureReuse, AnImageMadeWhereAFreedOneStoodGetsATextureOfItsOwnFile)
{
    const std::string dir = kvtest::makeTempDir("texturereuse");
    const std::string red = picture(dir, "red.png", Qt::red);
    const std::string blue = picture(dir, "blue.png", Qt::blue);
    KvOpenGLTextureManager* manager = KvOpenGLTextureManager::instance();

    alignas(KvImage) unsigned char storage[sizeof(KvImage)];
    auto* first = new (storage) KvImage(red);
    ASSERT_TRUE(first->load());
    manager->run();
    // A second image of the same file shares the first one's texture, which outlives it.
    KvImage sharer(red);
    ASSERT_TRUE(sharer.load());
    const unsigned shared = nameOf(sharer);
    ASSERT_NE(shared, 0u);
    first->~KvImage();
    EXPECT_EQ(manager->getTexture(reinterpret_cast<KvBgImage*>(storage)), nullptr)
        << "the freed image is no longer a key";

    auto* reused = new (storage) KvImage(blue);
    ASSERT_TRUE(reused->load());
    manager->run();
    EXPECT_NE(nameOf(*reused), shared);
    EXPECT_EQ(kvtest::readTexture(nameOf(*reused), 4, 4).pixel(1, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(kvtest::readTexture(shared, 4, 4).pixel(1, 1), qRgba(255, 0, 0, 255));
    // The sharer still finds its texture under its own address.
    EXPECT_EQ(manager->getTexture(&sharer), sharer.getTexture());
    reused->~KvImage();
}
