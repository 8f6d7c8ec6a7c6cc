/*
 * Starts a Python script as a child process, reads the one line it prints when ready and offers
 * the fields of that line to the test. The child's standard input stays open for the object's
 * lifetime, and closing it is the sign to end. FetchUrl is a separate libcurl helper that fetches
 * a URL and gathers status, headers and body.
 */
#include "include/qeltest/PythonPeerProcess.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qeltest {

PythonPeerProcess::PythonPeerProcess(const std::vector<std::string>& args)
{
    // Close-on-exec, so that a peer started later does not hold this one's
    // standard input open: each peer ends when its own object closes it.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        fcntl(0, F_SETFD, 0);  // also where the pipe already had that number
        fcntl(1, F_SETFD, 0);
        std::vector<std::string> all{"python3"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer into all, which must stay unchanged until execv.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv("/usr/bin/python3", argv.data());
        // _exit skips the exit handlers and buffered output copied from the parent by fork.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or the read below would never see the end of
    // output when the child dies without a line.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    // Blocks until the first line is complete or the child closes its output; later output has no
    // reader.
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line_ += c;
    close(out[0]);
}

PythonPeerProcess::~PythonPeerProcess()
{
    // Closing comes first: the peer ends on it, and waiting before would hang.
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

bool PythonPeerProcess::Signal(int number) const
{
    return pid_ > 0 && kill(pid_, number) == 0;
}

int PythonPeerProcess::IntField(const std::string& key) const
{
    size_t at = line_.find("\"" + key + "\": ");
    // The pattern is the key plus four characters: in "port": 4711 the number starts eight past
    // the match.
    return at == std::string::npos ? 0 : std::atoi(line_.c_str() + at + key.size() + 4);
}

std::string PythonPeerProcess::TextField(const std::string& key) const
{
    size_t at = line_.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    at += key.size() + 5;
    // The value ends at the next quote; escapes are not decoded.
    return line_.substr(at, line_.find('"', at) - at);
}

namespace {
// libcurl calls this for each chunk and aborts the transfer if the returned count differs from
// what it passed.
size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}
}  // namespace

HttpReply FetchUrl(const std::string& url, const std::string* body, const std::string& caFile)
{
    HttpReply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // A non-null body makes this a POST, even when empty; the explicit size lets it hold zero
    // bytes.
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    // An HTTP error such as 404 still counts as a completed transfer and gives its status; a
    // failed transfer leaves the initial one.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace qeltest
