#pragma once
// The application's one singleton: the queues of server calls (the
// start-up queue of the verification chain; the ordinary queue, which
// waits until the start-up chain releases it and while the application is
// in the background; beside it, under the same rule, the background lane
// of the fetches nobody on screen waits for, so that a call of the user
// never waits behind them), and the application-wide services it owns.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/LinkedList.h"

class DbManager;
class PushHandler;
class ParloTaskManager;
class RoomLineSweep;
class SMSBuilder;
class StubUpdate;
class CountryGet;
namespace Qel { namespace Graphics { class Bitmap; } }

class SingleTone {
public:
    // The one object, created on the first call; never null.
    static SingleTone* GetInstance();
    // Stops the running call (its thread ended before it is deleted) and
    // deletes the object with what it owns.
    static void DeleteSelf();
    static void DestroyInstance() { DeleteSelf(); }

    ~SingleTone();
    SingleTone(const SingleTone&) = delete;
    SingleTone& operator=(const SingleTone&) = delete;

    // Append a call; true when the caller is to start it at once.
    bool EnQueue(SMSBuilder* task);
    bool InsertEnQueue(SMSBuilder* task);
    bool EnQueueBackground(SMSBuilder* task);
    // Retire the head (kept as the finished task until the next dequeue)
    // and start the next call of that queue.
    void DeQueue();
    void InsertDeQueue();
    void BackgroundDeQueue();
    // Ends the start-up phase: waiting start-up calls are discarded and the
    // ordinary queue and the background lane are released.
    void StartQueue();
    // Starts the head of the ordinary queue and of the background lane when
    // it has not started yet.
    void BlockedQueueIM();
    void SetpQueueFlag(bool released) { released_ = released; }
    bool IsReleased() const { return released_; }
    void OnForegroundTask();
    void OnBackgroundTask();
    int GetQueueCount() const { return queue_.GetCount(); }
    int GetSyncQueueCount() const { return syncQueue_.GetCount(); }
    int GetBackgroundQueueCount() const { return backgroundQueue_.GetCount(); }
    SMSBuilder* GetFinishedTask() const { return finishedTask_; }

    DbManager* __pDbManager = nullptr;             // owned
    PushHandler* __pPushHandler = nullptr;         // owned; made by the start-up sequence
    ParloTaskManager* __pTaskManager = nullptr;    // owned
    CountryGet* __pCountryGet = nullptr;           // owned; built at the first foreground
    // The tab bar's icon of tab 0-2, normal or pressed; read from the
    // resources once, owned here; null when the picture is missing.
    const Qel::Graphics::Bitmap* GetTabIcon(int tab, bool pressed);
    // The update check an accepted offer left running; a new one replaces it.
    void KeepUpdateCheck(StubUpdate* check);
    // The lines of opened rooms still to be settled; made on the first call.
    RoomLineSweep& GetRoomLineSweep();

private:
    SingleTone();
    static void Start(Qel::Base::Object* head);
    static void StartIfWaiting(Qel::Base::Collection::IList& queue);
    static void StopHead(Qel::Base::Collection::IList& queue);
    void Retire(Qel::Base::Collection::IList& queue);

    static SingleTone* instance_;
    Qel::Base::Collection::LinkedList syncQueue_;
    Qel::Base::Collection::ArrayList queue_;
    Qel::Base::Collection::ArrayList backgroundQueue_;
    SMSBuilder* finishedTask_ = nullptr;
    StubUpdate* updateCheck_ = nullptr;
    RoomLineSweep* roomLineSweep_ = nullptr;
    Qel::Graphics::Bitmap* tabIcons_[6] = {};
    bool tabIconsRead_ = false;
    bool released_ = false;
    int foreground_ = 1;
};
