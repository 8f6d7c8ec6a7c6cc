#pragma once
// Runs a write path once per step in a child process that stops at that
// step, then lets the parent check what a restart finds. Ends when the
// child got through without reaching the step.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "JexStepFile.h"

// writePath runs in the child; check runs in the parent after each stop
// with the step number. Answers the number of steps the path has.
inline int runKillMatrix(const std::function<void()>& writePath, const std::function<void(int)>& check) {
  for (int step = 1; step < 1000; ++step) {
    pid_t child = fork();
    if (child == 0) {
      JexSteps::arm(step, JexSteps::kKill);
      writePath();
      _exit(3);  // got through: the step lies beyond the path
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << step;
    check(step);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return step - 1;
  }
  ADD_FAILURE() << "the write path never ended";
  return 0;
}

// A test root's Home kept aside before a kill run and put back before each
// step, so that every step starts from the same files.
inline void saveHome(const std::string& root) {
  std::filesystem::remove_all(root + "/saved");
  std::filesystem::copy(root + "/Home", root + "/saved", std::filesystem::copy_options::recursive);
}

inline void restoreHome(const std::string& root) {
  std::filesystem::remove_all(root + "/Home");
  std::filesystem::copy(root + "/saved", root + "/Home", std::filesystem::copy_options::recursive);
}
