#pragma once
// Fans the application's foreground and background changes out to the
// registered listeners, in registration order. Main thread only.

#include <vector>

#include "IParloTaskListener.h"

class ParloTaskManager {
public:
    result Construct();
    // A listener is registered once; unknown ones change nothing.
    void AddListener(IParloTaskListener* listener);
    void RemoveListener(IParloTaskListener* listener);
    void Foreground();
    void Background();
    // Hands the request id and list to the listener's next foreground call.
    void SaveUserData(IParloTaskListener* listener, long requestId, Qel::Base::Collection::IList* args);

private:
    struct ParloTaskData {
        IParloTaskListener* listener;
        long requestId = 0;
        Qel::Base::Collection::IList* args = nullptr;
    };
    ParloTaskData* Find(IParloTaskListener* listener);
    bool constructed_ = false;
    std::vector<ParloTaskData> records_;
};
