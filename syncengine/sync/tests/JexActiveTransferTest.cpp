// Transfer records over real files: the names the creator picks, a new
// record of each kind read back after a restart with its flags word,
// sections and data, the rebuilding of a service's transfers from its
// directory, and the files left or deleted.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "JexAutomatedDataTransferServiceImpl.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "qeltest/QelTest.h"

namespace {
namespace fs = std::filesystem;
using ActiveTransfer = JexAutomatedDataTransferServiceImpl::ActiveTransfer;

// Hands out the numbers it is given, in order.
class ScriptedCreator : public JexAutomatedDataTransferServiceTemporaryFileCreator {
 public:
  ScriptedCreator(const char16_t* directory, std::vector<uint32_t> numbers)
      : JexAutomatedDataTransferServiceTemporaryFileCreator(directory), m_numbers(std::move(numbers)) {}

 protected:
  // Each attempt at a name uses up one number, a rejected one too, so a script needs an entry for
  // every attempt. An exhausted script yields 0.
  uint32_t nextRandom() override { return m_numbers.empty() ? 0 : take(); }

 private:
  uint32_t take() {
    uint32_t n = m_numbers.front();
    m_numbers.erase(m_numbers.begin());
    return n;
  }
  std::vector<uint32_t> m_numbers;
};

// Ids are one-entry maps here, so the tests also cover an id that is a structured object rather
// than a plain integer.
JexIntArrayMap idOf(int32_t n) {
  JexIntArrayMap id;
  id.putInt(0x7001, n);
  return id;
}

class Transfers : public qeltest::HostRootTest {
 public:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    fs::create_directories(HostPath("Home/transfers"));
  }
  // Picks a free name pair and creates the record under it. Only an upload gets a retry count, 3,
  // which the restart test expects to read back. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  std::unique_ptr<ActiveTransfer> make(ScriptedCreator& creator, unsigned short cid, ActiveTransfer::TransferType type,
                                       int32_t n, const JexObject& localInfo) {
    JexString record, data;
    EXPECT_EQ(creator.getTransferFilenames(record, data, JexObject(), 0), JEX_S_OK);
    auto transfer = std::make_unique<ActiveTransfer>(record.c_str());
    EXPECT_EQ(transfer->initialize(cid, type, idOf(n), localInfo, data.c_str(), type == ActiveTransfer::Upload ? 3 : 0),
              JEX_S_OK);
    return transfer;
  }
  bool exists(const char* name) { return fs::exists(HostPath(std::string("Home/transfers/") + name)); }
};
}  // namespace

TEST_F(Transfers, NamesAreFreePairsOfFourHexDigits) {
  // The first call takes 0xAF. The second draws 0xAF again, finds it taken and goes on to 0x1234.
  // The third draws 0x10001, whose low 16 bits give 0001.
  ScriptedCreator creator(u"/Home/transfers", {0xAF, 0xAF, 0x1234, 0x10001});
  JexString record, data;
  ASSERT_EQ(creator.getTransferFilenames(record, data, JexObject(), 0), JEX_S_OK);
  EXPECT_TRUE(record.endsWith(JexString(u"/adts00af.nfo")));
  EXPECT_TRUE(data.endsWith(JexString(u"/adts00af.dat")));
  WriteFile("Home/transfers/adts00af.dat", "x");  // either name taken: try again
  ASSERT_EQ(creator.getTransferFilenames(record, data, JexObject(), 0), JEX_S_OK);
  EXPECT_TRUE(record.endsWith(JexString(u"/adts1234.nfo")));
  ASSERT_EQ(creator.getTransferFilenames(record, data, JexObject(), 0), JEX_S_OK);
  EXPECT_TRUE(record.endsWith(JexString(u"/adts0001.nfo")));  // low 16 bits only
  EXPECT_TRUE(creator.getTransferDirectory().equals(JexString(u"/Home/transfers")));
}

