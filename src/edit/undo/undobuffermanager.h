#pragma once
// The registry of per-file undo buffers. Each file object of the open project gets its own
// buffer on first use; the global history and the model controller find buffers only here.
// The manager also follows each file's saves and loads, so that its modified mark follows its
// undo position.

#include <map>

class KvFileObject;
class KvProject;
class KvUndoBuffer;

class KvUndoBufferManager {
public:
    // Creates the manager and installs the file objects' save, load and reload callbacks.
    static void initManager();
    // The save, load and reload callbacks alone (the install puts them back on every road).
    static void installFileObjectHooks();
    static void destroyManager();

    // Null while no manager exists; otherwise creates the buffer on first use. Inline: every
    // edit asks, nearly always for the buffer given last.
    static KvUndoBuffer* getBuffer(KvFileObject* file)
    {
        if (!s_instance)
            return nullptr;
        if (file == s_instance->m_lastFile && file)
            return s_instance->m_lastBuffer;
        return findBuffer_(file);
    }
    static KvUndoBuffer* createBuffer(KvFileObject* file);
    static void destroyBuffer(KvFileObject* file);
    static void destroyBufferAll();
    static bool isExistBuffer(KvFileObject* file);
    // A buffer for every resource file of the project that has none yet.
    static void createFromProject(KvProject* project);

    static bool exists() { return s_instance != nullptr; }

private:
    KvUndoBufferManager() = default;
    // Out of line: the usual question, the buffer given last, then needs no frame.
    [[gnu::noinline]] static KvUndoBuffer* findBuffer_(KvFileObject* file);
    ~KvUndoBufferManager();

    std::map<KvFileObject*, KvUndoBuffer*> m_buffers;
    // The buffer asked for last: an edit asks for its file's several times.
    KvFileObject* m_lastFile = nullptr;
    KvUndoBuffer* m_lastBuffer = nullptr;
    static inline KvUndoBufferManager* s_instance = nullptr;
};
