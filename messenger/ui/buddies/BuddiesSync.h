#pragma once
// Holds the contact manager of the periodic sync: the one whose timer runs
// while the automatic sync is on. The manager is not deleted here; a
// replaced one retires and goes once its work is done.

class ContactManager;

class BuddiesSync {
public:
    virtual ~BuddiesSync() = default;
    static BuddiesSync* GetInstance();
    // The application frame's current form (kept for callers of the frame).
    static void* getFrame();

    // Makes the manager the held one, its predecessor retired; null only
    // retires.
    void ReplaceManager(ContactManager* manager);
    // Automatic sync switched on (a new held manager, its timer armed with
    // the interval) or off (the held manager retired).
    static void SetAutoSync(bool on);

    // At the application's end: the held manager and the holder go, and
    // nothing missed is asked again (pictures, a list a full disk refused).
    static void DeleteSelf();

    static BuddiesSync* inst;
    ContactManager* __pContactManager = nullptr;
};
