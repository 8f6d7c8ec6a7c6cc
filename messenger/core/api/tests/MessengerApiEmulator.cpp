/*
 * Runs a Python HTTP server as a child process and gives tests its ports, its CA file and a way to
 * steer it. The constructor forks, then blocks until the child has written one line of JSON to its
 * stdout, from which the ports and the CA are read. The child's stdin is a pipe held open until
 * the destructor, which closes it and then waits for the child to end. Requests and Behave both go
 * through Fetch to control paths on the plain HTTP address.
 */
#include "MessengerApiEmulator.h"

#include <curl/curl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace parlotest {

namespace {
// The match includes both quotes, the colon and one space, hence the 4: in {"http": 80} it begins
// at 1 and the digits at 1 + 4 + 4 = 9. The closing quote keeps "http" from matching "https". A
// missing key gives 0.
int JsonInt(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + key.size() + 4);
}

// Takes the text up to the next quote as it stands, so escapes are not decoded.
std::string JsonText(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    at += key.size() + 5;
    return json.substr(at, json.find('"', at) - at);
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}
}  // namespace

MessengerApiEmulator::MessengerApiEmulator(const std::string& tlsDir, const std::string& sessionKey, bool badCert) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        // Without badCert the first nullptr already ends the argument list.
        const char* argv[] = {"python3", PARLO_MESSENGER_API, "--tls-dir", tlsDir.c_str(), "--session-key",
                              sessionKey.c_str(), badCert ? "--bad-cert" : nullptr, nullptr};
        execv("/usr/bin/python3", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(in[0]);
    // The parent must drop its own write end, or the read below would not see end of file if the
    // child dies before its line.
    close(out[1]);
    stdinFd_ = in[1];
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    httpPort_ = JsonInt(line, "http");
    httpsPort_ = JsonInt(line, "https");
    ca_ = JsonText(line, "ca");
}

MessengerApiEmulator::~MessengerApiEmulator() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::string MessengerApiEmulator::Fetch(const std::string& url, const std::string* body) const {
    std::string reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (body) {
        // libcurl keeps this pointer without copying, so the body must live until the transfer is
        // done.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return reply;
}

std::string MessengerApiEmulator::Requests() const { return Fetch(HttpBase() + "/__control/requests", nullptr); }

void MessengerApiEmulator::Behave(const std::string& json) const { Fetch(HttpBase() + "/__control/behave", &json); }

}  // namespace parlotest
