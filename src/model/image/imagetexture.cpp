#include "model/image/imagetexture.h"

namespace {
KvImageTextureManager* sManager = nullptr;
}

KvImageTextureManager* KvGetImageTextureManager() { return sManager; }

void KvSetImageTextureManager(KvImageTextureManager* manager) { sManager = manager; }
