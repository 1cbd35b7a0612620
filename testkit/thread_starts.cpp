/*
 * Swaps the process-wide default thread attributes for ones with an impossible stack size, and
 * puts the saved ones back on destruction.
 */
#include "testkit/thread_starts.h"

#include <cstddef>

namespace testkit {

RefusedThreadStarts::RefusedThreadStarts() {
    m_saved = pthread_getattr_default_np(&m_before) == 0;
    if (!m_saved) return;
    pthread_attr_t huge;
    if (pthread_attr_init(&huge) != 0) return;
    // 2^60 bytes: no system maps a stack of that size.
    m_active = pthread_attr_setstacksize(&huge, static_cast<size_t>(1) << 60) == 0 &&
               pthread_setattr_default_np(&huge) == 0;
    pthread_attr_destroy(&huge);
}

RefusedThreadStarts::~RefusedThreadStarts() {
    // Without a saved copy the default was not changed either.
    if (!m_saved) return;
    pthread_setattr_default_np(&m_before);
    pthread_attr_destroy(&m_before);
}

}  // namespace testkit
