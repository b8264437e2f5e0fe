#include "model/undo/undoobject.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"
#include "model/attr/value/attrvalue.h"
#include "model/object/atomgone.h"
#include "model/object/object.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"

#include <algorithm>
#include <cinttypes>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace {

using EntryNames = std::pair<std::string, std::string>;

// A class's entry names, the class's demangled name and the step: demangling costs more than
// the rest of an entry, and each class has one name. Each thread keeps the names it has seen
// by their type's address, and asks the shared table under its lock only for a class it meets
// the first time.
const EntryNames* entryNamesOf(const std::type_info& type)
{
    thread_local std::unordered_map<const std::type_info*, const EntryNames*> seen;
    const EntryNames*& mine = seen[&type];
    if (!mine) {
        static std::mutex lock;
        // Nodes stay where they are, so a thread may keep the address of one, and the table is
        // never destroyed: the command log keeps the names by their address to the end.
        static auto* const names = new std::unordered_map<std::type_index, EntryNames>;
        const std::lock_guard<std::mutex> guard(lock);
        auto found = names->find(type);
        if (found == names->end()) {
            const std::string name = KvDemangleTypeName(type.name());
            found = names->emplace(type, EntryNames(name + "::onPerform()",
                                                    name + "::onDeperform()")).first;
        }
        mine = &found->second;
    }
    return mine;
}

// A step meets a few classes over and over: a small table by address holds their names.
struct RecentNames {
    const std::type_info* type = nullptr;
    const char* names[2] = {};
};

RecentNames& recentNamesOf(const std::type_info& type)
{
    thread_local RecentNames recent[16];
    return recent[(reinterpret_cast<uintptr_t>(&type) >> 4) % 16];
}

// A class not in the table, or an entry also written to the debug log: kept out of the
// entry's path, which runs at every step, and given only the object, so that the path keeps
// nothing else at hand for it.
[[gnu::noinline]] void logEntryAside(const KvUndoObject& object, bool perform)
{
    const std::type_info& type = typeid(object);
    RecentNames& slot = recentNamesOf(type);
    if (slot.type != &type) {
        const EntryNames* names = entryNamesOf(type);
        slot = {&type, {names->second.c_str(), names->first.c_str()}};
    }
    KvUndoHooks::pushCommandLog(slot.names[perform], object.debugLogger());
    if (KvUndoObject::s_enabledDebugLoggerAlways_)
        KvLog(DBG, slot.names[perform] + object.debugLogger().line());
}

// The two atoms last found alive on this thread, the latest first, and how many atoms had gone
// then: a step logs its part animation in several objects, between its new keys, and while
// none has gone since, they are still alive.
struct LastAlive {
    const KvAtom* atoms[2] = {};
    uint64_t goneThen = 0;
};
thread_local LastAlive tLastAlive;

bool aliveNow(const KvAtom* atom)
{
    const uint64_t gone = KvGoneAtomCount();
    LastAlive& last = tLastAlive;
    if (gone == last.goneThen) {
        if (atom == last.atoms[0])
            return true;
        if (atom == last.atoms[1]) {
            std::swap(last.atoms[0], last.atoms[1]);
            return true;
        }
    }
    if (!KvAtom::isAlive(atom))
        return false;
    if (gone != last.goneThen)
        last = {{atom, nullptr}, gone};
    else
        last.atoms[1] = std::exchange(last.atoms[0], atom);
    return true;
}

} // namespace

KvDebugUndoLogger& KvDebugUndoLogger::assignAll_(const KvDebugUndoLogger& other)
{
    if (this == &other)
        return *this;
    m_place = other.m_place;
    if (!other.m_apart)
        m_apart.reset();
    else if (m_apart)
        *m_apart = *other.m_apart;
    else
        m_apart = std::make_unique<Apart>(*other.m_apart);
    return *this;
}

KvDebugUndoLogger::Apart& KvDebugUndoLogger::apart_()
{
    if (!m_apart)
        m_apart = std::make_unique<Apart>();
    return *m_apart;
}

KvDebugUndoLogger::Field& KvDebugUndoLogger::more_(const char* name, Type type)
{
    Field& field = apart_().more.emplace_back(type, Field{}).second;
    field.name = name;
    return field;
}

void KvDebugUndoLogger::set_(const char* name, std::string text)
{
    Apart& apart = apart_();
    put_(name, Type::text).i = static_cast<int32_t>(apart.texts.size());
    apart.texts.push_back(std::move(text));
}

void KvDebugUndoLogger::set_(const char* name, const char* text)
{
    set_(name, std::string(text ? text : ""));
}

void KvDebugUndoLogger::set_(const char* name, const KvAtom* value)
{
    // Liveness now: by the time the line is read the atom may be gone.
    Type type = Type::atom;
    if (!value)
        type = Type::nullAtom;
    else if (!aliveNow(value))
        type = Type::deletedAtom;
    else if (value->isDeleting())
        type = Type::deletingAtom;
    put_(name, type).p = value;
}

