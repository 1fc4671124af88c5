#include "decode/win/FaultGuard.h"

#include <windows.h>

// MinGW has no __try; a vectored handler sees the fault first instead. It
// resumes the thread in LeaveFault, on the faulting stack, which jumps back to
// the guard with a register-only longjmp that unwinds nothing.
namespace {

struct Guard {
    void* jump[5];
};

thread_local Guard* activeGuard = nullptr;

[[noreturn]] void LeaveFault()
{
    __builtin_longjmp(activeGuard->jump, 1);
}

bool IsFault(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: case EXCEPTION_IN_PAGE_ERROR: case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT: case EXCEPTION_ILLEGAL_INSTRUCTION: case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO: case EXCEPTION_INT_OVERFLOW: case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION: case EXCEPTION_FLT_OVERFLOW: case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT: case EXCEPTION_FLT_DENORMAL_OPERAND: case EXCEPTION_FLT_STACK_CHECK:
        return true;
    default:
        return false;
    }
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    if (!activeGuard || !IsFault(info->ExceptionRecord->ExceptionCode) ||
        (info->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT* c = info->ContextRecord;
    // Below the faulting frame, aligned as on entry to a called function.
#if defined(_WIN64)
    c->Rsp = ((c->Rsp - 512) & ~DWORD64{15}) - 8;
    c->Rip = reinterpret_cast<DWORD64>(&LeaveFault);
#else
    c->Esp = ((c->Esp - 512) & ~DWORD{15}) - 4;
    c->Eip = reinterpret_cast<DWORD>(&LeaveFault);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

__attribute__((noinline)) bool RunCatchingFaults(void (*body)(void*), void* context)
{
    Guard guard;
    Guard* const outer = activeGuard;
    void* const handler = AddVectoredExceptionHandler(1, OnException);
    if (!handler)
        return false;
    activeGuard = &guard;
    volatile bool finished = false;
    if (__builtin_setjmp(guard.jump) == 0) {
        body(context);
        finished = true;
    }
    activeGuard = outer;
    RemoveVectoredExceptionHandler(handler);
    return finished;
}
