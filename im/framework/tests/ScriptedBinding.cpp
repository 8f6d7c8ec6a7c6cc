/*
 * Turns the requests made of the binding into text lines a test can look up, and frees the
 * arguments that some requests hand over. Requests append through Record under callsMutex_; Calls
 * copies the list under the same lock and Called searches that copy. Callbacks go the other way:
 * PlayFromWorker runs a test's step against the two delegates set earlier, on a thread of its own.
 */
#include "ScriptedBinding.h"

#include <algorithm>

#include "seam/PresenceStatus.h"
#include "store/Contact.h"
#include "store/Group.h"
#include "store/Message.h"

ScriptedBinding::ScriptedBinding() { mutex_.Create(); }

ScriptedBinding::~ScriptedBinding() = default;

void ScriptedBinding::Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.push_back(call);
}

std::vector<std::string> ScriptedBinding::Calls() const
{
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
}

void ScriptedBinding::Clear()
{
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.clear();
}

bool ScriptedBinding::Called(const std::string& call) const
{
    // The lock is taken inside Calls only; callsMutex_ is not recursive, so holding it here as
    // well would deadlock.
    std::vector<std::string> calls = Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void ScriptedBinding::PlayFromWorker(const std::function<void(NonModelResponseDelegate&, ModelResponseDelegate&)>& step)
{
    // Both delegates are dereferenced, so they must be set first. The join keeps the captured
    // references valid, but a step must not wait for work that the calling thread has yet to do.
    std::thread worker([&] { step(*nonModel_, *model_); });
    worker.join();
}

void ScriptedBinding::SendMessage(Message* message)
{
    // The text is read before the message is deleted; the caller must not touch the message
    // afterwards.
    Record("SendMessage " + message->GetMessage().ToUtf8());
    delete message;
}

void ScriptedBinding::AddToIgnoreList(IMString* id)
{
    Record("AddToIgnoreList " + (id ? id->ToUtf8() : std::string()));
    delete id;
}

void ScriptedBinding::CreateContactInExistingGroup(Group* group, IMString* id, IMString* nick, IMString* text)
{
    Record("CreateContactInExistingGroup " + (group ? group->GetGroupId().ToUtf8() : std::string()) + " " +
           (id ? id->ToUtf8() : std::string()));
    // All four arguments end here, though the line names just the group and the contact id;
    // deleting a null one is harmless.
    delete group;
    delete id;
    delete nick;
    delete text;
}

void ScriptedBinding::RemoveContactFromGroup(Contact* contact, Group* group)
{
    Record("RemoveContactFromGroup " + (contact ? contact->GetContactId().ToUtf8() : std::string()) + " " +
           (group ? group->GetGroupId().ToUtf8() : std::string()));
    delete contact;
    delete group;
}

void ScriptedBinding::RemoveFromIgnoreList(IMString* id)
{
    Record("RemoveFromIgnoreList " + (id ? id->ToUtf8() : std::string()));
    delete id;
}

void ScriptedBinding::AllowPresenceSubscription(IMString* id, IMString* text)
{
    Record("Allow " + id->ToUtf8() + " " + text->ToUtf8());
}

void ScriptedBinding::DenyPresenceSubscription(IMString* id, IMString* text)
{
    Record("Deny " + id->ToUtf8() + " " + text->ToUtf8());
}

void ScriptedBinding::SetIsPushRegistered(bool registered)
{
    pushRegistered_ = registered;
    Record(std::string("SetIsPushRegistered ") + (registered ? "1" : "0"));
}

void ScriptedBinding::SetPushToken(IMString token)
{
    token_ = token;
    Record("SetPushToken");
}

void ScriptedBinding::sendOfflineNotificationRegistrationCommand(IMString)
{
    // The request itself raises the flag, so IsOfflineNotificationRequested is true at once,
    // without a call of the setter.
    offlineRequested_ = true;
    Record("sendOfflineNotificationRegistration");
}

void ScriptedBinding::SetOfflineNotificationRequested(bool requested)
{
    offlineRequested_ = requested;
    Record(std::string("SetOfflineNotificationRequested ") + (requested ? "1" : "0"));
}

void ScriptedBinding::SetClientPresence(PresenceStatus* presence)
{
    // A null presence leaves the bare name. Otherwise status 2 with do-not-disturb on, not
    // invisible and the message "Lunch" gives "SetClientPresence 2 dnd1 inv0 Lunch".
    if (presence == nullptr) return Record("SetClientPresence");
    Record("SetClientPresence " + std::to_string(presence->GetPresenceStatus()) + " dnd" +
           (presence->GetDoNotDisturb() ? "1" : "0") + " inv" + (presence->GetInvisible() ? "1" : "0") + " " +
           presence->GetCustomStatusMessage().ToUtf8());
}
