// Qt Qml, with Qt Network and the Kerberos and proxy libraries it brings, serves only the
// snippet engine, yet as a need of the editor library it was loaded and bound at every start.
// The editor library defines here, in place of Qt Qml, each Qt Qml function it calls: a jump
// through a slot that at first holds a binder. The first call of any of them, from any thread,
// opens Qt Qml in the editor's own scope (as a need would have been) and sets every slot to the
// function of that name there; from then on each is one indirect jump. A Qt Qml function the
// editor calls that is missing below makes Qt Qml a need again (the start's test says so).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

// The Qt Qml functions the editor library calls, by their linker names.
#define KV_QML_FUNCTIONS(X)                                                                        \
    X(_ZN8QJSValue11setPropertyERK7QStringRKS_)                                                    \
    X(_ZN8QJSValue11setPropertyEjRKS_)                                                             \
    X(_ZN8QJSValueC1ENS_12SpecialValueE)                                                           \
    X(_ZN8QJSValueC1ERK7QString)                                                                   \
    X(_ZN8QJSValueC1ERKS_)                                                                         \
    X(_ZN8QJSValueC1Eb)                                                                            \
    X(_ZN8QJSValueC1Ei)                                                                            \
    X(_ZN8QJSValueD1Ev)                                                                            \
    X(_ZN9QJSEngine10newQObjectEP7QObject)                                                         \
    X(_ZN9QJSEngine10throwErrorERK7QString)                                                        \
    X(_ZN9QJSEngine12importModuleERK7QString)                                                      \
    X(_ZN9QJSEngine14setInterruptedEb)                                                             \
    X(_ZN9QJSEngine18setObjectOwnershipEP7QObjectNS_15ObjectOwnershipE)                            \
    X(_ZN9QJSEngine8evaluateERK7QStringS2_iP5QListIS0_E)                                           \
    X(_ZN9QJSEngine8newArrayEj)                                                                    \
    X(_ZN9QJSEngine9newObjectEv)                                                                   \
    X(_ZN9QJSEngineC1Ev)                                                                           \
    X(_ZN9QJSEngineD1Ev)                                                                           \
    X(_ZNK8QJSValue10isCallableEv)                                                                 \
    X(_ZNK8QJSValue11hasPropertyERK7QString)                                                       \
    X(_ZNK8QJSValue11isUndefinedEv)                                                                \
    X(_ZNK8QJSValue4callERK5QListIS_E)                                                             \
    X(_ZNK8QJSValue5toIntEv)                                                                       \
    X(_ZNK8QJSValue7isErrorEv)                                                                     \
    X(_ZNK8QJSValue8isObjectEv)                                                                    \
    X(_ZNK8QJSValue8propertyERK7QString)                                                           \
    X(_ZNK8QJSValue8propertyEj)                                                                    \
    X(_ZNK8QJSValue8toNumberEv)                                                                    \
    X(_ZNK8QJSValue8toStringEv)                                                                    \
    X(_ZNK8QJSValue9toVariantEv)                                                                   \
    X(_ZNK9QJSEngine12globalObjectEv)                                                              \
    X(_ZlsR11QDataStreamRK8QJSValue)                                                               \
    X(_ZrsR11QDataStreamR8QJSValue)

// Read by the jumps below; each holds the binder until the first call.
extern "C" __attribute__((visibility("hidden"))) void* kvQmlSlots[];

namespace {

#define KV_QML_NAME(name) #name,
constexpr const char* kNames[] = {KV_QML_FUNCTIONS(KV_QML_NAME)};
#undef KV_QML_NAME
constexpr unsigned kCount = sizeof kNames / sizeof kNames[0];

pthread_once_t gBound = PTHREAD_ONCE_INIT;

[[noreturn]] void fail(const char* why, const char* name = "")
{
    std::fprintf(stderr, "Kelvora7: the script engine cannot start: %s%s\n", why, name);
    std::abort();
}

void bindOnce()
{
    void* qml = ::dlopen(KV_QML_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!qml)
        fail(::dlerror());
    for (unsigned i = 0; i < kCount; ++i) {
        void* function = ::dlsym(qml, kNames[i]);
        if (!function)
            fail(KV_QML_LIBRARY " has no ", kNames[i]);
        __atomic_store_n(&kvQmlSlots[i], function, __ATOMIC_RELEASE);
    }
}

} // namespace

// Called by the binder with every argument register saved.
extern "C" __attribute__((visibility("hidden"))) void kvQmlBind() { ::pthread_once(&gBound, bindOnce); }

// Each function: its slot's number in r11 (a register no call passes anything in), then the jump
// through the slot. The binder keeps the argument registers (the integer ones, rax for a variadic
// call's count, xmm0 to xmm7) across the binding, then jumps through the slot it was called for.
#define KV_QML_STUB(name) "kv_qml_stub " #name "\n"
asm(R"(
    .pushsection .text
    .p2align 4
    .type kv_qml_binder, @function
kv_qml_binder:
    .cfi_startproc
    pushq %rdi
    .cfi_adjust_cfa_offset 8
    pushq %rsi
    .cfi_adjust_cfa_offset 8
    pushq %rdx
    .cfi_adjust_cfa_offset 8
    pushq %rcx
    .cfi_adjust_cfa_offset 8
    pushq %r8
    .cfi_adjust_cfa_offset 8
    pushq %r9
    .cfi_adjust_cfa_offset 8
    pushq %rax
    .cfi_adjust_cfa_offset 8
    pushq %r11
    .cfi_adjust_cfa_offset 8
    subq $136, %rsp
    .cfi_adjust_cfa_offset 136
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    call kvQmlBind
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    .cfi_adjust_cfa_offset -136
    popq %r11
    .cfi_adjust_cfa_offset -8
    popq %rax
    .cfi_adjust_cfa_offset -8
    popq %r9
    .cfi_adjust_cfa_offset -8
    popq %r8
    .cfi_adjust_cfa_offset -8
    popq %rcx
    .cfi_adjust_cfa_offset -8
    popq %rdx
    .cfi_adjust_cfa_offset -8
    popq %rsi
    .cfi_adjust_cfa_offset -8
    popq %rdi
    .cfi_adjust_cfa_offset -8
    leaq kvQmlSlots(%rip), %r10
    jmpq *(%r10,%r11,8)
    .cfi_endproc
    .size kv_qml_binder, . - kv_qml_binder

    .set kv_qml_count, 0
    .macro kv_qml_stub name
    .globl \name
    .hidden \name
    .type \name, @function
    .p2align 4
\name:
    .cfi_startproc
    movl $kv_qml_count, %r11d
    jmpq *(kvQmlSlots + 8 * kv_qml_count)(%rip)
    .cfi_endproc
    .size \name, . - \name
    .set kv_qml_count, kv_qml_count + 1
    .endm
)" KV_QML_FUNCTIONS(KV_QML_STUB) R"(
    .purgem kv_qml_stub
    .popsection

    .pushsection .data.rel.local, "aw"
    .p2align 3
    .globl kvQmlSlots
    .hidden kvQmlSlots
    .type kvQmlSlots, @object
kvQmlSlots:
    .rept kv_qml_count
    .quad kv_qml_binder
    .endr
    .size kvQmlSlots, . - kvQmlSlots
    .popsection
)");
#undef KV_QML_STUB
