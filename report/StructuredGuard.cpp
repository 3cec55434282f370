#include "report/StructuredGuard.h"

#include <windows.h>

// The guarded call goes through a small frame whose exception handler,
// reached only for exceptions that nothing deeper handled, sends the
// faulting thread back to the jump point taken before the call.

namespace {

thread_local void** t_jumpPoint = nullptr;

__attribute__((noinline, noreturn)) void ResumeAtJumpPoint()
{
    __builtin_longjmp(t_jumpPoint, 1);
}

}  // namespace

extern "C" EXCEPTION_DISPOSITION OrvelaGuardHandler(EXCEPTION_RECORD* record, void*, CONTEXT* context, void*)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    record->ExceptionFlags &= ~static_cast<DWORD>(EXCEPTION_NONCONTINUABLE);
    // Continue in ResumeAtJumpPoint on an aligned stack below the fault.
#ifdef _WIN64
    context->Rsp = ((context->Rsp - 256) & ~static_cast<DWORD64>(15)) - 8;
    context->Rip = reinterpret_cast<DWORD64>(&ResumeAtJumpPoint);
#else
    context->Esp = ((context->Esp - 256) & ~static_cast<DWORD>(15)) - 4;
    context->Eip = reinterpret_cast<DWORD>(&ResumeAtJumpPoint);
#endif
    return ExceptionContinueExecution;
}

#ifdef _WIN64
// fn(arg) in a frame whose language handler is OrvelaGuardHandler.
extern "C" void OrvelaGuardedCall(void (*fn)(void*), void* arg);
asm(R"(
    .text
    .globl OrvelaGuardedCall
    .def OrvelaGuardedCall; .scl 2; .type 32; .endef
    .seh_proc OrvelaGuardedCall
OrvelaGuardedCall:
    pushq %rbp
    .seh_pushreg %rbp
    movq %rsp, %rbp
    .seh_setframe %rbp, 0
    subq $32, %rsp
    .seh_stackalloc 32
    .seh_endprologue
    .seh_handler OrvelaGuardHandler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    nop
    movq %rbp, %rsp
    popq %rbp
    ret
    .seh_endproc
)");
#else
namespace {

// A record of the thread's handler chain (fs:[0]).
struct ChainRecord {
    ChainRecord* next;
    void* handler;
};

__attribute__((noinline)) void OrvelaGuardedCall(void (*fn)(void*), void* arg)
{
    ChainRecord record;
    record.next = reinterpret_cast<ChainRecord*>(__readfsdword(0));
    record.handler = reinterpret_cast<void*>(&OrvelaGuardHandler);
    __writefsdword(0, reinterpret_cast<DWORD>(&record));
    fn(arg);
    __writefsdword(0, reinterpret_cast<DWORD>(record.next));
}

}  // namespace
#endif

bool CallWithStructuredGuard(void (*fn)(void*), void* arg)
{
    void* jumpPoint[5];
    void** outer = t_jumpPoint;
#ifndef _WIN64
    DWORD chain = __readfsdword(0);
#endif
    volatile bool completed = false;
    t_jumpPoint = jumpPoint;
    if (__builtin_setjmp(jumpPoint) == 0) {
        OrvelaGuardedCall(fn, arg);
        completed = true;
    }
#ifndef _WIN64
    // The callee's records (and ours) are gone with its frames.
    __writefsdword(0, chain);
#endif
    t_jumpPoint = outer;
    return completed;
}
