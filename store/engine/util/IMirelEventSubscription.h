#pragma once
// What the application object offers CMirelUtil::SubscribeEventObserver:
// the store client's application class implements it and hands each
// observer to its user-event handler (when that handler exists). Main
// thread; no virtual destructor, the application object is not deleted
// through it.

class CMirelUserEventObserver;

class IMirelEventSubscription {
public:
    virtual void SubscribeEventObserver(CMirelUserEventObserver* observer) = 0;
    // Observers that end before the application leave the handler here.
    virtual void UnSubscribeEventObserver(CMirelUserEventObserver*) {}

protected:
    ~IMirelEventSubscription() = default;
};
