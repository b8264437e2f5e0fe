#pragma once
// The editor's own clipboard: the clipboard objects of the last copy, and a named shared
// block through which running editors of the same version paste what another one copied.
//
// Block: a 20-byte header ("CLBD", 20, valid flag 1, writer's process id, payload length)
// and the payload: item word (count | 0x80000000), info block count 1, the version info block
// (1000, 4, version number), the total reference count, then per item its class hash, size,
// bytes, reference count and identity tokens. The block is made with owner-only access and
// left in the system when the editor ends.
//
// Items are decoded by class hash through a registry: the clipboard knows its own record
// classes, and the layers above register theirs (copied parts) at start-up.

#include "model/clipboard/clipboardobject.h"

#include "foundation/ipc/sharedbuffer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class KvPart;

class KvClipboard {
public:
    using Items = std::vector<KvClipboardObject*>;
    // Makes a new, empty object for decoding.
    using Factory = std::function<KvClipboardObject*()>;
    // The reference part of a decoded object, for classes of copied parts.
    using PartOf = std::function<KvPart*(KvClipboardObject*)>;

    static constexpr int kBlockId = 101;
    static constexpr int kHeaderSize = 20;
    static constexpr uint32_t kVersionInfoId = 1000;

    // The block's name for the user running this process: base, ".u", the uid and ".". Blocks
    // are owner-only, so a name every user shared would be the first copier's for good and
    // every other user's copies would fail.
    static std::string userBlockName(const std::string& base);
    // Other names serve tests, which must not meet a running editor's block.
    explicit KvClipboard(const std::string& name = userBlockName("VerOV5_SharedMem"),
                         int id = kBlockId);
    virtual ~KvClipboard();
    KvClipboard(const KvClipboard&) = delete;
    KvClipboard& operator=(const KvClipboard&) = delete;

    // Creates the clipboard in gClipboard on the first call.
    static void instance();
    // Deletes it with its items and sets gClipboard to null.
    static void destroy();

    static void registerDecoder(uint64_t classHash, Factory make, PartOf partOf = nullptr);
    template <class T> static void registerClass(PartOf partOf = nullptr)
    {
        registerDecoder(classHashOf<T>(), [] { return new T(); }, std::move(partOf));
    }
    template <class T> static uint64_t classHashOf() { return classHashOfName_(typeid(T).name()); }
    // Whether objects of the class can be decoded (a decoder is registered for it).
    static bool hasDecoder(uint64_t classHash);

    // The version number of a version text with build number: major x 65536 + minor x 256
    // + the low 8 bits of the build; the third part is not in it.
    static int32_t versionNumber(const std::string& versionWithBuild);
    static int32_t applicationVersionNumber();

    // Deletes every item, also those replaced earlier, and clears part.
    void clear();
    // Takes over an object of a new copy (after clear()).
    void add(KvClipboardObject* object) { items.push_back(object); }

    // Brings the items up to date from the block and returns them. Objects stay alive until
    // clear() or the clipboard's end even when a newer block replaces them, so what an
    // earlier call returned may still be used; an unchanged block is not decoded again.
    Items get();
    bool isEmpty();
    // The class hash of the first item, 0 when empty.
    uint64_t type();

    // The payload of the items of non-zero size in a new buffer (free it with std::free);
    // false, with nothing allocated, when there is none.
    bool Encode(void*& buf, int& len) const;
    // Replaces items and part from a payload of len bytes; false (nothing changed) when the
    // payload is rejected: damaged, of another version number, or with no items.
    bool Decode(const void* buf, int len);
    // The payload of a valid block that another process wrote (free it with std::free).
    bool ReadSharedBuffer(void*& buf, int& len) const;
    // False, with a log line, when the block cannot be made or written: the copy then holds
    // in this editor only. A block another user owns is refused, and the user told once.
    bool WriteSharedBuffer(const void* buf, int len) const;

    KvPart* part = nullptr;
    Items items;

private:
    static uint64_t classHashOfName_(const char* name);
    void retire_();
    bool writeBlock_(const void* buf, int len) const;

    std::string m_name;
    int m_id;
    // Kept open until the next write, so the block lives on for editors started later.
    mutable KvSharedBuffer m_writer;
    mutable bool m_toldOthersBlock = false;
    // Objects replaced by a newer block while a caller may still hold them.
    Items m_retired;
    // The last block seen from another editor: its writer and payload.
    int32_t m_seenWriter = 0;
    std::vector<unsigned char> m_seenPayload;
};

extern KvClipboard* gClipboard;
