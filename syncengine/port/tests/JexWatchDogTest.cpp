// The watchdog's start counter file and its back-off.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "JexWatchDog.h"
#include "qeltest/QelTest.h"

namespace {
class JexWatchDogTest : public qeltest::HostRootTest {};
}  // namespace

// The delay is 120000 ms at count 4 and doubles with each further start: count 13 gives 120000 *
// 2^9 = 61440000. Count 14 would give 122880000 and is cut to a day, 86400000. Count 40 shows that
// the cap holds where plain doubling would be far out of range.
TEST(JexWatchDogDelay, DoublesFromTheFourthStartUpToADay) {
  const struct {
    int count;
    long delay;
  } cases[] = {{1, 0}, {3, 0}, {4, 120000}, {5, 240000}, {6, 480000}, {13, 61440000}, {14, 86400000}, {40, 86400000}};
  for (const auto& c : cases) EXPECT_EQ(JexWatchDog::startDelayFor(c.count), c.delay) << c.count;
}

// The watchdog's timer needs the main loop of an application.
TEST_F(JexWatchDogTest, FirstStartCreatesAnOwnerOnlyFileWithTheCount) {
  ASSERT_EQ(qeltest::RunOnMainLoop([&] {
  JexWatchDog watchDog(nullptr);
  ASSERT_EQ(watchDog.initialize(), JEX_S_OK);
  // Initializing reads the count but does not raise it; that is left to the caller.
  EXPECT_EQ(watchDog.getCount(), 0);
  EXPECT_EQ(watchDog.setCount(12), JEX_S_OK);
  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 12");
  // A shorter text after a longer one: without truncation the file would read "Count 42".
  EXPECT_EQ(watchDog.setCount(4), JEX_S_OK);
  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 4");
  struct stat info;
  ASSERT_EQ(stat(HostPath("Home/watchdog.dat").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  }), E_SUCCESS);
}

TEST_F(JexWatchDogTest, ReadsTheStoredCountAndTreatsMalformedTextAsZero) {
  const struct {
    const char* text;
    int count;
  } cases[] = {{"Count 3", 3}, {"Count  7 \n", 7}, {"Count", 0}, {"Count ", 0}, {"Amount 5", 0}, {"", 0}, {"Count x9", 0}};
  ASSERT_EQ(qeltest::RunOnMainLoop([&] {
    for (const auto& c : cases) {
      // Each row replaces the file before a new watchdog reads it, so no count carries over from
      // the row before.
      WriteFile("Home/watchdog.dat", c.text);
      JexWatchDog watchDog(nullptr);
      ASSERT_EQ(watchDog.initialize(), JEX_S_OK);
      EXPECT_EQ(watchDog.getCount(), c.count) << c.text;
    }
  }), E_SUCCESS);
}
