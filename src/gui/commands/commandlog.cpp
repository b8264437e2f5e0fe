#include "gui/commands/commandlog.h"

#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "model/part/parttype.h"
#include "model/undo/undoobject.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxTextBytes = 1023;

int64_t addressOf(const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); }

// The names of the value type codes 0 to 15; other codes have none.
std::string valueTypeName(int code)
{
    static const std::array<const char*, 16> names{
        "boolean", "integer",  "decimal", "cell",   "partsColor", "color", "shader",    "vertex",
        "user",    "signal",   "instance", "effect", "deform",    "audio", "texchange", "num",
    };
    return code >= 0 && code < static_cast<int>(names.size()) ? names[code] : "";
}

} // namespace

void KvCommandArg::setValue(int v)
{
    number = static_cast<uint32_t>(v);
    value = std::to_string(v);
}

void KvCommandArg::setValue(float v)
{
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
    value.assign(text, ::strnlen(text, kMaxTextBytes));
}

void KvCommandArg::setValue(const std::string& text)
{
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

KvCommandLog::KvCommandLog(int length) : m_maximum(length <= 0 ? 50 : length)
{
    if (length > 0)
        m_entries.resize(static_cast<size_t>(length));
}

KvCommandLog* KvCommandLog::instance(int length)
{
    // Never destroyed: the fatal-error report prints it while the program goes down.
    static KvCommandLog* log = new KvCommandLog(length);
    return log;
}

KvCommandElement& KvCommandLog::recycle_(const std::string& name)
{
    // A full log reuses its oldest entry's storage: one is pushed at every undo step. A
    // deque's references outlive a push at its end, so the oldest moves there in one go.
    if (!m_entries.empty() && m_entries.size() >= static_cast<size_t>(m_maximum)) {
        m_entries.push_back(std::move(m_entries.front()));
        m_entries.pop_front();
    } else {
        m_entries.emplace_back();
    }
    KvCommandElement& entry = m_entries.back();
    while (m_entries.size() > static_cast<size_t>(m_maximum))
        m_entries.pop_front();
    entry.name = name;
    return entry;
}

KvCommandElement& KvCommandLog::push(const std::string& name)
{
    KvCommandElement& entry = recycle_(name);
    entry.arguments.clear();
    return entry;
}

void KvCommandLog::pushUndoLine(const std::string& name, const KvDebugUndoLogger& line)
{
    KvCommandElement& entry = recycle_(name);
    // The oldest entry's first argument is overwritten rather than made anew: a fresh
    // argument costs more to clear than its line costs to copy.
    if (entry.arguments.empty()) {
        entry.addArg(&line);
        return;
    }
    entry.arguments.resize(1);
    KvCommandArg& arg = entry.arguments.front();
    arg.type = "uo";
    arg.value.clear();
    arg.address = -1;
    arg.number = 0;
    arg.undoLine = line;
}

void KvCommandLog::setLength(int n)
{
    m_entries.clear();
    if (n > 0)
        m_entries.resize(static_cast<size_t>(n));
}

std::string KvCommandLog::print() const
{
    std::string out;
    for (const KvCommandElement& entry : m_entries) {
        out += "command '" + entry.name + "'";
        if (!entry.arguments.empty()) {
            out += " : ";
            bool first = true;
            for (const KvCommandArg& arg : entry.arguments) {
                if (!first)
                    out += ", ";
                first = false;
                out += "type:" + arg.type;
                if (arg.address != -1) {
                    char adr[32];
                    std::snprintf(adr, sizeof adr, " adr:0x%0llx",
                                  static_cast<unsigned long long>(arg.address));
                    out += adr;
                }
                out += " value:" + arg.text();
            }
        }
        out += "\n";
    }
    return out;
}
