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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "JexInputStream.h"
#include "JexOutputStream.h"

namespace relaytest {

// The link's input: bytes arrive when the test appends them.
class PipeInput : public JexInputStream {
 public:
  void append(const std::vector<uint8_t>& bytes, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.begin() + from, bytes.begin() + to);
  }
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    *got = std::min<uint32_t>(count, getAvailableBytes());
    std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + *got, buffer);
    m_position += *got;
    return *got || !count ? JEX_S_OK : JEX_S_END_OF_STREAM;
  }
  JexResult skip(uint32_t count, uint32_t* skipped) override {
    *skipped = std::min<uint32_t>(count, getAvailableBytes());
    m_position += *skipped;
    return JEX_S_OK;
  }
  uint32_t getAvailableBytes() override { return static_cast<uint32_t>(m_bytes.size() - m_position); }
  bool supportsAccurateAvailableBytes() override { return true; }
  // Like the socket's buffer, the pipe can return to a mark.
  bool mark(int32_t) override {
    m_mark = m_position;
    return true;
  }
  bool resetToMark() override {
    m_position = m_mark;
    return true;
  }
  bool supportsMark() override { return true; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
  size_t m_mark = 0;
};

// "relay.py serve" in one mode (further options in extra, already quoted),
// with a connected loopback socket to it and the link's two streams over
// that socket.
class RelayServer {
 public:
  RelayServer(const std::string& mode, const std::string& keyHex, const std::string& extra = "") {
    std::string cmd = std::string("/usr/bin/python3 ") + JEX_RELAY_EMULATOR + " serve --mode " + mode + " --key '" +
                      keyHex + "' " + extra;
    m_pipe = popen(cmd.c_str(), "r");
    char line[64];
    int port = 0;
    if (!m_pipe || !fgets(line, sizeof line, m_pipe) || sscanf(line, "PORT %d", &port) != 1) return;
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(m_fd);
      m_fd = -1;
    }
  }
  ~RelayServer() {
    if (m_fd >= 0) close(m_fd);
    if (m_pipe) pclose(m_pipe);
  }
  bool connected() const { return m_fd >= 0; }
  // The emulator's description of the next packet it received.
  std::string nextReceived() {
    char line[4096];
    if (!m_pipe || !fgets(line, sizeof line, m_pipe)) return "";
    std::string s(line);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Waits up to timeoutMs for bytes; false when none came or the peer closed.
  bool receive(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buffer[65536];
    ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    input.m_bytes.insert(input.m_bytes.end(), buffer, buffer + n);
    return true;
  }

  class Output : public JexOutputStream {
   public:
    explicit Output(RelayServer* s) : m_server(s) {}
    using JexOutputStream::write;
    JexResult write(const uint8_t* data, uint32_t count) override {
      m_pending.insert(m_pending.end(), data, data + count);
      return JEX_S_OK;
    }
    JexResult flush() override {
      size_t at = 0;
      while (at < m_pending.size()) {
        ssize_t n = ::send(m_server->m_fd, m_pending.data() + at, m_pending.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return JEX_E_SOCKET_SEND_FAILED;
        at += static_cast<size_t>(n);
      }
      m_pending.clear();
      return JEX_S_OK;
    }

   private:
    RelayServer* m_server;
    std::vector<uint8_t> m_pending;
  };

  class Input : public JexInputStream {
   public:
    JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
      *got = std::min<uint32_t>(count, getAvailableBytes());
      std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + *got, buffer);
      m_position += *got;
      return JEX_S_OK;
    }
    JexResult skip(uint32_t count, uint32_t* skipped) override {
      *skipped = std::min<uint32_t>(count, getAvailableBytes());
      m_position += *skipped;
      return JEX_S_OK;
    }
    uint32_t getAvailableBytes() override { return static_cast<uint32_t>(m_bytes.size() - m_position); }
    bool supportsAccurateAvailableBytes() override { return true; }
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
  };

  Output output{this};
  Input input;

 private:
  FILE* m_pipe = nullptr;
  int m_fd = -1;
};

}  // namespace relaytest
