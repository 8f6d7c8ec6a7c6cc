#pragma once
// Base of the stores' models. All instances of one model class (by name)
// share one list of subscribed screens, which a notification calls one by
// one under the IM manager's notification lock.

#include <map>
#include <vector>

#include "Qel/Base/String.h"

class IMView;

class IMModel {
public:
    virtual ~IMModel() = default;
    virtual Qel::Base::String getModelName() = 0;
    virtual bool notify(void* data) { return notifyAllSubscribedViewers(data); }
    // Empties the model's store (an account reset); true when it is empty.
    virtual bool DeleteDatabase() { return true; }

    static void initIMModel();
    static void cleanupIMModel() {}

    bool subscribe(IMView* view);
    bool unsubscribe(IMView* view);
    // Takes the view off every model's list (a screen that goes).
    static void unsubscribeFromAll(IMView* view);
    // Calls onModelUpdate on every subscriber; true when one was called.
    bool notifyAllSubscribedViewers(void* data);
    std::vector<IMView*>* getSubscriberList();

private:
    static std::map<Qel::Base::String, std::vector<IMView*>>* viewListMap;
};
