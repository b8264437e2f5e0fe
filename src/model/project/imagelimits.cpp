#include "model/project/imagelimits.h"

#include "imaging/encoder/lineoutput.h"
#include "model/image/bitmap.h"

#include <mutex>

namespace {

std::mutex gMutex;

void setSize(int width, int height)
{
    DNI_MAX_LOADABLE_WIDTH = width;
    DNI_MAX_LOADABLE_HEIGHT = height;
    kvimglib::MAX_LOADABLE_WIDTH = width;
    kvimglib::MAX_LOADABLE_HEIGHT = height;
}

} // namespace

void KvSetImageLoadSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(gMutex);
    setSize(width, height);
}

void KvSetImageLoadLimits(int width, int height, int64_t fileSize)
{
    std::lock_guard<std::mutex> lock(gMutex);
    setSize(width, height);
    kvimglib::MAX_LOADABLE_FSIZE = fileSize;
}
