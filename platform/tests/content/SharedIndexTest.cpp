// One media-store index used by many processes at once: every registration
// succeeds and is in the index, and every open of an existing index works.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "MediaClips.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Host/HostEnvironment.h"
#include "qeltest/ChildProcesses.h"
#include "qeltest/QelTest.h"

using namespace Qel::Content;
using Qel::Base::String;

namespace {

// Lets groups of child processes write to one content index under the parent's host root, then
// counts the rows from outside with sqlite3. The two DISABLED_ tests are the children's bodies: an
// ordinary run skips them, and the parent tests start them by name through ChildGroup. Root and
// clip folder reach a child through environment variables, and UseParentRoot() must run before the
// child constructs a manager meant for the shared index. Children meet their siblings just before
// the contested step so that they really collide.
constexpr int kRegistrars = 20;
constexpr int kFilesEach = 3;
constexpr int kOpenRounds = 20;

// The query stands between double quotes in a shell command: SQL strings in it take single quotes,
// and a double quote, dollar sign or backtick would be read by the shell.
std::string IndexSql(const std::string& root, const std::string& query) {
    return qeltest::RunShell("sqlite3 '" + root + "/content-index.db' \"" + query + "\"");
}

class SharedIndexTest : public qeltest::HostRootTest {
protected:
    // In a child: the parent's host root.
    static void UseParentRoot() {
        const char* root = std::getenv("QEL_CONTENT_SHARED_ROOT");
        ASSERT_NE(root, nullptr);
        // Replaces the root that the fixture's own SetUp gave this child, so that managers
        // constructed afterwards use the parent's index.
        ASSERT_EQ(Qel::Host::SetHostRoot(root), E_SUCCESS);
    }
    static std::unique_ptr<Qel::Base::ByteBuffer> Clip() {
        // In a child Folder() is the parent's folder, passed in QEL_MEDIA_CLIPS, so children read
        // the finished clips and make none.
        std::ifstream in(MediaClips::Folder() + "/plain.mp3", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string data = bytes.str();
        auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
        buffer->Construct(static_cast<int>(data.size()));
        buffer->SetArray(reinterpret_cast<const byte*>(data.data()), 0, static_cast<int>(data.size()));
        // Turns the buffer from filling to reading, so that the clip is read from its first byte.
        buffer->Flip();
        return buffer;
    }
};

TEST_F(SharedIndexTest, DISABLED_Registrar) {
    UseParentRoot();
    // The clip is loaded before the meeting, so that afterwards the children go straight to
    // opening the index.
    auto clip = Clip();
    qeltest::MeetSiblings();
    ContentManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    for (int i = 0; i < kFilesEach; ++i) {
        // Child number and counter make the path unique across processes: the second file of child
        // 4 is p4-1.mp3. A shared name would spoil the parent's count.
        std::string path = "/Media/Sounds/p" + std::to_string(qeltest::ChildIndex()) + "-" + std::to_string(i) + ".mp3";
        ContentId id = manager.CreateContent(*clip, String(path.c_str()));
        ASSERT_EQ(GetLastResult(), E_SUCCESS) << path;
        ASSERT_NE(id, ContentId());
    }
}

TEST_F(SharedIndexTest, ManyProcessesRegisterAtOnce) {
    MediaClips::MakeAll();   // made once, before the children read it
    qeltest::ChildGroup group;
    group.Start(kRegistrars, "SharedIndexTest.DISABLED_Registrar",
                {{"QEL_CONTENT_SHARED_ROOT", Root()}, {"QEL_MEDIA_CLIPS", MediaClips::Folder()}});
    for (const qeltest::ChildResult& child : group.Wait()) EXPECT_TRUE(child.passed) << child.output;
    // A child can report success and its row still be lost to another writer, so the rows are
    // counted as well: 20 children with 3 files each give 60.
    EXPECT_EQ(IndexSql(Root(), "SELECT count(*) FROM contents WHERE path LIKE '/Media/Sounds/p%'"),
              std::to_string(kRegistrars * kFilesEach));
    // SQLite answers with the single word ok when it finds no damage in the database.
    EXPECT_EQ(IndexSql(Root(), "PRAGMA integrity_check"), "ok");
}

TEST_F(SharedIndexTest, DISABLED_Opener) {
    UseParentRoot();
    auto clip = Clip();
    const std::string parent = std::getenv("QEL_CONTENT_SHARED_ROOT");
    for (int round = 0; round < kOpenRounds; ++round) {
        // The index is opened again whenever the root changes: away to the
        // child's own root, then back together.
        ASSERT_EQ(Qel::Host::SetHostRoot(Root()), E_SUCCESS);
        ContentManager away;
        ASSERT_EQ(away.Construct(), E_SUCCESS);
        // Meeting in every round lines the children up again, however far one fell behind, so each
        // of the 20 reopenings is contested.
        qeltest::MeetSiblings();
        ASSERT_EQ(Qel::Host::SetHostRoot(parent), E_SUCCESS);
        ContentManager manager;
        ASSERT_EQ(manager.Construct(), E_SUCCESS) << "round " << round;
        // The letter o keeps these paths apart from the registrars' p in the LIKE patterns, and
        // the round keeps one child's files apart.
        std::string path = "/Media/Sounds/o" + std::to_string(qeltest::ChildIndex()) + "-" + std::to_string(round) + ".mp3";
        manager.CreateContent(*clip, String(path.c_str()));
        ASSERT_EQ(GetLastResult(), E_SUCCESS) << "round " << round;
    }
}

TEST_F(SharedIndexTest, TwoProcessesOpenTheIndexTogether) {
    MediaClips::MakeAll();
    ContentManager first;
    // With the index in place before the children start, they compete in opening it, not in
    // creating it.
    ASSERT_EQ(first.Construct(), E_SUCCESS);   // the index exists
    qeltest::ChildGroup group;
    group.Start(2, "SharedIndexTest.DISABLED_Opener",
                {{"QEL_CONTENT_SHARED_ROOT", Root()}, {"QEL_MEDIA_CLIPS", MediaClips::Folder()}});
    for (const qeltest::ChildResult& child : group.Wait()) EXPECT_TRUE(child.passed) << child.output;
    // Each of the 2 children adds one file in each of 20 rounds, so 40 rows are expected.
    EXPECT_EQ(IndexSql(Root(), "SELECT count(*) FROM contents WHERE path LIKE '/Media/Sounds/o%'"),
              std::to_string(2 * kOpenRounds));
}

}  // namespace
