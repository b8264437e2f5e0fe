#pragma once
// The base of every undoable edit. An undo object does and reverts one change, posts the
// view updates the change needs, and keeps a snapshot of the editing context so that undo
// and redo take the user back to where the change was made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

class KvAtom;
class KvUndoBuffer;

// The editing context captured by an undo object (current animation, part, frame,
// selections); the editor implements it.
class IKvUndoContext {
public:
    virtual void initWithCurrent() = 0;
    virtual void restoreToCurrent() = 0;
    // Left to the undo updater's next view update.
    virtual void requestRestoreToCurrent() = 0;
    virtual void saveFrameControlSelection() = 0;
    virtual ~IKvUndoContext() = default;
};

// One line of named values that describes an undo object in the debug log.
class KvDebugUndoLogger {
public:
    virtual ~KvDebugUndoLogger() = default;

    // Each appends " name:value".
    KvDebugUndoLogger& add(const std::string& name, bool value);
    KvDebugUndoLogger& add(const std::string& name, int32_t value);
    // Upper-case hexadecimal, at least 8 digits.
    KvDebugUndoLogger& add(const std::string& name, uint32_t value);
    KvDebugUndoLogger& add(const std::string& name, uint64_t value);
    KvDebugUndoLogger& add(const std::string& name, float value);
    KvDebugUndoLogger& add(const std::string& name, const std::string& value);
    KvDebugUndoLogger& add(const std::string& name, const char* value);
    // The address in upper-case hexadecimal.
    KvDebugUndoLogger& add(const std::string& name, const void* value);
    // The address, marked " (null)", " (deleted)" or " (deleting)" where it applies.
    KvDebugUndoLogger& add(const std::string& name, const KvAtom* value);

    std::string line;
};

class KvUndoObject {
public:
    // Makes a new context; the object owns it.
    using ContextFactory = std::function<IKvUndoContext*()>;

    // Captures the current context; throws std::bad_function_call while no factory is set.
    KvUndoObject();
    KvUndoObject(const KvUndoObject&) = delete;
    KvUndoObject& operator=(const KvUndoObject&) = delete;
    virtual ~KvUndoObject();

    virtual void onPerform() = 0;
    virtual void onDeperform() = 0;
    // Posts the view updates of the change; runs after each perform and deperform.
    virtual void onRequestUpdates() {}
    virtual void onUndo();
    virtual void onRedo();

    // Each does nothing when the object already stands that way.
    void perform();
    void deperform();
    bool isPerformed() const { return m_performed; }

    void saveFrameControlSelection();
    void restoreContext_();
    void requestRestoreContext_();
    // The class of the file object whose buffer holds this object.
    std::type_index ownerClassId() const;

    IKvUndoContext* context() const { return m_context.get(); }
    KvDebugUndoLogger& debugLogger() { return m_debugLogger; }
    const KvDebugUndoLogger& debugLogger() const { return m_debugLogger; }

    static ContextFactory setContextFactory(ContextFactory factory);
    static void setDebugLoggerEnabled(bool enabled, bool always);

    std::string description;
    std::string defaultDescription;
    KvUndoBuffer* buffer_ = nullptr;

    static inline ContextFactory s_contextFactory;
    static inline bool s_enabledDebugLogger_ = true;
    static inline bool s_enabledDebugLoggerAlways_ = false;

private:
    void logDebugEntry_(const char* suffix) const;

    std::unique_ptr<IKvUndoContext> m_context;
    bool m_performed = false;
    KvDebugUndoLogger m_debugLogger;
};
