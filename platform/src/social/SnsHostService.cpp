// The host side of the social-network stand-in: a small key=value file of
// signed-in providers, the posts log and one scripted failure.

#include "social/SnsHostService.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "io/HostFile.h"

namespace Qel { namespace Social { namespace Services {

namespace {

// Keeps the state behind the sign-in and gateway classes: the accounts file, two append-only post
// logs, a pending failure and an answer delay. The account and post functions look up their file
// under the host root and give up when there is no root. One mutex guards the files and the
// pending failure; it is not recursive, so none of the functions that lock it calls another. The
// delay is an atomic and needs no lock.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
// A single slot: scripting a second failure before the first is taken replaces it.
result& Scripted() {
    static result scripted = E_SUCCESS;
    return scripted;
}
std::atomic<int> g_answerDelayMs{0};

std::string HostFile(const char* name) {
    std::string root = Host::GetHostRoot();
    return root.empty() ? std::string() : root + "/" + name;
}

// provider -> user id; lines that are blank, comments or without "=" are skipped.
std::map<std::string, std::string> ReadAccounts(const std::string& path) {
    std::map<std::string, std::string> accounts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::string::size_type eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        // Only the first "=" separates, so "a=b=c" gives provider "a" and user id "b=c". A later
        // line for the same provider wins.
        accounts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return accounts;
}

// Replaces the file in one step, readable by its owner only.
result WriteWhole(const std::string& path, const std::string& content) {
    return Io::Internal::ReplaceFileContent(path, content) == E_SUCCESS ? E_SUCCESS : E_IO;
}

// One line per post: backslashes and line breaks escaped.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, so a typed backslash followed by "n" stays distinct from a
        // real line break.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

bool IsKnownProvider(const Base::String& providerText) {
    return providerText == Base::String(FACEBOOK_NAME) || providerText == Base::String(TWITTER_NAME);
}

result TakeScriptedFailure() {
    std::lock_guard<std::mutex> guard(Lock());
    // Read and reset happen under one lock, so two requests on different threads cannot both get
    // the same failure.
    result r = Scripted();
    Scripted() = E_SUCCESS;
    return r;
}

void ScriptFailure(result r) {
    std::lock_guard<std::mutex> guard(Lock());
    Scripted() = r;
}

bool ReadAccount(const std::string& provider, std::string& userId) {
    std::string path = HostFile("sns-accounts.ini");
    if (path.empty()) return false;
    std::lock_guard<std::mutex> guard(Lock());
    auto accounts = ReadAccounts(path);
    auto it = accounts.find(provider);
    if (it == accounts.end()) return false;
    // userId is set only when the provider is found; otherwise the caller's text is unchanged.
    userId = it->second;
    return true;
}

result WriteAccount(const std::string& provider, const std::string& userId) {
    std::string path = HostFile("sns-accounts.ini");
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(Lock());
    auto accounts = ReadAccounts(path);
    const auto before = accounts;
    // An empty user id means signed out, so it is never stored as a value here.
    if (userId.empty()) accounts.erase(provider);
    else accounts[provider] = userId;
    // A sign-in kept or a sign-out of a provider not signed in changes
    // nothing: the file (and its sync) is left alone.
    if (accounts == before) return E_SUCCESS;
    std::string content = "# providers signed in on this host: provider=user id\n";
    // The map is sorted by provider, so the same accounts always give the same file text.
    for (const auto& [name, id] : accounts) content += name + "=" + id + "\n";
    return WriteWhole(path, content);
}

result AppendPost(const std::string& provider, const std::string& text) {
    std::string path = HostFile("sns-posts.log");
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(Lock());
    return Io::Internal::AppendToFile(path, provider + '\t' + Escape(text) + '\n') == E_SUCCESS ? E_SUCCESS : E_IO;
}

result AppendPublishedPost(const std::string& line) {
    std::string path = HostFile("sns-published.jsonl");
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(Lock());
    return Io::Internal::AppendToFile(path, line + '\n') == E_SUCCESS ? E_SUCCESS : E_IO;
}

Base::String ErrorCodeText(result r) {
    if (r == E_SUCCESS) return Base::String();
    // "0x" and eight digits take 10 characters plus the end mark; a code of 26 gives "0x0000001A".
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(r));
    return Base::String(text);
}

Base::String ErrorMessageText(result r) {
    return r == E_SUCCESS ? Base::String() : Base::String(GetErrorMessage(r));
}

Base::RequestId NextRequestId() {
    // Ids start at 1 and are shared by all gateways; the atomic step keeps two threads from
    // getting the same one.
    static std::atomic<long> next{1};
    return next++;
}

bool PostToCurrentLoop(std::function<void()> task) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    // Callers turn this false into E_INVALID_STATE, as a thread without a loop could never run the
    // answer.
    if (loop == nullptr) return false;
    int delay = g_answerDelayMs.load();
    if (delay <= 0) return loop->Post(std::move(task));
    // A timer id of 0 counts as failure.
    return loop->AddTimer(std::chrono::milliseconds(delay), std::move(task)) != 0;
}

// Negative values are stored as 0, meaning no delay. The value is read when an answer is posted,
// so answers already waiting keep their timing.
void SetAnswerDelay(int milliseconds) { g_answerDelayMs = milliseconds > 0 ? milliseconds : 0; }

}}}  // namespace Qel::Social::Services
