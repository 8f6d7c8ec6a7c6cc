/*
 * Makes writes run out of room in one of two ways picked at construction: through a FullDisk over
 * the folder or through a FileSizeLimit. Whether disk_ is set decides the path Fill and Empty
 * take.
 */
#include "qeltest/FullStorage.h"

#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"

namespace qeltest {

FullStorage::FullStorage(FullStorageKind kind, const std::string& folder) : kind_(kind)
{
    if (kind_ == FullStorageKind::FULL_DISK) disk_ = std::make_unique<FullDisk>(folder);
}

FullStorage::~FullStorage() = default;

void FullStorage::Fill(unsigned long long room)
{
    if (disk_) {
        disk_->Fill(room);
        return;
    }
    limit_.reset();   // the limit before is put back first
    limit_ = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(room));
}

void FullStorage::Empty()
{
    if (disk_) disk_->Empty();
    // Does nothing for FULL_DISK, where limit_ is never set.
    limit_.reset();
}

std::string FullStorageName(const ::testing::TestParamInfo<FullStorageKind>& info)
{
    return info.param == FullStorageKind::FULL_DISK ? "full_disk" : "file_size_limit";
}

}  // namespace qeltest
