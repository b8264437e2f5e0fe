/*
 * Reduces command arguments to text as they are logged and keeps the entries in a ring of slots. A
 * command goes through push, which hands out a slot for addArg to fill; an undo line is copied
 * into its slot and becomes text only when entries() or print reads it. Both kinds take their slot
 * by the same rule, oldest first once the log is full. m_first is the oldest entry's index and
 * m_count the number of entries, blank ones included.
 */
#include "gui/commands/commandlog.h"

#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "model/part/parttype.h"
#include "model/undo/undoobject.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Counted in bytes, so a cut can fall inside a multi-byte character.
constexpr size_t kMaxTextBytes = 1023;

int64_t addressOf(const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); }

// The names of the value type codes 0 to 15; other codes have none.
std::string valueTypeName(int code)
{
    static const std::array<const char*, 16> names{
        "boolean", "integer",  "decimal", "cell",   "partsColor", "color", "shader",    "vertex",
        "user",    "signal",   "instance", "effect", "deform",    "audio", "texchange", "num",
    };
    // The range check also takes the -1 that a key without a value passes in, and gives an empty
    // name.
    return code >= 0 && code < static_cast<int>(names.size()) ? names[code] : "";
}

void printArgument(const KvCommandArg& arg, std::string& out)
{
    out += "type:" + arg.type;
    // -1 means that no address was recorded, as for an int. A null pointer records 0 and still
    // prints, as " adr:0x0".
    if (arg.address != -1) {
        char adr[32];
        std::snprintf(adr, sizeof adr, " adr:0x%0llx",
                      static_cast<unsigned long long>(arg.address));
        out += adr;
    }
    out += " value:" + arg.text();
}

} // namespace

void KvCommandArg::setValue(int v)
{
    // The bits are kept: -1 is stored as 0xFFFFFFFF while the text reads "-1".
    number = static_cast<uint32_t>(v);
    value = std::to_string(v);
}

void KvCommandArg::setValue(float v)
{
    // Copies the bits instead of converting the number: 1.0f gives 0x3F800000, and the text is
    // "1.000000".
    std::memcpy(&number, &v, sizeof number);
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    value = text;
}

void KvCommandArg::setValue(const char* text)
{
    address = addressOf(text);
    if (!text) {
        value = "null";
        return;
    }
    // strnlen stops at the limit, so no byte past the first 1023 is read even in a longer text.
    value.assign(text, ::strnlen(text, kMaxTextBytes));
}

void KvCommandArg::setValue(const std::string& text)
{
    // This is the address of the string object, not of its characters. It serves as a printed
    // number and is not followed again.
    address = addressOf(&text);
    value = text;
}

void KvCommandArg::setValue(const KvObject* object)
{
    address = addressOf(object);
    if (!object) {
        value = "null";
        return;
    }
    value.clear();
    if (const auto* part = dynamic_cast<const KvPart*>(object))
        value = KvToString(part->type) + " " + part->name();
    else if (const auto* file = dynamic_cast<const KvFileObject*>(object))
        value = file->relpath();
    // Reached by plain objects and by a file with an empty path; a part's text has at least the
    // space between type and name.
    if (value.empty())
        value = object->name();
}

void KvCommandArg::setValue(KvAttributeKind kind)
{
    number = static_cast<uint32_t>(kind);
    value = KvToString(kind);
}

void KvCommandArg::setValue(const KvKeyframe* key)
{
    address = addressOf(key);
    if (!key)
        return;
    const int code = key->value ? static_cast<int>(key->value->valueType) : -1;
    value = "time:" + std::to_string(key->time) + "valueType: " + valueTypeName(code);
}

void KvCommandArg::setValue(const KvPart* part)
{
    address = addressOf(part);
    if (part)
        value = "part:" + part->name();
}

void KvCommandArg::setValue(const KvPartAnime* partAnime)
{
    address = addressOf(partAnime);
    if (!partAnime)
        return;
    const KvPart* part = partAnime->part();
    value = "part:" + (part ? part->name() : std::string("(null)")) +
            "numOfAttrs: " + std::to_string(partAnime->attrKeyListDic().size());
}

