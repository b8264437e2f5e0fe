#pragma once
// A named block of shared memory between running editors: create or open it by name, read and
// write byte ranges at offsets, close it. Blocks are made with owner-only access and outlive
// the processes that made them; closing never removes one. Names are machine-wide: a block
// another user owns is never opened, written or replaced.

#include <cstddef>
#include <cstdint>
#include <string>

class KvSharedBuffer {
public:
    KvSharedBuffer() = default;
    ~KvSharedBuffer();
    KvSharedBuffer(const KvSharedBuffer&) = delete;
    KvSharedBuffer& operator=(const KvSharedBuffer&) = delete;

    // The system-wide name: "/" + name, followed by the id in decimal when it is not 0.
    static std::string SystemName(const std::string& name, int id);
    // The name of this user's block of base: base, ".u", the user id and ".", so that no two
    // users meet under one name.
    static std::string UserName(const std::string& base);

    // Without replace an existing block of that name makes the call fail; with replace the
    // old block is removed first, so the new one starts zero-filled. Only a block this call
    // made is sized, so no block ever shrinks under another process's mapping.
    bool Create(const std::string& name, int id, size_t size, bool replace);
    bool Create_mac(const std::string& name, int id, size_t size, bool replace);
    // Fails when no block of that name exists or it is smaller than size.
    bool Open(const std::string& name, int id, size_t size);
    bool Open_mac(const std::string& name, int id, size_t size);
    // Whether the last Create or Open failed because another user owns the name.
    bool refusedAsOthers() const { return othersBlock; }
    bool Close();
    bool Close_mac();
    // Both check the block's present size first: a range past its end fails. The bytes are
    // copied through the block's descriptor, a private snapshot of what the block holds, so
    // another process that resizes the block in place can make a call fail, never fault.
    bool Read(void* dst, size_t n, int offset);
    bool Write(const void* src, size_t n, int offset);

    bool isMapped() const { return mapping != nullptr; }

private:
    // Maps the descriptor's block and keeps both; closes the descriptor when that fails.
    bool map_(int desc, size_t length);
    bool inRange_(size_t n, int offset) const;
    // The checks every read and write shares; copy(done) moves the bytes from done on and
    // returns how many it moved, as read(2) does.
    template <class Copy> bool transfer_(size_t n, int offset, Copy copy);

    uint64_t size = 0;
    int32_t fd = -1;
    void* mapping = nullptr;
    bool othersBlock = false;
};

// Reads n bytes at offset 0; with expected not 0 the first 32-bit word must equal it.
bool ReadSharedBuffer(KvSharedBuffer* buf, void* dst, size_t n, int expected);
// With expected not 0 the first 32-bit word of src must equal it, else nothing is written.
bool WriteSharedBuffer(KvSharedBuffer* buf, const void* src, size_t n, int expected);
