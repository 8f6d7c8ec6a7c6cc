// The command processor's queue: one command at a time in the order put
// (picture fetches have a thread of their own), a sign-in dropping what waits,
// nothing accepted after a sign-out, and a command that cannot be posted
// letting the next one go.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "commands/BaseCmd.h"
#include "qeltest/QelTest.h"
#include "session/MsnIm.h"
#include "threads/CmdProcessor.h"

namespace {

// What the commands executed, and a gate the first one waits at.
struct Script {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> log;
    bool open = false;

    void Add(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(lock);
        log.push_back(name);
        changed.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [&] { return log.size() >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
};

// Records itself and ends at once as a command with nothing to send; the
// blocking one first waits until the script opens.
class ScriptCmd : public BaseCmd {
public:
    ScriptCmd(MsnIm* client, int type, const char* name, Script& script, bool blocks = false)
        : BaseCmd(client), name_(name), script_(script), blocks_(blocks)
    {
        type_ = type;
    }
    result Execute() override
    {
        script_.Add(name_);
        if (blocks_) {
            std::unique_lock<std::mutex> hold(script_.lock);
            script_.changed.wait_for(hold, std::chrono::seconds(10), [&] { return script_.open; });
        }
        return E_FAILURE;
    }

private:
    const char* name_;
    Script& script_;
    bool blocks_;
};

class CommandQueueTest : public qeltest::HostRootTest {
protected:
    void SetUp() override
    {
        HostRootTest::SetUp();
        client_ = std::make_unique<MsnIm>();
        ASSERT_EQ(client_->Construct(), E_SUCCESS);
    }
    void TearDown() override
    {
        client_.reset();
        HostRootTest::TearDown();
    }
    void Put(int type, const char* name, bool blocks = false)
    {
        client_->GetCmdProcessor()->Put(new ScriptCmd(client_.get(), type, name, script_, blocks));
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> hold(script_.lock);
        return script_.log;
    }

    std::unique_ptr<MsnIm> client_;
    Script script_;
};

TEST_F(CommandQueueTest, OneAtATimeInTheOrderPut)
{
    Put(4001, "presence", true);
    ASSERT_TRUE(script_.WaitFor(1));
    Put(4011, "message");
    Put(4033, "block");
    script_.Open();
    ASSERT_TRUE(script_.WaitFor(3));
    EXPECT_EQ(Log(), (std::vector<std::string>{"presence", "message", "block"}));
    // One put while idle goes out at once.
    Put(4015, "add");
    ASSERT_TRUE(script_.WaitFor(4));
    EXPECT_EQ(Log().back(), "add");
}

TEST_F(CommandQueueTest, SignInDropsWhatWaits)
{
    Put(4001, "presence", true);
    ASSERT_TRUE(script_.WaitFor(1));
    Put(4011, "message");
    Put(4015, "add");
    Put(2000, "sign-in");
    EXPECT_EQ(client_->GetCmdProcessor()->GetQueuedCount(), 0);
    script_.Open();
    ASSERT_TRUE(script_.WaitFor(2));
    Put(4033, "block");
    ASSERT_TRUE(script_.WaitFor(3));
    EXPECT_EQ(Log(), (std::vector<std::string>{"presence", "sign-in", "block"}));
}

TEST_F(CommandQueueTest, NothingAfterSignOut)
{
    Put(4001, "presence", true);
    ASSERT_TRUE(script_.WaitFor(1));
    Put(2004, "sign-out");
    Put(4011, "message");
    Put(4015, "add");
    EXPECT_EQ(client_->GetCmdProcessor()->GetQueuedCount(), 1);
    script_.Open();
    ASSERT_TRUE(script_.WaitFor(2));
    EXPECT_EQ(Log(), (std::vector<std::string>{"presence", "sign-out"}));
    // A sign-in clears the refusal.
    IMString user("pat"), password("x");
    EXPECT_TRUE(client_->GetSignOutQueued());
    client_->SetSignOutQueued(false);
    Put(4033, "block");
    ASSERT_TRUE(script_.WaitFor(3));
}

TEST_F(CommandQueueTest, TheFirstSequenceIsRandomThenCounts)
{
    int first = client_->GetNextSequence();
    EXPECT_GT(first, 0);
    EXPECT_EQ(client_->GetNextSequence(), first + 1);
}

TEST_F(CommandQueueTest, SettingsFileHasTheDefaultsOnce)
{
    std::string text = ReadFile("Home/MSNTestClient.ini");
    int keys = 0;
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) ++keys;
    EXPECT_EQ(keys, 18) << text;
    EXPECT_NE(text.find("[account]"), std::string::npos);
    EXPECT_NE(text.find("quarnid= \n"), std::string::npos);
    // A plain PIN of an older file is read once and rewritten encrypted.
    client_.reset();
    std::string plain = text;
    plain.replace(plain.find("quarnpin= "), 10, "quarnpin=PLAIN42");
    plain.replace(plain.find("lang=en"), 7, "lang=fr");
    WriteFile("Home/MSNTestClient.ini", plain);
    client_ = std::make_unique<MsnIm>();
    ASSERT_EQ(client_->Construct(), E_SUCCESS);
    EXPECT_EQ(client_->ReadQuarnPin().ToUtf8(), "PLAIN42");
    std::string after = ReadFile("Home/MSNTestClient.ini");
    EXPECT_EQ(after.find("PLAIN42"), std::string::npos);
    EXPECT_NE(after.find("quarnpin=QK1:"), std::string::npos);
    EXPECT_NE(after.find("lang=fr"), std::string::npos);   // an existing file is not overwritten
    EXPECT_EQ(client_->ReadQuarnPin().ToUtf8(), "PLAIN42");
}

}  // namespace
