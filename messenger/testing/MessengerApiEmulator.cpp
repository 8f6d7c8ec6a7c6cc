/*
 * Drives the emulator process over its own HTTP control paths. The constructor starts the process
 * and takes the ports and CA file it announces; each later call is one Fetch under /__control/ on
 * the plain HTTP port, even when the code under test talks HTTPS. Requests and RequestLines use up
 * the recorded list, while Count leaves it.
 */
#include "MessengerApiEmulator.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qeltest/QelTest.h"

namespace parlotest {

namespace {
std::vector<std::string> EmulatorArgs(const std::string& tlsDir, const std::string& sessionKey, bool badCert) {
    std::vector<std::string> args{PARLO_MESSENGER_API, "--tls-dir", tlsDir, "--session-key", sessionKey};
    if (badCert) args.push_back("--bad-cert");
    return args;
}
}  // namespace

MessengerApiEmulator::MessengerApiEmulator(const std::string& tlsDir, const std::string& sessionKey, bool badCert)
    : peer_(EmulatorArgs(tlsDir, sessionKey, badCert)) {
    httpPort_ = peer_.IntField("http");
    httpsPort_ = peer_.IntField("https");
    ca_ = peer_.TextField("ca");
}

std::string MessengerApiEmulator::Fetch(const std::string& url, const std::string* body) const {
    return qeltest::FetchUrl(url, body).body;
}

std::string MessengerApiEmulator::Requests() const { return Fetch(HttpBase() + "/__control/requests", nullptr); }

// Only spaces are escaped, so "GET /v1/x" is sent as GET%20/v1/x; other characters reach the query
// as they are. A reply with no leading digits counts as 0.
int MessengerApiEmulator::Count(const std::string& request) const {
    std::string query;
    for (char c : request) query += c == ' ' ? std::string("%20") : std::string(1, c);
    return std::atoi(Fetch(HttpBase() + "/__control/count?request=" + query, nullptr).c_str());
}

std::vector<std::string> MessengerApiEmulator::RequestLines(const std::string& scratchFile,
                                                           const std::string& expression) const {
    // The temporary stream closes at the end of this statement, so the list is wholly on disk
    // before python opens it. The expression sits inside single quotes in the shell command and so
    // must hold none itself; r["path"] works.
    std::ofstream(scratchFile) << Requests();
    std::istringstream printed(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                                 "for r in json.load(open(sys.argv[1])): print(" +
                                                 expression + ")' " + scratchFile));
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    return lines;
}

void MessengerApiEmulator::Behave(const std::string& json) const { Fetch(HttpBase() + "/__control/behave", &json); }

void MessengerApiEmulator::Release(const std::string& path) const {
    const std::string json = "{\"path\": \"" + path + "\"}";
    Fetch(HttpBase() + "/__control/release", &json);
}

}  // namespace parlotest
