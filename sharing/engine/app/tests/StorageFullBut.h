#pragma once
// The storage full but for `room` bytes, in either of the two ways a test
// fills it (qeltest/FullStorage.h): a file-size limit of `room` for this
// process (each file may grow to it), or a really full disk on the folder
// with `room` bytes left for every process together. Room again when it
// goes. Link qel_full_disk.

#include <memory>
#include <string>

#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

class StorageFullBut {
public:
    StorageFullBut(qeltest::FullStorageKind kind, const std::string& folder, unsigned long long room)
    {
        if (kind == qeltest::FullStorageKind::FILE_SIZE_LIMIT) {
            limit_ = std::make_unique<qeltest::FileSizeLimit>(static_cast<rlim_t>(room));
        } else {
            disk_ = std::make_unique<qeltest::FullDisk>(folder);
            disk_->Fill(room);
        }
    }

private:
    std::unique_ptr<qeltest::FullDisk> disk_;
    std::unique_ptr<qeltest::FileSizeLimit> limit_;
};