template <> void KvCommandElement::addArg<const KvDebugUndoLogger>(const KvDebugUndoLogger* p)
{
    // Made in place: one is added at every undo step.
    KvCommandArg& arg = arguments.emplace_back();
    arg.type = "uo";
    if (p)
        arg.undoLine.emplace(*p);
}

// A length of 200 gives 200 slots that all count as blank entries, so the first push already
// replaces one. A length of 0 or less gives 50 slots and no entries.
KvCommandLog::KvCommandLog(int length) : m_maximum(length <= 0 ? 50 : length)
{
    m_ring.resize(static_cast<size_t>(m_maximum));
    if (length > 0)
        m_count = static_cast<size_t>(length);
}

KvCommandLog* KvCommandLog::instance(int length)
{
    // Never destroyed: the fatal-error report prints it while the program goes down.
    static KvCommandLog* log = new KvCommandLog(length);
    return log;
}

KvCommandLog::Slot& KvCommandLog::next_()
{
    const size_t maximum = static_cast<size_t>(m_maximum);
    // Once full, as the log stays, the new entry takes the oldest one's slot.
    if (m_count == maximum)
        return takeOldest_();
    if (m_count > maximum) {
        // More blank entries than the maximum, as setLength left them: the ring goes back to
        // the maximum's length, with one blank less.
        m_ring.resize(maximum);
        // The entries are all still blank here, since the first push after setLength ends this
        // state. With a maximum of 50 and setLength(80), the ring shrinks to 50 slots, 49 count as
        // blank and the new entry takes index 49, which makes the log full.
        m_first = 0;
        m_count = maximum - 1;
    }
    Slot& slot = m_ring[wrap_(m_first + m_count)];
    ++m_count;
    return slot;
}

// The reference points into the ring: add the arguments before the next entry is logged or
// setLength is called, as either may reuse or move the slot.
KvCommandElement& KvCommandLog::push(const std::string& name)
{
    Slot& slot = next_();
    slot.undoLine = false;
    slot.element.name = name;
    slot.element.arguments.clear();
    return slot.element;
}

void KvCommandLog::pushUndoLineAny_(const char* lastingName, const KvDebugUndoLogger& line)
{
    Slot& slot = next_();
    // An undo line's slot holds no name or arguments of its own: only a command's leaves some.
    if (!slot.undoLine) {
        slot.undoLine = true;
        slot.element.name.clear();
        slot.element.arguments.clear();
    }
    slot.undoName = lastingName ? lastingName : "";
    slot.line = line;
}

// With a maximum of 50, setLength(10) keeps 50 slots and counts 10 blank entries, so 40 more fit
// before the oldest is replaced. Zero or a negative number empties the log.
void KvCommandLog::setLength(int n)
{
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    m_ring.resize(std::max(count, static_cast<size_t>(m_maximum)));
    for (Slot& slot : m_ring) {
        slot.element.name.clear();
        slot.element.arguments.clear();
        slot.undoLine = false;
    }
    m_first = 0;
    m_count = count;
}

size_t KvCommandLog::Entries::size() const { return m_log->m_count; }

// Returns a copy, so changing it leaves the log alone. The index counts from the oldest entry and
// must be below size(); it is not checked.
KvCommandElement KvCommandLog::Entries::operator[](size_t i) const
{
    const Slot& slot = m_log->at_(i);
    KvCommandElement entry = slot.element;
    if (slot.undoLine) {
        entry.name = slot.undoName;
        entry.addArg(&slot.line);
    }
    return entry;
}

std::string KvCommandLog::print() const
{
    std::string out;
    for (size_t i = 0; i < m_count; ++i) {
        const Slot& slot = at_(i);
        out += "command '";
        if (slot.undoLine)
            out += slot.undoName;
        else
            out += slot.element.name;
        out += "'";
        // Writes what printArgument would give for the same argument, without building an element
        // for each undo line.
        if (slot.undoLine) {
            out += " : type:uo value:" + slot.line.line();
        } else if (!slot.element.arguments.empty()) {
            out += " : ";
            bool first = true;
            for (const KvCommandArg& arg : slot.element.arguments) {
                if (!first)
                    out += ", ";
                first = false;
                printArgument(arg, out);
            }
        }
        out += "\n";
    }
    return out;
}
