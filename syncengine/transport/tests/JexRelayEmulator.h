#pragma once
// Test helpers around the relay emulator (testing/peers/relay): run its
// format oracle over lines of input, and hex conversions.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace relaytest {

inline std::string hex(const uint8_t* data, size_t count) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}
inline std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

inline std::vector<uint8_t> unhex(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return out;
}

// Runs "relay.py <command> --key <key>" over the lines; its output lines.
inline std::vector<std::string> runOracle(const std::string& command, const std::string& keyHex,
                                          const std::vector<std::string>& lines) {
  char path[] = "/tmp/relay-oracle-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  {
    std::ofstream in(path);
    for (const auto& l : lines) in << l << "\n";
  }
  std::string cmd = std::string("/usr/bin/python3 ") + JEX_RELAY_EMULATOR + " " + command + " --key '" + keyHex +
                    "' < " + path;
  std::vector<std::string> out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::string line;
    for (int c; (c = fgetc(p)) != EOF;) {
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    pclose(p);
  }
  unlink(path);
  return out;
}

}  // namespace relaytest
