#pragma once
// One candidate preview plug-in: the detected file the user accepts, the library named
// after it, and the object its "Boot" returned. The library is loaded only when accepted
// and only when its file still has the content that was accepted.

#include "edit/preview/kvpreviewbase.h"

#include <QLibrary>
#include <QMimeType>
#include <QString>

#include <cstdint>

class QIODevice;
struct KvPreviewSettings;

class KvPreview {
public:
    enum Status {
        Ok = 0,
        ErrorUnknown = 100,
        ErrorUninitialized = 101,
        ErrorNoAccept = 102,
        ErrorLoadFailure = 103,
        ErrorResolveFailure = 104,
        ErrorBootFailure = 105,
    };

    KvPreview(const QString& path, uint64_t sig);
    // The plug-in object goes before its library is unloaded.
    ~KvPreview();
    KvPreview(const KvPreview&) = delete;
    KvPreview& operator=(const KvPreview&) = delete;

    bool load();
    bool show();
    bool hide();
    bool send(KvPreviewBase::Request request, void* data);
    bool receive(KvPreviewBase::Request request, void* data);

    // libSha256 is the hash of the library file the acceptance was given for; load refuses
    // a library whose file hashes otherwise (or an acceptance without one).
    void setAccept(bool accept, const QString& libSha256 = QString());
    bool isAccept() const { return m_accept; }
    uint32_t getId() const { return m_id; }
    Status getStatus() const { return m_status; }
    const QString& getPath() const { return m_path; }
    uint64_t getSig() const { return m_sig; }
    bool isLoaded() const { return m_loaded; }
    bool isAvailable() const { return m_available; }
    const QString& getProduct() const { return m_product; }
    const QString& getAuther() const { return m_auther; }
    const QString& getVersion() const { return m_version; }
    const QString& getDescription() const { return m_description; }
    int32_t getBaseVersion() const { return m_baseVersion; }
    // The library file that was loaded, empty before.
    QString getLibraryFile() const { return m_library.fileName(); }

    static QString fileExtension();
    static QMimeType mimeType();
    static QString statusMessage(Status status);
    static uint32_t genId();

private:
    QLibrary m_library;
    KvPreviewBase* m_object = nullptr;
    uint32_t m_id;
    Status m_status = ErrorUninitialized;
    QString m_path;
    uint64_t m_sig;
    bool m_accept = false;
    bool m_loaded = false;
    bool m_available = false;
    QString m_product;
    QString m_auther;
    QString m_version;
    QString m_description;
    int32_t m_baseVersion = 0;
    QString m_acceptedLibSha256;

    static QString FileExtension;
    static QMimeType MimeType;
    static uint32_t IdPool;
};

class KvPreviewFunctions {
public:
    // 0 and failure for a missing file or one of another type than a plug-in's detect file.
    static uint64_t calcSig(const QString& path, bool* ok = nullptr);
    static uint64_t readSig(QIODevice& device, bool* ok = nullptr);
    // The library file the loader takes for a detected file: "<folder>/<base>" with the
    // loader's own order of prefixes and suffixes; empty when none exists.
    static QString libraryFile(const QString& detectedPath);
    // The SHA-256 of that file in lower-case hex; empty when there is none or it cannot be read.
    static QString librarySha256(const QString& detectedPath);
    // The library hash of the settings' record for this path and sig when the library file
    // still has it; empty when there is no such record or the library differs.
    static QString acceptedLibrarySha256(const KvPreviewSettings& settings, const QString& path,
                                         uint64_t sig);
};
