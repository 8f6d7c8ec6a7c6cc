#pragma once
// The steps of start-up, first foreground and termination. Stateless: the
// shell calls the steps on the class; they work on InitConst and the
// application singleton.

#include "InitialAppParent.h"

class InitialApp : public InitialAppParent {
public:
    enum StartMode { START_NORMAL = 0, START_REGISTRATION = 1, START_CHAT = 2 };

    InitialApp() = default;

    // The start-up's identification; returns the start mode.
    static int IdentifyApp();
    // The data account named "Parlo" becomes the application's when it exists.
    static void NetworkProfile();
    static void IdentifyTaskManager();
    static int SelectForm();
    // Replaces the singleton's database manager with a new, constructed one;
    // the manager is stored whatever Construct returned, and that is returned.
    static unsigned long IdentifyDB();
    // The day roll-over of the relationship ranking.
    static void CheckDayStart();
    // Replaces the singleton's push handler with a new, constructed one.
    static void IdentifyPush();
    static void IdentifyContactManager();
    // The first foreground's work; pendingMode is start mode + 1.
    static void AppDataLoad(int pendingMode);
    static bool RegisterPush();
    static void TerminateApp();
    // The home-screen badge from the unread count, unless that is negative.
    static void SetBadgeFromUnread();
};
