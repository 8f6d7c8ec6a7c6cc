// The push manager against the host's push service: registration results
// to every observer (one removing itself meanwhile), the registration id
// after success and failure, and unread messages dispatched as live ones
// with the unread count going down.

#include "net/CMirelPushManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

class Observer : public IMirelPushManagerObserver, public IMirelPushEventObserver {
public:
    void OnPushServiceRegistered(Qel::Base::RequestId, MIString& id, result r, MIString&, MIString&) override {
        registered.push_back(r == E_SUCCESS ? id.ToUtf8() : "failed");
        if (removeSelf) CMirelPushManager::GetInstance()->RemovePushManagerObserver(*this);
    }
    void OnPushServiceUnregistered(Qel::Base::RequestId, result r, MIString&, MIString&) override {
        unregistered.push_back(r);
    }
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override {
        messages.push_back(message.GetText().ToUtf8() + "/" +
                           std::to_string(CMirelPushManager::GetInstance()->GetUnreadPushMessageCount()));
    }
    bool removeSelf = false;
    std::vector<std::string> registered;
    std::vector<result> unregistered;
    std::vector<std::string> messages;
};

class PushManagerTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        CMirelPushManager::RemoveInstance();
        qeltest::HostRootTest::TearDown();
    }
};

TEST_F(PushManagerTest, RegistrationReachesEveryObserverAndKeepsTheId) {
    Observer leaving, staying;
    leaving.removeSelf = true;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        CMirelPushManager* push = CMirelPushManager::GetInstance();
        ASSERT_NE(push, nullptr);
        EXPECT_TRUE(push->GetPushRegisterId().IsEmpty());
        ASSERT_EQ(push->AddPushManagerObserver(leaving), E_SUCCESS);
        EXPECT_EQ(push->AddPushManagerObserver(leaving), E_FAILURE);
        ASSERT_EQ(push->AddPushManagerObserver(staying), E_SUCCESS);
        push->EnablePush();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return staying.registered.size() == 1; }));
        EXPECT_FALSE(push->GetPushRegisterId().IsEmpty());
        EXPECT_EQ(staying.registered[0], push->GetPushRegisterId().ToUtf8());

        // A failed unregistration keeps the id; a failed registration drops it.
        String id = push->GetPushRegisterId();
        push->OnPushServiceUnregistered(9, E_FAILURE, String("e"), String("m"));
        EXPECT_EQ(push->GetPushRegisterId(), id);
        push->OnPushServiceRegistered(10, String(""), E_FAILURE, String("e"), String("m"));
        EXPECT_TRUE(push->GetPushRegisterId().IsEmpty());
        push->DisablePush();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return staying.unregistered.size() == 2; }));
        EXPECT_EQ(staying.unregistered[1], E_SUCCESS);
    }), E_SUCCESS);
    EXPECT_EQ(leaving.registered.size(), 1u);
    EXPECT_EQ(staying.registered.size(), 2u);
    EXPECT_EQ(staying.registered[1], "failed");
}

TEST_F(PushManagerTest, UnreadMessagesTakeTheLiveRoadWithTheCountGoingDown) {
    for (const char* text : {"{a=1}", "{b=2}", "{c=3}"}) {
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(text)), E_SUCCESS);
    }
    Observer observer;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        CMirelPushManager* push = CMirelPushManager::GetInstance();
        ASSERT_NE(push, nullptr);
        push->CheckUnreadPushMessages();   // no observer yet: only logged
        ASSERT_EQ(push->AddPushEventObserver(observer), E_SUCCESS);
        push->CheckUnreadPushMessages();
        EXPECT_EQ(push->GetUnreadPushMessageCount(), 0);
    }), E_SUCCESS);
    EXPECT_TRUE(observer.messages.empty());

    for (const char* text : {"{a=1}", "{b=2}", "{c=3}"}) {
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(text)), E_SUCCESS);
    }
    CMirelPushManager::RemoveInstance();
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        CMirelPushManager* push = CMirelPushManager::GetInstance();
        ASSERT_EQ(push->AddPushEventObserver(observer), E_SUCCESS);
        push->CheckUnreadPushMessages();
    }), E_SUCCESS);
    EXPECT_EQ(observer.messages, (std::vector<std::string>{"{a=1}/2", "{b=2}/1", "{c=3}/0"}));
}

}  // namespace
