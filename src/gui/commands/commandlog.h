#pragma once
// The short memory of what the editor was asked to do, for diagnosis only: the last commands,
// undo performs and tasks, each with its arguments reduced to text, oldest first. Written by
// the dispatcher, the undo objects (while their debug logging is on) and the task runner;
// printed into the fatal-error report. Main thread only.

#include "model/attr/attributekind.h"
#include "model/undo/undoobject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class KvKeyframe;
class KvObject;
class KvPart;
class KvPartAnime;

class KvCommandArg {
public:
    // Each overload leaves the type alone and the fields it does not name unchanged.
    void setValue(int v);
    // number takes the float's bit pattern.
    void setValue(float v);
    // The text cut after 1023 bytes, "null" for a null pointer.
    void setValue(const char* text);
    void setValue(const std::string& text);
    // A part: its type name and name; a file object: its stored path; else (or when that is
    // empty) its name; "null" for none.
    void setValue(const KvObject* object);
    void setValue(KvAttributeKind kind);
    // The value stays as it was for null pointers.
    void setValue(const KvKeyframe* key);
    void setValue(const KvPart* part);
    void setValue(const KvPartAnime* partAnime);

    // The value as printed: an undo object's line is written out only here.
    std::string text() const { return undoLine ? undoLine->line() : value; }

    std::string type;
    std::string value;
    int64_t address = -1;
    uint32_t number = 0;
    // An undo object's values as they stood when it was logged.
    std::optional<KvDebugUndoLogger> undoLine;
};

class KvCommandElement {
public:
    KvCommandElement() = default;
    KvCommandElement(const KvCommandElement&) = default;
    KvCommandElement(KvCommandElement&&) = default;
    KvCommandElement& operator=(const KvCommandElement&) = default;
    KvCommandElement& operator=(KvCommandElement&&) = default;
    virtual ~KvCommandElement() = default;

    // An argument typed by T's run-time name; numbers, texts and kinds are read through the
    // pointer, objects are described by it.
    template <class T> void addArg(T* p);

    std::string name;
    std::vector<KvCommandArg> arguments;
};

template <class T> void KvCommandElement::addArg(T* p)
{
    using Plain = std::remove_cv_t<T>;
    KvCommandArg arg;
    arg.type = typeid(Plain).name();
    if constexpr (std::is_same_v<Plain, char>)
        arg.setValue(static_cast<const char*>(p));
    else if constexpr (std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                       std::is_same_v<Plain, std::string> ||
                       std::is_same_v<Plain, KvAttributeKind>)
        arg.setValue(*p);
    else
        arg.setValue(p);
    arguments.push_back(std::move(arg));
}

// An undo object's line, typed "uo".
template <> void KvCommandElement::addArg<const KvDebugUndoLogger>(const KvDebugUndoLogger* p);

class KvCommandLog {
public:
    // The entries oldest first, each made up as it is read.
    class Entries {
    public:
        class iterator {
        public:
            KvCommandElement operator*() const { return Entries(m_log)[m_index]; }
            iterator& operator++()
            {
                ++m_index;
                return *this;
            }
            bool operator==(const iterator& other) const { return m_index == other.m_index; }
            bool operator!=(const iterator& other) const { return m_index != other.m_index; }

        private:
            friend class Entries;
            // The log, not the list: an iterator may outlive the list it came from.
            iterator(const KvCommandLog* log, size_t index) : m_log(log), m_index(index) {}
            const KvCommandLog* m_log;
            size_t m_index;
        };

        size_t size() const;
        bool empty() const { return size() == 0; }
        KvCommandElement operator[](size_t i) const;
        KvCommandElement front() const { return (*this)[0]; }
        KvCommandElement back() const { return (*this)[size() - 1]; }
        iterator begin() const { return iterator(m_log, 0); }
        iterator end() const { return iterator(m_log, size()); }

    private:
        friend class KvCommandLog;
        explicit Entries(const KvCommandLog* log) : m_log(log) {}
        const KvCommandLog* m_log;
    };

    virtual ~KvCommandLog() = default;

    // The one log, made by the first call: it keeps length entries (50 for 0) and a non-zero
    // length starts it with as many blank ones (a negative one counts as 0). Later calls ignore the length.
    static KvCommandLog* instance(int length = 0);

    // The new newest entry, for the caller to add arguments to; the oldest goes beyond the
    // maximum.
    KvCommandElement& push(const std::string& name);
    // The same as push(name).addArg(&line), as each undo step logs one. The name lasts as
    // long as the program (a literal, or a name kept for good): it is kept by its address.
    void pushUndoLine(const char* lastingName, const KvDebugUndoLogger& line)
    {
        // Nearly every step: the log is full and its oldest entry an undo line, whose slot the
        // new one takes as it is. Anything else, out of line.
        if (m_count != static_cast<size_t>(m_maximum) || !m_ring[m_first].undoLine)
            return pushUndoLineAny_(lastingName, line);
        Slot& slot = takeOldest_();
        slot.undoName = lastingName ? lastingName : "";
        slot.line = line;
    }
    // Replaces the entries by n blank ones; the maximum stays.
    void setLength(int n);
    // One line per entry, oldest first.
    std::string print() const;

    int maximum() const { return m_maximum; }
    Entries entries() const { return Entries(this); }

private:
    // Every undo step logs a line: it is kept as it came, in a slot that stays, and written
    // out only when read.
    // What an undo step reads and writes comes first, on two cache lines of their own.
    struct alignas(64) Slot {
        KvDebugUndoLogger line;
        const char* undoName = nullptr;
        bool undoLine = false;
        // An undo line's name is undoName; element holds only the other entries' names.
        KvCommandElement element;
    };

    explicit KvCommandLog(int length);
    // The slot of a new newest entry; the oldest ones beyond the maximum are dropped.
    Slot& next_();
    // When full: the oldest entry's slot, for the newest one.
    Slot& takeOldest_()
    {
        Slot& slot = m_ring[m_first];
        m_first = m_first + 1 == m_count ? 0 : m_first + 1;
        return slot;
    }
    void pushUndoLineAny_(const char* lastingName, const KvDebugUndoLogger& line);
    // An index below twice the ring's size, into it; no division at every entry.
    size_t wrap_(size_t i) const { return i >= m_ring.size() ? i - m_ring.size() : i; }
    const Slot& at_(size_t i) const { return m_ring[wrap_(m_first + i)]; }

    // As long as the maximum, but longer while setLength's blank entries outnumber it.
    std::vector<Slot> m_ring;
    size_t m_first = 0;
    size_t m_count = 0;
    int m_maximum;
};
