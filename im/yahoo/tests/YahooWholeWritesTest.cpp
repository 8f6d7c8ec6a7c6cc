// What the service gives as a list, the messages one channel answer brings
// and the pictures its notices ask for are stored in one transaction: on a
// storage with room for one more page (a row at a time would store the
// first rows of it), none of it goes to the file; the list is kept whole in
// memory and stored whole once there is room, the messages are asked for
// again together and stored once each. Each runs with the room a
// file-size limit leaves and with that a really full disk leaves.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "YahooServiceFixture.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"
#include "store/ContactModel.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0}]})";

// Room for one page more, no more: the store file may grow by a page (a
// file-size limit), or a really full disk under the root takes a page more
// in all. Room again when it goes.
class OnePageMore {
public:
    OnePageMore(qeltest::FullStorageKind kind, const std::string& root, const std::string& file)
    {
        if (kind == qeltest::FullStorageKind::FILE_SIZE_LIMIT) {
            limit_ = std::make_unique<qeltest::FileSizeLimit>(std::filesystem::file_size(file) + 4096);
        } else {
            disk_ = std::make_unique<qeltest::FullDisk>(root);
            disk_->Fill(4096);
        }
    }

private:
    std::unique_ptr<qeltest::FileSizeLimit> limit_;
    std::unique_ptr<qeltest::FullDisk> disk_;
};

class WholeWritesTest : public YahooServiceTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_P(WholeWritesTest, AnIgnoreListTheDiskRefusesIsKeptWholeAndStoredWhole)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    std::string ids;
    for (int i = 0; i < 80; ++i) ids += std::string(i ? "," : "") + "\"ignored-user-number-" + std::to_string(i) + "\"";
    Control(R"({"op":"ignored","user":"pat","ignored":[)" + ids + "]}");
    const std::string stored = "SELECT count(*) FROM ContactTable1 WHERE isblocked=1";
    int refreshed = reports_.Count("OnIgnoreListRefreshed");
    {
        OnePageMore full(GetParam(), Root(), HostPath("Home/yahoocontacts.db"));
        controller_->RefreshIgnoreList(true);
        ASSERT_TRUE(reports_.WaitForCount("OnIgnoreListRefreshed", refreshed + 1));
        EXPECT_EQ("0", Sql("/Home/yahoocontacts.db", stored)) << "a part of the list went to the file";
        EXPECT_EQ(80, ContactModel::GetInstance()->GetNumBlockedContacts()) << "the list is not kept whole";
    }
    ContactModel::GetInstance()->StoreHeldRows();
    EXPECT_EQ("80", Sql("/Home/yahoocontacts.db", stored));
}

TEST_P(WholeWritesTest, TheMessagesOfOneChannelAnswerAreStoredTogetherOrAskedForAgainTogether)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"made the store"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob made the store"));
    // The poll after it (the first entry was 1) is out, held by the service
    // until entries come.
    const std::string from = "seq=2&";
    int polled = 0;
    for (int i = 0; i < 500 && polled == 0; ++i) {
        polled = Occurrences(Control(R"({"op":"requests"})"), from);
        if (polled == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(0, polled);
    const std::string large(20000, 'x');
    {
        OnePageMore full(GetParam(), Root(), HostPath("Home/yahoomessage.db"));
        Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"short one"}},
                   {"message":{"sender":"bob","msg":")" + large + "\"}}]}");
        // Refused together: the next poll asks from the first of them again.
        bool again = false;
        for (int i = 0; i < 500 && !again; ++i) {
            again = Occurrences(Control(R"({"op":"requests"})"), from) > polled;
            if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(again) << "the poll after the refusal did not ask from " << from;
        EXPECT_EQ("0", Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE message='short one'"));
    }
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob " + large, 60));
    EXPECT_EQ("1", Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE message='short one'"));
    EXPECT_EQ("1", Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE length(message)=20000"));
    EXPECT_EQ(1, reports_.Count("OnMessageReceivedToChat bob short one"));
}

TEST_P(WholeWritesTest, ThePicturesTheNoticesOfOneAnswerAskForAreMarkedInOneWrite)
{
    StartService();
    std::string buddies, infos;
    for (int i = 0; i < 80; ++i) {
        const std::string id = "buddy-" + std::to_string(i);
        buddies += std::string(i ? "," : "") + R"({"id":")" + id + R"(","groups":["Friends"],"presenceState":0})";
        infos += std::string(i ? "," : "") + R"({"sender":")" + id + R"(","presenceState":0,"avatarPreference":"2",)" +
                 R"("checksum":")" + std::string(200, 'c') + std::to_string(i) + "\"}";
    }
    AddUser(R"({"op":"user","id":"pat","password":"secret","contacts":[)" + buddies + "]}");
    StartController();
    ASSERT_TRUE(SignInWithLists());
    const std::string marked = "SELECT count(*) FROM icontable1 WHERE emailid LIKE 'buddy-%' AND iconvalidity LIKE '?%'";
    {
        OnePageMore full(GetParam(), Root(), HostPath("Home/yahooicons.db"));
        Control(R"({"op":"push","user":"pat","entries":[{"buddyInfo":{"contact":[)" + infos + "]}}]}");
        // Their fetch goes once they were marked.
        bool fetching = false;
        for (int i = 0; i < 500 && !fetching; ++i) {
            fetching = Control(R"({"op":"requests"})").find("/v1/displayImage/custom/yahoo/buddy-") != std::string::npos;
            if (!fetching) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fetching);
        EXPECT_EQ("0", Sql("/Home/yahooicons.db", marked)) << "a part of the marks went to the file";
    }
}

QELTEST_ON_EACH_FULL_STORAGE(WholeWritesTest);
