#pragma once
// Helpers of the crypto and codec tests: hexadecimal in and out, blobs from
// byte vectors, and a memory source that reports its exact remainder.

#include <cstdio>
#include <string>
#include <vector>

#include "JexBlob.h"
#include "JexTestSupport.h"

inline Bytes fromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::string toHex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

inline std::string toHex(const Bytes& bytes) { return toHex(bytes.data(), bytes.size()); }
inline std::string toHex(const JexBlob& blob) { return toHex(blob.getData(), blob.getSize()); }
inline JexBlob blobOf(const Bytes& bytes) { return JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())); }
inline JexBlob blobOf(const std::string& text) { return JexBlob(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())); }
inline Bytes bytesOf(const JexBlob& blob) { return Bytes(blob.getData(), blob.getData() + blob.getSize()); }

inline Bytes patternBytes(size_t count, uint32_t seed = 1) {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

// The standard output of a shell command (the oracles: python3, openssl).
inline std::string runCommand(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

inline std::string python(const std::string& program) { return runCommand("python3 -c '" + program + "'"); }
