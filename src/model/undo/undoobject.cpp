#include "model/undo/undoobject.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"
#include "model/object/object.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"

#include <cinttypes>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace {

// Demangling costs more than the rest of an entry, and each class has one name.
const std::string& demangledClassName(const std::type_info& type)
{
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::string> names;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(type);
    if (found == names.end())
        found = names.emplace(type, KvDemangleTypeName(type.name())).first;
    return found->second;
}

} // namespace

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, bool value)
{
    return add(name, std::string(value ? "true" : "false"));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, int32_t value)
{
    return add(name, std::to_string(value));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, uint32_t value)
{
    return add(name, dnlib::IntToHex(static_cast<int32_t>(value), 8));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, uint64_t value)
{
    return add(name, std::to_string(value));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, float value)
{
    return add(name, dnlib::Format("%f", static_cast<double>(value)));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, const std::string& value)
{
    line += " " + name + ":" + value;
    return *this;
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, const char* value)
{
    return add(name, std::string(value ? value : ""));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, const void* value)
{
    return add(name, dnlib::IntToHex64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(value)), 0));
}

KvDebugUndoLogger& KvDebugUndoLogger::add(const std::string& name, const KvAtom* value)
{
    std::string text = dnlib::IntToHex64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(value)), 0);
    // Liveness first: a destroyed atom must not be read.
    if (!value)
        text += " (null)";
    else if (!KvAtom::isAlive(value))
        text += " (deleted)";
    else if (value->isDeleting())
        text += " (deleting)";
    return add(name, text);
}

KvUndoObject::KvUndoObject() : m_context(s_contextFactory())
{
    m_context->initWithCurrent();
}

KvUndoObject::~KvUndoObject() = default;

void KvUndoObject::onUndo()
{
    deperform();
    m_context->requestRestoreToCurrent();
}

void KvUndoObject::onRedo()
{
    m_context->restoreToCurrent();
    perform();
}

void KvUndoObject::perform()
{
    if (m_performed)
        return;
    if (s_enabledDebugLogger_)
        logDebugEntry_("::onPerform()");
    onPerform();
    m_performed = true;
    onRequestUpdates();
}

void KvUndoObject::deperform()
{
    if (!m_performed)
        return;
    if (s_enabledDebugLogger_)
        logDebugEntry_("::onDeperform()");
    onDeperform();
    m_performed = false;
    onRequestUpdates();
}

void KvUndoObject::saveFrameControlSelection() { m_context->saveFrameControlSelection(); }

void KvUndoObject::restoreContext_() { m_context->restoreToCurrent(); }

void KvUndoObject::requestRestoreContext_() { m_context->requestRestoreToCurrent(); }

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

void KvUndoObject::logDebugEntry_(const char* suffix) const
{
    const std::string text = demangledClassName(typeid(*this)) + suffix;
    KvUndoHooks::pushCommandLog(text, m_debugLogger);
    if (s_enabledDebugLoggerAlways_)
        KvLog(DBG, text + m_debugLogger.line);
}
