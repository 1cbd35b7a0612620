#include "platform/thread.h"

#include <atomic>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/crash.h"

namespace plat {

// Shared by the caller's handle and the running thread; the last one to let go frees it,
// so a detached thread never touches freed memory and never leaks its record.
struct ThreadHandle {
    pthread_t thread;
    ThreadProc proc;
    void* param;
    unsigned long result;
    std::atomic<int> refs;
};

namespace {
void release(ThreadHandle* h) {
    if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete h;
}

void* trampoline(void* arg) {
    ThreadHandle* h = static_cast<ThreadHandle*>(arg);
    attachThreadCrashStack();
    h->result = h->proc(h->param);
    detachThreadCrashStack();
    release(h);
    return nullptr;
}
}  // namespace

ThreadHandle* startThread(ThreadProc proc, void* param, uint32_t* threadId) {
    ThreadHandle* h = new ThreadHandle{pthread_t{}, proc, param, 0, {2}};
    if (pthread_create(&h->thread, nullptr, trampoline, h) != 0) {
        delete h;
        return nullptr;
    }
    if (threadId) *threadId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu);
    return h;
}

unsigned long joinThread(ThreadHandle* h) {
    if (!h) return 0;
    pthread_join(h->thread, nullptr);
    unsigned long r = h->result;
    release(h);
    return r;
}

void detachThread(ThreadHandle* h) {
    if (!h) return;
    pthread_detach(h->thread);
    release(h);
}

uint32_t currentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

}  // namespace plat
