// Whether the build is one with ThreadSanitizer (VL_THREAD_SANITIZER), and marks of a hand-over
// between threads that the sanitizer cannot see by itself (a lock in code built without it), which
// are empty in every other build.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_THREAD_SANITIZER 1
#endif
#endif

#ifdef VL_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
// What this thread did before is seen by a thread that acquires at addr afterwards.
#define VL_HAND_OVER_RELEASE(addr) __tsan_release(const_cast<void*>(static_cast<const void*>(addr)))
// What a thread did before it released at addr is seen by this thread from here on.
#define VL_HAND_OVER_ACQUIRE(addr) __tsan_acquire(const_cast<void*>(static_cast<const void*>(addr)))
#else
#define VL_HAND_OVER_RELEASE(addr) static_cast<void>(addr)
#define VL_HAND_OVER_ACQUIRE(addr) static_cast<void>(addr)
#endif
