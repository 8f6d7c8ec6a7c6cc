// The client configuration file: values survive a restart, and a commit cut
// short at any step leaves the old or the new values readable.

#include <gtest/gtest.h>

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientConfig.h"
#include "JexNumbers.h"
#include "qeltest/QelTest.h"

namespace {
class JexClientConfigTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
  }
  int storedValue() {
    JexClientConfig config{JexString(u"/Home/data")};
    EXPECT_EQ(config.load(), JEX_S_OK);
    JexObject value = config.getValue(7);
    return value.isNull() ? -1 : JexInteger(value).getValue();
  }
};
}  // namespace

TEST_F(JexClientConfigTest, ValuesAndSettingsSurviveARestart) {
  {
    JexClientConfig config{JexString(u"/Home/data")};
    EXPECT_EQ(config.load(), JEX_S_OK);
    config.setValue(7, JexInteger(41));
    config.setSetting(25, JexBoolean(true));
    ASSERT_EQ(config.commit(), JEX_S_OK);
    config.setValue(7, JexInteger(42));
    ASSERT_EQ(config.commit(), JEX_S_OK);
  }
  JexClientConfig again{JexString(u"/Home/data")};
  EXPECT_EQ(again.load(), JEX_S_OK);
  EXPECT_EQ(JexInteger(again.getValue(7)).getValue(), 42);
  EXPECT_TRUE(JexBoolean(again.getSetting(25)).getValue());
}

TEST_F(JexClientConfigTest, ACommitCutShortKeepsOldOrNewValues) {
  {
    JexClientConfig config{JexString(u"/Home/data")};
    config.setValue(7, JexInteger(1));
    ASSERT_EQ(config.commit(), JEX_S_OK);
  }
  const std::string old = ReadFile("Home/data/config.bin");
  // Killed while the new file was written: the old file holds.
  WriteFile("Home/data/config.tmp", old.substr(0, old.size() / 2));
  EXPECT_EQ(storedValue(), 1);
  // Killed after the old file was dropped: the complete new file holds.
  {
    JexClientConfig config{JexString(u"/Home/data")};
    config.setValue(7, JexInteger(2));
    ASSERT_EQ(config.commit(), JEX_S_OK);
  }
  const std::string updated = ReadFile("Home/data/config.bin");
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/config.bin"))->deleteFile(false);
  WriteFile("Home/data/config.tmp", updated);
  EXPECT_EQ(storedValue(), 2);
}

TEST_F(JexClientConfigTest, ADamagedFileIsReportedNotTrusted) {
  WriteFile("Home/data/config.bin", "not a record");
  JexClientConfig config{JexString(u"/Home/data")};
  EXPECT_TRUE(JexFailed(config.load()));
  EXPECT_TRUE(config.getValue(7).isNull());
}
