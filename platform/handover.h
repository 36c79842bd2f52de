#pragma once
// Hand-overs between threads that are ordered only inside a library built
// without ThreadSanitizer (Qt's queued calls, its thread joins: futex locks the
// sanitizer cannot see) are announced to it here: the thread that hands over
// calls HandOverRelease(key) after its last write, the one that takes over
// calls HandOverAcquire(key) before its first read. Outside the thread build
// both do nothing.
#if defined(__SANITIZE_THREAD__)
#define KDTQ_HANDOVER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KDTQ_HANDOVER_TSAN 1
#endif
#endif

#ifdef KDTQ_HANDOVER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace kdtq {

inline void HandOverRelease([[maybe_unused]] const void* key) {
#ifdef KDTQ_HANDOVER_TSAN
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void HandOverAcquire([[maybe_unused]] const void* key) {
#ifdef KDTQ_HANDOVER_TSAN
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace kdtq
