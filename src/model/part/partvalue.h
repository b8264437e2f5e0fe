#pragma once
// The settings of a nine-slice, shape or text part that no attribute key holds. The kind of
// a value is told by its tag; callers compare it with the kind's TAG before treating a value
// as that kind.

#include "model/clipboard/clipboardobject.h"

#include <string>

class KvByteReader;
class KvByteWriter;

class KvPartValue : public KvClipboardObject {
public:
    explicit KvPartValue(const std::string& tag);
    ~KvPartValue() override;

    std::string getTag() const { return m_tag; }

    // The tag alone.
    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Takes the stored tag.
    int DecodeData(const void* src, int size) override;

    // A new value of the same class and settings, owned by the caller.
    virtual KvPartValue* duplicate() const;

protected:
    void writeTag(KvByteWriter& out) const;
    // Reads a tag that must be this value's own: a kind's byte form never turns it into a
    // value of another kind.
    bool readOwnTag(KvByteReader& in) const;

private:
    std::string m_tag;
};
