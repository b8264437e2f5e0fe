#pragma once
// The base of every named model object: name, tag set, order, dirty flag with a change hook,
// a manual reference count, and a self reference from which other objects take weak
// references that expire when the object is destroyed.

#include "model/object/atom.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class KvXmlIArchive;
class KvXmlOArchive;

class KvObject : public KvAtom {
public:
    KvObject();
    // Copies name, tags and order; the copy is a new, dirty object of its own.
    KvObject(const KvObject& other);
    // Copies name, tags and order; the target keeps its identity.
    KvObject& operator=(const KvObject& other);
    ~KvObject() override;

    // The base takes any name; subclasses may refuse one and say why in error.
    virtual bool changeName(const std::string& name, std::string* error = nullptr);
    virtual void incRef();
    virtual int decRef();
    virtual void debugDump() const;
    // Called by setDirty_ before the flag is stored.
    virtual void onChangeDirty(bool dirty);

    // Runs in full also when the flag does not change.
    void setDirty_(bool dirty);
    // While held (an undo group is open) setDirty_ leaves the time stamp to the release, so
    // that a step reads the clock once however many objects it marks.
    static void holdStamp() { s_stampHeld = true; }
    static void releaseStamp();
    bool isDirty() const { return m_dirty; }

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::set<std::string>& tags() const { return m_tags; }
    std::set<std::string>& tags() { return m_tags; }
    bool hasTag(const std::string& tag) const;
    int32_t order() const { return m_order; }
    void setOrder(int32_t order) { m_order = order; }
    int32_t refCount() const { return m_refCount; }

    // The owning handle that never destroys the object; make weak references from it.
    const std::shared_ptr<KvObject>& selfPtr() const { return m_self; }
    std::weak_ptr<KvObject> weakRef() const { return m_self; }

    // The common members, written into and read from the archive's current element.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // The tick of the last setDirty_ of any object.
    static inline int32_t lastModifiedTime = 0;

private:
    static inline bool s_stampHeld = false;
    static inline bool s_stampDue = false;

    std::string m_name;
    std::set<std::string> m_tags;
    int32_t m_order = 0;
    bool m_dirty = true;
    std::shared_ptr<KvObject> m_self;
    int32_t m_refCount = 0;
};
