// SMS on this host: an outbox folder for sent messages, injected incoming
// messages delivered on the main loop, and the "sms" control command.

#include "Qel/Messaging/SmsManager.h"

#include <algorithm>
#include <mutex>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "messaging/MessageStore.h"
#include "messaging/ScriptedOutcome.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace Messaging {

// The constructed managers of the process; used on the main thread.
struct SmsDelivery {
    // A function-local static is built on first use, so the lock and the list do not depend on the
    // order in which source files are initialised.
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<SmsManager*>& Managers() {
        static std::vector<SmsManager*> managers;
        return managers;
    }
    // Only compares the pointer and never follows it, so it may be asked about a manager that has
    // already been deleted.
    static bool IsLive(SmsManager* manager) {
        std::lock_guard<std::mutex> guard(Lock());
        auto& list = Managers();
        return std::find(list.begin(), list.end(), manager) != list.end();
    }

    // Whether any manager has a listener that would take a message for the
    // port (NO_PORT: the all-message listeners).
    static bool HasReceiver(int port) {
        // Holding the lock for the whole scan keeps a manager from leaving the list, and so from
        // finishing its destructor, while its listeners are read.
        std::lock_guard<std::mutex> guard(Lock());
        for (SmsManager* manager : Managers()) {
            if (port == SmsManager::NO_PORT) {
                if (!manager->messageListeners_.empty()) return true;
            } else {
                for (const auto& entry : manager->portListeners_)
                    if (entry.first == port) return true;
            }
        }
        return false;
    }

    // Runs on the main loop. A listener may delete its manager, so each
    // step checks the manager is still there.
    static void Deliver(const Base::String& sender, const Base::String& text, int port, const Base::DateTime& when) {
        // The list is copied so that the lock is free while listeners run. A listener that
        // constructs or deletes a manager takes the same non-recursive lock and would otherwise
        // block forever.
        std::vector<SmsManager*> managers;
        {
            std::lock_guard<std::mutex> guard(Lock());
            managers = Managers();
        }
        SmsMessage message;
        message.SetText(text);
        message.SetReceived(sender, when);
        for (SmsManager* manager : managers) {
            if (!IsLive(manager)) continue;
            if (port != SmsManager::NO_PORT) {
                // Iterates over a copy, because a listener may add or remove listeners, or delete
                // the manager, during the call and so invalidate iterators into the member. The
                // copy also keeps the listener pointers readable once the manager is gone.
                for (const auto& [p, listener] : std::vector<std::pair<int, ISmsEventListener*>>(manager->portListeners_)) {
                    if (p == port && IsLive(manager)) listener->OnSmsMessageReceived(port, when, message);
                }
            } else {
                for (ISmsMessageEventListener* listener : std::vector<ISmsMessageEventListener*>(manager->messageListeners_)) {
                    // Each of these listeners receives a heap copy of its own, which is not taken
                    // back here; port listeners share one message by reference.
                    if (IsLive(manager)) listener->OnSmsMessageReceived(new SmsMessage(message));
                }
            }
        }
    }
};

namespace {

std::string SmsCommand(const std::vector<std::string>& args) {
    // The word "sent" in first place selects the outcome form, so it cannot serve as a sender name
    // when at least one more argument follows.
    if (args.size() >= 2 && args[0] == "sent") {
        std::string outcome;
        // Joins the remaining words with single spaces: the arguments "sent", "late", "500" give
        // the outcome "late 500".
        for (std::size_t i = 1; i < args.size(); ++i) outcome += (i > 1 ? " " : "") + args[i];
        return SmsManager::SetSentOutcome(outcome) == E_SUCCESS
                   ? std::string("ok")
                   : std::string("error usage: sms sent ok|never|late <ms>|fail <result>");
    }
    // Stays NO_PORT when only sender and text are given, which addresses the all-message listeners
    // instead of a port.
    long long port = SmsManager::NO_PORT;
    if (args.size() < 2 || args.size() > 3 || args[0].empty() ||
        (args.size() == 3 && (!System::ParseInteger(args[2], port) || port < 0 || port > 65535))) {
        return "error usage: sms <from> <text> [port]";
    }
    // Handlers run on the main loop, where managers and listeners live; a
    // message nobody takes is not kept anywhere, so say so.
    if (Host::EventLoop::Main() != nullptr && !SmsDelivery::HasReceiver(static_cast<int>(port))) {
        return port == SmsManager::NO_PORT ? std::string("error no listener receives sms")
                                           : "error no listener receives sms on port " + std::to_string(port);
    }
    result r = SmsManager::InjectIncomingSms(Base::String(args[0].c_str()), Base::String(args[1].c_str()),
                                             static_cast<int>(port));
    return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
}

// The initialiser of this constant does the registration, so the command is set up during static
// initialisation without an explicit call.
const bool registered = [] {
    Host::ControlChannel::Register("sms", SmsCommand);
    return true;
}();

}  // namespace

