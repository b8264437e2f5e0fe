#pragma once
// Where the undo core reaches the editor above it: the per-file buffer registry, the
// controller's dirty marks, the recent-command log and the undo depth option. Each hook does
// nothing (or gives the default) until its owner registers it; each setter returns the
// previous hook, and an empty one brings the default back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class KvDebugUndoLogger;
class KvFileObject;
class KvUndoBuffer;

class KvUndoHooks {
public:
    using BufferLookup = std::function<KvUndoBuffer*(KvFileObject* file)>;
    using DirtyObject = std::function<void(KvFileObject* file, bool dirty)>;
    // The name lasts as long as the program (a literal, or a name kept for good): the log
    // keeps it by its address. A plain function with its context, not a std::function: it is
    // called at every undo step, and so the call is one jump.
    struct CommandLog {
        using Push = void (*)(void* context, const char* name, const KvDebugUndoLogger& logger);
        CommandLog() : CommandLog(nullptr, nullptr) {}
        CommandLog(std::nullptr_t) : CommandLog() {}
        CommandLog(Push push, void* context) : push(push), context(context) {}
        explicit operator bool() const { return push != nullptr; }
        Push push;
        void* context;
    };
    using IntOption = std::function<int32_t()>;

    // The undo buffer of a file object; null until the buffer manager registers.
    static BufferLookup setBufferLookup(BufferLookup lookup);
    static KvUndoBuffer* getBuffer(KvFileObject* file);

    // Refreshes the dirty marks of the current project's files (all of them for a null
    // file) and the views that show them.
    static DirtyObject setDirtyObjectHook(DirtyObject hook);
    static void setDirtyObject(KvFileObject* file, bool dirty);

    // Appends an entry of that name to the recent-command log, with the logger's line as
    // its argument.
    static CommandLog setCommandLogHook(CommandLog hook);
    static void pushCommandLog(const char* name, const KvDebugUndoLogger& logger)
    {
        if (s_commandLog.push)
            s_commandLog.push(s_commandLog.context, name, logger);
    }

    // The option "undoBufferMax"; its default until the options register.
    static constexpr int32_t kDefaultUndoBufferMax = 100;
    static IntOption setUndoBufferMaxOption(IntOption option);
    static int32_t undoBufferMax();

private:
    // Called at every undo step: kept here, so that the call is made in place.
    static inline CommandLog s_commandLog;
};
