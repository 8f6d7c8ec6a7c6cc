#pragma once
// A list of listeners that forwards every callback to each member in order.
// It does not own them; one listener may be in it twice. A member removed
// during a callback is skipped, one added during it is not called then.

#include <vector>

#include "request/IRequestEventListener.h"

class RequestEventListener : public IRequestEventListener {
public:
    RequestEventListener() = default;
    RequestEventListener(const RequestEventListener& other) = default;
    ~RequestEventListener() override;
    RequestEventListener& operator=(const RequestEventListener& other);

    bool Add(const IRequestEventListener& listener);
    // Removes the first occurrence.
    void Remove(const IRequestEventListener& listener);
    void RemoveAll();
    bool Contains(const IRequestEventListener& listener) const;
    int GetCount() const;
    // Null outside the list.
    IRequestEventListener* GetAt(int index) const;

    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    template <typename Call> void ForEach(Call call);
    std::vector<IRequestEventListener*> listeners_;
};