void KvDebugUndoLogger::set_(const char* name, const KvAttrValue* value)
{
    // The scalars as they are; any other value is read out now, as it may hold what goes away.
    switch (value ? value->valueType : KvValueType::invalid) {
    case KvValueType::boolean:
        put_(name, Type::boolValue).b = static_cast<const KvTAttrValue<bool>*>(value)->value;
        return;
    case KvValueType::integer:
        put_(name, Type::intValue).i = static_cast<const KvTAttrValue<int32_t>*>(value)->value;
        return;
    case KvValueType::decimal:
        put_(name, Type::floatValue).f = static_cast<const KvTAttrValue<float>*>(value)->value;
        return;
    default:
        set_(name, value ? value->ToString() : std::string("(null)"));
    }
}

void KvDebugUndoLogger::write_(Type type, const Field& field, std::string& out) const
{
    const auto address = [](const void* p) {
        return dnlib::IntToHex64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)), 0);
    };
    out += ' ';
    out += field.name;
    out += ':';
    switch (type) {
    case Type::boolean:
        out += field.b ? "true" : "false";
        break;
    case Type::int32:
        out += std::to_string(field.i);
        break;
    case Type::hex32:
        out += dnlib::IntToHex(static_cast<int32_t>(field.u), 8);
        break;
    case Type::uint64:
        out += std::to_string(field.w);
        break;
    case Type::decimal:
        out += dnlib::Format("%f", static_cast<double>(field.f));
        break;
    case Type::text:
        out += m_apart->texts[size_t(field.i)];
        break;
    case Type::address:
    case Type::atom:
        out += address(field.p);
        break;
    case Type::nullAtom:
        out += address(field.p) + " (null)";
        break;
    case Type::deletedAtom:
        out += address(field.p) + " (deleted)";
        break;
    case Type::deletingAtom:
        out += address(field.p) + " (deleting)";
        break;
    case Type::boolValue:
        out += KvTAttrValue<bool>(field.b).ToString();
        break;
    case Type::intValue:
        out += KvTAttrValue<int32_t>(field.i).ToString();
        break;
    case Type::floatValue:
        out += KvTAttrValue<float>(field.f).ToString();
        break;
    case Type::kind:
        out += KvToString(static_cast<KvAttributeKind>(field.i));
        break;
    }
}

std::string KvDebugUndoLogger::line() const
{
    std::string out;
    for (size_t i = 0; i < m_place.count; ++i)
        write_(m_place.types[i], m_place.fields[i], out);
    if (m_apart)
        for (const auto& [type, field] : m_apart->more)
            write_(type, field, out);
    return out;
}

KvUndoObject::KvUndoObject()
{
    // An edit's group makes several objects at one place: only the batch's context is
    // restored, and an object's own is read, if at all, while the edit is still being made.
    if (KvUndoBuffer::isGrouping() && s_contextFactory) {
        m_deferredContext = true;
        return;
    }
    captureContext_();
}

void KvUndoObject::captureContext_() const
{
    // Asked for after the editor took its factory away: nothing would restore it.
    if (std::exchange(m_deferredContext, false) && !s_contextFactory)
        return;
    m_context.reset(s_contextFactory());
    m_context->initWithCurrent();
}

KvUndoObject::~KvUndoObject() = default;

void KvUndoObject::onUndo()
{
    deperform();
    if (IKvUndoContext* recorded = context())
        recorded->requestRestoreToCurrent();
}

void KvUndoObject::onRedo()
{
    if (IKvUndoContext* recorded = context())
        recorded->restoreToCurrent();
    perform();
}

// In the perform and the deperform themselves: they run at every step, and their frame
// serves the entry too.
[[gnu::always_inline]] inline void KvUndoObject::logDebugEntry_(bool perform) const
{
    const std::type_info& type = typeid(*this);
    const RecentNames& slot = recentNamesOf(type);
    if (slot.type != &type || s_enabledDebugLoggerAlways_) [[unlikely]]
        return logEntryAside(*this, perform);
    KvUndoHooks::pushCommandLog(slot.names[perform], m_debugLogger);
}

void KvUndoObject::perform()
{
    if (m_performed)
        return;
    if (s_enabledDebugLogger_)
        logDebugEntry_(true);
    onPerform();
    m_performed = true;
    onRequestUpdates();
}

void KvUndoObject::deperform()
{
    if (!m_performed)
        return;
    if (s_enabledDebugLogger_)
        logDebugEntry_(false);
    onDeperform();
    m_performed = false;
    onRequestUpdates();
}

void KvUndoObject::saveFrameControlSelection()
{
    if (IKvUndoContext* recorded = context())
        recorded->saveFrameControlSelection();
}

void KvUndoObject::restoreContext_()
{
    if (IKvUndoContext* recorded = context())
        recorded->restoreToCurrent();
}

void KvUndoObject::requestRestoreContext_()
{
    if (IKvUndoContext* recorded = context())
        recorded->requestRestoreToCurrent();
}

std::type_index KvUndoObject::ownerClassId() const
{
    KV_MUST_EXIST(buffer_);
    KV_MUST_EXIST(buffer_->owner());
    return buffer_->owner()->classId();
}

KvUndoObject::ContextFactory KvUndoObject::setContextFactory(ContextFactory factory)
{
    return std::exchange(s_contextFactory, std::move(factory));
}

void KvUndoObject::setDebugLoggerEnabled(bool enabled, bool always)
{
    KvLog(INF, "Changed DebugLoggerEnabled to %d", enabled ? 1 : 0);
    s_enabledDebugLogger_ = enabled;
    s_enabledDebugLoggerAlways_ = always;
}

