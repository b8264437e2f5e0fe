/*
 * Keeps decoded sounds in a list ordered by last use and counts the users of each. get and put
 * each add one use, which is given back through remove; when a put fills the list, the entry at
 * the back goes if no use is left. Expiry is only reported here, by comparing the file with the
 * snapshot taken when the entry was made.
 */
#include "playback/sound/audiodatacache.h"

#include "foundation/log/log.h"


KvAudioDataCache::KvAudioDataCache(const QString& path_, const QAudioFormat& format_)
    : path(path_), format(format_), fileInfo(path_), modified(fileInfo.lastModified()),
      size(fileInfo.size())
{
    if (!fileInfo.exists())
        KvLog(ERR, "%s doesn't exist.", path.toUtf8().constData());
}

KvAudioDataCache::~KvAudioDataCache() = default;

bool KvAudioDataCache::isExpired() const
{
    // A fresh look at the file: QFileInfo keeps what it read first.
    const QFileInfo now(path);
    if (now.lastModified() != modified)
        return true;
    return now.size() != size;
}

bool KvAudioDataCache::matches(const QString& p, const QAudioFormat& f) const
{
    // The path is compared as text, so two spellings of one file are two entries.
    return path == p && format.sampleFormat() == f.sampleFormat() &&
           format.channelCount() == f.channelCount() && format.sampleRate() == f.sampleRate();
}

KvAudioDataCacheManager::KvAudioDataCacheManager(int capacity)
    : m_capacity(capacity == 0 ? 16 : capacity)
{
}

KvAudioDataCacheManager::~KvAudioDataCacheManager() = default;

KvAudioDataCache* KvAudioDataCacheManager::get(const QString& path, QAudioFormat format)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->matches(path, format)) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            KvAudioDataCache* entry = m_entries.front().get();
            ++entry->useCount;
            return entry;
        }
    }
    return nullptr;
}

KvAudioDataCache* KvAudioDataCacheManager::put(const QString& path, QAudioFormat format)
{
    m_entries.push_front(std::make_unique<KvAudioDataCache>(path, format));
    KvAudioDataCache* entry = m_entries.front().get();
    entry->useCount = 1;
    evict_();
    return entry;
}

bool KvAudioDataCacheManager::remove(const QString& path, QAudioFormat format, bool destroy)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->matches(path, format)) {
            if (destroy)
                m_entries.erase(it);
            else
                --(*it)->useCount;
            return true;
        }
    }
    return false;
}

void KvAudioDataCacheManager::resizeCacheSize(int capacity)
{
    // Entries in use go too, so no pointer from get or put may be used after this.
    m_entries.clear();
    m_capacity = capacity;
}

void KvAudioDataCacheManager::evict_()
{
    // A negative capacity, widened to unsigned, is never reached.
    if (m_entries.size() < static_cast<size_t>(static_cast<long long>(m_capacity)))
        return;
    // Just the back entry is tried, once for each put: while it is in use, the list can grow past
    // its capacity. With a capacity of 16, the put that brings the list to 16 entries can already
    // drop one.
    if (!m_entries.empty() && m_entries.back()->useCount <= 0)
        m_entries.pop_back();
}
