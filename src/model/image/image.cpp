/*
 * Resolves image paths against the current project, picks the name under which a bitmap is shared
 * and multiplies colours by alpha. Loading and freeing are left to KvBgImage; this class adds the
 * premultiplied flag, which release resets so that the next bitmap can be multiplied again.
 */
#include "model/image/image.h"

#include "foundation/files/path.h"
#include "model/image/bitmap.h"
#include "model/project/currentproject.h"
#include "model/settings/projectsettings.h"

#include <QImage>

KvImage::KvImage(const std::string& path) { filePath = path; }

KvImage::~KvImage() { KvImage::release(); }

std::string KvImage::GetFullPath() const
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    if (KvPath::isAbsolute(filePath) || !project)
        return filePath;
    return KvPath::combine(project->getAbsDir(KvBaseDirType::Image), filePath);
}

std::string KvImage::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::Image);
}

bool KvImage::reload(const KvFileIoOption* option)
{
    KvBgImage::reload(option);
    reloadproc(option);
    return true;
}

bool KvImage::load() { return KvBgImage::load(); }

void KvImage::release()
{
    premultiplied = false;
    KvBgImage::release();
}

std::string KvImage::CreateBitmapName()
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    // The project setting is read again on each call and kept in the member, so a name made after
    // the setting has changed can differ from the one made before.
    m_bLoadUsePreMult = project && project->settings().convertImageToPMA;
    std::string name = KvBgImage::CreateBitmapName();
    if (m_iLoadOption & 1)
        name += "@BaseImageOnly";
    else if (m_bLoadUsePreMult)
        name += "@PreBlendAlpha";
    return name;
}

void KvImage::MultipliedAlpha()
{
    // A second pass would darken the colours again, so the flag ends the call early.
    if (premultiplied || (m_iLoadOption & 1) || !bitmap || !bitmap->image)
        return;
    QImage& pixels = *bitmap->image;
    // Four bytes per pixel with alpha last; a TIFF of another depth is widened first.
    if (pixels.depth() != 32)
        pixels.convertTo(QImage::Format_RGBA8888);
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        uint8_t* p = pixels.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255)
                continue;
            // The division truncates: 200 at alpha 128 gives 25600 / 255 = 100. At alpha 0 the
            // colour becomes black.
            p[0] = uint8_t(p[0] * a / 255);
            p[1] = uint8_t(p[1] * a / 255);
            p[2] = uint8_t(p[2] * a / 255);
        }
    }
    premultiplied = true;
}

bool KvImage::isPowerOfTwo()
{
    return isValid() && KvIsPowerOfTwo(getWidth(), 0, 16) && KvIsPowerOfTwo(getHeight(), 0, 16);
}

bool KvIsPowerOfTwo(int64_t value, int first, int last)
{
    if (last == 0)
        last = 16;
    // The bound of 63 keeps the shift inside int64_t. 96 lies between 2^6 and 2^7 and matches
    // nothing, and neither do 0 or negative values.
    for (int e = first; e <= last && e < 63; ++e)
        if (value == (int64_t(1) << e))
            return true;
    return false;
}
