#pragma once
// Percent-encoding of query names, values and path segments: everything
// but the unreserved characters (letters, digits, "-", ".", "_", "~").

#include <string>

namespace UriEncoding {
std::string Encode(const std::string& text);
}
