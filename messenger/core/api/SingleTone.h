#pragma once
// The application's one singleton: it holds the database façade (and,
// later, the push handler and the task notifier) for the whole run.

class DbManager;
class PushHandler;
class ParloTaskManager;

class SingleTone {
public:
    // The one object, created on the first call; never null.
    static SingleTone* GetInstance();
    // Destroys the object (deleting the façade, which closes the database).
    static void DestroyInstance();

    ~SingleTone();
    SingleTone(const SingleTone&) = delete;
    SingleTone& operator=(const SingleTone&) = delete;

    DbManager* __pDbManager = nullptr;        // owned
    PushHandler* __pPushHandler = nullptr;    // stored by the start-up sequence
    ParloTaskManager* __pTaskManager = nullptr;

private:
    SingleTone() = default;
    static SingleTone* instance_;
};
