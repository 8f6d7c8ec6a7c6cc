/*
 * Runs one test of the current executable in several child processes at once and collects how each
 * ended and what it printed. Start creates a shared meeting file and launches the children with
 * their index, the count and the file's path in the environment. Inside a child, MeetSiblings uses
 * that file as a barrier, so that all reach a point together. Wait reaps the children and breaks
 * the barrier when one ends; the destructor kills what is left and deletes the files.
 */
#include "include/qeltest/ChildProcesses.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qeltest {

namespace {

// The meeting place of one group, in a file every child maps: a robust
// process-shared lock, so that a child killed while holding it does not
// stop the others. `broken` is set by the parent when a child has ended:
// whoever still waits then fails instead of waiting for ever.
struct Meeting {
    pthread_mutex_t lock;
    pthread_cond_t met;
    int count;
    int arrived;
    // Goes up by one each time all have met, so a waiter can tell that its own round is complete
    // even though arrived is already back at 0.
    unsigned generation;
    int broken;
};

// Creates the file as well as naming it, which reserves the name; returns an empty string on
// failure. mkstemp writes into its argument, hence the writable, terminated buffer.
std::string TempPath(const char* stem) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) return std::string();
    ::close(fd);
    return buffer.data();
}

Meeting* MapMeeting(const std::string& path, bool create) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The new file is empty, and touching mapped memory beyond its end would kill the process with
    // SIGBUS, so the creator gives it its size first.
    if (create && ::ftruncate(fd, sizeof(Meeting)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* mapped = ::mmap(nullptr, sizeof(Meeting), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<Meeting*>(mapped);
}

void Lock(Meeting* meeting) {
    // EOWNERDEAD means the lock was obtained, but its last holder died. Unless it is marked
    // consistent before the unlock, the mutex becomes unusable for everyone.
    if (pthread_mutex_lock(&meeting->lock) == EOWNERDEAD) pthread_mutex_consistent(&meeting->lock);
}

// Must run once, before any child starts: initialising again would wipe a lock or condition in
// use.
void InitMeeting(Meeting* meeting, int count) {
    pthread_mutexattr_t lockAttr;
    pthread_mutexattr_init(&lockAttr);
    pthread_mutexattr_setpshared(&lockAttr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&lockAttr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&meeting->lock, &lockAttr);
    pthread_mutexattr_destroy(&lockAttr);
    pthread_condattr_t condAttr;
    pthread_condattr_init(&condAttr);
    pthread_condattr_setpshared(&condAttr, PTHREAD_PROCESS_SHARED);
    pthread_cond_init(&meeting->met, &condAttr);
    pthread_condattr_destroy(&condAttr);
    meeting->count = count;
    meeting->arrived = 0;
    meeting->generation = 0;
    meeting->broken = 0;
}

void BreakMeeting(const std::string& path) {
    Meeting* meeting = MapMeeting(path, false);
    if (meeting == nullptr) return;
    Lock(meeting);
    meeting->broken = 1;
    pthread_cond_broadcast(&meeting->met);
    pthread_mutex_unlock(&meeting->lock);
    ::munmap(meeting, sizeof(Meeting));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    // An unset or empty variable gives the fallback; text that is not a number gives 0 from atoi.
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

}  // namespace

// Returns the rest of each output line that starts with the prefix: for "got " the line "got 7"
// gives "7".
std::vector<std::string> ChildResult::Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

ChildGroup::~ChildGroup() {
    KillAll();
    for (const std::string& path : outputs_) ::unlink(path.c_str());
    if (!meetingFile_.empty()) ::unlink(meetingFile_.c_str());
}

// A failed ASSERT only returns from this method, so children already started stay in pids_ for
// Wait or the destructor.
void ChildGroup::Start(int count, const std::string& test,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    ASSERT_TRUE(pids_.empty()) << "a group starts once";
    meetingFile_ = TempPath("qeltest-meet");
    ASSERT_FALSE(meetingFile_.empty());
    Meeting* meeting = MapMeeting(meetingFile_, true);
    ASSERT_NE(meeting, nullptr);
    InitMeeting(meeting, count);
    ::munmap(meeting, sizeof(Meeting));

    // The group's own names come first: getenv finds the first of a name.
    std::vector<std::string> base;
    for (const auto& [name, value] : env) base.push_back(name + "=" + value);
    base.push_back("QEL_CHILD_COUNT=" + std::to_string(count));
    base.push_back("QEL_CHILD_MEETING=" + meetingFile_);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // A child writes no report of its own over the parent's.
        if (std::strncmp(*entry, "GTEST_OUTPUT=", 13) == 0) continue;
        base.emplace_back(*entry);
    }

    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    for (int i = 0; i < count; ++i) {
        std::string output = TempPath("qeltest-child");
        ASSERT_FALSE(output.empty());
        outputs_.push_back(output);
        std::vector<std::string> childEnv = base;
        childEnv.insert(childEnv.begin(), "QEL_CHILD_INDEX=" + std::to_string(i));
        std::vector<char*> envp;
        // These pointers refer into the strings of childEnv, which must not change or go away
        // before the spawn.
        for (std::string& entry : childEnv) envp.push_back(entry.data());
        envp.push_back(nullptr);
        // Lets the child run a test marked as disabled, which an ordinary run of the executable
        // skips.
        std::string arg0 = self, also = "--gtest_also_run_disabled_tests";
        char* argv[] = {arg0.data(), also.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to the child's own file, which TempPath has already created, so no
        // O_CREAT is needed. Standard error stays the parent's.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_TRUNC, 0);
        pid_t pid = 0;
        int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(error, 0) << "cannot start a child: " << std::strerror(error);
        pids_.push_back(pid);
    }
}

// Polls every 5 ms so that it notices whichever child ends first. Results are in start order, and
// a child still running at the deadline is killed and adds a test failure.
std::vector<ChildResult> ChildGroup::Wait(std::chrono::milliseconds timeout) {
    std::vector<ChildResult> results(pids_.size());
    std::vector<bool> done(pids_.size(), false);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t left = pids_.size();
    while (left > 0) {
        bool ended = false;
        for (std::size_t i = 0; i < pids_.size(); ++i) {
            if (done[i]) continue;
            int status = 0;
            if (::waitpid(pids_[i], &status, WNOHANG) != pids_[i]) continue;
            done[i] = true;
            --left;
            ended = true;
            results[i].status = status;
        }
        // A child that has ended meets no more: whoever waits for it fails.
        if (ended) BreakMeeting(meetingFile_);
        if (left == 0) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "children still running after " << timeout.count() << " ms: killed";
            for (std::size_t i = 0; i < pids_.size(); ++i) {
                if (done[i]) continue;
                ::kill(pids_[i], SIGKILL);
                ::waitpid(pids_[i], &results[i].status, 0);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::size_t i = 0; i < pids_.size(); ++i) {
        ChildResult& result = results[i];
        result.index = static_cast<int>(i);
        result.output = ReadAll(outputs_[i]);
        // Exit status 0 is not enough: a filter that matches no test also ends with 0, so the
        // output must also say that one test passed.
        result.passed = WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0 &&
                        result.output.find("[  PASSED  ] 1 test.") != std::string::npos;
    }
    // These processes are reaped and their numbers may be reused; KillAll must not signal them
    // later.
    pids_.clear();
    return results;
}

void ChildGroup::KillAll() {
    for (pid_t pid : pids_) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    pids_.clear();
}

int ChildIndex() { return EnvInt("QEL_CHILD_INDEX", -1); }

int ChildCount() { return EnvInt("QEL_CHILD_COUNT", 0); }

void MeetSiblings() {
    static Meeting* meeting = nullptr;
    const char* path = std::getenv("QEL_CHILD_MEETING");
    ASSERT_NE(path, nullptr) << "MeetSiblings is for children of a ChildGroup";
    if (meeting == nullptr) meeting = MapMeeting(path, false);
    ASSERT_NE(meeting, nullptr);
    Lock(meeting);
    unsigned generation = meeting->generation;
    // The last to arrive opens the round: with a count of 3, the first two wait at 1 and 2, and
    // the third resets arrived to 0 for the next round and wakes them.
    if (++meeting->arrived == meeting->count) {
        meeting->arrived = 0;
        ++meeting->generation;
        pthread_cond_broadcast(&meeting->met);
    }
    // The loop is needed because a condition wait may wake without cause. A wait takes the lock
    // again and can also find that its holder died.
    while (generation == meeting->generation && meeting->broken == 0) {
        if (pthread_cond_wait(&meeting->met, &meeting->lock) == EOWNERDEAD) pthread_mutex_consistent(&meeting->lock);
    }
    // Judged by the generation, not by broken: a sibling that ends just after a complete round
    // does not make that round fail.
    bool met = generation != meeting->generation;
    pthread_mutex_unlock(&meeting->lock);
    ASSERT_TRUE(met) << "a sibling ended before meeting";
}

}  // namespace qeltest
