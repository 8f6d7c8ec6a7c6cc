// A writer killed at any moment leaves the store whole: every contact it
// reported as added is there with all its values, and none is half-written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "PimTestSupport.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Addressbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

class StoreDurabilityTest : public pimtest::PimTest {};

// The child: adds contacts (3 numbers, 2 e-mails, a category) and updates
// them, reporting each finished write on standard output, until killed. It
// works in the parent's root and makes none of its own, which its kill
// would leave behind.
TEST(StoreDurabilityChild, DISABLED_WriterUntilKilled) {
    const char* root = std::getenv("QEL_PIM_CHILD_ROOT");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(Host::SetHostRoot(root), E_SUCCESS);
    PimHost::SetStorePath(std::string(root) + "/pim.db");
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    for (int i = 0;; ++i) {
        Contact c;
        c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(("Writer" + std::to_string(i)).c_str()));
        for (int p = 0; p < 3; ++p) c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String(std::to_string(p).c_str())));
        c.AddEmail(Email(EMAIL_TYPE_WORK, String("a@x")));
        c.AddEmail(Email(EMAIL_TYPE_OTHER, String("b@x")));
        if (book.AddContact(c) != E_SUCCESS) return;
        c.SetValue(CONTACT_PROPERTY_ID_NOTE, String("updated"));
        if (book.UpdateContact(c) != E_SUCCESS) return;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

TEST_F(StoreDurabilityTest, KilledWriterLeavesWholeContacts) {
    for (int killAfter : {1, 7, 23}) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        std::string self = "/proc/" + std::to_string(::getpid()) + "/exe";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::setenv("QEL_PIM_CHILD_ROOT", Root().c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                    "--gtest_filter=StoreDurabilityChild.DISABLED_WriterUntilKilled", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        int reported = 0;
        char line[64];
        // gtest prints its own lines first; count only the numbers.
        while (reported < killAfter && std::fgets(line, sizeof(line), lines) != nullptr) {
            if (line[0] >= '0' && line[0] <= '9') ++reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(lines);
        ASSERT_EQ(reported, killAfter);

        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
        int contacts = std::atoi(Sql("SELECT count(*) FROM contacts WHERE first_name LIKE 'Writer%'").c_str());
        EXPECT_GE(contacts, killAfter);
        EXPECT_EQ(Sql("SELECT count(*) FROM contacts c WHERE (SELECT count(*) FROM phone_numbers WHERE contact_id = c.id) "
                      "<> 3 OR (SELECT count(*) FROM emails WHERE contact_id = c.id) <> 2"),
                  "0");
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        EXPECT_EQ(book.GetContactCount(), contacts);
        Contact more;
        EXPECT_EQ(book.AddContact(more), E_SUCCESS);   // still writable
        ASSERT_EQ(book.RemoveContact(more.GetRecordId()), E_SUCCESS);
    }
}

}  // namespace
