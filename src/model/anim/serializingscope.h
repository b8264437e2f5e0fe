#pragma once
// The current-object pointers of the pack's readers and writers: set for one object's write
// or read and taken back when it ends, also when an exception passes. Keys and key lists go
// back to null; part animations and animations put back what was there before.

template <class T>
class KvResetAfterScope {
public:
    KvResetAfterScope(T*& slot, T* object) : m_slot(slot) { m_slot = object; }
    ~KvResetAfterScope() { m_slot = nullptr; }
    KvResetAfterScope(const KvResetAfterScope&) = delete;
    KvResetAfterScope& operator=(const KvResetAfterScope&) = delete;

private:
    T*& m_slot;
};

template <class T>
class KvRestoreAfterScope {
public:
    KvRestoreAfterScope(T*& slot, T* object) : m_slot(slot), m_previous(slot) { m_slot = object; }
    ~KvRestoreAfterScope() { m_slot = m_previous; }
    KvRestoreAfterScope(const KvRestoreAfterScope&) = delete;
    KvRestoreAfterScope& operator=(const KvRestoreAfterScope&) = delete;

private:
    T*& m_slot;
    T* m_previous;
};
