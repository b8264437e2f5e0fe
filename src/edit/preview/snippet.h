#pragma once
// One script snippet: a JavaScript module file, the engine that runs it, and what its "init"
// declared (texts, shortcut, toolbar button, options). "init" runs once at load, "main" at
// each run; every run is one undo step. The engine has no extensions: a script reaches no
// console, files, network or processes, only the interface objects it is handed.

#include <QJSEngine>
#include <QJSValue>
#include <QMimeType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KvSnippetHeap;
class KvSnippetWatch;

class KvSnippet {
public:
    enum Status : int {
        Ok = 0,
        ErrorUnknown = 100,
        ErrorUninitialized = 101,
        ErrorNoAccept = 102,
        ErrorLoadFailure = 103,
        ErrorResolveFailure = 104,
        ErrorBootFailure = 105,
    };
    using Options = QVariantMap;

    // Without the dot; may be assigned before first use.
    static QString FileExtension;
    static QMimeType MimeType;
    static uint32_t IdPool;

    KvSnippet(const QString& path, uint64_t sig);
    ~KvSnippet();
    KvSnippet(const KvSnippet&) = delete;
    KvSnippet& operator=(const KvSnippet&) = delete;

    static QString fileExtension();
    static QMimeType mimeType();
    static QString statusMessage(int status);
    static uint32_t genId();

    bool load();
    // True when "main" ended without an error.
    bool evaluate(const Options* options);
    bool setAccept(bool accept);

    bool isAccept() const { return m_accept; }
    bool isLoaded() const { return m_loaded; }
    bool isAvailable() const { return m_available; }
    bool hasToolButton() const { return m_toolButton; }
    uint32_t getId() const { return m_id; }
    Status getStatus() const { return m_status; }
    uint64_t getSig() const { return m_sig; }
    QString getPath() const { return m_path; }
    QString getProduct() const { return m_product; }
    QString getAuther() const { return m_auther; }
    QString getVersion() const { return m_version; }
    QString getDescription() const { return m_description; }
    QString getGroup() const { return m_group; }
    QString getShortcut() const { return m_shortcut; }
    // Lines of an XPM image; null when there are none. Valid while the snippet lives.
    const char* const* getToolButtonIcon() const;
    int getToolButtonIconCount() const { return static_cast<int>(m_toolButtonIcon.size()); }
    // False, leaving options as it was, when "init" declared none.
    bool getOption(Options& options) const;

    // After a setup on another thread the engine comes to the GUI thread.
    void moveToThread(QThread* thread);

private:
    void logScriptError(const QJSValue& error) const;
    // The call under the time limit and the memory ceiling; an interrupted call gives an
    // error value.
    QJSValue callLimited(QJSValue function, const QJSValueList& arguments);
    // "main" through callLimited: on a thread of its own while the GUI thread waits in the
    // progress registration's dialog, where it allows that, or here.
    QJSValue runMain(const QJSValue& snippet);
    void freeIcon();
    // Bounds the blocks the script takes at once by the memory ceiling; once per engine.
    void guardHeap();
    // Made once in this engine, before the script could change what it uses.
    const QJSValue& functionsMaker();

    QJSEngine m_engine;
    KvSnippetHeap* m_heap = nullptr; // a child of the engine
    // Watches the limited calls; made at the first one.
    std::unique_ptr<KvSnippetWatch> m_watch;
    // Why the last limited call was stopped; empty when it was not.
    QString m_stopReason;
    QJSValue m_module;
    QJSValue m_init;
    QJSValue m_main;
    QJSValue m_functionsMaker;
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
    QString m_group;
    QString m_shortcut;
    bool m_toolButton = false;
    std::vector<std::vector<char>> m_toolButtonIcon;
    std::vector<const char*> m_toolButtonIconLines;
    Options m_options;
};
