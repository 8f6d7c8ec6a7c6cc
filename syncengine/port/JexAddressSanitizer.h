#pragma once
// JEX_ADDRESS_SANITIZER is defined when the address sanitizer is built in.
// JEX_POISON and JEX_UNPOISON mark memory that a pool holds free (and take
// the mark away when it hands the memory out), so that the sanitizer still
// reports a use of it; without the sanitizer they do nothing.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JEX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(JEX_ADDRESS_SANITIZER)
#define JEX_ADDRESS_SANITIZER 1
#endif

#ifdef JEX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define JEX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define JEX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define JEX_POISON(p, n) ((void)0)
#define JEX_UNPOISON(p, n) ((void)0)
#endif
