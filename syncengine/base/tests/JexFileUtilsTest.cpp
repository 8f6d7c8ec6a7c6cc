// Checked "KBIN" object files on real files in a temporary folder.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include <fstream>
#include <memory>
#include <string>

#include "JexAbstractFile.h"
#include "JexCollectionUtils.h"
#include "JexFileUtils.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexTestSupport.h"
#include "qeltest/QelTest.h"

namespace {
// Each test has its own host root; the engine sees the file as
// "/Home/value.bin", the test reads and damages it on the host side.
class CheckedFiles : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    m_path = HostPath("Home/value.bin");
  }
  std::unique_ptr<JexAbstractFile> file() {
    return std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/value.bin"));
  }
  Bytes contents() {
    std::ifstream in(m_path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void overwrite(const Bytes& bytes) {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string m_path;
};
}  // namespace

TEST_F(CheckedFiles, LayoutOfTheIntFive) {
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), JexInteger(5)), JEX_S_OK);
  // The checksum of the body 04 00 00 00 05, worked out with python3 from
  // the published hash: 0x84799013.
  Bytes expected = {'K', 'B', 'I', 'N', 1, 0, 0, 0, 0x13, 0x90, 0x79, 0x84,
                    5, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0, 5};
  EXPECT_EQ(contents(), expected);
}

TEST_F(CheckedFiles, RoundTripAndVerify) {
  JexIntArrayMap record;
  record.put(1, JexString(u"caf\u00E9"));
  record.putLong(2, -7);
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), record), JEX_S_OK);
  EXPECT_EQ(JexFileUtils::verifyBinaryFile(file().get()), JEX_S_OK);
  JexObject back;
  ASSERT_EQ(JexFileUtils::readFromBinaryFile(file().get(), back), JEX_S_OK);
  EXPECT_TRUE(back.equals(record));
}

TEST_F(CheckedFiles, CorruptionIsDetected) {
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), JexString(u"payload")), JEX_S_OK);
  const Bytes good = contents();
  struct Damage {
    const char* name;
    Bytes bytes;
  };
  Bytes appended = good;
  appended.push_back(0);
  Bytes firstChanged = good;
  firstChanged[0] ^= 1;
  Bytes bodyChanged = good;
  bodyChanged.back() ^= 0x20;
  Bytes versionChanged = good;
  versionChanged[4] = 2;
  Bytes hugeLength = good;
  hugeLength[15] = 0x7F;
  std::vector<Damage> cases = {
      {"one byte appended", appended},
      {"first byte changed", firstChanged},
      {"body byte changed", bodyChanged},
      {"version changed", versionChanged},
      {"short file", Bytes(good.begin(), good.begin() + 12)},
      {"header only", Bytes(good.begin(), good.begin() + 20)},
      {"huge length", hugeLength},
  };
  for (const Damage& d : cases) {
    overwrite(d.bytes);
    EXPECT_EQ(JexFileUtils::verifyBinaryFile(file().get()), JEX_E_PERSISTENCE_CORRUPTED) << d.name;
    JexObject untouched = JexInteger(9);
    EXPECT_EQ(JexFileUtils::readFromBinaryFile(file().get(), untouched), JEX_E_PERSISTENCE_CORRUPTED) << d.name;
    EXPECT_TRUE(untouched.equals(JexInteger(9))) << d.name;
  }
}

TEST_F(CheckedFiles, WriteCutShortAtAnyByteKeepsTheEarlierVersion) {
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), JexString(u"earlier")), JEX_S_OK);
  const Bytes earlier = contents();
  const JexString later(u"the later version, longer");
  std::unique_ptr<JexAbstractFile> scratch(JexAbstractFile::instantiate(u"/Home/later.bin"));
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(scratch.get(), later), JEX_S_OK);
  const rlim_t size = static_cast<rlim_t>(scratch->getSize());
  ASSERT_GT(size, 20u);
  // A file size limit makes every write past it fail: the new version is
  // cut after 0, 1, 2, ... bytes.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  for (rlim_t cut = 0; cut < size; ++cut) {
    struct rlimit small = saved;
    small.rlim_cur = cut;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    JexResult r = JexFileUtils::writeToBinaryFile(file().get(), later);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(JexFailed(r)) << cut;
    EXPECT_EQ(contents(), earlier) << cut;
    JexObject back;
    EXPECT_EQ(JexFileUtils::readFromBinaryFile(file().get(), back), JEX_S_OK) << cut;
    EXPECT_TRUE(back.equals(JexString(u"earlier"))) << cut;
    EXPECT_FALSE(std::ifstream(m_path + ".tmp").good()) << cut;
  }
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), later), JEX_S_OK);
  JexObject back;
  ASSERT_EQ(JexFileUtils::readFromBinaryFile(file().get(), back), JEX_S_OK);
  EXPECT_TRUE(back.equals(later));
}

