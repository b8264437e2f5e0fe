#pragma once
// The root of every data object: run-time class identity, a serial number no other atom of
// the process ever gets, a being-deleted mark, and an optional entry in the process-wide
// registry of live objects, so that holders of a plain pointer can ask whether it still lives.

#include <cstdint>
#include <string>
#include <typeindex>
#include <typeinfo>

class KvAtom {
public:
    KvAtom();
    // A copy is a fresh atom: its own serial number, not registered.
    KvAtom(const KvAtom& other);
    // Assignment leaves the identity of the target alone.
    KvAtom& operator=(const KvAtom&) { return *this; }
    virtual ~KvAtom();

    // The most-derived class; equal for all objects of one class.
    virtual std::type_index classId() const;
    // The class hash of the raw run-time type name.
    virtual uint64_t classHash() const;
    // The compiler's own (not demangled) name of the type.
    virtual std::string className() const;
    virtual bool isDeleting() const { return m_deleting; }
    virtual void setDeleting(bool deleting) { m_deleting = deleting; }

    uint64_t serialNumber() const { return m_serial; }

    // Enters the atom under the class it has at the moment of the call; the constructors of
    // the registered classes call it for the object under construction.
    static void addAlivenessList(KvAtom* atom);
    // Never registered, or no registry yet: true. Otherwise true only while the atom is
    // registered under its class key with its serial number. The pointer is never read, so
    // it may name an atom that is already gone.
    static bool isAlive(const KvAtom* atom);
    // Logs, for diagnosis, how many registered atoms of each class live.
    static void dumpAliveObjects();

private:
    // Every key and value of a project is an atom, so its size counts: the class of a
    // registered atom is its registration mark, the hash is not cached, and the flag comes
    // last, where derived members may take the padding after it.
    const std::type_info* m_classKey = nullptr; // null: never registered
    uint64_t m_serial;
    bool m_deleting = false;
};