TEST_F(Transfers, RecordsReadBackAfterARestart) {
  // One number for each make() below, in order, so the file names tell the transfers apart: 1 is
  // the download, 2 the upload, 3 the reception and 4 the record of the other content id.
  ScriptedCreator creator(u"/Home/transfers", {1, 2, 3, 4});
  JexIntArrayMap local;
  local.putInt(0x7002, 9);
  auto download = make(creator, 256, ActiveTransfer::Download, 1, local);
  auto upload = make(creator, 256, ActiveTransfer::Upload, 2, JexObject());
  auto reception = make(creator, 256, ActiveTransfer::Reception, 3, JexObject());
  auto foreign = make(creator, 257, ActiveTransfer::Download, 4, JexObject());
  EXPECT_TRUE(exists("adts0001.dat"));
  EXPECT_FALSE(exists("adts0002.dat"));  // an upload keeps offsets only
  ASSERT_EQ(download->setTotalSize(6), JEX_S_OK);
  // Knowing the total size does not count as having received data.
  EXPECT_FALSE(download->hasAnyDataBeenTransfered());
  ASSERT_EQ(upload->setPaused(true), JEX_S_OK);
  ASSERT_EQ(upload->setCanceled(true), JEX_S_OK);
  ASSERT_EQ(upload->setMetadata(JexObject()), JEX_S_OK);  // the peer accepted its info
  // All four objects go before loading, so what is checked below comes from the files and not from
  // live objects.
  download.reset();
  upload.reset();
  reception.reset();
  foreign.reset();

  std::vector<std::unique_ptr<ActiveTransfer>> downloads, uploads;
  JexAutomatedDataTransferServiceImpl::loadTransfers(&creator, 256, downloads, uploads);
  // The download and the reception share the first list; the record with content id 257 is in
  // neither.
  ASSERT_EQ(downloads.size(), 2u);
  ASSERT_EQ(uploads.size(), 1u);
  ActiveTransfer& up = *uploads[0];
  EXPECT_EQ(up.getType(), ActiveTransfer::Upload);
  EXPECT_EQ(up.getRetryCount(), 3);
  EXPECT_TRUE(up.isPaused());
  EXPECT_TRUE(up.isCanceled());
  // A null metadata value still counts as metadata: the upload was given one and says yes, while
  // the download below was given none and says no.
  EXPECT_TRUE(up.hasMetadata());
  EXPECT_TRUE(up.getLocalInfo().isNull());
  // The order within the list is not relied on; the download is picked out by its type.
  ActiveTransfer* down = downloads[0]->getType() == ActiveTransfer::Download ? downloads[0].get() : downloads[1].get();
  EXPECT_EQ(JexIntArrayMap(down->getId()).getInt(0x7001, 0), 1);
  EXPECT_EQ(JexIntArrayMap(down->getLocalInfo()).getInt(0x7002, 0), 9);
  EXPECT_FALSE(down->hasMetadata());
  long present = -1, total = -1;
  ASSERT_EQ(down->getStatus(&present, &total), JEX_S_OK);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(total, 6);
  EXPECT_FALSE(down->isComplete());
  EXPECT_FALSE(down->getLastModifiedDate().isNull());
  // The foreign record stays where it is.
  EXPECT_TRUE(exists("adts0004.nfo"));
  // A finished transfer takes its files with it.
  down->markForDeletion(true);
  // Destroys the download through its owner, leaving a null slot in the list; the files are
  // checked only after the object is gone.
  for (auto& t : downloads) if (t.get() == down) t.reset();
  EXPECT_FALSE(exists("adts0001.nfo"));
  EXPECT_FALSE(exists("adts0001.dat"));
  uploads[0]->markForDeletion(false);
  uploads.clear();
  EXPECT_FALSE(exists("adts0002.nfo"));
}

TEST_F(Transfers, AFlagsWordIsTypeRestartPausedCancelled) {
  ScriptedCreator creator(u"/Home/transfers", {7});
  auto upload = make(creator, 256, ActiveTransfer::Upload, 2, JexObject());
  ASSERT_EQ(upload->setPaused(true), JEX_S_OK);
  ASSERT_EQ(upload->setCanceled(true), JEX_S_OK);
  // The record object is released before a plain blob builder opens the same file, so the test
  // sees the flags word as it was stored and not through the getters of ActiveTransfer.
  upload.reset();
  JexBlobBuilder builder(u"/Home/transfers/adts0007.nfo");
  ASSERT_EQ(builder.initialize(), JEX_S_OK);
  unsigned long flags = 0;
  ASSERT_EQ(builder.getAdditionalCustomInfo(&flags), JEX_S_OK);
  EXPECT_EQ(flags, 0x332u);
  // A record without its "id" section cannot be read.
  WriteFile("Home/transfers/adts0009.nfo", "");
  JexBlobBuilder bare(u"/Home/transfers/adts0009.nfo");
  ASSERT_EQ(bare.initialize(), JEX_S_OK);
  // Writes valid general information and no sections, so the failure below is due to the missing
  // section and not to an empty file.
  ASSERT_EQ(bare.setInfo(256, 0xFFFFFFFFul, false), JEX_S_OK);
  ActiveTransfer broken(u"/Home/transfers/adts0009.nfo");
  // Called without arguments, initialize() reads an existing record instead of making a new one,
  // and reports the damage as an error result.
  EXPECT_EQ(broken.initialize(), JEX_E_PERSISTENCE_CORRUPTED);
}
