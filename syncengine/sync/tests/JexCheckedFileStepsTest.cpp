// The steps of writing a checked file over an earlier version, on real
// files: their order on the storage, and what a stop or a failure at each
// step leaves.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JexFileUtils.h"
#include "JexKillMatrix.h"
#include "JexRecordedFile.h"
#include "JexString.h"
#include "qeltest/QelTest.h"

namespace {
const char16_t kEarlier[] = u"earlier";
const char16_t kLater[] = u"the later version, longer";

class CheckedFileSteps : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    writeEarlier();
  }
  void writeEarlier() {
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(u"/Home/value.bin"));
    ASSERT_EQ(JexFileUtils::writeToBinaryFile(file.get(), JexString(kEarlier)), JEX_S_OK);
  }
  JexResult writeLater(std::vector<std::string>& log) {
    JexRecordedFile file(u"/Home/value.bin", "value.bin", log);
    return JexFileUtils::writeToBinaryFile(&file, JexString(kLater));
  }
  // The file itself (not a leftover beside it) holds one version whole.
  std::u16string onDisk() {
    if (!std::ifstream(HostPath("Home/value.bin")).good()) return u"(missing)";
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(u"/Home/value.bin"));
    JexObject back;
    if (JexFileUtils::readFromBinaryFile(file.get(), back) != JEX_S_OK) return u"(damaged)";
    JexString s(back);
    return std::u16string(s.c_str(), s.getLength());
  }
  bool asideLeft() { return std::ifstream(HostPath("Home/value.bin.tmp")).good(); }
};
}  // namespace

// A power loss keeps only what reached the storage: the new version is on
// it before it takes the old one's place, and the rename reaches it before
// the write reports success. The old version is never deleted first.
TEST_F(CheckedFileSteps, EachStepIsOnTheStorageBeforeTheNextBegins) {
  std::vector<std::string> log;
  ASSERT_EQ(writeLater(log), JEX_S_OK);
  const std::vector<std::string> expected = {"create value.bin.tmp", "write value.bin.tmp", "sync value.bin.tmp",
                                             "rename over value.bin", "sync folder"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(onDisk(), kLater);
  EXPECT_FALSE(asideLeft());
}

TEST_F(CheckedFileSteps, AStopAtAnyStepLeavesTheFileWhole) {
  int steps = runKillMatrix(
      [&] {
        std::vector<std::string> log;
        writeLater(log);
      },
      [&](int step) {
        JexSteps::arm(0, JexSteps::kNone);
        const std::u16string found = onDisk();
        EXPECT_TRUE(found == kEarlier || found == kLater) << step;
        std::remove(HostPath("Home/value.bin.tmp").c_str());
        writeEarlier();
      });
  EXPECT_GE(steps, 5);
}

TEST_F(CheckedFileSteps, AFailedStepKeepsTheEarlierVersionAndLeavesNothingBeside) {
  for (int step = 1;; ++step) {
    std::vector<std::string> log;
    JexSteps::arm(step, JexSteps::kFail);
    JexResult r = writeLater(log);
    const bool reached = JexSteps::count() >= step;
    JexSteps::arm(0, JexSteps::kNone);
    if (!reached) {
      EXPECT_EQ(r, JEX_S_OK) << step;
      EXPECT_GE(step, 6);
      break;
    }
    // A write that lands only part of its bytes is carried on; any other
    // failure is reported, and only the folder's sync comes after the rename.
    const bool renamed = !JexFailed(r) || log.back() == "sync folder";
    EXPECT_EQ(onDisk(), renamed ? kLater : kEarlier) << step;
    EXPECT_FALSE(asideLeft()) << step;
    writeEarlier();
  }
}
