#pragma once
// Request URIs as they may appear in the debug log: the values of the
// arguments "key", "authnum" and "param" are masked.

#include <string>

#include "Qel/Base/String.h"

namespace UriLog {
std::string Mask(const Qel::Base::String& uri);
}
