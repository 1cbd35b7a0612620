#pragma once
// Makes every thread start of this process fail for as long as the object lives, the way
// a machine out of memory for a new thread's stack does: the thread library's default
// stack becomes far larger than any address space, so creating a thread is refused
// (EAGAIN) by the real library. Threads that run already are not touched.
#include <pthread.h>

namespace testkit {

class RefusedThreadStarts {
public:
    RefusedThreadStarts();
    ~RefusedThreadStarts();
    RefusedThreadStarts(const RefusedThreadStarts&) = delete;
    RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;
    // False when the thread library would not take the change (the test cannot run).
    bool active() const { return m_active; }

private:
    pthread_attr_t m_before{};
    bool m_saved = false;
    bool m_active = false;
};

}  // namespace testkit
