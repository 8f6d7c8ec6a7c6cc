#pragma once
// Who sees the phone number, read back from the server after a change whose
// outcome is not known (no answer, the link reset after it went out): the
// phone then shows what the server holds. Asked at once; while the server
// does not answer, again once it answers a later call. A choice the user
// made again meanwhile is left as it is. Main thread; each object asks
// once and deletes itself with the answer.

#include "IHttpCallBack.h"

class PrivacyReadBack : public IHttpCallBack {
public:
    static constexpr long ID_READ = 910;

    // Asks the server for the setting as it stands now.
    static void Start();
    // The reads still waiting for their answer.
    static int Pending() { return s_pending; }
    ~PrivacyReadBack() override { --s_pending; }
    void OnReceiveNetN(long requestId, ResultBean* bean) override;

private:
    explicit PrivacyReadBack(int asked) : __nAsked(asked) { ++s_pending; }
    // The setting as read, shown where it is on screen.
    static void Show(bool numberShown);
    static int s_pending;
    int __nAsked;   // the choice when the read went out
};
