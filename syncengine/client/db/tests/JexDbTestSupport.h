#pragma once
// Shared pieces of the object store tests: a host root with a database
// folder, the sqlite3 tool's answer to a query of a file, and small mail
// records.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "JexDateTime.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "qeltest/QelTest.h"

namespace jexdbtest {
constexpr uint32_t kSubject = 0x101801;
constexpr uint32_t kDeliveryTime = 0x101803;
constexpr uint32_t kIsUnread = 0x101804;
constexpr uint32_t kFrom = 0x101805;
constexpr uint32_t kImportance = 0x10180C;
constexpr uint32_t kAddr = 0x101814;

class DbTest : public qeltest::HostRootTest {
 protected:
  // The sqlite3 tool's output for a query of a file below the root.
  std::string Sqlite(const std::string& relative, const std::string& query) {
    std::string command = "sqlite3 '" + HostPath(relative) + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
};

// A mail with a subject, a delivery time, an unread flag and a sender.
inline JexIntArrayMap Mail(const char16_t* subject, int64_t time, bool unread, const char16_t* from) {
  JexIntArrayMap mail;
  mail.put(kSubject, JexString(subject));
  mail.put(kDeliveryTime, JexDateTime(time));
  mail.put(kIsUnread, JexBoolean(unread));
  JexIntArrayMap sender;
  sender.put(kAddr, JexString(from));
  mail.put(kFrom, sender);
  return mail;
}

inline std::string Narrow(const JexString& text) {
  std::string out;
  for (uint32_t i = 0; i < text.getLength(); ++i) out.push_back(static_cast<char>(text.c_str()[i]));
  return out;
}
}  // namespace jexdbtest
