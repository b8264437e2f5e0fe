#pragma once
// The base of every undoable edit. An undo object does and reverts one change, posts the
// view updates the change needs, and keeps a snapshot of the editing context so that undo
// and redo take the user back to where the change was made.

#include "foundation/memory/smallblocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

enum class KvAttributeKind : int32_t;
class KvAtom;
class KvAttrValue;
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

    // One is made and dropped with nearly every undo object.
    static void* operator new(size_t size) { return KvSmallBlocks::take(size); }
    static void operator delete(void* p, size_t size) noexcept { KvSmallBlocks::give(p, size); }
};

// One line of named values that describes an undo object in the debug log. The values are
// kept as they are given and written out only when the line is read, since nearly every line
// is dropped unread; a name is kept by its address, hence a literal.
class KvDebugUndoLogger {
public:
    KvDebugUndoLogger() = default;
    // The command log copies a line at every undo step, mostly a few values in place and none
    // apart: the place is copied whole, as a block of a fixed size, what is apart only when
    // either line has some.
    KvDebugUndoLogger(const KvDebugUndoLogger& other) : m_place(other.m_place)
    {
        if (other.m_apart)
            m_apart = std::make_unique<Apart>(*other.m_apart);
    }
    KvDebugUndoLogger& operator=(const KvDebugUndoLogger& other)
    {
        if (other.m_apart || m_apart)
            return assignAll_(other);
        m_place = other.m_place;
        return *this;
    }
    KvDebugUndoLogger(KvDebugUndoLogger&&) = default;
    KvDebugUndoLogger& operator=(KvDebugUndoLogger&&) = default;
    ~KvDebugUndoLogger() = default;

    // Appends " name:value". The values: bool; int32_t; uint32_t, upper-case hexadecimal of at
    // least 8 digits; uint64_t; float; a text; an address, in upper-case hexadecimal; a
    // KvAtom, its address marked " (null)", " (deleted)" or " (deleting)" as it stands when
    // added; an attribute value, its text as it stands when added; an attribute kind, its tag.
    template <size_t N, class T> KvDebugUndoLogger& add(const char (&name)[N], const T& value)
    {
        set_(name, value);
        return *this;
    }
    // A decimal attribute value, logged as the attribute value it was copied from.
    struct Decimal {
        float value;
    };
    // Appends, under name, from's first value as from took it: an object that logs what its
    // part logged just before need not look at it again. from holds a first value, not a text.
    template <size_t N> KvDebugUndoLogger& addFirstOf(const char (&name)[N],
                                                      const KvDebugUndoLogger& from)
    {
        Field& field = put_(name, from.m_place.types[0]);
        field = from.m_place.fields[0];
        field.name = name;
        return *this;
    }

    // The values written out, each " name:value", in the order they were added.
    std::string line() const;
    bool empty() const { return m_place.count == 0; }

private:
    enum class Type : uint8_t {
        boolean, int32, hex32, uint64, decimal, text, address,
        atom, deletedAtom, deletingAtom, nullAtom, boolValue, intValue, floatValue, kind,
    };
    // Plain data, so a line copies as a block; its type is kept beside it, and a text apart
    // (i: its index).
    struct Field {
        const char* name;
        union {
            bool b;
            int32_t i;
            uint32_t u;
            uint64_t w;
            float f;
            const void* p;
        };
    };
    // Most lines have a handful of values: kept in place, so a line and its copies in the
    // command log allocate nothing for them. Only the first count hold values.
    static constexpr size_t kInPlace = 6;
    struct Place {
        Field fields[kInPlace];
        Type types[kInPlace];
        uint8_t count = 0;
    };
    // The values beyond the place, and the texts.
    struct Apart {
        std::vector<std::pair<Type, Field>> more;
        std::vector<std::string> texts;
    };

    // The new field's value, for the caller to set. Every undo object fills its line as it is
    // made: the plain values are set here, inline.
    Field& put_(const char* name, Type type)
    {
        if (m_place.count == kInPlace)
            return more_(name, type);
        m_place.types[m_place.count] = type;
        Field& field = m_place.fields[m_place.count++];
        field.name = name;
        return field;
    }
    Field& more_(const char* name, Type type);
    Apart& apart_();
    KvDebugUndoLogger& assignAll_(const KvDebugUndoLogger& other);
    void set_(const char* name, bool value) { put_(name, Type::boolean).b = value; }
    void set_(const char* name, int32_t value) { put_(name, Type::int32).i = value; }
    void set_(const char* name, uint32_t value) { put_(name, Type::hex32).u = value; }
    void set_(const char* name, uint64_t value) { put_(name, Type::uint64).w = value; }
    void set_(const char* name, float value) { put_(name, Type::decimal).f = value; }
    void set_(const char* name, std::string text);
    void set_(const char* name, const char* text);
    void set_(const char* name, const void* value) { put_(name, Type::address).p = value; }
    void set_(const char* name, const KvAtom* value);
    void set_(const char* name, const KvAttrValue* value);
    void set_(const char* name, Decimal value) { put_(name, Type::floatValue).f = value.value; }
    void set_(const char* name, KvAttributeKind kind)
    {
        put_(name, Type::kind).i = static_cast<int32_t>(kind);
    }
    void write_(Type type, const Field& field, std::string& out) const;

    // Left unset beyond count: zeroing it would cost each undo object more than the copies save.
    Place m_place;
    std::unique_ptr<Apart> m_apart;
};

class KvUndoObject {
public:
    // Makes a new context; the object owns it.
    using ContextFactory = std::function<IKvUndoContext*()>;

    // Captures the current context; throws std::bad_function_call while no factory is set.
    // Inside an open undo group only the group's batch is ever restored, so an object made
    // there captures its context when it is first asked for it, not when it is made.
    KvUndoObject();
    // For an object only its owning undo object performs and deperforms: no context, as
    // nothing would ever restore it.
    struct WithoutContext {};
    explicit KvUndoObject(WithoutContext) {}
    KvUndoObject(const KvUndoObject&) = delete;
    KvUndoObject& operator=(const KvUndoObject&) = delete;
    virtual ~KvUndoObject();

    // Every edit step makes and drops several: their blocks are used again.
    static void* operator new(size_t size) { return KvSmallBlocks::take(size); }
    static void operator delete(void* p, size_t size) noexcept { KvSmallBlocks::give(p, size); }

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

    // Null for an object made WithoutContext.
    IKvUndoContext* context() const
    {
        if (!m_context && m_deferredContext)
            captureContext_();
        return m_context.get();
    }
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
    // The class's name with "::onPerform()" or "::onDeperform()".
    void logDebugEntry_(bool perform) const;
    void captureContext_() const;

    // Captured on first use for an object made inside an open group.
    mutable std::unique_ptr<IKvUndoContext> m_context;
    mutable bool m_deferredContext = false;
    bool m_performed = false;
    KvDebugUndoLogger m_debugLogger;
};
