#pragma once
// Basic value types of the platform. A platform character is one UTF-16
// code unit; on this host it is char16_t (the handset's wchar_t is 16-bit).

#include <cstdint>

typedef char16_t mchar;
typedef std::uint8_t byte;

namespace Qel { namespace Base {
// A request (user event) id as the event APIs take it.
typedef long RequestId;
}}  // namespace Qel::Base
