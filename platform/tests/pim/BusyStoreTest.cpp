// A store another process holds past the bounded wait answers E_DEVICE_BUSY
// (not the unreadable store's E_INVALID_STATE), keeps nothing of the failed
// call, and the same calls succeed once the other process lets go. The other
// process is python3's sqlite3 holding an exclusive lock on the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PimTestSupport.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Social/Calendarbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

// Holds the store locked from "held" until "release" exists.
constexpr const char* kHolder = R"PY(
import os, sys, time, sqlite3
store, held, release = sys.argv[1:4]
db = sqlite3.connect(store, isolation_level=None, timeout=60)
db.execute('BEGIN EXCLUSIVE')
open(held, 'w').close()
deadline = time.time() + 120
while not os.path.exists(release) and time.time() < deadline:
    time.sleep(0.01)
db.execute('COMMIT')
db.close()
print('released')
)PY";

bool WaitForFile(const std::string& path) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < end;) {
        if (::access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class BusyStoreTest : public pimtest::PimTest {
protected:
    void TearDown() override {
        PimHost::SetBusyWait(0);
        pimtest::PimTest::TearDown();
    }
};

TEST_F(BusyStoreTest, ABusyStoreAnswersBusyAndTheSameCallsSucceedLater) {
    Addressbook open;
    ASSERT_EQ(open.Construct(), E_SUCCESS);
    // Shortened from 10 s so that the test does not wait that long.
    PimHost::SetBusyWait(300);
    const std::string held = Root() + "/held", release = Root() + "/release";
    std::ofstream(Root() + "/holder.py") << kHolder;
    FILE* holder = ::popen(("/usr/bin/python3 " + pimtest::ShellQuote(Root() + "/holder.py") + " " +
                            pimtest::ShellQuote(StorePath()) + " " + pimtest::ShellQuote(held) + " " +
                            pimtest::ShellQuote(release))
                               .c_str(),
                           "r");
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(WaitForFile(held));

    // A book already open: its writes and reads are busy.
    Contact later;
    later.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String("later"));
    EXPECT_EQ(open.AddContact(later), E_DEVICE_BUSY);
    EXPECT_EQ(later.GetRecordId(), INVALID_RECORD_ID);
    EXPECT_EQ(open.GetContactCount(), -1);
    EXPECT_EQ(GetLastResult(), E_DEVICE_BUSY);
    // Opening anew (the schema is read first) is busy too, for every kind of book.
    PimHost::CloseStore();
    Addressbook fresh;
    AddressbookManager manager;
    Calendarbook calendar;
    EXPECT_EQ(fresh.Construct(), E_DEVICE_BUSY);
    EXPECT_EQ(manager.Construct(), E_DEVICE_BUSY);
    EXPECT_EQ(calendar.Construct(), E_DEVICE_BUSY);
    EXPECT_EQ(std::string(GetErrorMessage(E_DEVICE_BUSY)), "E_DEVICE_BUSY");

    // The other process lets go: the same objects and calls succeed.
    std::ofstream(release).close();
    char line[64] = {};
    EXPECT_NE(std::fgets(line, sizeof line, holder), nullptr);
    int status = ::pclose(holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
    EXPECT_EQ(std::string(line), "released\n");
    EXPECT_EQ(fresh.Construct(), E_SUCCESS);
    EXPECT_EQ(manager.Construct(), E_SUCCESS);
    EXPECT_EQ(calendar.Construct(), E_SUCCESS);
    EXPECT_EQ(fresh.AddContact(later), E_SUCCESS);
    EXPECT_EQ(open.GetContactCount(), 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM contacts WHERE first_name = 'later'"), "1");
}

}  // namespace
