/*
 * Turns values into bytes and back through in-memory streams, and strings into standard ones that
 * assertions can compare and print. What serialize returns can be passed straight to parse.
 */
#pragma once
// Helpers shared by the foundation library's tests: byte vectors in and out
// of the binary form, and text conversions for assertions.

#include <string>
#include <vector>

#include "JexMemoryStreams.h"
#include "JexObject.h"
#include "JexString.h"

typedef std::vector<uint8_t> Bytes;

inline Bytes serialize(const JexObject& value, JexResult* result = nullptr) {
  JexDynamicBufferOutputStream out;
  JexResult r = value.serializeAll(&out);
  if (result) *result = r;
  return Bytes(out.getBuffer(), out.getBuffer() + out.getCount());
}

inline JexObject parse(const Bytes& bytes, JexResult* result, uint32_t* consumed = nullptr) {
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  JexObject value = JexObject::createFromStream(&in, result);
  // Lets a test check how many bytes the value took when more follow it.
  if (consumed) *consumed = in.getPosition();
  return value;
}

// Uses the stored length, so zero units inside the text survive, and shows a null string
// differently from an empty one.
inline std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<nullstr>"; }

inline std::string narrow(const JexString& s) {
  std::string out;
  // Units from 0x80 up become '?', one for one, so the length stays the same.
  for (uint32_t i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i] < 0x80 ? s.c_str()[i] : '?');
  return out;
}

inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c < 0x80 ? c : '?');
  return out;
}
