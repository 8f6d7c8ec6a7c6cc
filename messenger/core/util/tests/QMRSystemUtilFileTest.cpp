// A file written whole (a buddy's or one's own picture): beside its place,
// then renamed over an older one. Under a file-size limit or on a really
// full disk (nothing at all left, or room for part of it) the write fails,
// the older file kept byte for byte and nothing left beside it; a write
// killed at any moment leaves the older file or the new one whole, and the
// next write takes the place of what it left beside.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include "QMRSystemUtil.h"
#include "Qel/Base/ByteBuffer.h"
#include "FullStore.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

class WriteFileWholeTest : public qeltest::HostRootTest {
protected:
    static bool Write(const String& path, const std::string& text) {
        Qel::Base::ByteBuffer bytes;
        bytes.Construct(static_cast<int>(text.size()));
        bytes.SetArray(reinterpret_cast<const byte*>(text.data()), 0, static_cast<int>(text.size()));
        bytes.Flip();
        return QMRSystemUtil::WriteFileWhole(path, bytes);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(HostPath(relative)); }
};

TEST_F(WriteFileWholeTest, AFullDiskOrAKillLeavesTheOlderFileOrTheNewOneWhole) {
    const std::string file = "Home/profileImage/b1.jpg", part = file + ".part";
    const String path("/Home/profileImage/b1.jpg");
    const std::string older = "OLDER PICTURE", newer(300000, 'N');
    std::filesystem::create_directories(HostPath("Home/profileImage"));
    for (bool held : {false, true}) {
        for (auto kind : {qeltest::FullStorageKind::FILE_SIZE_LIMIT, qeltest::FullStorageKind::FULL_DISK})
        for (unsigned long long limit : {0ULL, static_cast<unsigned long long>(newer.size() / 2)}) {
            SCOPED_TRACE(kind == qeltest::FullStorageKind::FULL_DISK ? "a full disk" : "a file-size limit");
            std::filesystem::remove(HostPath(file));
            if (held) WriteFile(file, older);
            {
                parlotest::FullStore full(kind, HostPath("Home"), limit, limit);
                EXPECT_FALSE(Write(path, newer)) << held << " " << limit;
            }
            EXPECT_EQ(Exists(file), held) << limit;
            if (held) EXPECT_EQ(ReadFile(file), older) << limit;
            EXPECT_FALSE(Exists(part)) << held << " " << limit;
        }
        EXPECT_TRUE(Write(path, newer));
        EXPECT_EQ(ReadFile(file), newer);
        EXPECT_FALSE(Exists(part));
    }
    std::string outcomes;
    for (int delayUs : {0, 200, 1000, 3000, 10000, 30000}) {
        WriteFile(file, older);
        pid_t child = ::fork();
        if (child == 0) {
            Write(path, newer);
            for (;;) ::pause();   // killed here at the latest
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = ReadFile(file);
        outcomes += now == older ? (Exists(part) ? 'a' : 'o') : 'n';
        if (now != older) EXPECT_EQ(now, newer) << delayUs;
    }
    // (o: the older file, a: the older file and a part beside it, n: the new file)
    std::cout << "killed writes: " << outcomes << std::endl;
    WriteFile(part, "half");
    EXPECT_TRUE(Write(path, older));
    EXPECT_EQ(ReadFile(file), older);
    EXPECT_FALSE(Exists(part));
}

}  // namespace
