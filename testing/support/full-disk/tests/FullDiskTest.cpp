// The really full disk of qeltest::FullDisk, met on real files: by this
// process (the interposer linked in), its threads, and children given its
// environment (the sqlite3 shell, its journal and its WAL).

#include "qeltest/FullDisk.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "qeltest/QelTest.h"

namespace {

class FullDiskTest : public qeltest::HostRootTest {
protected:
    // Full("") gives the folder itself with a trailing slash, which the free space test relies on.
    std::string Full(const std::string& name) const { return HostPath("full/" + name); }
    // A file of 4 bytes, open for reading and writing.
    int OpenWithContent(const std::string& path) const
    {
        // O_TRUNC brings a file left by an earlier pass back to 4 bytes. Call this before Fill: on
        // a full folder the file would still be made, but the write of its content would be
        // refused.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, "four", 4), 4) << path;
        return fd;
    }
    std::string Shell(const qeltest::FullDisk& disk, const std::string& command) const
    {
        std::string env;
        // The assignments stand before the command, so they reach that command alone and leave
        // this process's environment as it is. Values go in single quotes and so must not hold
        // one.
        for (const auto& [name, value] : disk.Environment()) env += name + "='" + value + "' ";
        return qeltest::RunShell(env + command + " 2>&1");
    }
};

// errno of a call that failed, 0 for one that did what it was asked.
struct Call {
    const char* name;
    std::function<int(int fd, int source)> run;
};

// The argument is evaluated before the body runs, so errno is read right after the call it belongs
// to.
int Errno(bool failed) { return failed ? errno : 0; }

const std::vector<Call>& WriteCalls()
{
    // Static, so that the lambdas can use them without a capture. Both entries point at the same
    // byte, and a vector write is 2 bytes long.
    static char byte = 'x';
    static iovec two[2] = {{&byte, 1}, {&byte, 1}};
    static const std::vector<Call> calls = {
        {"write", [](int fd, int) { return Errno(::write(fd, "abc", 3) != 3); }},
        {"pwrite inside the file", [](int fd, int) { return Errno(::pwrite(fd, "ab", 2, 0) != 2); }},
        {"pwrite past the end", [](int fd, int) { return Errno(::pwrite(fd, "ab", 2, 100) != 2); }},
        {"writev", [](int fd, int) { return Errno(::writev(fd, two, 2) != 2); }},
        {"pwritev", [](int fd, int) { return Errno(::pwritev(fd, two, 2, 8) != 2); }},
        {"ftruncate past the end", [](int fd, int) { return Errno(::ftruncate(fd, 4096) != 0); }},
        {"fallocate", [](int fd, int) { return Errno(::fallocate(fd, 0, 0, 8192) != 0); }},
        {"posix_fallocate", [](int fd, int) { return ::posix_fallocate(fd, 0, 8192); }},
        {"fsync", [](int fd, int) { return Errno(::fsync(fd) != 0); }},
        {"fdatasync", [](int fd, int) { return Errno(::fdatasync(fd) != 0); }},
        {"copy_file_range",
         [](int fd, int source) {
             // An offset of its own leaves the source's file position alone. That position stands
             // at the end after OpenWithContent, so without this the copy would find nothing to
             // read; with it, every run copies the same 4 bytes.
             off64_t from = 0;
             return Errno(::copy_file_range(source, &from, fd, nullptr, 4, 0) != 4);
         }},
        {"sendfile",
         [](int fd, int source) {
             off_t from = 0;
             return Errno(::sendfile(fd, source, &from, 4) != 4);
         }},
        {"a write of another thread",
         [](int fd, int) {
             // errno belongs to each thread, so it has to be read inside the new one and handed
             // out through error; the join comes before the return reads it.
             int error = 0;
             std::thread([&] { error = Errno(::write(fd, "abc", 3) != 3); }).join();
             return error;
         }},
    };
    return calls;
}

TEST_F(FullDiskTest, EveryWriteExtendAndSyncFailsWhileFullAndWorksOnceEmptied) {
    qeltest::FullDisk disk(HostPath("full"));
    int source = OpenWithContent(HostPath("source"));
    for (const Call& call : WriteCalls()) {
        // Made afresh for each call, since the emptied run of the one before may have grown it:
        // after an ftruncate to 4096, a second one to 4096 would no longer extend the file and
        // would not be refused.
        int fd = OpenWithContent(Full("file"));
        int outside = OpenWithContent(HostPath("outside"));
        disk.Fill();
        EXPECT_EQ(call.run(fd, source), ENOSPC) << call.name;
        EXPECT_EQ(call.run(outside, source), 0) << call.name << ", a file outside the folder";
        disk.Empty();
        // The same descriptor is used again without reopening, so a refusal must leave nothing
        // behind on an open file.
        EXPECT_EQ(call.run(fd, source), 0) << call.name << ", emptied";
        ::close(fd);
        ::close(outside);
    }
    ::close(source);
}

TEST_F(FullDiskTest, FilesAreStillMadeRenamedShrunkReadAndRemovedWhileFull) {
    qeltest::FullDisk disk(HostPath("full"));
    ::close(OpenWithContent(Full("kept")));
    disk.Fill();
    int made = ::open(Full("made").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << "an empty file is made";
    ::close(made);
    EXPECT_EQ(::mkdir(Full("folder").c_str(), 0700), 0);
    EXPECT_EQ(::rename(Full("made").c_str(), Full("folder/renamed").c_str()), 0);
    int kept = ::open(Full("kept").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(kept, 0);
    char read[4];
    EXPECT_EQ(::pread(kept, read, 4, 0), 4);
    // Only a length past the current size is refused, and 2 is below the 4 bytes there.
    EXPECT_EQ(::ftruncate(kept, 2), 0) << "shrinking frees room";
    // A write of no bytes is passed on even when nothing is left, and so answers 0 rather than
    // ENOSPC.
    EXPECT_EQ(::write(kept, "", 0), 0);
    ::close(kept);
    int reader = ::open(Full("kept").c_str(), O_RDONLY | O_CLOEXEC);
    // The sync check looks at the descriptor's access mode, so the same file opened for writing
    // would fail here.
    EXPECT_EQ(::fsync(reader), 0) << "a file open only for reading has nothing to sync";
    ::close(reader);
    EXPECT_EQ(::unlink(Full("kept").c_str()), 0);
    EXPECT_EQ(::unlink(Full("folder/renamed").c_str()), 0);
}

TEST_F(FullDiskTest, FreeSpaceReadsWhatIsLeft) {
    qeltest::FullDisk disk(HostPath("full"));
    // A folder's descriptor is not a regular file, so fstatvfs and fstatfs find it by a lookup of
    // their own, apart from the one writes use.
    int folder = ::open(Full("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Free bytes are blocks times the unit each call reports in: f_frsize for statvfs, f_bsize for
    // statfs. The last case reads f_bfree instead of f_bavail, so both lowered fields are covered.
    auto free = [&](int which) {
        struct statvfs v {};
        struct statfs f {};
        switch (which) {
        case 0: ::statvfs(Full("").c_str(), &v); return static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
        case 1: ::fstatvfs(folder, &v); return static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
        case 2: ::statfs(Full("").c_str(), &f); return static_cast<unsigned long long>(f.f_bavail) * f.f_bsize;
        default: ::fstatfs(folder, &f); return static_cast<unsigned long long>(f.f_bfree) * f.f_bsize;
        }
    };
    const char* names[] = {"statvfs", "fstatvfs", "statfs", "fstatfs"};
    for (int which = 0; which < 4; ++which) {
        // Also a precondition for the rest: the reported numbers are only ever lowered, so a
        // machine with less than 1 MiB free would not show the room set below.
        EXPECT_GT(free(which), 1u << 20) << names[which] << ": the machine's own free space";
        disk.Fill();
        EXPECT_EQ(free(which), 0u) << names[which];
        disk.Fill(1 << 20);
        EXPECT_LE(free(which), 1u << 20) << names[which];
        // Room is turned into whole blocks and the remainder dropped, so the result may fall short
        // by less than one block. With 4096-byte blocks, 1048576 bytes make 256 blocks and nothing
        // is lost; the margin covers units up to 64 KiB.
        EXPECT_GT(free(which), (1u << 20) - 65536) << names[which];
        disk.Empty();
    }
    ::close(folder);
}

TEST_F(FullDiskTest, TheRoomLeftIsTakenByEveryWriteThenNoneIsLeft) {
    qeltest::FullDisk disk(HostPath("full"));
    int fd = ::open(Full("log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    disk.Fill(100);
    EXPECT_TRUE(disk.IsFull());
    std::string sixty(60, 'a');
    ssize_t inThread = 0;
    // The room is kept in the file beside the folder, not per thread, so these 60 bytes leave 40
    // for the main thread.
    std::thread([&] { inThread = ::write(fd, sixty.data(), sixty.size()); }).join();
    EXPECT_EQ(inThread, 60);
    // Syncs are refused only at a room of 0, and 40 bytes are still free here.
    EXPECT_EQ(::fsync(fd), 0) << "a sync while room is left";
    EXPECT_EQ(::write(fd, sixty.data(), sixty.size()), 40) << "what is left is written";
    EXPECT_EQ(disk.Room(), 0);
    // Cleared so that the ENOSPC checked below can only come from this write.
    errno = 0;
    EXPECT_EQ(::write(fd, "a", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
    struct stat st {};
    ASSERT_EQ(::stat(Full("log").c_str(), &st), 0);
    // 60 from the thread and 40 from the cut write; the refused byte added nothing.
    EXPECT_EQ(st.st_size, 100);
}

TEST_F(FullDiskTest, AStreamsFlushFails) {
    qeltest::FullDisk disk(HostPath("full"));
    std::ofstream out(Full("stream"));
    out << "kept";
    out.flush();
    // Shows the stream worked before the fill, so the failure below comes from the full folder.
    ASSERT_TRUE(out.good());
    disk.Fill();
    // The stream may already write, and fail, here if its buffer is smaller than this; either way
    // it is no longer good after the flush.
    out << std::string(10000, 'x');
    out.flush();
    EXPECT_FALSE(out.good());
}

// The sqlite3 shell started with the disk's environment, its database
// open while the folder is filled and emptied (.system): a transaction on
// the full folder fails whole in each journal mode, the rows stay, and the
// same transaction goes through once the folder is emptied.
TEST_F(FullDiskTest, SqliteInAChildFailsFullAndKeepsItsRows) {
    qeltest::FullDisk disk(HostPath("full"));
    // Must be the same path the interposer looks for, as the script below makes and removes this
    // file itself. Made by touch it is empty, which reads as no room at all.
    const std::string fullSwitch = disk.Folder() + ".full-disk";
    // 200 rows of 1000 hex digits each, in a single statement on one line of the script, so the
    // transaction fails or succeeds as a whole and the error's line number stays fixed.
    const std::string insert = "INSERT INTO t SELECT hex(randomblob(500)) FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                               "SELECT i FROM n);\n";
    for (const char* mode : {"delete", "wal"}) {
        WriteFile("session.sql", std::string("PRAGMA journal_mode=") + mode +
                                     ";\nCREATE TABLE t (v);\nINSERT INTO t VALUES ('first');\n"
                                     ".system touch '" + fullSwitch + "'\n" + insert +
                                     "SELECT count(*), min(v) FROM t;\n"
                                     ".system rm '" + fullSwitch + "'\n" + insert +
                                     "PRAGMA integrity_check;\nSELECT count(*) FROM t;\n");
        // A database for each mode, so CREATE TABLE and the row counts start from nothing.
        std::string db = Full(std::string(mode) + ".db");
        // The expected output in order: the journal mode echoed, the error, one row left with
        // "first" as its least value, a sound database, then 1 + 200 = 201 rows.
        EXPECT_THAT(Shell(disk, "sqlite3 '" + db + "' < '" + HostPath("session.sql") + "'"),
                    ::testing::MatchesRegex(std::string(mode) +
                                            "\n[A-Za-z]+ error near line 5: database or disk is full \\(13\\)"
                                            "\n1\\|first\nok\n201"))
            << mode;
    }
}

}  // namespace
