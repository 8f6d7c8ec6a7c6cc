/*
 * Makes a folder behave as a full disk for tests, through the C calls of an interposer library.
 * The constructor starts watching the folder, Fill and Empty switch the state, and the destructor
 * ends it. Environment and Export hand the same setup to child processes through LD_PRELOAD and
 * QEL_FULL_DISK.
 */
#include "qeltest/FullDisk.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// The interposer's own calls (full_disk.c).
extern "C" {
int qel_full_disk_watch(const char* folder);
void qel_full_disk_unwatch(const char* folder);
int qel_full_disk_fill(const char* folder, unsigned long long room);
int qel_full_disk_empty(const char* folder);
long long qel_full_disk_room(const char* folder);
const char* qel_full_disk_library(void);
}

namespace qeltest {

namespace {

// The variable's value with `item` put before what it holds (once).
std::string Joined(const char* variable, const std::string& item)
{
    const char* value = std::getenv(variable);
    std::string now = value != nullptr ? value : "";
    if (now.empty()) return item;
    // The added colons make whole entries match: /tmp/a is not found in /tmp/ab, yet is found at
    // either end of the list.
    return (":" + now + ":").find(":" + item + ":") != std::string::npos ? now : item + ":" + now;
}

}  // namespace

FullDisk::FullDisk(const std::string& folder)
{
    // canonical needs an existing path, so the folder is created first.
    std::filesystem::create_directories(folder);
    folder_ = std::filesystem::canonical(folder).string();
    if (qel_full_disk_watch(folder_.c_str()) != 0 || qel_full_disk_empty(folder_.c_str()) != 0)
        throw std::runtime_error("cannot watch " + folder_ + " as a full disk");
}

FullDisk::~FullDisk()
{
    qel_full_disk_empty(folder_.c_str());
    qel_full_disk_unwatch(folder_.c_str());
    // A variable that was not set before Export is removed again rather than left empty.
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

void FullDisk::Fill(unsigned long long room)
{
    if (qel_full_disk_fill(folder_.c_str(), room) != 0) throw std::runtime_error("cannot fill " + folder_);
}

void FullDisk::Empty()
{
    qel_full_disk_empty(folder_.c_str());
}

bool FullDisk::IsFull() const
{
    // Any room of zero or more counts as full, so a disk filled with some bytes to spare does too;
    // a negative room means not full.
    return qel_full_disk_room(folder_.c_str()) >= 0;
}

long long FullDisk::Room() const
{
    return qel_full_disk_room(folder_.c_str());
}

std::string FullDisk::Library()
{
    return qel_full_disk_library();
}

std::vector<std::pair<std::string, std::string>> FullDisk::Environment() const
{
    return {{"LD_PRELOAD", Joined("LD_PRELOAD", Library())}, {"QEL_FULL_DISK", Joined("QEL_FULL_DISK", folder_)}};
}

void FullDisk::Export()
{
    for (const auto& [name, value] : Environment()) {
        // Values are saved on the first Export only; a later one would save what this object had
        // set itself.
        if (!exported_) {
            const char* before = std::getenv(name.c_str());
            saved_.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    exported_ = true;
}

}  // namespace qeltest
