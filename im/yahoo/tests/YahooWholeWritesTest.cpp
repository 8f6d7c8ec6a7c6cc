// What the service gives as a list is stored in one transaction: on a disk
// with room for one more page (a row at a time would store the first rows
// of it), none of it goes to the file; the list is kept whole in memory and
// stored whole once there is room.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
