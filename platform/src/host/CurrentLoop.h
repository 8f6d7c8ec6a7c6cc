#pragma once
// The calling thread's loop (EventLoop::Current()), read in place by the
// library's own hot paths (a timer's start) instead of through a call.

namespace Qel { namespace Host {

class EventLoop;

namespace internal {
// The library is linked, never loaded later: the initial-exec model reads
// it without a call.
extern constinit thread_local EventLoop* currentLoop __attribute__((tls_model("initial-exec"), visibility("hidden")));
}  // namespace internal

}}  // namespace Qel::Host
