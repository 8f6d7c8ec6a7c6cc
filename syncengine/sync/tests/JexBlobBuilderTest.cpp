// The blob builder over real files: how a new range is cut against the
// fragments present, sections declared before or after their data,
// removal and size corrections, the report of its contents, reading a section back from the primary
// or an external file, the checks at load, a 10 MB object assembled from
// 32 KB chunks out of order across a restart, and stops or write failures
// at every step of an append.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JexBlobBuilder.h"
#include "JexKillMatrix.h"
#include "JexMemoryStreams.h"
#include "qeltest/QelTest.h"

namespace {
namespace fs = std::filesystem;

JexBlob idOf(const char* text) { return JexBlob(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text))); }

std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Builders whose external section files stop or fail like the data file.
class StepBuilder : public JexBlobBuilder {
 public:
  StepBuilder() : JexBlobBuilder(new JexStepFile(u"/Home/adts0001.dat")) {}

 protected:
  JexAbstractFile* makeFile(const char16_t* path) override { return new JexStepFile(path); }
};

std::string sha256(const std::string& path) {
  std::string command = "sha256sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  char line[128] = {};
  if (pipe) {
    if (!fgets(line, sizeof line, pipe)) line[0] = 0;
    pclose(pipe);
  }
  return std::string(line).substr(0, 64);
}

class BlobBuilder : public qeltest::HostRootTest {
 public:
  void TearDown() override {
    m_builder.reset();
    qeltest::HostRootTest::TearDown();
  }
  JexResult open() {
    m_builder.reset();
    m_builder = std::make_unique<StepBuilder>();
    return m_builder->initialize();
  }
  JexResult append(const char* section, uint32_t offset, const std::vector<uint8_t>& bytes, uint32_t from,
                   uint32_t size) {
    return m_builder->appendDataToSection(idOf(section), offset, JexBlob(bytes.data() + from, size));
  }
  // The section's bytes read back through the builder's stream.
  std::vector<uint8_t> readBack(const char* section) {
    JexInputStream* in = nullptr;
    EXPECT_EQ(m_builder->getSectionData(idOf(section), &in), JEX_S_OK);
    std::vector<uint8_t> out;
    if (!in) return out;
    uint8_t buffer[4096];
    for (;;) {
      uint32_t got = 0;
      JexResult r = in->read(buffer, sizeof buffer, &got);
      if (r != JEX_S_OK || got == 0) break;
      out.insert(out.end(), buffer, buffer + got);
    }
    delete in;
    return out;
  }
  unsigned long actual(const char* section) {
    unsigned long bytes = 0;
    m_builder->getSectionInfo(idOf(section), nullptr, &bytes, nullptr, nullptr, nullptr);
    return bytes;
  }
  unsigned long fragments(const char* section) {
    unsigned long count = 0;
    m_builder->getSectionInfo(idOf(section), nullptr, nullptr, nullptr, &count, nullptr);
    return count;
  }
  std::string dataFile() { return ReadFile("Home/adts0001.dat"); }

  std::unique_ptr<StepBuilder> m_builder;
};
}  // namespace

TEST(BlobBuilderRanges, ANewRangeIsCutAgainstThePresentOnes) {
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> present;  // start, size
    uint32_t offset, size;
    uint32_t start, length, skip;
  } cases[] = {
      {{}, 0, 100, 0, 100, 0},
      {{{0, 100}, {100, 100}}, 50, 200, 200, 50, 150},
      {{{32768, 32768}}, 32768, 32768, 0, 0, 0},
      {{{0, 32768}}, 16384, 32768, 32768, 16384, 16384},
      {{{50, 100}}, 0, 100, 0, 50, 0},
      {{{50, 100}}, 50, 50, 0, 0, 0},
      {{{0, 10}, {20, 10}}, 0, 40, 10, 10, 10},
      {{{0, 10}}, 30, 5, 30, 5, 0},
  };
  for (const Case& c : cases) {
    JexBlobBuilder::InMemorySectionHeader section;
    for (auto [start, size] : c.present) {
      JexBlobBuilder::FragmentHeader f;
      f.start = start;
      f.size = size;
      section.writeOrder.push_back(f);
      section.startOrder.push_back(static_cast<uint32_t>(section.writeOrder.size() - 1));
    }
    JexBlobBuilder::FragmentHeader fragment;
    uint32_t skip = 0;
    ASSERT_EQ(JexBlobBuilder::getNextFragmentToWrite(section, c.offset, c.size, &fragment, &skip), JEX_S_OK);
    EXPECT_EQ(fragment.size, c.length) << c.offset << "+" << c.size;
    if (c.length > 0) {
      EXPECT_EQ(fragment.start, c.start) << c.offset << "+" << c.size;
      EXPECT_EQ(skip, c.skip) << c.offset << "+" << c.size;
    }
  }
  JexBlobBuilder::InMemorySectionHeader empty;
  JexBlobBuilder::FragmentHeader fragment;
  uint32_t skip = 0;
  EXPECT_EQ(JexBlobBuilder::getNextFragmentToWrite(empty, 0, 0, &fragment, &skip), JEX_E_INVALID_PARAMETER);
}

