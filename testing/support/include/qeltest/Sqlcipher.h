#pragma once
// Reading a keyed database from outside, with the sqlcipher shell: the
// platform's cipher key of a file is the SHA-256 digest of its 16 secret
// bytes, given raw, so the shell is keyed with the digest that sha256sum
// computes (not with the platform's own code).

#include <string>

namespace qeltest {

// Runs the SQL (no double quotes in it) on the host file keyed with the
// secret bytes; what the shell printed, errors included, without the
// trailing line breaks.
std::string SqlcipherOutside(const std::string& hostPath, const std::string& secret, const std::string& sql);

}  // namespace qeltest
