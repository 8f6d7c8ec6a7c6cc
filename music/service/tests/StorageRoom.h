#pragma once
// The storage full but for a number of bytes, in each of the two ways a
// test fills it (qeltest/FullStorage.h): a file-size limit of this process
// (and the children it forks), or a folder really full for every process
// (ENOSPC, free space that room). Gone with the object.

#include <memory>
#include <string>

#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

namespace sonaratest {

class StorageRoom {
public:
    StorageRoom(qeltest::FullStorageKind kind, const std::string& folder, unsigned long long room) {
        if (kind == qeltest::FullStorageKind::FULL_DISK) {
            disk_ = std::make_unique<qeltest::FullDisk>(folder);
            disk_->Fill(room);
        } else {
            limit_ = std::make_unique<qeltest::FileSizeLimit>(static_cast<rlim_t>(room));
        }
    }

private:
    std::unique_ptr<qeltest::FullDisk> disk_;
    std::unique_ptr<qeltest::FileSizeLimit> limit_;
};

}  // namespace sonaratest
