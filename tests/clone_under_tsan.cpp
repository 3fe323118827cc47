// Linked into the tests of the ThreadSanitizer build only (./test --threads).
//
// QProcess starts a child with clone(CLONE_VM | CLONE_VFORK): the child runs
// in the parent's memory, on the parent's thread-local storage, until it calls
// exec. ThreadSanitizer's clone interceptor (GCC 12's libtsan, as the LLVM
// sources it comes from) treats every clone as a fork and sets the child up
// as a copy of the parent, in memory the parent shares. All of that lands on
// the parent: after its first QProcess a test's main thread goes unwatched (a
// plain race on it is no longer reported), and a test that had threads already
// ends at its next new one ("starting new threads after multi-threaded fork is
// not supported").
//
// So a clone that shares the parent's memory goes straight to the C library,
// as glibc's own posix_spawn does; every other clone goes on to the
// interceptor. Defined in the executable, this clone comes before libtsan's
// and the C library's for every library that calls it, Qt included.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using Clone = int (*)(int (*)(void *), void *, int, void *, ...);

Clone libraryClone(void *library) { return reinterpret_cast<Clone>(dlsym(library, "clone")); }

} // namespace

// It must have the C library's name and signature, so it stands outside any
// namespace.
extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    pid_t *parentTid = va_arg(more, pid_t *);
    void *tls = va_arg(more, void *);
    pid_t *childTid = va_arg(more, pid_t *);
    va_end(more);

    static const Clone intercepted = libraryClone(RTLD_NEXT);
    static const Clone plain = [] {
        void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        return libc ? libraryClone(libc) : nullptr;
    }();
    const Clone chosen = (flags & CLONE_VM) && plain ? plain : intercepted;
    return chosen(fn, stack, flags, arg, parentTid, tls, childTid);
}
