/*
 * Checks how virtual paths such as /Home/a.txt turn into host paths, and which paths are refused.
 * Each test starts on the host root the fixture has just made, prepares folders and symbolic links
 * there with plain file system calls, then asks MapPath or MapPathForWrite for a result code and a
 * host path. The tests on links also make a second temporary folder outside the root, as a target
 * that no mapping may reach. The roots and the application id are set through free functions, not
 * on an object, so a test that changes them affects what later calls return.
 */
#include "Qel/Host/HostEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "IoTestRoot.h"

using Qel::Base::String;
using Qel::Host::MapPath;
using Qel::Host::MapPathForWrite;

namespace {

class HostEnvironmentTest : public IoTestRoot {};

struct MappedCase {
    const char* virtualPath;
    const char* relative;  // expected host path under the root
};

TEST_F(HostEnvironmentTest, VirtualRootsMapUnderTheHostRoot) {
    // The first folder is matched without regard to case here: /home gives Home, while the rest
    // keeps its spelling. Doubled slashes and single dots drop out, so /Home//x/./y gives
    // Home/x/y. Under /Share the next folder decides: ioTestApp1 is the application id set by the
    // fixture, so its icon.png lands in Home/Share, while the other id stays under Share.
    const MappedCase cases[] = {
        {"/Home/a.txt", "Home/a.txt"},
        {"/Home", "Home"},
        {"/home/Parlo.debug", "Home/Parlo.debug"},
        {"/Home//x/./y", "Home/x/y"},
        {"/Home/Share/cache/data", "Home/Share/cache/data"},
        {"/Res/MirelConfig.ini", "Res/MirelConfig.ini"},
        {"/Media/Images/p.jpg", "Media/Images/p.jpg"},
        {"/Storagecard/Media/Sounds/a.mp3", "Storagecard/Media/Sounds/a.mp3"},
        {"/User/Msg", "User/Msg"},
        {"/Share/t9vx3hn6pa/Upgrade/Dravik.oap", "Share/t9vx3hn6pa/Upgrade/Dravik.oap"},
        {"/Share/ioTestApp1/icon.png", "Home/Share/icon.png"},
        {"/System/x", "System/x"},
    };
    for (const MappedCase& c : cases) {
        std::string host;
        EXPECT_EQ(MapPath(String(c.virtualPath), host), E_SUCCESS) << c.virtualPath;
        EXPECT_EQ(host, Host(c.relative)) << c.virtualPath;
    }
}

TEST_F(HostEnvironmentTest, PathsLeavingTheRootsAreRefused) {
    // A path with ".." is refused, not resolved: /Home/a/../b would stay inside /Home and is still
    // turned down. The others begin at a folder that is no virtual root, name no root, or lack the
    // leading slash.
    const char* refused[] = {
        "/Home/../../etc/passwd", "/Home/a/../b", "/..", "/etc/passwd", "/tmp", "relative/path", "/", "Home/a",
    };
    for (const char* path : refused) {
        // A refused call must leave the output string as it was, so the string is filled
        // beforehand and compared afterwards.
        std::string host = "untouched";
        EXPECT_EQ(MapPath(String(path), host), E_ILLEGAL_ACCESS) << path;
        EXPECT_EQ(host, "untouched") << path;
    }
    std::string host;
    EXPECT_EQ(MapPath(String(root_.c_str()), host), E_ILLEGAL_ACCESS) << "a host path is not a virtual path";
    EXPECT_EQ(MapPath(String(""), host), E_INVALID_ARG);
}

TEST_F(HostEnvironmentTest, LinksThatLeadOutOfTheRootAreRefused) {
    char outsidePattern[] = "/tmp/qel-io-outside-XXXXXX";
    ASSERT_NE(::mkdtemp(outsidePattern), nullptr);
    std::string outside = outsidePattern;
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/out").c_str()), 0);
    // The target does not exist, so following the link finds nothing; the link itself has to be
    // noticed for the refusal.
    ASSERT_EQ(::symlink((outside + "/missing").c_str(), Host("Home/dangling").c_str()), 0);
    ASSERT_EQ(::symlink(Host("Home/Share").c_str(), Host("Home/inside").c_str()), 0);

    std::string host;
    EXPECT_EQ(MapPath(String("/Home/out"), host), E_ILLEGAL_ACCESS);
    // Nothing called new exists behind the link, so the refusal has to come from a link further up
    // the path, not from the last name.
    EXPECT_EQ(MapPath(String("/Home/out/new/file.txt"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPath(String("/Home/dangling"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPath(String("/Home/inside/file.txt"), host), E_SUCCESS) << "a link within the root is fine";
    std::filesystem::remove_all(outside);
}

// Folders are verified once and then known by their identity; a folder
// replaced by a link after use, or a name in a known folder that is a link
// leading out, is still refused.
TEST_F(HostEnvironmentTest, AKnownFolderReplacedByALinkOutIsRefused) {
    char outsidePattern[] = "/tmp/qel-io-outside-XXXXXX";
    ASSERT_NE(::mkdtemp(outsidePattern), nullptr);
    std::string outside = outsidePattern;
    std::filesystem::create_directories(Host("Home/mail"));
    std::string host;
    // The first call verifies the folder and the second meets it as a known one; both must give
    // the same answer.
    for (int use = 0; use < 2; ++use) EXPECT_EQ(MapPath(String("/Home/mail/a.db"), host), E_SUCCESS);
    ASSERT_EQ(::symlink((outside + "/f").c_str(), Host("Home/mail/leaf").c_str()), 0);
    EXPECT_EQ(MapPath(String("/Home/mail/leaf"), host), E_ILLEGAL_ACCESS);
    // A rename keeps the folder's identity: the known folder now answers to mail.old, still inside
    // the root, and the name mail becomes free for a link.
    std::filesystem::rename(Host("Home/mail"), Host("Home/mail.old"));
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/mail").c_str()), 0);
    EXPECT_EQ(MapPath(String("/Home/mail/a.db"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPathForWrite(String("/Home/mail/a.db"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPath(String("/Home/mail.old/a.db"), host), E_SUCCESS);
    std::filesystem::remove_all(outside);
}

// A name in folders that are not there yet is judged by the nearest folder
// that is; a link or a file on the way, or that folder replaced by a link
// out after use, is still refused.
TEST_F(HostEnvironmentTest, AMissingFolderIsJudgedByTheFolderAboveIt) {
    char outsidePattern[] = "/tmp/qel-io-outside-XXXXXX";
    ASSERT_NE(::mkdtemp(outsidePattern), nullptr);
    std::string outside = outsidePattern;
    std::filesystem::create_directories(Host("Home/mail"));
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/mail/out").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/gone").c_str(), Host("Home/mail/dangling").c_str()), 0);
    { std::ofstream(Host("Home/mail/file")) << "x"; }
    std::string host;
    for (int use = 0; use < 2; ++use) {
        EXPECT_EQ(MapPath(String("/Home/mail/new/deeper/a.db"), host), E_SUCCESS) << use;
        EXPECT_EQ(host, Host("Home/mail/new/deeper/a.db"));
        EXPECT_EQ(MapPath(String("/Home/mail/out/new/a.db"), host), E_ILLEGAL_ACCESS) << use;
        EXPECT_EQ(MapPath(String("/Home/mail/dangling/new/a.db"), host), E_ILLEGAL_ACCESS) << use;
        // Mapping judges where a path leads, not whether it can be opened, so a plain file in the
        // middle of the path is no ground for refusal.
        EXPECT_EQ(MapPath(String("/Home/mail/file/new/a.db"), host), E_SUCCESS) << "no folder, no link: " << use;
    }
    std::filesystem::rename(Host("Home/mail"), Host("Home/mail.old"));
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/mail").c_str()), 0);
    EXPECT_EQ(MapPath(String("/Home/mail/new/deeper/a.db"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPathForWrite(String("/Home/mail/new/a.db"), host), E_ILLEGAL_ACCESS);
    // This deletes the link itself and not its target, so the outside folder can be linked again.
    std::filesystem::remove(Host("Home/mail"));
    // With new present outside, the nearest existing folder lies behind the link, where before it
    // was the link's own target.
    std::filesystem::create_directories(outside + "/new");
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/mail").c_str()), 0);
    EXPECT_EQ(MapPath(String("/Home/mail/new/deeper/a.db"), host), E_ILLEGAL_ACCESS) << "through an existing folder";
    std::filesystem::remove_all(outside);
}

TEST_F(HostEnvironmentTest, ResourcesAreReadOnlyAndCanLiveElsewhere) {
    std::string host;
    EXPECT_EQ(MapPathForWrite(String("/Res/a.ini"), host), E_ILLEGAL_ACCESS);
    EXPECT_EQ(MapPathForWrite(String("/Home/a.ini"), host), E_SUCCESS);

    std::filesystem::create_directories(Host("package/res"));
    // The new resource root is not the Res folder, so the next mapping shows that /Res follows
    // this setting. Contry.txt itself is never created; a name can be mapped before its file
    // exists.
    Qel::Host::SetResourceRoot(Host("package/res"));
    EXPECT_EQ(MapPath(String("/Res/data/Contry.txt"), host), E_SUCCESS);
    EXPECT_EQ(host, Host("package/res/data/Contry.txt"));
    Qel::Host::SetResourceRoot("");
    EXPECT_EQ(Qel::Host::GetResourceRoot(), Host("Res"));
}

TEST_F(HostEnvironmentTest, FreshRootHasTheVirtualFolders) {
    // The test creates none of these; they come from the SetHostRoot call in the fixture's SetUp.
    for (const char* folder : {"Home", "Home/Share", "Media/Images", "Media/Sounds", "Storagecard", "User", "Res"}) {
        EXPECT_TRUE(std::filesystem::is_directory(Host(folder))) << folder;
    }
}

}  // namespace
