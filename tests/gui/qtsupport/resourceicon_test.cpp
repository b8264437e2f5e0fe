// Icons of the program's pictures: the same picture as QIcon(path) gives, for resources and
// files named with or without a suffix, and null for a picture that is not there.
#include "gui/qtsupport/resourceicon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

QImage drawnAt(const QIcon& icon, int side)
{
    return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage paintedIn(const QIcon& icon, int side)
{
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    icon.paint(&painter, QRect(0, 0, side, side));
    return square;
}

// A 20 x 12 picture of two colours, so that a scaled or a blank image differs from it.
QImage twoColourPicture()
{
    QImage image(20, 12, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 10));
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 12, QColor(10, 90, 220, 128));
    return image;
}

TEST(ResourceIcon, ShowsWhatTheIconOfThePathShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bare = dir.filePath(QStringLiteral("picture"));
    const QString named = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(twoColourPicture().save(bare, "PNG"));
    ASSERT_TRUE(twoColourPicture().save(named, "PNG"));
    struct Case {
        QString path;
        int side;
    };
    const Case cases[] = {
        {QStringLiteral(":/consoleicons/info16"), 16},   // a resource named without a suffix
        {QStringLiteral(":/consoleicons/warning32"), 32},
        {QStringLiteral(":/dialogicons/confirm32"), 32},
        {bare, 20},  // a file without a suffix, asked for at its own width
        {bare, 64},  // and larger than it is
        {named, 12}, // with one, smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " at " + std::to_string(c.side));
        const QIcon icon = KvResourceIcon(c.path);
        const QIcon reference(c.path);
        ASSERT_FALSE(reference.isNull());
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), reference.availableSizes());
        const QImage drawn = drawnAt(icon, c.side);
        EXPECT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, drawnAt(reference, c.side));
        // Greyed as a disabled button shows it, and painted into a bigger square.
        EXPECT_EQ(icon.pixmap(c.side, c.side, QIcon::Disabled).toImage(),
                  reference.pixmap(c.side, c.side, QIcon::Disabled).toImage());
        EXPECT_EQ(paintedIn(icon, c.side + 6), paintedIn(reference, c.side + 6));
    }
    // The picture itself, pixel for pixel, at its own size.
    const QImage own = drawnAt(KvResourceIcon(bare), 20);
    ASSERT_EQ(own.size(), QSize(20, 12));
    for (const QPoint& at : {QPoint(2, 2), QPoint(15, 9)})
        EXPECT_EQ(own.pixelColor(at), twoColourPicture().pixelColor(at));
}

// A window builds many icons its first picture never shows: each is decoded when first drawn,
// copies of it too.
TEST(ResourceIcon, DecodesThePictureWhenFirstDrawn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture"));
    ASSERT_TRUE(twoColourPicture().save(path, "PNG"));
    const QIcon icon = KvResourceIcon(path);
    EXPECT_FALSE(icon.isNull());
    const QIcon copy = icon;
    QImage later = twoColourPicture().mirrored(true, false);
    ASSERT_TRUE(later.save(path, "PNG"));
    later = later.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawnAt(icon, 20), later);
    EXPECT_EQ(drawnAt(copy, 20), later);
}

TEST(ResourceIcon, IsNullForAPictureThatIsNotThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notAPicture = dir.filePath(QStringLiteral("text"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    file.close();
    for (const QString& path : {QStringLiteral(":/no/such/picture"), dir.filePath(QStringLiteral("missing")),
                                notAPicture, QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(KvResourceIcon(path).isNull());
        EXPECT_TRUE(KvResourceIcon(path).pixmap(16, 16).isNull());
    }
}

} // namespace