TEST_F(CheckedFiles, StopBetweenRemovingAndRenamingLeavesTheNewVersionReadable) {
  // The complete new version under the temporary name and no file: the
  // reader takes it up. A damaged temporary file is left alone.
  ASSERT_EQ(JexFileUtils::writeToBinaryFile(file().get(), JexString(u"new")), JEX_S_OK);
  std::rename(m_path.c_str(), (m_path + ".tmp").c_str());
  JexObject back;
  ASSERT_EQ(JexFileUtils::readFromBinaryFile(file().get(), back), JEX_S_OK);
  EXPECT_TRUE(back.equals(JexString(u"new")));
  EXPECT_FALSE(std::ifstream(m_path + ".tmp").good());

  Bytes whole = contents();
  std::remove(m_path.c_str());
  std::ofstream(m_path + ".tmp", std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 10);
  EXPECT_NE(JexFileUtils::readFromBinaryFile(file().get(), back), JEX_S_OK);
  EXPECT_TRUE(std::ifstream(m_path + ".tmp").good());
}

TEST_F(CheckedFiles, WellCheckedBodyEndingInsideAValue) {
  Bytes body = {0x09, 0, 0, 0, 2, 0x01};
  // Its checksum, worked out with python3: 0x9d71cf7e.
  Bytes bytes = {'K', 'B', 'I', 'N', 1, 0, 0, 0, 0x7e, 0xcf, 0x71, 0x9d, 6, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  overwrite(bytes);
  JexObject value = JexInteger(9);
  EXPECT_EQ(JexFileUtils::readFromBinaryFile(file().get(), value), JEX_E_NOT_ENOUGH_DATA);
  EXPECT_TRUE(value.isNull());
}

TEST_F(CheckedFiles, MissingFileGivesTheFileError) {
  JexObject value;
  EXPECT_EQ(JexFileUtils::readFromBinaryFile(file().get(), value), JEX_E_FILE_OR_DIRECTORY_NOT_FOUND);
}

TEST(JexFileTypes, ExtensionTable) {
  EXPECT_EQ(text(JexFileUtils::fileTypeFromExtension(JexString(u"PNG"))), u"image/png");
  EXPECT_TRUE(JexFileUtils::fileTypeFromExtension(JexString(u"xyz")).isNull());
  EXPECT_TRUE(JexFileUtils::fileTypeFromExtension(JexString(u"")).isNull());
  EXPECT_EQ(text(JexFileUtils::fileExtensionFromType(JexString(u"text/plain"))), u"txt");
  EXPECT_EQ(text(JexFileUtils::fileExtensionFromType(JexString(u"image/jpeg"))), u"jpg");
  EXPECT_EQ(text(JexFileUtils::fileExtensionFromType(JexString(u"image/tiff"))), u"tif");
  EXPECT_EQ(text(JexFileUtils::fileExtensionFromType(JexString(u"video/mpeg"))), u"mpg");
  EXPECT_TRUE(JexFileUtils::fileExtensionFromType(JexString(u"Image/PNG")).isNull());
}

TEST_F(CheckedFiles, ComparatorsOrderBySizeAndTime) {
  WriteFile("Home/small", "1");
  WriteFile("Home/large", "12345");
  std::unique_ptr<JexAbstractFile> small(JexAbstractFile::instantiate(u"/Home/small"));
  std::unique_ptr<JexAbstractFile> large(JexAbstractFile::instantiate(u"/Home/large"));
  std::unique_ptr<JexAbstractFile> missing(JexAbstractFile::instantiate(u"/Home/missing"));
  EXPECT_EQ(JexFileUtils::fileSizeComparator(small.get(), large.get()), -1);
  EXPECT_EQ(JexFileUtils::fileSizeComparator(large.get(), small.get()), 1);
  EXPECT_EQ(JexFileUtils::fileSizeComparator(small.get(), small.get()), 0);
  EXPECT_EQ(JexFileUtils::fileModificationTimeComparator(small.get(), small.get()), 0);
  EXPECT_EQ(JexFileUtils::fileModificationTimeComparator(missing.get(), small.get()), -1);
  EXPECT_EQ(JexFileUtils::fileModificationTimeComparator(small.get(), missing.get()), 1);
}
