#pragma once
// The store full in one of the two ways a phone's storage fills, for a
// write path's test run on each (qeltest::FullStorageKind, the cases of
// QELTEST_ON_EACH_FULL_STORAGE): a file-size limit on this process (a
// write past `limit` bytes of a file fails with EFBIG), or a really full
// disk under the given folder (`room` bytes more may be written there, by
// every thread and process together, then every write fails with ENOSPC
// and free space reads 0). Lifted when it goes, or by Lift.
//
//   parlotest::FullStore full(GetParam(), HostPath("Home"), 2048, 0);
//   ... the code under test writes and fails ...
//   full.Lift();   // room again, in the same run

#include <memory>
#include <string>

#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

namespace parlotest {

class FullStore {
public:
    FullStore(qeltest::FullStorageKind kind, const std::string& folder, unsigned long long limit,
              unsigned long long room) {
        if (kind == qeltest::FullStorageKind::FULL_DISK) {
            disk_ = std::make_unique<qeltest::FullDisk>(folder);
            disk_->Fill(room);
        } else {
            limit_ = std::make_unique<qeltest::FileSizeLimit>(limit);
        }
    }
    void Lift() {
        disk_.reset();
        limit_.reset();
    }

private:
    std::unique_ptr<qeltest::FullDisk> disk_;
    std::unique_ptr<qeltest::FileSizeLimit> limit_;
};

}  // namespace parlotest
