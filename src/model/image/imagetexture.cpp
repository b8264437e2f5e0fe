/*
 * Holds the one registered texture manager without owning it; registering hands back the previous
 * one.
 */
#include "model/image/imagetexture.h"

#include <utility>

namespace {
KvImageTextureManager* sManager = nullptr;
}

KvImageTextureManager* KvGetImageTextureManager() { return sManager; }

KvImageTextureManager* KvSetImageTextureManager(KvImageTextureManager* manager)
{
    return std::exchange(sManager, manager);
}
