#pragma once
// Real child processes for tests of what several processes do at once (one
// store opened by many, a first use racing another): the test binary runs
// again once per child, with only the named test (usually a DISABLED_ one,
// which the normal run skips) and the given environment.
//
//   TEST_F(StoreTest, DISABLED_Writer) {
//       qeltest::MeetSiblings();                 // every child starts here at once
//       ... write, print one line per write ...
//   }
//   TEST_F(StoreTest, WritersAtOnce) {
//       qeltest::ChildGroup group;
//       group.Start(8, "StoreTest.DISABLED_Writer", {{"STORE_ROOT", Root()}});
//       for (const qeltest::ChildResult& child : group.Wait()) EXPECT_TRUE(child.passed) << child.output;
//   }
//
// MeetSiblings blocks until every child of the group has made the same
// call, as often as the children call it (rounds). A group that is still
// running when Wait's time is up is killed, and its children fail.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qeltest {

struct ChildResult {
    int index = 0;
    bool passed = false;      // exited 0 after running its one test, which passed
    int status = 0;           // as waitpid reports it
    std::string output;       // what the child printed on its standard output
    // The lines of the output that start with the prefix, prefix removed.
    std::vector<std::string> Lines(const std::string& prefix) const;
};

class ChildGroup {
public:
    ChildGroup() = default;
    ~ChildGroup();   // kills and reaps children still running
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    // Starts `count` children running the test "Suite.Name"; each sees
    // QEL_CHILD_INDEX (0..count-1) and QEL_CHILD_COUNT besides `env`.
    void Start(int count, const std::string& test,
               const std::vector<std::pair<std::string, std::string>>& env = {});
    // Waits for every child (killing them all when the time is up).
    std::vector<ChildResult> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(90));

private:
    void KillAll();
    std::vector<pid_t> pids_;
    std::vector<std::string> outputs_;
    std::string meetingFile_;
};

// In a child: its index in the group, and the group's size (-1 and 0 in a
// process that is not a child).
int ChildIndex();
int ChildCount();
// Blocks until every child of the group has reached this call.
void MeetSiblings();

}  // namespace qeltest
