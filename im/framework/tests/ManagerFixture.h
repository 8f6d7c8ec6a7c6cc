#pragma once
// An IM client running on the test's main loop with the scripted binding,
// its own host root and the clients' resources.

#include <functional>

#include "ScriptedBinding.h"
#include "build/BuildProfile.h"
#include "qeltest/QelTest.h"

class ManagerTest : public qeltest::HostRootTest {
public:
    static ScriptedBinding* binding;

protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the client of the build and runs the body on its main loop.
    void RunClient(const std::function<void()>& body, const BuildProfile& build = kYahooBuild);
public:
    // The navigation's current state.
    static STATE_T State();
    // The name of the frame's current form.
    static std::string CurrentForm();
    // Turns the loop until the state is reached.
    static bool WaitForState(STATE_T state);
    // The expanded group "Friends" in the store, and a buddy in it (its id
    // is also its names).
    static void StoreFriendsGroup();
    static void StoreFriend(const char* id, int presence, const char* status);

};
