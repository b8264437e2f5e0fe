/*
 * Counts the holders of each named bitmap in one map and deletes the bitmap and its texture when
 * the last holder leaves. A new bitmap goes in through AddBitmap, later users take it through
 * GetBitmap, and one RemoveBitmap has to match each of these. The texture joins through SetTexture
 * and does not change the count.
 */
#include "model/image/bitmapcache.h"

#include "model/image/bitmap.h"
#include "model/image/imagetexture.h"

namespace {
void deleteTexture(KvImageTexture* texture)
{
    if (!texture)
        return;
    if (KvImageTextureManager* manager = KvGetImageTextureManager())
        manager->deleteTexture(texture);
    else
        delete texture;
}
} // namespace

void KvBitmapCache::Clear()
{
    delete bitmap;
    bitmap = nullptr;
    deleteTexture(texture);
    texture = nullptr;
    referenceCount = 0;
}

KvBitmapCacheMng& KvBitmapCacheMng::GetSelf()
{
    static KvBitmapCacheMng self;
    return self;
}

KvBitmapCacheMng::~KvBitmapCacheMng()
{
    for (auto& [name, entry] : m_entries)
        entry.Clear();
}

// Has to run before the manager deletes its textures; otherwise a later Clear would delete them a
// second time.
void KvBitmapCacheMng::ForgetTextures()
{
    for (auto& [name, entry] : m_entries)
        entry.texture = nullptr;
}

bool KvBitmapCacheMng::AddBitmap(const std::string& name, KvBitmap* bitmap)
{
    // On false the caller still has to deal with the bitmap it passed, as the cache has not stored
    // it.
    if (m_entries.count(name))
        return false;
    KvBitmapCache& entry = m_entries[name];
    entry.referenceCount = 1;
    entry.bitmap = bitmap;
    return true;
}

KvBitmap* KvBitmapCacheMng::GetBitmap(const std::string& name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    ++it->second.referenceCount;
    return it->second.bitmap;
}

bool KvBitmapCacheMng::RemoveBitmap(const std::string& name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    // The entry has no destructor that frees its pointers, so Clear must come before erase. From a
    // count of 2, the first call leaves 1 and the second deletes.
    if (--it->second.referenceCount <= 0) {
        it->second.Clear();
        m_entries.erase(it);
    }
    return true;
}

bool KvBitmapCacheMng::SetTexture(const std::string& name, KvImageTexture* texture)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end() || it->second.texture)
        return false;
    it->second.texture = texture;
    return true;
}

KvImageTexture* KvBitmapCacheMng::GetTexture(const std::string& name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.texture;
}

KvBitmapCache* KvBitmapCacheMng::find(const std::string& name)
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}
