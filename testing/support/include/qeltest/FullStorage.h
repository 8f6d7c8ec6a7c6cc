#pragma once
// The two ways a test fills the storage under a write path, for a test run
// on each: a file-size limit (qeltest::FileSizeLimit at 0: every write of
// this process fails with EFBIG) and a really full disk (qeltest::FullDisk
// on a folder: every write, extension and sync of a file under it fails
// with ENOSPC, for every process). Link qel_full_disk.
//
//   class FlushTest : public qeltest::HostRootTest,
//                     public ::testing::WithParamInterface<qeltest::FullStorageKind> {};
//   TEST_P(FlushTest, AFullStorageLeavesTheFile) {
//       qeltest::FullStorage storage(GetParam(), Root());
//       storage.Fill();
//       EXPECT_EQ(registry.Flush(), E_STORAGE_FULL);
//       storage.Empty();
//       EXPECT_EQ(registry.Flush(), E_SUCCESS);
//   }
//   QELTEST_ON_EACH_FULL_STORAGE(FlushTest);   // FlushTest.../file_size_limit, .../full_disk

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qeltest {

class FileSizeLimit;
class FullDisk;

enum class FullStorageKind { FILE_SIZE_LIMIT, FULL_DISK };

class FullStorage {
public:
    // The folder is what a full disk covers (made when missing); a
    // file-size limit covers the whole process. Not full yet.
    FullStorage(FullStorageKind kind, const std::string& folder);
    ~FullStorage();
    FullStorage(const FullStorage&) = delete;
    FullStorage& operator=(const FullStorage&) = delete;

    // Full from now on, `room` bytes still free: in each file this process
    // writes (a file-size limit) or in all the folder's files together (a
    // full disk); 0, nothing more.
    void Fill(unsigned long long room = 0);
    void Empty();
    FullStorageKind Kind() const { return kind_; }
    // The full disk, for a child's environment; null for a file-size limit.
    FullDisk* Disk() const { return disk_.get(); }

private:
    FullStorageKind kind_;
    std::unique_ptr<FullDisk> disk_;
    std::unique_ptr<FileSizeLimit> limit_;
};

// "file_size_limit", "full_disk": the cases' names.
std::string FullStorageName(const ::testing::TestParamInfo<FullStorageKind>& info);

}  // namespace qeltest

#define QELTEST_ON_EACH_FULL_STORAGE(fixture)                                                     \
    INSTANTIATE_TEST_SUITE_P(Storage, fixture,                                                    \
                             ::testing::Values(::qeltest::FullStorageKind::FILE_SIZE_LIMIT,       \
                                               ::qeltest::FullStorageKind::FULL_DISK),            \
                             ::qeltest::FullStorageName)
