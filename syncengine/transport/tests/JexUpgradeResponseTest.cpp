// Reading upgrade answers and version texts: update types with one, two or
// no resources, a missing latest version, and the version text forms.

#include <gtest/gtest.h>

#include "JexCheckUpdateAvailabilityResponse.h"

namespace {

JexCheckUpdateAvailabilityResponse answer(bool withVersion, int32_t type, std::initializer_list<int64_t> ids) {
  JexIntArrayMap record(4);
  if (withVersion) record.put(1, JexUpgradeVersion().toRecord());
  record.putInt(3, type);
  JexObjectList resources;
  for (int64_t id : ids) resources.add(JexLong(id));
  record.put(4, resources);
  return JexCheckUpdateAvailabilityResponse(record);
}

TEST(JexUpgradeResponse, UpdateTypeAndTheOneResource) {
  EXPECT_EQ(answer(true, 1, {77}).getUpdateType(), 1);
  EXPECT_EQ(answer(true, 1, {77}).getAvailableUpgradeId().getValue(), 77);
  EXPECT_TRUE(answer(true, 1, {77, 78}).getAvailableUpgradeId().isNull());
  EXPECT_TRUE(answer(true, 0, {}).getAvailableUpgradeId().isNull());
  EXPECT_EQ(answer(false, 1, {77}).getUpdateType(), -1);
  JexUpgradeVersion version;
  EXPECT_FALSE(answer(false, 1, {}).getLatestAvailableBinaryVersion(version));
}

TEST(JexUpgradeResponse, VersionTexts) {
  const struct {
    const char16_t* text;
    int32_t major, high, low, branch;
  } rows[] = {{u"1.2.3 [45]", 1, 2, 3, 45}, {u"7", 7, 0, 0, 0}, {u"4.5", 4, 5, 0, 0}, {u"2.x.9 []", 2, 0, 9, 0}};
  for (const auto& row : rows) {
    JexUpgradeVersion v;
    EXPECT_EQ(tokenizeUpgradeVersionString(row.text, &v), JEX_S_OK);
    EXPECT_EQ(v.major, row.major);
    EXPECT_EQ(v.buildHigh, row.high);
    EXPECT_EQ(v.buildLow, row.low);
    EXPECT_EQ(v.branch, row.branch);
  }
  JexUpgradeVersion printed;
  printed.major = 1;
  printed.buildHigh = 2;
  printed.buildLow = 3;
  printed.branch = 45;
  EXPECT_TRUE(printed.toString().equals(JexString(u"1.45.2.0003")));
}

}  // namespace
