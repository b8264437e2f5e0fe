#pragma once
// The decoded-sound cache: the PCM of recently used files, most recently used first, with a
// capacity counted in entries. An entry in use (streams playing from it, or preloaded) is
// never evicted; one whose file changed on disk is expired and decoded again by the mixer.

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <list>
#include <memory>

class KvAudioDataCache {
public:
    KvAudioDataCache(const QString& path, const QAudioFormat& format);
    virtual ~KvAudioDataCache();

    // The file's modification time, or else its size, differs from the snapshot.
    bool isExpired() const;
    bool matches(const QString& path, const QAudioFormat& format) const;

    QString path;
    QAudioFormat format;
    // The file as it was when the entry was made; QFileInfo reads lazily, so the two values
    // that decide expiry are taken at once.
    QFileInfo fileInfo;
    QDateTime modified;
    qint64 size = -1;
    QByteArray data;
    int useCount = 0;
};

class KvAudioDataCacheManager {
public:
    // 0 means 16.
    explicit KvAudioDataCacheManager(int capacity);
    virtual ~KvAudioDataCacheManager();

    // The first match, moved to the front, with one more use; null when none.
    KvAudioDataCache* get(const QString& path, QAudioFormat format);
    // A new entry with one use at the front, then eviction; looks for no existing entry.
    KvAudioDataCache* put(const QString& path, QAudioFormat format);
    // The first match deleted (destroy) or given one use back; false when none matched.
    bool remove(const QString& path, QAudioFormat format, bool destroy);
    // Deletes every entry and sets the capacity (0 stays 0 here).
    void resizeCacheSize(int capacity);

    int capacity() const { return m_capacity; }
    int count() const { return int(m_entries.size()); }
    // Front to back, for inspection.
    const std::list<std::unique_ptr<KvAudioDataCache>>& entries() const { return m_entries; }

private:
    void evict_();

    std::list<std::unique_ptr<KvAudioDataCache>> m_entries;
    int m_capacity;
};
