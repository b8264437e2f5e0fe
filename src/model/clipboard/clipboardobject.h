#pragma once
// The base of everything the editor clipboard holds: an atom that measures, writes and reads
// itself as bytes and may carry references to other copied objects.

#include "model/object/atom.h"

#include <cstdint>

// One entry of the reference table: the identity of an object in the process that wrote the
// clipboard (only ever compared, never followed), and the object standing for it here.
struct KvClipboardReference {
    uint64_t token = 0;
    KvAtom* object = nullptr;
};

class KvClipboardObject : public KvAtom {
public:
    // Bytes that EncodeData writes.
    virtual int GetSize() const = 0;
    // Writes the byte form; returns the bytes written.
    virtual int EncodeData(void* dst) const = 0;
    // Reads the byte form into this new, empty object from at most size bytes; returns the
    // bytes read, or -1 when they do not hold a whole, sound form.
    virtual int DecodeData(const void* src, int size) = 0;

    virtual int GetReferenceCount() const { return 0; }
    // Fills the tokens of this object's slice of the table; returns the entries used.
    virtual int EncodeReference(KvClipboardReference*) const { return 0; }
    // Puts this object's new objects into its slice; returns the entries used.
    virtual int DecodeReference(KvClipboardReference*) { return 0; }
    // Exchanges the tokens this object holds for the new objects of the whole table.
    virtual void ResetReference(KvClipboardReference*, int) {}
};
