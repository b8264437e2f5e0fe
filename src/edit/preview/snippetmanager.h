#pragma once
// The one registry of script snippets: the folders searched, the files found there and
// signed, one snippet per signed file, and the loaded ones by id. A setup reads every file
// anew; nothing about snippets is kept between runs of the editor.

#include "edit/preview/snippet.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class LoadProgressDialogAccessor;

class SnippetDetectPath {
public:
    SnippetDetectPath(const QString& path, bool subDirs) : m_path(path), m_subDirs(subDirs) {}
    const QString& getPath() const { return m_path; }
    bool isSubDirs() const { return m_subDirs; }
    bool operator==(const SnippetDetectPath&) const = default;

private:
    QString m_path;
    bool m_subDirs = false;
};

// The readable files named "*.<extension>" in the folders, in the walk's order; a missing
// folder adds nothing.
QStringList KvDetectPluginFiles(const std::vector<SnippetDetectPath>& paths, const QString& extension);

class KvSnippetManager {
public:
    class SnippetInfo {
    public:
        explicit SnippetInfo(const QString& path) : m_path(path) {}
        SnippetInfo(const QString& path, bool loaded, bool available, uint64_t sig)
            : m_path(path), m_loaded(loaded), m_available(available), m_sig(sig)
        {
        }
        bool operator==(const SnippetInfo&) const = default;
        bool load();
        const QString& getPath() const { return m_path; }
        uint64_t getSig() const { return m_sig; }
        bool isLoaded() const { return m_loaded; }
        bool isAvailable() const { return m_available; }

    private:
        QString m_path;
        bool m_loaded = false;
        bool m_available = false;
        uint64_t m_sig = 0;
    };

    // Lends one snippet until the next reset, setup or term.
    class Snippet {
    public:
        explicit Snippet(KvSnippet* snippet) : m_snippet(snippet) {}
        uint32_t getId() const { return m_snippet->getId(); }
        KvSnippet::Status getStatus() const { return m_snippet->getStatus(); }
        QString getPath() const { return m_snippet->getPath(); }
        uint64_t getSig() const { return m_snippet->getSig(); }
        bool isAccept() const { return m_snippet->isAccept(); }
        bool isLoaded() const { return m_snippet->isLoaded(); }
        bool isAvailable() const { return m_snippet->isAvailable(); }
        QString getProduct() const { return m_snippet->getProduct(); }
        QString getAuther() const { return m_snippet->getAuther(); }
        QString getVersion() const { return m_snippet->getVersion(); }
        QString getDescription() const { return m_snippet->getDescription(); }
        QString getGroup() const { return m_snippet->getGroup(); }
        QString getShortcut() const { return m_snippet->getShortcut(); }
        bool hasToolButton() const { return m_snippet->hasToolButton(); }
        const char* const* getToolButtonIcon() const { return m_snippet->getToolButtonIcon(); }
        bool getOption(KvSnippet::Options& options) const { return m_snippet->getOption(options); }
        // The product, and the shortcut in brackets when it reads as a key sequence.
        QString getDisplayText() const;
        // The shortcut as keys; empty when its text names a key Qt does not know.
        QKeySequence getKeySequence() const;

    private:
        KvSnippet* m_snippet;
    };

    static KvSnippetManager* getInstance();
    ~KvSnippetManager();

    bool addDetectPath(const QString& path, bool subDirs);
    bool clearDetectPath();
    int getDetectPath(std::vector<SnippetDetectPath>& paths) const;
    bool detect();
    int getDetect(QStringList& files) const;
    bool prepare();
    bool prepareAsync(LoadProgressDialogAccessor& accessor, float start, float end, bool showProgress);
    bool reset();
    bool load();
    bool loadAsync(LoadProgressDialogAccessor& accessor, float start, float end, bool showProgress);
    bool setup();
    int getSnippetInfo(std::vector<SnippetInfo>& infos) const;
    int getSnippet(std::vector<Snippet>& snippets) const;
    bool setAccept(const QString& path, uint64_t sig, bool accept);
    bool evaluate(uint32_t id, const KvSnippet::Options& options);
    bool evaluateAsync(uint32_t id, const KvSnippet::Options& options,
                       LoadProgressDialogAccessor& accessor, float start, float end,
                       bool showProgress);
    bool execute(uint32_t id, const KvSnippet::Options* options);
    // False, changing nothing, while a snippet runs (as do setup and reset).
    bool term();

private:
    KvSnippetManager() = default;
    void setupWorker(LoadProgressDialogAccessor& accessor);

    QStringList m_detectedFiles;
    std::vector<SnippetInfo> m_snippetInfos;
    std::vector<std::unique_ptr<KvSnippet>> m_snippets;
    std::vector<SnippetDetectPath> m_detectPaths;
    std::map<uint32_t, KvSnippet*> m_snippetById;
    // Runs under way: a script that pumps events (progress_update) may let a reload or the
    // main window's close in, which must not delete the snippet that is running.
    int m_running = 0;
};
