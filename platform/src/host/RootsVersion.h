#pragma once
// Internal: a count that grows each time the host root or the application
// id is set, so that what is derived from them (the log file's path) is
// built again only after one of them has changed. Any thread.

#include <cstdint>

namespace Qel { namespace Host { namespace Internal {

// Never 0; read with acquire order, so that the roots read after it are at
// least as new as the count.
std::uint64_t RootsVersion();

}}}  // namespace Qel::Host::Internal