// Leaving the list makes IsLive false for deliveries still under way. Once alive_ is destroyed as
// well, pending send reports no longer call the listener. A manager that was never constructed is
// simply not found.
SmsManager::~SmsManager() {
    std::lock_guard<std::mutex> guard(SmsDelivery::Lock());
    auto& list = SmsDelivery::Managers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

result SmsManager::Construct(ISmsListener& listener) {
    // A second Construct would enter the manager in the list twice, and each incoming message
    // would then reach its listeners twice.
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    alive_ = std::make_shared<bool>(true);
    std::lock_guard<std::mutex> guard(SmsDelivery::Lock());
    SmsDelivery::Managers().push_back(this);
    return E_SUCCESS;
}

// Checks the input, writes the outbox record and schedules the report. E_SUCCESS therefore means
// only that the message was accepted; the scripted result arrives later through OnSmsMessageSent.
// Only TO recipients are read, so a list holding nothing but BCC entries gives E_INVALID_ARG.
result SmsManager::Send(const SmsMessage& message, const RecipientList& recipientList, bool saveToSentBox) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    std::vector<Base::String> to = recipientList.GetList(RECIPIENT_TYPE_TO);
    if (to.empty() || message.GetText().IsEmpty()) return E_INVALID_ARG;
    std::string record;
    for (const auto& number : to) record += "to: " + number.ToUtf8() + "\n";
    record += std::string("sent-box: ") + (saveToSentBox ? "yes" : "no") + "\n\n" + message.GetText().ToUtf8() + "\n";
    // The record is written before the scripted outcome is read, so a send scripted to fail still
    // leaves one in the outbox. If writing fails, the caller gets that result at once and no
    // report follows.
    result r = WriteRecord("Outbox", "sms", record);
    if (r != E_SUCCESS) return r;
    // A message to the device's own number comes back after it was sent.
    std::string own = Host::DeviceProfile::Get("device.phone_number");
    bool loopBack = false;
    if (Host::DeviceProfile::GetBool("sms.loopback", true) && !own.empty()) {
        // The numbers are compared as exact text, so the own number written in another form does
        // not loop back.
        for (const auto& number : to) loopBack = loopBack || number.ToUtf8() == own;
    }
    std::weak_ptr<bool> alive = alive_;
    ISmsListener* listener = listener_;
    Base::String ownNumber(own.c_str()), text = message.GetText();
    // Read once per send and captured by the report: changing the outcome later does not affect a
    // send already waiting.
    ScriptedOutcome outcome = ReadScriptedOutcome("sms.sent");
    if (outcome.kind == ScriptedOutcome::Silent) return E_SUCCESS;   // sent, never reported
    // Captures values and a weak token instead of this, since the manager may be deleted before
    // the report runs. The loopback does not depend on the token: InjectIncomingSms needs no
    // instance, and other managers may take the message.
    auto report = [alive, listener, loopBack, ownNumber, text, outcome] {
        result r = outcome.kind == ScriptedOutcome::Fail ? outcome.failure : E_SUCCESS;
        if (!alive.expired()) listener->OnSmsMessageSent(r);
        if (loopBack && r == E_SUCCESS) InjectIncomingSms(ownNumber, text);
    };
    // With "late 500" the report waits on a 500 ms timer of the calling thread's loop; success and
    // failure share the RunLater path.
    if (outcome.kind == ScriptedOutcome::Late)
        Host::EventLoop::Current()->AddTimer(std::chrono::milliseconds(outcome.delayMs), report);
    else
        RunLater(report);
    return E_SUCCESS;
}

result SmsManager::AddSmsEventListener(int port, ISmsEventListener& listener) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    if (port < 0 || port > 65535) return E_INVALID_ARG;
    // A port takes one listener per manager. Other managers may still listen on the same port, and
    // Deliver reaches them too.
    for (const auto& entry : portListeners_) {
        if (entry.first == port) return E_OBJ_ALREADY_EXIST;
    }
    portListeners_.emplace_back(port, &listener);
    return E_SUCCESS;
}

result SmsManager::RemoveSmsEventListener(int port, ISmsEventListener& listener) {
    for (auto it = portListeners_.begin(); it != portListeners_.end(); ++it) {
        // Port and listener must both match, so a listener cannot remove another one's
        // registration.
        if (it->first == port && it->second == &listener) {
            portListeners_.erase(it);
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result SmsManager::AddSmsMessageEventListener(ISmsMessageEventListener& listener) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    if (std::find(messageListeners_.begin(), messageListeners_.end(), &listener) != messageListeners_.end()) {
        return E_OBJ_ALREADY_EXIST;
    }
    messageListeners_.push_back(&listener);
    return E_SUCCESS;
}

result SmsManager::RemoveSmsMessageEventListener(ISmsMessageEventListener& listener) {
    auto it = std::find(messageListeners_.begin(), messageListeners_.end(), &listener);
    if (it == messageListeners_.end()) return E_OBJ_NOT_FOUND;
    messageListeners_.erase(it);
    return E_SUCCESS;
}

// The time is taken here and not in Deliver, so a busy main loop does not shift the received time.
// E_SUCCESS means the delivery was queued, not that a listener took the message.
result SmsManager::InjectIncomingSms(const Base::String& sender, const Base::String& text, int port) {
    Base::DateTime when = NowUtc();
    return System::PostToMainLoop([sender, text, port, when] { SmsDelivery::Deliver(sender, text, port, when); })
               ? E_SUCCESS
               : E_INVALID_STATE;
}

result SmsManager::SetSentOutcome(const std::string& outcome) {
    ScriptedOutcome parsed;
    // The SMS centre answers with a result only: no error texts.
    if (ParseScriptedOutcome(outcome, parsed) && parsed.kind == ScriptedOutcome::Fail && !parsed.errorCode.empty())
        return E_INVALID_ARG;
    return StoreScriptedOutcome("sms.sent", outcome);
}

}}  // namespace Qel::Messaging
