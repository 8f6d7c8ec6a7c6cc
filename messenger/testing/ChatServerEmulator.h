#pragma once
// The chat-server emulator (testing/peers/chat-server) started for one test:
// its two listeners and control port, frames pushed on request, and the
// frames the client sent, read back with python3 from the records.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qeltest/PythonPeerProcess.h"
#include "qeltest/QelTest.h"

namespace parlotest {

// The session key the emulator and the client's tests share.
constexpr const char* kChatSessionKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// The emulator process with its ports and its records.
class ChatServer {
public:
    ChatServer(const std::string& folder, const std::string& script = "", const std::string& mode = "normal",
               int listeners = 2)
        : records_(folder + "/records.jsonl") {
        std::vector<std::string> args{PARLO_CHAT_SERVER, "--session-key", kChatSessionKey, "--records", records_,
                                      "--mode", mode, "--listeners", std::to_string(listeners),
                                      "--nicknames", "{\"b1\": \"Bea\", \"x9\": \"Xan\"}"};
        if (!script.empty()) {
            std::string file = folder + "/script.json";
            std::ofstream(file) << script;
            args.push_back("--script");
            args.push_back(file);
        }
        peer_ = std::make_unique<qeltest::PythonPeerProcess>(args);
        port = peer_->IntField("port");
        port2 = peer_->IntField("port2");
        control_ = peer_->IntField("control");
    }
    // Frames to the newest connection of a listener; false without one.
    bool Push(const std::string& frames, const std::string& write = "separate", int listener = 0) {
        std::string body = "{\"frames\": " + frames + ", \"write\": \"" + write +
                           "\", \"listener\": " + std::to_string(listener) + "}";
        return qeltest::FetchUrl(Url("/push"), &body).status == 200;
    }
    bool CloseConnection(int listener = 0) {
        std::string body = "{\"listener\": " + std::to_string(listener) + "}";
        return qeltest::FetchUrl(Url("/close"), &body).status == 200;
    }
    // Connections accepted by a listener so far.
    int Accepted(int listener = 0) const {
        std::string state = qeltest::FetchUrl(Url("/state")).body;
        std::string key = "\"connections\": [";
        std::size_t at = state.find(key);
        if (at == std::string::npos) return -1;
        at += key.size();
        if (listener == 1) at = state.find(',', at) + 1;
        return std::atoi(state.c_str() + at);
    }
    // Whether a listener holds an open connection.
    bool Open(int listener = 0) const {
        std::string state = qeltest::FetchUrl(Url("/state")).body;
        std::size_t at = state.find("\"open\": [");
        if (at == std::string::npos) return false;
        at = state.find_first_of("tf", at);
        if (listener == 1) at = state.find_first_of("tf", state.find(',', at));
        return at != std::string::npos && state[at] == 't';
    }
    // One line per recorded frame, printed by python3 from the record:
    // expression is evaluated with r the record and m its message.
    std::string Records(const std::string& expression) const {
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                 "for l in open(sys.argv[1]):\n"
                                 "  r=json.loads(l); m=r.get(\"message\",{}); print(" +
                                 expression + ")' " + records_ + " 2>/dev/null");
    }
    // The types of the recorded frames, in order, separated by blanks.
    std::string Types() const { return Flatten(Records("r[\"type\"]")); }
    static std::string Flatten(std::string lines) {
        for (char& c : lines)
            if (c == '\n') c = ' ';
        return lines;
    }
    int port = 0, port2 = 0;

private:
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(control_) + path;
    }
    std::string records_;
    int control_ = 0;
    std::unique_ptr<qeltest::PythonPeerProcess> peer_;
};

}  // namespace parlotest
