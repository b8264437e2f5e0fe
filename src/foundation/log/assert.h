/*
 * Each check macro tests its condition where it stands, logs through KvPrintAssertMsg_ and then
 * ends in KvAssertFail_, which does not return, so code after a check may rely on the condition.
 * KV_INVALID_ID and KV_NO_IMPLEMENT test nothing and fail whenever they are reached.
 * KvPrintAssertMsg_ called directly only logs, which suits an error that execution should survive.
 */
#pragma once
// The assertion check: a failed check logs two ERR lines (where, and what) and ends the
// process through the standard assertion, whatever the build type.

void KvPrintAssertMsg_(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
const char* KvDebugGetStringWithPlace(const char* file, int line, const char* function,
                                      const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The standard assertion failure: its message on standard error, then abort.
[[noreturn]] void KvAssertFail_(const char* condition, const char* file, int line,
                                const char* function);

// The do-while makes the macro one statement, so it works with a semicolon in an unbraced if-else.
// The condition is evaluated once, the message arguments only on failure.
#define KV_ASSERT_MSG(cond, ...)                                                             \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            KvPrintAssertMsg_(__FILE__, __LINE__, __func__, __VA_ARGS__);                    \
            KvAssertFail_(#cond, __FILE__, __LINE__, __func__);                              \
        }                                                                                    \
    } while (0)

// A plain check logs the condition's own text as its message.
#define KV_ASSERT(cond) KV_ASSERT_MSG(cond, "%s", #cond)
#define KV_MUST_EXIST(p) KV_ASSERT_MSG((p) != nullptr, "must exist->%s", #p)
#define KV_MUST_BE_EMPTY(p) KV_ASSERT_MSG((p) == nullptr, "must be empty->%s", #p)
// count is the exclusive upper bound, not a length: lo 5 and count 8 accept 5, 6 and 7. The index
// is evaluated more than once, so it must have no side effects.
#define KV_ASSERT_RANGE(i, lo, count)                                                        \
    KV_ASSERT_MSG((i) >= (lo) && (i) < (count), "out of range->%s=%d is out of %d~%d", #i,  \
                  static_cast<int>(i), static_cast<int>(lo), static_cast<int>(count))
#define KV_INVALID_ID(v)                                                                     \
    do {                                                                                     \
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "invalid ID %s=%d", #v,              \
                          static_cast<int>(v));                                              \
        KvAssertFail_("0", __FILE__, __LINE__, __func__);                                    \
    } while (0)
#define KV_NO_IMPLEMENT()                                                                    \
    do {                                                                                     \
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "%s", "no implement");               \
        KvAssertFail_("0", __FILE__, __LINE__, __func__);                                    \
    } while (0)
