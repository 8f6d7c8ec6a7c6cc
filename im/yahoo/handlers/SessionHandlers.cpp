/*
 * Carries the outcome of a sign-in and the server's disconnect into the transport properties and
 * the response delegate. A sign-in first stores the session, then reports success and the
 * presence, and last checks whether the user's own picture has to be fetched. A rejoin only
 * reports, since it leaves the stored session alone. A disconnect clears the session id and crumb
 * before it picks a message for the user.
 */
#include "handlers/SessionHandlers.h"

#include <memory>

#include "YahooRequestController.h"
#include "app/IMManager.h"
#include "commands/DisplayImageCommands.h"
#include "json/JSONObject.h"
#include "runtime/Sentences.h"
#include "seam/ResponseDelegates.h"
#include "store/ContactIcon.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"
#include "transport/YahooTransportProperties.h"

void SignInHandler::handle(YahooNotification* notification)
{
    if (notification == nullptr || Yahoo() == nullptr) return;
    // The rejoin flag is tested first, so a rejoin is reported as one whatever the sign-in status
    // says.
    if (notification->getReJoinSuccess()) handleRejoinSuccess(notification);
    else if (!notification->getSignInStatus()) handleSignInFailure(notification);
    else handleSignInSuccess(notification);
}

void SignInHandler::handleSignInFailure(YahooNotification*)
{
    ResponseDelegate* delegate = Yahoo()->GetResponseDelegate();
    if (delegate == nullptr) return;
    IMString message(Sentences({IMManager::GetStringFromResource(Qel::Base::String("IDS_CHECK_USERNAME_PASSWORD"))}));
    delegate->OnSignInError(0, &message);
}

void SignInHandler::handleRejoinSuccess(YahooNotification* notification)
{
    ResponseDelegate* delegate = Yahoo()->GetResponseDelegate();
    if (delegate == nullptr) return;
    delegate->OnSignInSuccess();
    if (notification->getPresenceStatus() != nullptr)
        delegate->OnClientPresenceUpdated(PresenceStatus(*notification->getPresenceStatus()));
}

void SignInHandler::handleSignInSuccess(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo->getTransportProperties();
    JSONObject* payload = notification->getJSONObject();
    if (props == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("sessionId");
    IMString* sid = payload->getString(&key, &r);
    // A member that is missing or not text gives none, which becomes an empty id here, and the
    // sign-in still goes on.
    IMString sessionId = sid != nullptr ? *sid : IMString();
    IMString server = Text(payload, "server");
    key = IMString("primaryLoginId");
    IMString* login = payload->getString(&key, &r);
    IMString loginId = login != nullptr ? *login : IMString();
    IMString notify = Text(payload, "notifyServer");
    PresenceStatus* presence = notification->getPresenceStatus();
    // The session is stored before the delegate is looked up: it is set even when there is no
    // delegate, and it is in place when OnSignInSuccess runs.
    props->setSession(sessionId, server, loginId, notify, presence);
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (delegate == nullptr) return;
    delegate->OnSignInSuccess();
    if (presence != nullptr) delegate->OnClientPresenceUpdated(PresenceStatus(*presence));
    buildFetchIconForSelfCommand(loginId, payload);
}

// Compares the stamp built from displayInfo with the stored one: an empty stamp clears the
// picture, an equal one only reports, and a different one queues a fetch command. An empty login
// id or a missing displayInfo ends it at once.
void SignInHandler::buildFetchIconForSelfCommand(IMString id, JSONObject* payload)
{
    YahooRequestController* yahoo = Yahoo();
    if (id.IsEmpty() || payload == nullptr || yahoo == nullptr) return;
    ContactIconDAO* icons = yahoo->GetContactIconDAO();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    JSONObject* info = payload->optJSONObject("displayInfo");
    if (icons == nullptr || delegate == nullptr || info == nullptr) return;
    std::unique_ptr<ContactIcon> icon(icons->GetImage(id));
    if (!icon) icon.reset(icons->CreateContactIcon());
    if (!icon) return;
    icon->SetContactId(id);
    IMString old = icon->GetIconValidity();
    IMString preference = Text(info, "avatarPreference");
    if (preference.IsEmpty()) return;
    if (preference.Equals(IMString("0"), true)) {
        icon->SetIconValidity(IMString());
        return;
    }
    IMString stamp = Stamp(info, preference);
    // Without a stamp there is nothing to fetch, so the stored picture is emptied and saved before
    // the delegate hears of the change.
    if (stamp.IsEmpty()) {
        icon->SetImageByteBuffer(nullptr);
        icons->SaveOrUpdate(icon.get());
        delegate->OnMyIconChanged();
        return;
    }
    if (!old.IsEmpty() && SameStamp(stamp, old)) {
        delegate->OnMyIconChanged();
        return;
    }
    // The stamp is stored with the picture, marked as wanted until then:
    // one that never came is asked for again at the next sign-in.
    ContactIconFetcher::MarkWanted(icons, id, stamp);
    auto* command = new FetchIconForSelfCommand();
    command->setRequestController(yahoo);
    // The preference "0" has returned above, so "1" gives 1 and every other text gives 2.
    command->setAvatarPreference(preference.Equals(IMString("1"), true) ? 1 : 2);
    command->SetStamp(stamp);
    yahoo->addToPictureQueue(command);
}

void DisconnectHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    YahooTransportProperties* props = yahoo->getTransportProperties();
    if (props == nullptr) return;
    // Both are cleared before the delegate and payload are checked, so the session data goes even
    // when nothing can be reported.
    props->setsessionId(IMString());
    props->setcrumb(IMString());
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("reason");
    int reason = payload->getInt(&key, &r);
    // Only a missing reason stops the report. One that is not a number reads as -1 and gets the
    // server sign-out text, as 1 or 5 would.
    if (r != 0) return;
    const char* id = reason == 2 || reason == 3 ? "IDS_SESSION_EXPIRED"
                     : reason == 4              ? "IDS_UNKNOWN_ERROR"
                                                : "IDS_SERVER_INITIATED_SIGNOUT";
    IMString message(IMManager::GetStringFromResource(Qel::Base::String(id)));
    delegate->OnServerInitiatedSignOut(&message);
}
