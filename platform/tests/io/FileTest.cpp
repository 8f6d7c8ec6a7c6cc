/*
 * Exercises file opening, reading, writing and the path-level operations on real host files,
 * checking both the platform's result codes and the bytes left on the host. Tests plant content
 * with WriteHostFile, act through virtual paths, and look again with ReadHostFile, so the class
 * under test does not vouch for itself. Failures of the environment are provoked for real where
 * possible: a full storage, a lowered descriptor limit, withdrawn permissions. The table test at
 * the end calls the errno mapping directly and needs no files.
 */
#include "Qel/Io/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../../src/io/HostFile.h"
#include "IoTestRoot.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/FileAttributes.h"
#include "qeltest/FullStorage.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Io::File;
using Qel::Io::FileAttributes;

namespace {

class FileTest : public IoTestRoot {
protected:
    // Opens, writes text and closes; the result of the whole.
    result WriteText(const char* path, const char* mode, const char* text) {
        // Closed by its destructor on return, so each call starts from a fresh open and a fresh
        // offset.
        File file;
        result r = file.Construct(String(path), String(mode));
        if (IsFailed(r)) return r;
        return file.Write(String(text));
    }
};

TEST_F(FileTest, OpenModesCreateTruncateAndAppend) {
    WriteHostFile("Home/f.txt", "old content");
    // The rows share one file and run in order, each starting from what the row before left. "w+"
    // and "w" drop the old content, "a" and "ab+" add at the end, and "r+" keeps the content and
    // overwrites from offset 0, so "abc-tail!" becomes "Xbc-tail!".
    struct Case {
        const char* mode;
        const char* write;
        const char* after;
    } cases[] = {
        {"w+", "new", "new"},
        {"w", "abc", "abc"},
        {"a", "-tail", "abc-tail"},
        {"ab+", "!", "abc-tail!"},
        {"r+", "X", "Xbc-tail!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteText("/Home/f.txt", c.mode, c.write), E_SUCCESS) << c.mode;
        EXPECT_EQ(ReadHostFile("Home/f.txt"), c.after) << c.mode;
    }
}

TEST_F(FileTest, OpenFailuresGiveTheirCodes) {
    // One object serves all the rows: a failed Construct must leave it fit for another try.
    File file;
    struct Case {
        const char* path;
        const char* mode;
        result expected;
    } cases[] = {
        {"/Home/missing.txt", "r", E_FILE_NOT_FOUND},
        {"/Home/missing.txt", "r+", E_FILE_NOT_FOUND},
        {"/Home/no/folder/x.txt", "w+", E_FILE_NOT_FOUND},
        {"/Home/x.txt", "rw", E_INVALID_ARG},
        {"/Home", "r", E_INVALID_ARG},
        {"/Res/new.ini", "w", E_ILLEGAL_ACCESS},
        {"/Home/../x", "r", E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.Construct(String(c.path), String(c.mode)), c.expected) << c.path << " " << c.mode;
    }
    // With the fourth argument false the open is refused as unsupported, although path and mode
    // are fine by themselves.
    EXPECT_EQ(file.Construct(String("/Home/x.txt"), String("w"), true, false), E_UNSUPPORTED_OPERATION);
    // Both the bad mode "rw" and the unsupported call named this file; a refusal has to come
    // before anything is created.
    EXPECT_FALSE(HostExists("Home/x.txt"));
}

TEST_F(FileTest, CreateParentDirectories) {
    File file;
    // The third argument asks for missing parents: here both "a" and "a/b" are made.
    ASSERT_EQ(file.Construct(String("/Home/a/b/c.txt"), String("w+"), true), E_SUCCESS);
    EXPECT_TRUE(HostExists("Home/a/b/c.txt"));
    File reader;
    EXPECT_EQ(reader.Construct(String("/Home/d/e.txt"), String("r"), true), E_FILE_NOT_FOUND)
        << "a mode that does not create makes no folders";
    EXPECT_FALSE(HostExists("Home/d"));
}

TEST_F(FileTest, ReadWriteSeekTellTruncate) {
    File file;
    ASSERT_EQ(file.Construct(String("/Home/data.bin"), String("w+")), E_SUCCESS);
    const char bytes[] = "0123456789";
    // The array also holds a terminating zero, so the length is given as 10 to keep it out of the
    // file.
    ASSERT_EQ(file.Write(bytes, 10), E_SUCCESS);
    EXPECT_EQ(file.Tell(), 10);
    ASSERT_EQ(file.Seek(Qel::Io::FILESEEKPOSITION_BEGIN, 2), E_SUCCESS);
    char got[4] = {};
    EXPECT_EQ(file.Read(got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "234");
    // Reading three bytes from offset 2 left the offset at 5; one further gives 6.
    ASSERT_EQ(file.Seek(Qel::Io::FILESEEKPOSITION_CURRENT, 1), E_SUCCESS);
    EXPECT_EQ(file.Tell(), 6);
    ASSERT_EQ(file.Seek(Qel::Io::FILESEEKPOSITION_END, -1), E_SUCCESS);
    // Offset 9 leaves a single byte, so a request for 3 returns 1. A short read is no error; only
    // the next read, which finds nothing, returns 0 and sets E_END_OF_FILE.
    EXPECT_EQ(file.Read(got, 3), 1);
    EXPECT_EQ(got[0], '9');
    EXPECT_EQ(file.Read(got, 3), 0);
    EXPECT_EQ(GetLastResult(), E_END_OF_FILE);

    ASSERT_EQ(file.Truncate(4), E_SUCCESS);
    // Read from the host while the file is still open, so the cut must have reached the host
    // already.
    EXPECT_EQ(ReadHostFile("Home/data.bin"), "0123");
    // A target before the start of the file is refused.
    EXPECT_EQ(file.Seek(Qel::Io::FILESEEKPOSITION_BEGIN, -5), E_INVALID_ARG);
    EXPECT_EQ(file.Flush(), E_SUCCESS);
    EXPECT_EQ(file.GetName(), String("/Home/data.bin"));
}

TEST_F(FileTest, ByteBuffersMoveTheirPosition) {
    File file;
    ASSERT_EQ(file.Construct(String("/Home/b.bin"), String("w+b")), E_SUCCESS);
    ByteBuffer out;
    out.Construct(6);
    const byte source[] = {1, 2, 3, 4, 5, 6};
    out.SetArray(source, 0, 6);
    // Write takes the bytes from the buffer's position to its end: starting at 2, the values 3, 4,
    // 5 and 6 go out and 1 and 2 are left behind.
    out.SetPosition(2);
    ASSERT_EQ(file.Write(out), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/b.bin"), std::string("\x03\x04\x05\x06", 4));

    // The write left the file offset at 4, the end; without going back the read would find
    // nothing.
    file.Seek(Qel::Io::FILESEEKPOSITION_BEGIN, 0);
    ByteBuffer in;
    // Larger than the four bytes in the file: a read that fills only part of the buffer still
    // succeeds, and the position, now 4, tells how much arrived.
    in.Construct(8);
    ASSERT_EQ(file.Read(in), E_SUCCESS);
    EXPECT_EQ(in.GetPosition(), 4);
    byte third = 0;
    // GetByte with an index ignores the position: index 2 of 3, 4, 5, 6 is 5.
    in.GetByte(2, third);
    EXPECT_EQ(third, 5);
    // Makes the whole buffer available again, so the next result is due to the file's end and not
    // to a lack of room.
    in.Clear();
    EXPECT_EQ(file.Read(in), E_END_OF_FILE);
}

TEST_F(FileTest, TextLinesReadBackWithTheirLineBreaks) {
    WriteHostFile("Res/data/Contry.txt", "Korea,82,450\r\nK\xc3\xb6ln,49,262\nlast");
    File file;
    ASSERT_EQ(file.Construct(String("/Res/data/Contry.txt"), String("r")), E_SUCCESS);
    String line;
    ASSERT_EQ(file.Read(line), E_SUCCESS);
    EXPECT_EQ(line, String("Korea,82,450\r\n"));
    ASSERT_EQ(file.Read(line), E_SUCCESS);
    EXPECT_EQ(line, String(u"K\u00f6ln,49,262\n"));
    // The offset counts bytes, not characters: 14 for the first line with its "\r\n", then 13 for
    // the second, where the o with umlaut takes two bytes in UTF-8.
    EXPECT_EQ(file.Tell(), 27) << "line reads keep the offset exact";
    ASSERT_EQ(file.Read(line), E_SUCCESS);
    // A last line without a break is still a successful read; the end is reported by the read
    // after it.
    EXPECT_EQ(line, String("last"));
    EXPECT_EQ(file.Read(line), E_END_OF_FILE);
    EXPECT_EQ(file.Write(String("x")), E_ILLEGAL_ACCESS) << "opened for reading only";
}

TEST_F(FileTest, WriteAfterLineReadGoesWhereTheReaderStopped) {
    WriteHostFile("Home/t.txt", "one\ntwo\n");
    File file;
    ASSERT_EQ(file.Construct(String("/Home/t.txt"), String("r+")), E_SUCCESS);
    String line;
    ASSERT_EQ(file.Read(line), E_SUCCESS);
    // The line read ends at offset 4, so "TWO" covers bytes 4 to 6 and the final break survives.
    // If read-ahead moved the write offset, the text would land after "two\n" instead.
    ASSERT_EQ(file.Write(String("TWO")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/t.txt"), "one\nTWO\n");
}

TEST_F(FileTest, CopyHonoursFailIfExist) {
    WriteHostFile("Home/src.txt", "source");
    WriteHostFile("Home/dst.txt", "target");
    EXPECT_EQ(File::Copy(String("/Home/src.txt"), String("/Home/dst.txt"), true), E_FILE_ALREADY_EXIST);
    // The refusal must come before the target is opened for writing, or its content would already
    // be gone.
    EXPECT_EQ(ReadHostFile("Home/dst.txt"), "target");
    EXPECT_EQ(File::Copy(String("/Home/src.txt"), String("/Home/dst.txt"), false), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/dst.txt"), "source");
    EXPECT_EQ(File::Copy(String("/Home/none.txt"), String("/Home/x.txt"), false), E_FILE_NOT_FOUND);
    EXPECT_EQ(File::Copy(String("/Home/src.txt"), String("/Home/nofolder/x.txt"), false), E_FILE_NOT_FOUND);
    EXPECT_EQ(File::Copy(String("/Home/src.txt"), String("/Res/x.txt"), false), E_ILLEGAL_ACCESS);
    // Looks over the folder after the successful and the failed copies alike.
    for (const auto& entry : std::filesystem::directory_iterator(Host("Home"))) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary left";
    }
}

TEST_F(FileTest, RemoveMoveAndExistence) {
    WriteHostFile("Home/a.txt", "a");
    WriteHostFile("Home/b.txt", "b");
    EXPECT_TRUE(File::IsFileExist(String("/Home/a.txt")));
    // Folders count as existing too, despite the method's name.
    EXPECT_TRUE(File::IsFileExist(String("/Home/Share")));
    EXPECT_FALSE(File::IsFileExist(String("/Home/none")));
    // False has two meanings, told apart by the last result: "not there" is a proper answer and
    // gives E_SUCCESS, while a path outside the platform's roots gives E_ILLEGAL_ACCESS, whether
    // or not the host has such a file.
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_FALSE(File::IsFileExist(String("/etc/passwd")));
    EXPECT_EQ(GetLastResult(), E_ILLEGAL_ACCESS);

    // Move never overwrites, which is where it differs from Replace.
    EXPECT_EQ(File::Move(String("/Home/a.txt"), String("/Home/b.txt")), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(File::Move(String("/Home/a.txt"), String("/Home/Share/a.txt")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/Share/a.txt"), "a");
    EXPECT_EQ(File::Move(String("/Home/a.txt"), String("/Home/c.txt")), E_FILE_NOT_FOUND);
    EXPECT_EQ(File::Remove(String("/Home/b.txt")), E_SUCCESS);
    EXPECT_EQ(File::Remove(String("/Home/b.txt")), E_FILE_NOT_FOUND);
}

// Replace renames the file written beside over the target: the target is
// then that very file (no copy), owner-only; one held open before reads on
// as it was; a reader never finds a part of either or none; what cannot be
// replaced leaves both as they were.
TEST_F(FileTest, ReplacePutsTheFileBesideInTheTargetsPlaceInOneStep) {
    WriteHostFile("Home/list.xml", "old");
    WriteHostFile("Home/list.xml.new", "new");
    // Deliberately wider than owner-only, so that the 0600 found below must come from Replace.
    std::filesystem::permissions(Host("Home/list.xml.new"), std::filesystem::perms(0644));
    struct stat before {};
    ASSERT_EQ(::stat(Host("Home/list.xml.new").c_str(), &before), 0);
    // Opened before the replacement: on POSIX an open descriptor stays with the old file even
    // after its name points to another.
    File held;
    ASSERT_EQ(held.Construct(String("/Home/list.xml"), String("r")), E_SUCCESS);
    ASSERT_EQ(File::Replace(String("/Home/list.xml.new"), String("/Home/list.xml")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/list.xml"), "new");
    EXPECT_FALSE(HostExists("Home/list.xml.new"));
    struct stat after {};
    ASSERT_EQ(::stat(Host("Home/list.xml").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    char bytes[8] = {};
    EXPECT_EQ(held.Read(bytes, sizeof(bytes)), 3);
    EXPECT_EQ(std::string(bytes, 3), "old");

    // An absent target is made.
    WriteHostFile("Home/fresh.new", "fresh");
    EXPECT_EQ(File::Replace(String("/Home/fresh.new"), String("/Home/Share/fresh")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/Share/fresh"), "fresh");

    // Refusals: the target and what was beside it stay.
    std::filesystem::create_directories(Host("Home/folder"));
    WriteHostFile("Home/again.new", "again");
    // The rows are a missing source, a folder as target, a folder as source, a target in "/Res",
    // and a target whose parent folder is missing.
    struct Refused {
        const char* from;
        const char* to;
        result r;
    } refused[] = {
        {"/Home/none.new", "/Home/list.xml", E_FILE_NOT_FOUND},
        {"/Home/again.new", "/Home/folder", E_INVALID_ARG},
        {"/Home/folder", "/Home/list.xml", E_INVALID_ARG},
        {"/Home/again.new", "/Res/list.xml", E_ILLEGAL_ACCESS},
        {"/Home/again.new", "/Home/nofolder/list.xml", E_FILE_NOT_FOUND},
    };
    for (const Refused& c : refused) {
        EXPECT_EQ(File::Replace(String(c.from), String(c.to)), c.r) << c.from << " " << c.to;
        // Checked after each row, since a refusal that still moved something would also spoil the
        // rows that follow.
        EXPECT_EQ(ReadHostFile("Home/list.xml"), "new") << c.from << " " << c.to;
        EXPECT_EQ(ReadHostFile("Home/again.new"), "again") << c.from << " " << c.to;
        EXPECT_TRUE(std::filesystem::is_directory(Host("Home/folder")));
    }

    // A reader meanwhile finds one whole file or the other, every time.
    const std::string one(100000, '1'), two(100000, '2');
    // Both texts have the same length but consist of different characters, so a cut-off text or a
    // mixture equals neither.
    WriteHostFile("Home/list.xml", one);
    std::atomic<bool> done{false};
    // Atomic because the reader thread counts while this thread polls the values.
    std::atomic<int> reads{0}, wrong{0};
    std::thread reader([&] {
        while (!done) {
            File file;
            // A failed open counts as wrong: it would mean a moment in which the target name did
            // not exist.
            if (file.Construct(String("/Home/list.xml"), String("r")) != E_SUCCESS) {
                ++wrong;
                continue;
            }
            // Twice the length of either text, so surplus content would show up as well. Read may
            // return less than asked for, hence the loop until it gives 0 or less.
            std::string text(200000, '\0');
            int got = 0, n = 0;
            while ((n = file.Read(text.data() + got, static_cast<int>(text.size()) - got)) > 0) got += n;
            text.resize(got);
            if (text != one && text != two) ++wrong;
            ++reads;
        }
    });
    // Starts with "two" over the "one" written above and then alternates, so each replacement
    // changes the content.
    for (int i = 0; i < 200; ++i) {
        WriteHostFile("Home/list.xml.new", i % 2 ? one : two);
        ASSERT_EQ(File::Replace(String("/Home/list.xml.new"), String("/Home/list.xml")), E_SUCCESS);
    }
    while (reads + wrong < 50) std::this_thread::yield();
    // The wait above holds until the two counters together reach 50, so quick replacements cannot
    // finish before the reader has tested anything.
    done = true;
    // Joined before the counters are judged, so that the last round is included.
    reader.join();
    EXPECT_EQ(wrong, 0) << "of " << reads << " reads";
}

TEST_F(FileTest, AttributesAndNames) {
    WriteHostFile("Home/Doc/report.final.TXT", "12345");
    WriteHostFile("Home/.hidden", "");
    FileAttributes attributes;
    ASSERT_EQ(File::GetAttributes(String("/Home/Doc/report.final.TXT"), attributes), E_SUCCESS);
    EXPECT_EQ(attributes.GetFileSize(), 5);
    EXPECT_FALSE(attributes.IsDirectory());
    EXPECT_TRUE(attributes.IsNomalFile());
    EXPECT_GT(attributes.GetLastModifiedTime().GetYear(), 2000);

    ASSERT_EQ(File::GetAttributes(String("/Home/.hidden"), attributes), E_SUCCESS);
    EXPECT_TRUE(attributes.IsHidden());
    std::filesystem::permissions(Host("Home/Doc/report.final.TXT"), std::filesystem::perms::owner_read);
    // The attributes are fetched again, since the permission change came after the first fetch.
    ASSERT_EQ(File::GetAttributes(String("/Home/Doc/report.final.TXT"), attributes), E_SUCCESS);
    EXPECT_TRUE(attributes.IsReadOnly());
    ASSERT_EQ(File::GetAttributes(String("/Home/Doc"), attributes), E_SUCCESS);
    EXPECT_TRUE(attributes.IsDirectory());
    EXPECT_EQ(File::GetAttributes(String("/Home/none"), attributes), E_FILE_NOT_FOUND);

    EXPECT_EQ(File::GetFileName(String("/Home/Doc/report.final.TXT")), String("report.final.TXT"));
    // Pure string work: a path without a slash is its own file name, and no such file has to
    // exist.
    EXPECT_EQ(File::GetFileName(String("plain")), String("plain"));
    // Only what follows the last dot counts, with its case kept: "TXT", not "final.TXT".
    EXPECT_EQ(File::GetFileExtension(String("/Home/Doc/report.final.TXT")), String("TXT"));
    // The dot in "v1.2" belongs to a folder, so the search for an extension must not go past the
    // last slash.
    EXPECT_EQ(File::GetFileExtension(String("/Home/v1.2/noext")), String(""));
}

TEST_F(FileTest, FullDiskIsReported) {
    // "/Storagecard" made a link to the host's device folder: /dev/full is
    // inside the linked root and refuses every write with "no space".
    std::filesystem::remove_all(Host("Storagecard"));
    ASSERT_EQ(::symlink("/dev", Host("Storagecard").c_str()), 0);
    File file;
    // Opening the device works; the refusal comes with the first write, which is why the error is
    // expected from Write and not from Construct.
    ASSERT_EQ(file.Construct(String("/Storagecard/full"), String("w")), E_SUCCESS);
    EXPECT_EQ(file.Write(String("data")), E_STORAGE_FULL);
    EXPECT_STREQ(GetErrorMessage(E_STORAGE_FULL), "E_STORAGE_FULL");
}

// The files of a folder, by name.
std::set<std::string> FilesIn(const std::string& folder) {
    // A set, because directory_iterator gives no fixed order and the caller compares the whole
    // listing at once.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// On a full storage (a file-size limit, a really full disk): a write, a
// copy and the file written aside fail with E_STORAGE_FULL and leave the
// target as it was and nothing beside it; a file written whole before the
// storage filled still replaces its target (a rename takes no room); once
// there is room the same writes go through.
class FileFullStorageTest : public FileTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FileFullStorageTest, WritesFailWithoutTouchingTheTargetAndGoThroughOnceThereIsRoom) {
    WriteHostFile("Home/list.xml", "old");
    WriteHostFile("Home/ready.new", "ready");
    qeltest::FullStorage storage(GetParam(), root_);
    // Comes after the two files above are written, which need room themselves.
    storage.Fill();
    {
        // The inner scope closes this file before the folder is examined and before the same path
        // is opened again.
        File aside;
        ASSERT_EQ(aside.Construct(String("/Home/list.xml.new"), String("w")), E_SUCCESS) << "an empty file is made";
        EXPECT_EQ(aside.Write(String("new")), E_STORAGE_FULL);
    }
    EXPECT_EQ(File::Copy(String("/Home/list.xml"), String("/Home/copy.xml"), true), E_STORAGE_FULL);
    EXPECT_EQ(File::Replace(String("/Home/ready.new"), String("/Home/ready.xml")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/list.xml"), "old");
    EXPECT_EQ(ReadHostFile("Home/ready.xml"), "ready");
    // "ready.new" is gone because it was renamed, "list.xml.new" remains as the empty file made
    // above, and "copy.xml" must not appear.
    EXPECT_EQ(FilesIn(Host("Home")), (std::set<std::string>{"Share", "list.xml", "list.xml.new", "ready.xml"}))
        << "a failed copy leaves nothing of itself";

    storage.Empty();
    // Mode "w" truncates, so the leftover from the failed attempt needs no removal first.
    EXPECT_EQ(WriteText("/Home/list.xml.new", "w", "new"), E_SUCCESS);
    EXPECT_EQ(File::Replace(String("/Home/list.xml.new"), String("/Home/list.xml")), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/list.xml"), "new");
    EXPECT_EQ(File::Copy(String("/Home/list.xml"), String("/Home/copy.xml"), true), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/copy.xml"), "new");
}

// Supplies the parameter values; a TEST_P body has nothing to run with until its suite is
// instantiated.
QELTEST_ON_EACH_FULL_STORAGE(FileFullStorageTest);

TEST_F(FileTest, TooManyOpenFilesIsReported) {
    WriteHostFile("Home/a.txt", "a");
    {
        // The same calls once with descriptors to spare, so the sanitizers'
        // type checks (which need a descriptor themselves) are warm.
        File warm;
        ASSERT_EQ(warm.Construct(String("/Home/a.txt"), String("r")), E_SUCCESS);
    }
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor, which is exactly the number the next open would get.
    // With 0 to 2 in use, for example, probe is 3, and a limit of 3 allows only descriptors below
    // 3.
    int probe = ::dup(0);
    ASSERT_GE(probe, 0);
    ::close(probe);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(probe);   // every descriptor from here on is refused
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    File file;
    // The result is kept and checked after the limit is restored, so that reporting a failure can
    // open files again.
    result r = file.Construct(String("/Home/a.txt"), String("r"));
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(r, E_MAX_EXCEEDED);
}

TEST_F(FileTest, PermissionDeniedIsIllegalAccess) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    WriteHostFile("Home/locked.txt", "x");
    // The file exists but cannot be opened, which must not be confused with E_FILE_NOT_FOUND.
    std::filesystem::permissions(Host("Home/locked.txt"), std::filesystem::perms::none);
    File file;
    EXPECT_EQ(file.Construct(String("/Home/locked.txt"), String("r")), E_ILLEGAL_ACCESS);
}

// Calls the mapping itself, because codes such as EIO or ENFILE are hard to provoke with real
// files. Several host errors share one result: ENOTDIR, a file used as a folder within a path,
// counts as not found just like ENOENT, and the per-process and system-wide descriptor limits both
// give E_MAX_EXCEEDED.
TEST(HostErrorTable, HostErrorsMapToPlatformResults) {
    struct Case {
        int error;
        result expected;
    } cases[] = {
        {ENOENT, E_FILE_NOT_FOUND}, {ENOTDIR, E_FILE_NOT_FOUND},    {EEXIST, E_FILE_ALREADY_EXIST},
        {EACCES, E_ILLEGAL_ACCESS}, {EPERM, E_ILLEGAL_ACCESS},      {EROFS, E_ILLEGAL_ACCESS},
        {EMFILE, E_MAX_EXCEEDED},   {ENFILE, E_MAX_EXCEEDED},       {ENOSPC, E_STORAGE_FULL},
        {EDQUOT, E_STORAGE_FULL},   {ENOMEM, E_OUT_OF_MEMORY},      {EIO, E_IO},
    };
    // The errno value is added to the message, since the loop would otherwise not show which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(Qel::Io::Internal::ResultFromErrno(c.error), c.expected) << c.error;
}

}  // namespace
