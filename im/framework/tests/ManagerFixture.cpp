/*
 * Sets up and takes down an IM client for each test and runs it on the main loop with the test's
 * own binding. SetUp makes the binding, RunClient selects the build and lets the client fetch that
 * binding through MakeBinding, and TearDown deletes it. The other helpers read the navigation and
 * the frame through IMManager or put a group and contacts into the stores.
 */
#include "ManagerFixture.h"

#include <filesystem>
#include <memory>

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "app/LumoraIM.h"
#include "navigation/ScreenStates.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"

ScriptedBinding* ManagerTest::binding = nullptr;

namespace {
// Returns whatever the pointer holds when the client asks, null included, so a test swaps it
// before RunClient.
RequestController* MakeBinding() { return ManagerTest::binding; }
}  // namespace

void ManagerTest::SetUp()
{
    HostRootTest::SetUp();
    // The clients' texts, sounds and pictures, with their folders.
    std::filesystem::copy(IM_RES_DIR, HostPath("Res"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    IMManager::ResetForTests();
    binding = new ScriptedBinding();
}

void ManagerTest::TearDown()
{
    IMPushManager::DestroyInstance();
    // Drops MakeBinding along with the last build, so that it no longer hands out the pointer
    // deleted next.
    SelectImBuild(kYahooBuild, nullptr);
    delete binding;
    binding = nullptr;
    HostRootTest::TearDown();
}

void ManagerTest::RunClient(const std::function<void()>& body, const BuildProfile& build)
{
    SelectImBuild(build, &MakeBinding);
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
        body();
        // Reached even after a failed ASSERT in the body, which returns from body() only.
        IMManager::ForgetScreensForTests();
    }));
    IMManager::ResetForTests();
    IMPushManager::DestroyInstance();
}

STATE_T ManagerTest::State()
{
    ScreenStates* states = IMManager::GetScreenStatesObj();
    return states ? states->getState() : 0;
}

std::string ManagerTest::CurrentForm()
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    Qel::Ui::Controls::Form* form = frame ? frame->GetCurrentForm() : nullptr;
    return form ? form->GetName().ToUtf8() : std::string();
}

bool ManagerTest::WaitForState(STATE_T state)
{
    return qeltest::RunLoopUntil([&] { return State() == state; });
}

void ManagerTest::StoreFriendsGroup()
{
    std::unique_ptr<Group> friends(IMManager::GetGroupModel()->CreateGroup());
    friends->SetGroupId(IMString("friends"));
    friends->SetGroupName(IMString("Friends"));
    friends->SetIsExpanded(true);
    IMManager::GetGroupModel()->SaveOrUpdate(friends.get());
}

void ManagerTest::StoreFriend(const char* id, int presence, const char* status)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetGroupName(IMString("friends"));
    c->SetPresenceType(presence);
    c->SetCustomMessage(IMString(status));
    c->SetOnBuddyList(true);
    // The unique_ptr stays the owner, so the object is freed on return, after the save.
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}
