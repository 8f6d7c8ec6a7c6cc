#include <sys/stat.h>

#include <string>

#include "IHttpCallBack.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Io/Directory.h"
#include "ResultBean.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using Qel::Base::DateTime;
using Qel::Base::String;

namespace {

class LogTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        QMRSystemUtil::__bWriteLog = false;
        QMRSystemUtil::__LogFile.Clear();
    }
    void TearDown() override {
        QMRSystemUtil::__bWriteLog = false;
        QMRSystemUtil::__LogFile.Clear();
        HostRootTest::TearDown();
    }
    void SetClock(int hour, int minute, int second) {
        DateTime t;
        t.SetValue(2012, 3, 15, hour, minute, second);
        clock_.SetWallTime(t);
    }
    qeltest::ManualClock clock_;
};

TEST_F(LogTest, WithoutMarkerNothingIsWritten) {
    clock_.SetZone("UTC");
    EXPECT_FALSE(QMRSystemUtil::CheckDebugFile());
    EXPECT_TRUE(QMRSystemUtil::WriteLog("line %d", 1));
    EXPECT_TRUE(QMRSystemUtil::__LogFile.IsEmpty());
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Home") + "' | grep -c txt"), "0");
}

TEST_F(LogTest, MarkerStartsOneFilePerRunWithStampedLines) {
    clock_.SetZone("UTC");
    WriteFile("Home/Parlo.debug", "");
    ASSERT_TRUE(QMRSystemUtil::CheckDebugFile());
    SetClock(14, 23, 5);
    String wide("Grüße");
    ASSERT_TRUE(QMRSystemUtil::WriteLog("first %S %d", wide.GetPointer(), 7));
    EXPECT_EQ(QMRSystemUtil::__LogFile, String("/home/20120315_142305.txt"));
    SetClock(14, 24, 9);
    ASSERT_TRUE(QMRSystemUtil::WriteLog("second %ls", String("x").GetPointer()));
    EXPECT_EQ(ReadFile("Home/20120315_142305.txt"),
              "[2012-03-15 14:23:05] first Grüße 7\r\n[2012-03-15 14:24:09] second x\r\n");
    struct stat st {};
    ASSERT_EQ(stat(HostPath("Home/20120315_142305.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, OverlongMessageIsCutWithinTheBuffer) {
    clock_.SetZone("UTC");
    WriteFile("Home/Parlo.debug", "");
    ASSERT_TRUE(QMRSystemUtil::CheckDebugFile());
    SetClock(1, 2, 3);
    std::string huge(50000, 'a');
    huge[QMRSystemUtil::LOG_BUFFER_SIZE - 2] = '\xc3';   // a two-byte sequence across the cut
    huge[QMRSystemUtil::LOG_BUFFER_SIZE - 1] = '\xa9';
    ASSERT_TRUE(QMRSystemUtil::WriteLog("%s", huge.c_str()));
    std::string text = ReadFile("Home/20120315_010203.txt");
    std::string prefix = "[2012-03-15 01:02:03] ";
    ASSERT_EQ(text.substr(0, prefix.size()), prefix);
    std::string body = text.substr(prefix.size(), text.size() - prefix.size() - 2);
    EXPECT_EQ(body, std::string(QMRSystemUtil::LOG_BUFFER_SIZE - 2, 'a'));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(LogTest, UnwritableLogFolderGivesFalse) {
    clock_.SetZone("UTC");
    WriteFile("Home/Parlo.debug", "");
    ASSERT_TRUE(QMRSystemUtil::CheckDebugFile());
    SetClock(1, 2, 3);
    // A folder in the way of the run's file name.
    ASSERT_EQ(Qel::Io::Directory::Create(String("/home/20120315_010203.txt")), E_SUCCESS);
    EXPECT_FALSE(QMRSystemUtil::WriteLog("x"));
    EXPECT_FALSE(QMRSystemUtil::WriteLog("y"));
}

class Requester : public IHttpCallBack {
public:
    explicit Requester(int* deleted) : deleted_(deleted) {}
    ~Requester() override { ++*deleted_; }
    void OnReceiveNetN(long, ResultBean* bean) override { delete bean; }

private:
    int* deleted_;
};

class Bean : public ResultBean {
public:
    explicit Bean(int* deleted) : deleted_(deleted) {}
    void AlsoDelete(Bean* other) { alsoDelete_ = other; }
    bool InsertHashMapData(Qel::Base::String&, Qel::Base::Object&) override { return false; }
    ~Bean() override {
        ++*deleted_;
        delete alsoDelete_;   // a bean that goes away while the registry is emptied
    }

private:
    int* deleted_;
    Bean* alsoDelete_ = nullptr;
};

TEST(RegistryTest, LiveObjectsAreDeletedAtShutdownAndForgottenWhenDeletedBefore) {
    int requesters = 0, beans = 0;
    int baseRequesters = QMRSystemUtil::GetHttpCallbackCount(), baseBeans = QMRSystemUtil::GetBeanCount();
    auto* gone = new Requester(&requesters);
    new Requester(&requesters);
    EXPECT_EQ(QMRSystemUtil::GetHttpCallbackCount(), baseRequesters + 2);
    delete gone;
    EXPECT_EQ(QMRSystemUtil::GetHttpCallbackCount(), baseRequesters + 1);
    Qel::Base::Object stranger;
    QMRSystemUtil::ResetNewHttpCallback(&stranger);   // not registered: no change
    EXPECT_EQ(QMRSystemUtil::GetHttpCallbackCount(), baseRequesters + 1);

    auto* outer = new Bean(&beans);
    outer->AlsoDelete(new Bean(&beans));   // registered after the outer one
    EXPECT_EQ(QMRSystemUtil::GetBeanCount(), baseBeans + 2);
    QMRSystemUtil::RemoveAllBean();
    // The outer bean's destructor deleted the inner one during the walk: the
    // walk must not reach it a second time.
    EXPECT_EQ(beans, 2);
    EXPECT_EQ(QMRSystemUtil::GetBeanCount(), 0);
    QMRSystemUtil::RemoveAllHttpCallback();
    EXPECT_EQ(requesters, 2);
    EXPECT_EQ(QMRSystemUtil::GetHttpCallbackCount(), 0);
}

TEST(StringTableTest, TextsByIdAndTheShortBuffer) {
    StringTable::ms_this.SetString("IDS_X", "Hello");
    EXPECT_EQ(QMRSystemUtil::GetStringTableStr("IDS_X"), String("Hello"));
    EXPECT_EQ(QMRSystemUtil::GetStringTableStr("IDS_NONE"), String(""));
    StringTable::ms_this.Clear();
    std::string longText(99, 'b');
    EXPECT_EQ(std::string(QMRSystemUtil::GetString(String(longText.c_str()))), longText);
    // 98 ASCII bytes then a two-byte character: cut before it, never inside.
    std::string cut = std::string(98, 'c') + "é";
    EXPECT_EQ(std::string(QMRSystemUtil::GetString(String::FromUtf8(cut))), std::string(98, 'c'));
    EXPECT_EQ(std::string(QMRSystemUtil::GetString(String::FromUtf8(std::string(97, 'c') + "é"))),
              std::string(97, 'c') + "é");
    EXPECT_EQ(QMRSystemUtil::GetString(static_cast<const char*>(nullptr)), String(""));
}

}  // namespace
