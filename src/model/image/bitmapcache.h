#pragma once
// The process-wide cache that lets every image object of one file share one bitmap and
// one texture. Entries are keyed by bitmap name and counted by the image objects that hold
// them; GUI thread only, no lock.

#include <map>
#include <string>

class KvBitmap;
class KvImageTexture;

struct KvBitmapCache {
    int referenceCount = 0;
    KvBitmap* bitmap = nullptr;
    KvImageTexture* texture = nullptr;
    // The load that made the entry failed (the bitmap is a placeholder); later images of
    // the same name fail alike.
    bool failed = false;
    bool missing = false;

    // Deletes the bitmap and the texture (through the texture manager when there is one)
    // and sets the count to 0.
    void Clear();
};

class KvBitmapCacheMng {
public:
    static KvBitmapCacheMng& GetSelf();

    KvBitmapCacheMng(const KvBitmapCacheMng&) = delete;
    KvBitmapCacheMng& operator=(const KvBitmapCacheMng&) = delete;
    ~KvBitmapCacheMng();

    // A new entry of count 1 owning bitmap; false, with nothing changed, when the name has
    // an entry.
    bool AddBitmap(const std::string& name, KvBitmap* bitmap);
    // The entry's bitmap with one more count, or null.
    KvBitmap* GetBitmap(const std::string& name);
    // One count less; the last one deletes the bitmap and texture and the entry.
    bool RemoveBitmap(const std::string& name);
    // False when the name has no entry or its entry has a texture already.
    bool SetTexture(const std::string& name, KvImageTexture* texture);
    KvImageTexture* GetTexture(const std::string& name) const;

    // Every entry lets go of its texture without deleting it: the texture manager is going
    // away and deletes them itself.
    void ForgetTextures();

    // The entry of a name, or null; the count is not touched.
    KvBitmapCache* find(const std::string& name);
    size_t size() const { return m_entries.size(); }

private:
    KvBitmapCacheMng() = default;

    std::map<std::string, KvBitmapCache> m_entries;
};
