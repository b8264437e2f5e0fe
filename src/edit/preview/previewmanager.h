#pragma once
// The one owner of the preview plug-ins: the detected files and their signatures, one
// KvPreview per file, the loaded ones by id, and the document a run hands over.

#include "edit/preview/preview.h"
#include "edit/preview/snippetmanager.h"

#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class LoadProgressDialogAccessor;

using PreviewDetectPath = SnippetDetectPath;

// What the manager needs of the window above it: a modal progress dialog whose worker
// thread runs the set-up and the document, and the address handed with request 200.
class IKvPreviewHost {
public:
    // Returns when the worker has ended.
    virtual void runWorker(const std::function<void(LoadProgressDialogAccessor&)>& worker) = 0;
    virtual void* mainFormAddress() = 0;

protected:
    ~IKvPreviewHost() = default;
};

// Not owned. Null runs workers inline and sends a null address. Returns the previous.
IKvPreviewHost* KvSetPreviewHost(IKvPreviewHost* host);

class KvPreviewManager {
public:
    class PreviewInfo {
    public:
        explicit PreviewInfo(const QString& path) : m_path(path) {}
        PreviewInfo(const QString& path, bool loaded, bool available, uint64_t sig)
            : m_path(path), m_loaded(loaded), m_available(available), m_sig(sig)
        {
        }
        bool operator==(const PreviewInfo&) const = default;
        bool load();
        const QString& getPath() const { return m_path; }
        bool isLoaded() const { return m_loaded; }
        bool isAvailable() const { return m_available; }
        uint64_t getSig() const { return m_sig; }

    private:
        QString m_path;
        bool m_loaded = false;
        bool m_available = false;
        uint64_t m_sig = 0;
    };

    // Lends one plug-in until the next reset or term.
    class Preview {
    public:
        explicit Preview(KvPreview* preview) : m_preview(preview) {}
        uint32_t getId() const { return m_preview->getId(); }
        KvPreview::Status getStatus() const { return m_preview->getStatus(); }
        QString getPath() const { return m_preview->getPath(); }
        uint64_t getSig() const { return m_preview->getSig(); }
        bool isAccept() const { return m_preview->isAccept(); }
        bool isLoaded() const { return m_preview->isLoaded(); }
        bool isAvailable() const { return m_preview->isAvailable(); }
        QString getProduct() const { return m_preview->getProduct(); }
        QString getAuther() const { return m_preview->getAuther(); }
        QString getVersion() const { return m_preview->getVersion(); }
        QString getDescription() const { return m_preview->getDescription(); }
        int32_t getBaseVersion() const { return m_preview->getBaseVersion(); }

    private:
        KvPreview* m_preview;
    };

    static KvPreviewManager* getInstance();
    ~KvPreviewManager();

    void clearDetectPath();
    bool addDetectPath(const QString& path, bool subDirs);
    bool detect();
    int getDetect(QList<QString>& files) const;
    bool prepare();
    bool prepareAsync(LoadProgressDialogAccessor& accessor, float begin, float end, bool progress);
    bool reset();
    bool load();
    bool loadAsync(LoadProgressDialogAccessor& accessor, float begin, float end, bool progress);
    bool setup();
    int getPreviewInfo(QList<PreviewInfo>& infos) const;
    int getPreview(QList<Preview>& previews) const;
    // libSha256: the library hash the acceptance covers (see KvPreview::setAccept).
    bool setAccept(const QString& path, uint64_t sig, bool accept, const QString& libSha256 = QString());
    bool createDocument(uint32_t id);
    bool createDocumentAsync(uint32_t id, LoadProgressDialogAccessor& accessor, float begin,
                             float end, bool progress);
    const QJsonDocument* getDocument() const { return m_document.get(); }
    bool execute(uint32_t id);
    bool send(uint32_t id, KvPreviewBase::Request request, void* data);
    bool receive(uint32_t id, KvPreviewBase::Request request, void* data);
    bool show(uint32_t id);
    bool hide(uint32_t id);
    bool term();

    // The pauses of a progress step and of a document step, in ms (100 and 1,000).
    void setPauses(int stepMs, int documentMs);

private:
    KvPreviewManager() = default;
    void setupWorker(LoadProgressDialogAccessor& accessor);
    KvPreview* loaded(uint32_t id) const;

    std::unique_ptr<QJsonDocument> m_document;
    QList<QString> m_detected;
    QList<PreviewInfo> m_infos;
    std::vector<std::unique_ptr<KvPreview>> m_previews;
    std::vector<PreviewDetectPath> m_detectPaths;
    QMap<uint32_t, KvPreview*> m_idMap;
    int m_stepMs = 100;
    int m_documentMs = 1000;
};
