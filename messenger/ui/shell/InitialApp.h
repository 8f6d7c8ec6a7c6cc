#pragma once
// The start-up sequence's store steps.

class InitialApp {
public:
    InitialApp() = delete;
    // Replaces the singleton's façade with a new, constructed one; the façade
    // is stored whatever Construct returned, and that result is returned.
    static unsigned long IdentifyDB();
    // Replaces the singleton's push handler with a new, constructed one.
    static void IdentifyPush();
    // The day roll-over of the relationship ranking.
    static void CheckDayStart();
};
