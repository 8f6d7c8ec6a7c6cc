// The optional debug settings file.

#include <gtest/gtest.h>

#include "JexDwmDebugConfig.h"
#include "qeltest/QelTest.h"

namespace {
class JexDwmDebugConfigTest : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    JexDwmDebugConfig::destroyDebugConfig();
    HostRootTest::TearDown();
  }
};
}  // namespace

TEST_F(JexDwmDebugConfigTest, MissingFileOrKeyKeepsTheCallersDefault) {
  bool flag = true;
  int number = 77;
  EXPECT_FALSE(JexDwmDebugConfig::getBool(u"general", u"nolaunch", flag));
  EXPECT_FALSE(JexDwmDebugConfig::getInt(u"general", u"mc_interval", number));
  EXPECT_TRUE(flag);
  EXPECT_EQ(number, 77);
}

TEST_F(JexDwmDebugConfigTest, BooleansAndIntegersAsTheServiceReadsThem) {
  WriteFile("Home/jexdebug.ini",
            "[General]\nA=1\nB=true\nC=TRUE\nD=yes\nN1=-42x\nN2=abc\nN3=15\n[device]\nimsi=001010123456789\n");
  const struct {
    const char16_t* key;
    bool value;
  } flags[] = {{u"a", true}, {u"B", true}, {u"C", false}, {u"D", false}};
  for (const auto& f : flags) {
    bool out = !f.value;
    EXPECT_TRUE(JexDwmDebugConfig::getBool(u"general", f.key, out));
    EXPECT_EQ(out, f.value);
  }
  const struct {
    const char16_t* key;
    int value;
  } numbers[] = {{u"N1", -42}, {u"N2", 0}, {u"n3", 15}};
  for (const auto& n : numbers) {
    int out = 99;
    EXPECT_TRUE(JexDwmDebugConfig::getInt(u"GENERAL", n.key, out));
    EXPECT_EQ(out, n.value);
  }
  JexString imsi;
  EXPECT_TRUE(JexDwmDebugConfig::getString(u"device", u"imsi", imsi));
  EXPECT_TRUE(imsi.equals(JexString(u"001010123456789")));
}

TEST_F(JexDwmDebugConfigTest, DestroyingTheSingletonRereadsTheFile) {
  int out = 0;
  EXPECT_FALSE(JexDwmDebugConfig::getInt(u"general", u"min_timer", out));
  WriteFile("Home/jexdebug.ini", "[general]\nmin_timer=20\n");
  EXPECT_FALSE(JexDwmDebugConfig::getInt(u"general", u"min_timer", out));
  JexDwmDebugConfig::destroyDebugConfig();
  EXPECT_TRUE(JexDwmDebugConfig::getInt(u"general", u"min_timer", out));
  EXPECT_EQ(out, 20);
}
