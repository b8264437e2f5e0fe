#include "model/object/object.h"

#include "model/object/saveturns.h"

#include "foundation/time/tickcount.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <utility>

namespace {
std::shared_ptr<KvObject> makeSelf(KvObject* object)
{
    return std::shared_ptr<KvObject>(object, [](KvObject*) {});
}
} // namespace

KvObject::KvObject() : m_self(makeSelf(this)) {}

KvObject::KvObject(const KvObject& other)
    : KvAtom(other), m_name(other.m_name), m_tags(other.m_tags), m_order(other.m_order),
      m_self(makeSelf(this))
{
}

KvObject& KvObject::operator=(const KvObject& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_tags = other.m_tags;
        m_order = other.m_order;
    }
    return *this;
}

KvObject::~KvObject()
{
    // First of all, so that weak references have expired before anything else goes.
    m_self.reset();
}

bool KvObject::changeName(const std::string& name, std::string*)
{
    m_name = name;
    return true;
}

void KvObject::incRef() { ++m_refCount; }

int KvObject::decRef() { return --m_refCount; }

void KvObject::debugDump() const {}

void KvObject::onChangeDirty(bool) {}

namespace {
uint32_t gModificationCount = 0;

void stamp() { KvObject::lastModifiedTime = static_cast<int32_t>(KvGetCoarseTickCount()); }
} // namespace

uint32_t KvModificationCount() { return gModificationCount; }

void KvObject::setDirty_(bool dirty)
{
    onChangeDirty(dirty);
    m_dirty = dirty;
    // Every undo step comes here; the idle checks that read the stamp count in seconds.
    if (s_stampHeld)
        s_stampDue = true;
    else
        stamp();
    ++gModificationCount;
}

void KvObject::releaseStamp()
{
    s_stampHeld = false;
    if (std::exchange(s_stampDue, false))
        stamp();
}

bool KvObject::hasTag(const std::string& tag) const { return m_tags.count(tag) != 0; }

bool KvObject::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("name", &m_name));
    if (!m_tags.empty())
        KvXmlOArchive::saveNvp(ar, KvNvp<std::set<std::string>>("tags", &m_tags));
    if (m_order > 0)
        ar.save(KvNvp<int>("order", &m_order));
    return true;
}

bool KvObject::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("name", &m_name));
    // Tags and order are written only when set: their absence is no failure.
    KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
    KvXmlIArchive::loadNvp(ar, KvNvp<std::set<std::string>>("tags", &m_tags));
    ar.load(KvNvp<int>("order", &m_order));
    return true;
}
