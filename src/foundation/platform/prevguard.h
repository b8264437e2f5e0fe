#pragma once
// The running-instance registry: one shared block with a record per running editor, so that a
// starting editor learns whether an editor of another version runs, and at most 64 editors
// are registered at a time. The application shell turns the results into its messages. The
// block and its lock are named for the user: editors of other users never meet them, and a
// block or lock under this user's name that another user owns is refused.

#include "foundation/ipc/sharedbuffer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

class QWidget;

static_assert(std::endian::native == std::endian::little, "the registry block is little-endian");
static_assert(sizeof(wchar_t) == 4, "version texts are stored as 4-byte characters");

// One record of the registry block, 72 bytes.
struct KvSbIdxRunningInfo {
    uint8_t inUse;
    uint8_t zero[3];
    int32_t pid;
    // One character per byte of the version text; a zero always ends it.
    wchar_t versionText[16];
};
static_assert(sizeof(KvSbIdxRunningInfo) == 72);

struct KvSbIdxRunningBlock {
    uint32_t signature;
    uint32_t blockSize;
    KvSbIdxRunningInfo records[64];
};
static_assert(sizeof(KvSbIdxRunningBlock) == 4616);

class KvPrevGuard {
public:
    static constexpr uint32_t kSignature = 0x46494E52; // "RNIF"
    static constexpr int kBlockId = 12;
    static constexpr int kRecordCount = 64;
    static constexpr size_t kBlockSize = sizeof(KvSbIdxRunningBlock);
    // Bits of CheckResult().
    static constexpr int32_t kUnusable = 0x1;
    // The block or its lock under this user's name belongs to another user: the editor runs
    // without the registry (RefusedName() names it).
    static constexpr int32_t kOthersName = 0x2;
    static constexpr int32_t kOtherVersion = 0x1000;

    // The block is named by baseName + "_SharedMem", this user's id and the id 12.
    explicit KvPrevGuard(const std::string& baseName);
    ~KvPrevGuard();
    KvPrevGuard(const KvPrevGuard&) = delete;
    KvPrevGuard& operator=(const KvPrevGuard&) = delete;

    // The process's guard, base name "VerOV5".
    static KvPrevGuard* getInstance();

    // Before the main window exists: true when the editor may go on. A damaged block
    // (shorter than a block, or without the signature) counts as none.
    bool Check();
    // Adds or refreshes this editor's record under the lock between editors, making a
    // damaged block anew. The widget is not kept.
    bool SetHandle(QWidget* mainWindow);
    // Frees this editor's record and unmaps the block; the block itself stays.
    void Close();

    int32_t CheckResult() const { return resultBits; }
    // The failure mark; reading it clears the mark and the result bits.
    bool checkError();
    void setError();
    // In-use records (slots, whatever their in-use byte holds) of running editors, read
    // through a mapping of its own.
    int GetActiveCount() const;
    std::string GetParamFileName() const { return std::string(); }
    // The system names of the block and of the lock between editors.
    std::string blockName() const;
    std::string lockName() const;
    // The name of another user's that was refused; empty while none.
    const std::string& RefusedName() const { return refused; }

    // The version text, one character per byte, zero-filled to capacity.
    static size_t GetEditionVersion(wchar_t* dst, size_t capacity);
    static bool CheckEditionVersion(const wchar_t* text, size_t length);
    static bool CheckProcessName(int pid);
    static bool CheckProcessPath(int pid, const wchar_t* path);
    static bool CheckProcessEntryPoint(int pid, void* address);
    static bool DisableByInfo(KvSbIdxRunningInfo*) { return false; }

private:
    bool read_(KvSharedBuffer& from, KvSbIdxRunningBlock& local) const;
    void refuseAsOthers_(const std::string& name);
    int findOwn_(const KvSbIdxRunningBlock& local) const;

    bool failed = false;
    int32_t resultBits = 0;
    std::string baseName;
    std::string sharedName;
    KvSharedBuffer block;
    std::string refused;
};
