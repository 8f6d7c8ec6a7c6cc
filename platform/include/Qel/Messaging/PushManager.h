#pragma once
// The push service of this host. Registration answers a moment later with
// the application's registration id, a random token kept in
// "<host root>/Messaging/Push/registration-id" (the same until
// unregistered). Push messages are injected ("push <text>" on the control
// channel, or InjectPushMessage): while a constructed manager exists in the
// running application they reach its event listener on the main loop;
// otherwise they are spooled in "<host root>/Messaging/Push/Unread/" and
// GetUnreadMessagesN hands them out once: their records go once the loop
// turn that took them has ended, so a kill before that hands them out
// again at the next start. A push is kept in the root until
// the listener returned ("push" answers "ok" only then): one a kill cut is
// handed again, as an unread one, at the next start. A listener that cannot
// take a push now (its storage is full, say) leaves it unread with
// LeaveUnread: it stays in the unread spool, and "push" answers
// "ok unread". With "push.available=false" in
// the device profile requests are refused (E_SERVICE_UNAVAILABLE, no
// callback). How (un)registration is answered is scripted by the profile
// keys "push.register" and "push.unregister": "ok" (default), "fail
// <result> [<error code> [<message>]]" (the answer carries that failure,
// no token), or "silent" (no answer ever). Created and deleted on the
// main thread.

#include <memory>

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushMessage.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Messaging {

class PushManager : public Base::Object {
public:
    PushManager() = default;
    ~PushManager() override;
    // E_INVALID_STATE when already constructed.
    result Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener);

    // The request id comes back in reqId; the outcome in the listener.
    result RegisterPushService(Base::RequestId& reqId);
    result UnregisterPushService(Base::RequestId& reqId);
    // A new list of new PushMessage objects, oldest first; the caller deletes
    // both. Empty when nothing waits. Null with E_IO when the spool cannot be read.
    // Their records stay in the root until this loop turn has ended (a kill
    // before then hands them out again at the next start), so store them
    // in this turn, each once by an id of its own.
    Base::Collection::IList* GetUnreadMessagesN();
    // Host: at most `count` of them, the oldest; the others stay unread for
    // a later call (an application that stores a long spool a part at a
    // time, in turns of the loop short enough to keep its screen moving).
    Base::Collection::IList* GetUnreadMessagesN(int count);
    // Leaves a push unread, on the main loop. Called while the event
    // listener is handed `message`, the push is not taken: once the
    // listeners returned it moves to the unread spool (nothing is written,
    // so this holds on a full disk too) and its sender is answered
    // "ok unread". Given a message GetUnreadMessagesN handed out in this
    // turn, its record goes back to the spool in its place (a rename, so
    // this holds on a full disk too); handed out in an earlier turn, it is
    // written back (its text and received time; E_STORAGE_FULL or E_IO when
    // that write fails). Either way GetUnreadMessagesN hands it
    // out again: at the next start, or when asked earlier. E_INVALID_STATE
    // before Construct.
    result LeaveUnread(const PushMessage& message);

    // Host: a push message arriving now (delivered or spooled, see above).
    static result InjectPushMessage(const Base::String& text);
    // Host: the scripted outcome of the next registrations and
    // unregistrations (profile value syntax above; E_INVALID_ARG otherwise).
    // Also "push register|unregister <outcome>" on the control channel.
    static result SetRegistrationOutcome(const std::string& outcome);
    static result SetUnregistrationOutcome(const std::string& outcome);

private:
    IPushManagerListener* managerListener_ = nullptr;
    IPushEventListener* eventListener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}  // namespace Qel::Messaging