TEST_F(BlobBuilder, ValidityOfFiles) {
  bool valid = true;
  EXPECT_EQ(JexBlobBuilder::isValidBlobBuilderFile(u"/Home/none.dat", &valid), 0xC0080003u);
  for (size_t size : {0, 55}) {
    WriteFile("Home/short.dat", std::string(size, '\x81'));
    EXPECT_EQ(JexBlobBuilder::isValidBlobBuilderFile(u"/Home/short.dat", &valid), JEX_S_OK);
    EXPECT_FALSE(valid);
  }
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_builder->setInfo(7, 100, false), JEX_S_OK);
  EXPECT_EQ(dataFile().size(), 56u);
  EXPECT_EQ(JexBlobBuilder::isValidBlobBuilderFile(u"/Home/adts0001.dat", &valid), JEX_S_OK);
  EXPECT_TRUE(valid);
  ASSERT_EQ(open(), JEX_S_OK);  // a header without sections loads
  long id = 0;
  unsigned long total = 0;
  ASSERT_EQ(m_builder->getInfo(&id, &total, nullptr, nullptr, nullptr, nullptr), JEX_S_OK);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(total, 100u);
  bool complete = false;
  EXPECT_EQ(m_builder->isComplete(&complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  EXPECT_EQ(m_builder->initialize(), JEX_E_INVALID_STATE);
  JexBlobBuilder uninitialized(new JexStepFile(u"/Home/other.dat"));
  EXPECT_EQ(uninitialized.isComplete(&complete), JEX_E_INVALID_STATE);
}

TEST_F(BlobBuilder, SectionsDeclaredBeforeOrAfterTheirData) {
  ASSERT_EQ(open(), JEX_S_OK);
  std::vector<uint8_t> bytes = pattern(100, 1);
  ASSERT_EQ(append("a", 0, bytes, 0, 10), JEX_S_OK);
  bool complete = true;
  ASSERT_EQ(m_builder->isSectionComplete(idOf("a"), &complete), JEX_S_OK);
  EXPECT_FALSE(complete);  // never declared
  EXPECT_EQ(m_builder->addSection(idOf("a"), 5, false, JexString()), JEX_E_INVALID_PARAMETER);
  ASSERT_EQ(m_builder->addSection(idOf("a"), 10, false, JexString()), JEX_S_OK);
  ASSERT_EQ(m_builder->isSectionComplete(idOf("a"), &complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  EXPECT_EQ(m_builder->addSection(idOf("a"), 11, false, JexString()), JEX_E_INVALID_PARAMETER);
  // The same chunk twice is stored once.
  ASSERT_EQ(m_builder->addSection(idOf("b"), 100, false, JexString()), JEX_S_OK);
  ASSERT_EQ(append("b", 40, bytes, 40, 30), JEX_S_OK);
  size_t size = dataFile().size();
  ASSERT_EQ(append("b", 40, bytes, 40, 30), JEX_S_OK);
  EXPECT_EQ(dataFile().size(), size);
  EXPECT_EQ(fragments("b"), 1u);
  ASSERT_EQ(append("b", 0, bytes, 0, 100), JEX_S_OK);  // fills the two gaps
  EXPECT_EQ(fragments("b"), 3u);
  EXPECT_EQ(readBack("b"), bytes);
  // The report lists the section's id and its fragments in both orders.
  JexString report;
  m_builder->dump(report);
  std::u16string text(report.c_str());
  EXPECT_NE(text.find(u"Id size: 1\nId: 62\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"Fragments in start order:\nStart position: 0\nSize: 40\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"Fragments in write order:\nStart position: 40\nSize: 30\n"), std::u16string::npos);
  ASSERT_EQ(open(), JEX_S_OK);  // and so it was stored
  EXPECT_EQ(readBack("b"), bytes);
  EXPECT_EQ(actual("a"), 10u);
  // A removed section is complete, empty, and takes nothing more.
  ASSERT_EQ(m_builder->markSectionAsRemoved(idOf("b")), JEX_S_OK);
  EXPECT_EQ(actual("b"), 0u);
  ASSERT_EQ(m_builder->isSectionComplete(idOf("b"), &complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  EXPECT_EQ(append("b", 0, bytes, 0, 1), JEX_E_INVALID_STATE);
  JexInputStream* in = nullptr;
  EXPECT_EQ(m_builder->getSectionData(idOf("b"), &in), JEX_E_INVALID_STATE);
  EXPECT_EQ(m_builder->markSectionAsRemoved(idOf("zz")), JEX_E_NOT_FOUND);
  // A total corrected to what arrived completes an open-ended section.
  ASSERT_EQ(m_builder->addSection(idOf("c"), 0xFFFFFFFFul, false, JexString()), JEX_S_OK);
  ASSERT_EQ(append("c", 0, bytes, 0, 64), JEX_S_OK);
  EXPECT_EQ(m_builder->setAccurateSectionSize(idOf("c"), 63), JEX_E_INVALID_PARAMETER);
  ASSERT_EQ(m_builder->setAccurateSectionSize(idOf("c"), 64), JEX_S_OK);
  ASSERT_EQ(m_builder->isSectionComplete(idOf("c"), &complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_builder->isComplete(&complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  bool removed = false;
  EXPECT_EQ(m_builder->hasSectionBeenDeleted(idOf("b"), &removed), JEX_S_OK);
  EXPECT_TRUE(removed);
}

TEST_F(BlobBuilder, ExternalFileSectionsKeepTheirBytesAtTheirOffsets) {
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_builder->addSection(idOf("att"), 8000, false, JexString(u"adts0001.ext")), JEX_S_OK);
  size_t before = dataFile().size();
  std::vector<uint8_t> bytes = pattern(8000, 2);
  JexMemoryBufferInputStream in(bytes.data() + 3000, 5000);
  ASSERT_EQ(m_builder->appendDataToSection(idOf("att"), 3000, 5000, &in), JEX_S_OK);
  EXPECT_EQ(dataFile().size(), before + 16);  // a header only
  ASSERT_EQ(append("att", 0, bytes, 0, 3000), JEX_S_OK);
  std::string external = ReadFile("Home/adts0001.ext");
  ASSERT_EQ(external.size(), 8000u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), external.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(readBack("att"), bytes);
  EXPECT_EQ(m_builder->addSection(idOf("x"), 1, true, JexString(u"no.ext")), JEX_E_INVALID_PARAMETER);
}

TEST_F(BlobBuilder, TheHeaderAtLoad) {
  ASSERT_EQ(open(), JEX_S_OK);
  std::vector<uint8_t> bytes = pattern(64, 3);
  ASSERT_EQ(m_builder->addSection(idOf("s"), 64, false, JexString()), JEX_S_OK);
  ASSERT_EQ(append("s", 0, bytes, 0, 32), JEX_S_OK);
  std::string good = dataFile();
  ASSERT_EQ(append("s", 32, bytes, 32, 32), JEX_S_OK);
  std::string after = dataFile();
  m_builder.reset();
  // The last fragment linked but the header's end not rewritten: accepted.
  WriteFile("Home/adts0001.dat", after.substr(0, 44) + good.substr(44, 4) + after.substr(48));
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(readBack("s"), bytes);
  EXPECT_EQ(dataFile().substr(44, 4), after.substr(44, 4));  // the header was rewritten
  m_builder.reset();
  // A recorded end beyond what the chains hold cannot be trusted.
  std::string beyond = after;
  beyond[45] = static_cast<char>(beyond[45] + 1);
  WriteFile("Home/adts0001.dat", beyond);
  EXPECT_EQ(open(), JEX_E_PERSISTENCE_CORRUPTED);
  std::string badMagic = after;
  badMagic[0] = 0;
  WriteFile("Home/adts0001.dat", badMagic);
  EXPECT_EQ(open(), JEX_E_UNSUPPORTED);
  // A fragment chain pointing back at itself (the second fragment, at 133).
  std::string loop = after;
  loop[141] = static_cast<char>(133);
  loop[142] = loop[143] = loop[144] = 0;
  WriteFile("Home/adts0001.dat", loop);
  EXPECT_EQ(open(), JEX_E_PERSISTENCE_CORRUPTED);
  WriteFile("Home/adts0001.dat", after);
  ASSERT_EQ(open(), JEX_S_OK);
  unsigned long start = 0;
  ASSERT_EQ(m_builder->getFragmentInfo(idOf("s"), 1, &start, nullptr), JEX_S_OK);
  EXPECT_EQ(start, 32u);
}

// A 10 MB object in 32 KB chunks arriving out of order, with the builder
// closed and reopened halfway, read back and compared by SHA-256 from
// outside.
TEST_F(BlobBuilder, TenMegabytesInChunksOutOfOrderAcrossARestart) {
  constexpr uint32_t kSize = 10 * 1024 * 1024, kChunk = 32 * 1024;
  std::vector<uint8_t> object = pattern(kSize, 4);
  {
    std::ofstream(HostPath("object.bin"), std::ios::binary).write(reinterpret_cast<const char*>(object.data()), kSize);
  }
  std::vector<uint32_t> order(kSize / kChunk);
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_builder->setInfo(1, kSize, true), JEX_S_OK);
  ASSERT_EQ(m_builder->addSection(idOf("body"), kSize, false, JexString()), JEX_S_OK);
  for (size_t n = 0; n < order.size(); ++n) {
    if (n == order.size() / 2) ASSERT_EQ(open(), JEX_S_OK);  // the engine restarts
    ASSERT_EQ(append("body", order[n] * kChunk, object, order[n] * kChunk, kChunk), JEX_S_OK);
    if (n % 7 == 0)  // some chunks arrive twice
      ASSERT_EQ(append("body", order[n] * kChunk, object, order[n] * kChunk, kChunk), JEX_S_OK);
  }
  bool complete = false;
  ASSERT_EQ(m_builder->isComplete(&complete), JEX_S_OK);
  EXPECT_TRUE(complete);
  EXPECT_EQ(fragments("body"), order.size());
  std::vector<uint8_t> back = readBack("body");
  ASSERT_EQ(back.size(), kSize);
  {
    std::ofstream(HostPath("back.bin"), std::ios::binary).write(reinterpret_cast<const char*>(back.data()), kSize);
  }
  std::string expected = sha256(HostPath("object.bin"));
  EXPECT_EQ(expected.size(), 64u);
  EXPECT_EQ(sha256(HostPath("back.bin")), expected);
}

// A stop or a failing write at every step of appends that create a
// section, fill a gap between fragments and add to an external file: the
// reopened builder loads, holds every earlier byte, holds the new range
// either wholly or not at all, and takes further appends.
TEST_F(BlobBuilder, StopsAndFailuresAtEveryStepOfAnAppend) {
  std::vector<uint8_t> bytes = pattern(3000, 6);
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_builder->addSection(idOf("main"), 3000, false, JexString()), JEX_S_OK);
  ASSERT_EQ(m_builder->addSection(idOf("ext"), 3000, false, JexString(u"adts0001.ext")), JEX_S_OK);
  ASSERT_EQ(append("main", 0, bytes, 0, 1000), JEX_S_OK);
  ASSERT_EQ(append("main", 2000, bytes, 2000, 1000), JEX_S_OK);
  ASSERT_EQ(append("ext", 0, bytes, 0, 1000), JEX_S_OK);
  m_builder.reset();
  saveHome(Root());
  struct Path {
    const char* name;
    const char* section;  // the section the path writes
    uint32_t offset, size;
  } paths[] = {{"new section", "late", 0, 500}, {"gap", "main", 500, 2000}, {"external", "ext", 1000, 2000}};
  auto check = [&](const Path& path, int step) {
    SCOPED_TRACE(std::string(path.name) + " step " + std::to_string(step));
    ASSERT_EQ(open(), JEX_S_OK);
    unsigned long have = actual(path.section);
    unsigned long before = std::string(path.section) == "late" ? 0 : path.name == std::string("gap") ? 2000 : 1000;
    unsigned long added = std::string(path.section) == "main" ? 1000 : path.size;
    EXPECT_TRUE(have == before || have == before + added) << have;
    ASSERT_EQ(append(path.section, path.offset, bytes, path.offset, path.size), JEX_S_OK);
    if (std::string(path.section) != "late") EXPECT_EQ(readBack(path.section), bytes);
    ASSERT_EQ(open(), JEX_S_OK);
    EXPECT_EQ(actual("main") >= 2000, true);
    m_builder.reset();
    restoreHome(Root());
  };
  for (const Path& path : paths) {
    int steps = runKillMatrix(
        [&] {
          if (open() == JEX_S_OK) append(path.section, path.offset, bytes, path.offset, path.size);
        },
        [&](int step) { check(path, step); });
    EXPECT_GT(steps, 3) << path.name;
    for (int step = 1; step <= steps; ++step) {
      JexSteps::arm(step, JexSteps::kFail);
      if (open() == JEX_S_OK) append(path.section, path.offset, bytes, path.offset, path.size);
      JexSteps::arm(0, JexSteps::kNone);
      m_builder.reset();
      check(path, step);
    }
  }
}
