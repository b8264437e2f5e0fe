#pragma once
// The side of playback's part state that the part tree sees. Playback's KvPartState derives
// from it: a state initialised on a part enters itself in the part's list of states, and
// the part clears the state's part pointer when it is destroyed or assigned another part.

class KvPart;

class KvPartStateBase {
public:
    KvPartStateBase() = default;
    // A copy evaluates no part until it is attached itself.
    KvPartStateBase(const KvPartStateBase&) {}
    KvPartStateBase& operator=(const KvPartStateBase&) { return *this; }
    virtual ~KvPartStateBase();

    KvPart* part() const { return m_part; }
    // Leaves the previous part's list, keeps part and enters its list; null only leaves.
    void attachPart(KvPart* part);

private:
    friend class KvPart;
    KvPart* m_part = nullptr;
};
