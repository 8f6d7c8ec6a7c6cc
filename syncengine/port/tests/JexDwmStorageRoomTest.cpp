// The storage room probe of the engine's data folder against the process's
// file-size limit (a storage that refuses a file past a size), in a fresh
// host root per case: room while a file as large as the largest store and
// 1 MiB more may be written, none below that, the probe never left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "JexDwmStorageRoom.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/QelTest.h"

namespace {
class JexDwmStorageRoomTest : public qeltest::HostRootTest {};
}  // namespace

TEST_F(JexDwmStorageRoomTest, RoomWhileTheLargestStoreCouldGrowByAMegabyte) {
  struct Case {
    const char* name;
    rlim_t limit;  // 0: none
    JexResult expected;
  };
  constexpr rlim_t kStore = 200 * 1024;
  const Case cases[] = {
      {"no limit", 0, JEX_S_OK},
      {"a limit far past the store", kStore + (4 << 20), JEX_S_OK},
      {"a limit a little past the store", kStore + 64 * 1024, JEX_E_DISK_FULL},
      {"a limit under the store", kStore / 2, JEX_E_DISK_FULL},
  };
  // A store in a folder below the data folder, beside a small one.
  WriteFile("Home/data/a0/s256/maildb", std::string(kStore, 'm'));
  WriteFile("Home/data/a1/s256/map.bin", std::string(1000, 'x'));
  const JexDwmStorageRoom room(JexString(u"/Home/data"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.limit == 0) {
      EXPECT_EQ(room.check(), c.expected);
    } else {
      qeltest::FileSizeLimit limit(c.limit);
      EXPECT_EQ(room.check(), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(HostPath("Home/data/storage-probe.bin")));
    EXPECT_EQ(ReadFile("Home/data/a0/s256/maildb").size(), kStore);
  }
  // No data folder yet: nothing can be short of room.
  EXPECT_EQ(JexDwmStorageRoom(JexString(u"/Home/none")).check(), JEX_S_OK);
}
