// What the service gives as a list, the messages one channel answer brings
// and the pictures its notices ask for are stored in one transaction: on a
// disk with room for one more page (a row at a time would store the first
// rows of it), none of it goes to the file; the list is kept whole in
// memory and stored whole once there is room, the messages are asked for
// again together and stored once each.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "YahooServiceFixture.h"
#include "qeltest/FileSizeLimit.h"
#include "store/ContactModel.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0}]})";

// The store file may grow by one page, no more.
rlim_t OnePageMore(const std::string& file)
{
    return std::filesystem::file_size(file) + 4096;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(YahooServiceTest, AnIgnoreListTheDiskRefusesIsKeptWholeAndStoredWhole)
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
        qeltest::FileSizeLimit full(OnePageMore(HostPath("Home/yahoocontacts.db")));
        controller_->RefreshIgnoreList(true);
        ASSERT_TRUE(reports_.WaitForCount("OnIgnoreListRefreshed", refreshed + 1));
        EXPECT_EQ("0", Sql("/Home/yahoocontacts.db", stored)) << "a part of the list went to the file";
        EXPECT_EQ(80, ContactModel::GetInstance()->GetNumBlockedContacts()) << "the list is not kept whole";
    }
    ContactModel::GetInstance()->StoreHeldRows();
    EXPECT_EQ("80", Sql("/Home/yahoocontacts.db", stored));
}

TEST_F(YahooServiceTest, TheMessagesOfOneChannelAnswerAreStoredTogetherOrAskedForAgainTogether)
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
        qeltest::FileSizeLimit full(OnePageMore(HostPath("Home/yahoomessage.db")));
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

TEST_F(YahooServiceTest, ThePicturesTheNoticesOfOneAnswerAskForAreMarkedInOneWrite)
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
        qeltest::FileSizeLimit full(OnePageMore(HostPath("Home/yahooicons.db")));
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
