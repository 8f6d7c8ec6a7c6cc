#pragma once
// A really full disk for a folder, as a phone's full flash is: while it is
// full, every write, extension and sync of a file under it fails with
// ENOSPC (SQLite's journal and WAL, the log writer, every thread and every
// child that was given Environment()), and free space there reads 0. Files
// can still be made, renamed, shrunk and removed. It can be filled and
// emptied at any time, by this process or another (the switch file beside
// the folder, testing/support/full-disk/full_disk.c).
//
//   qeltest::FullDisk disk(Root() + "/Home");   // watched, not full yet
//   disk.Fill();                                // or Fill(300): 300 bytes free, then full
//   EXPECT_EQ(file.Write(...), E_STORAGE_FULL);
//   disk.Empty();                               // room again
//
// Link the test program with qel_full_disk (the interposer,
// libqel_full_disk_interposer.so, is linked into it before the C library);
// for a child process, add Environment() to its environment (LD_PRELOAD and
// QEL_FULL_DISK), or Export() it to every child this process starts from
// then on.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qeltest {

class FullDisk {
public:
    // Watches the folder (made when missing) in this process; it is not
    // full. Throws std::runtime_error when it cannot.
    explicit FullDisk(const std::string& folder);
    // Empties it and stops watching; what Export() set is put back.
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Full from now on, for every process: `room` bytes may still be
    // written (a write longer than what is left writes what is left),
    // then none.
    void Fill(unsigned long long room = 0);
    void Empty();
    // True while full (even with some room left).
    bool IsFull() const;
    // The bytes still free while full; -1 when it is not.
    long long Room() const;

    // The folder, links resolved.
    const std::string& Folder() const { return folder_; }
    // The interposer's file, for LD_PRELOAD.
    static std::string Library();

    // What a child process needs to meet this folder as this process does:
    // LD_PRELOAD and QEL_FULL_DISK, each added to what this process has.
    std::vector<std::pair<std::string, std::string>> Environment() const;
    // Puts Environment() into this process's environment, for the children
    // it starts from now on. Call it before threads that read the
    // environment start.
    void Export();

private:
    std::string folder_;
    bool exported_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;   // what Export() replaced
};

}  // namespace qeltest
