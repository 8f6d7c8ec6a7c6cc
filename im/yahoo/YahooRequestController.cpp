/*
 * Turns the application's calls into command objects and passes them to worker queues: one for
 * requests, one for pictures and push registration, and one for notifications met by handlers. A
 * separate channel thread is started and stopped under the controller mutex. Around the queues it
 * keeps the bookkeeping that decides when delayed work goes: lists to read back, a missed push
 * registration, and pictures missed while their host was silent. An answer from a host hurries
 * such work along. Call init before queueing, since a command that finds no queue is dropped;
 * uninit ends the threads and may be followed by another init.
 */
#include "YahooRequestController.h"

#include <algorithm>

#include "ReadBacks.h"

#include "Qel/System/SettingInfo.h"
#include "YahooResponseDelegate.h"
#include "app/IMManager.h"
#include "runtime/IMSystemTime.h"
#include "commands/ContactCommands.h"
#include "commands/DisplayImageCommands.h"
#include "commands/ListCommands.h"
#include "commands/OfflineNotificationRegisterCommand.h"
#include "commands/PresenceCommands.h"
#include "commands/RefreshListCommand.h"
#include "commands/SendChatCommand.h"
#include "commands/SignInCommand.h"
#include "commands/SignOutCommands.h"
#include "handlers/AvatarHandlers.h"
#include "handlers/ListHandlers.h"
#include "handlers/MessageHandlers.h"
#include "handlers/PresenceHandlers.h"
#include "handlers/SessionHandlers.h"
#include "runtime/IMHashMap.h"
#include "session/SessionModel.h"
#include "store/PropertiesModel.h"
#include "threads/ASyncNotificationProcessor.h"
#include "threads/ChannelRepeats.h"
#include "threads/RequestProcessor.h"
#include "threads/ResponseProcessor.h"
#include "threads/YahooNotification.h"
#include "transport/YahooIMClientProperties.h"
#include "transport/YahooTransportProperties.h"

namespace {
// Holds the controller mutex when there is one (none after uninit).
class Hold {
public:
    // The pointer is kept from construction, so the release goes to the mutex that was acquired;
    // with null both ends do nothing.
    explicit Hold(Qel::Base::Runtime::Mutex* mutex) : mutex_(mutex)
    {
        if (mutex_ != nullptr) mutex_->Acquire();
    }
    ~Hold()
    {
        if (mutex_ != nullptr) mutex_->Release();
    }

private:
    Qel::Base::Runtime::Mutex* mutex_;
};

IMString* CopyOf(IMString* text) { return text != nullptr ? new IMString(*text) : nullptr; }
}  // namespace

// The read-back state is made here and not in init, and uninit leaves it alone, so the methods
// that use it work without the queues.
YahooRequestController::YahooRequestController()
    : repeats_(std::make_unique<ChannelRepeats>()), readBacks_(std::make_unique<ReadBacks>())
{
}

// uninit may already have run; it tests each pointer before use, so a second call does no harm.
// The setting listener is cleared only here, not in uninit.
YahooRequestController::~YahooRequestController()
{
    uninit();
    Qel::System::SettingInfo::SetSettingEventListener(nullptr);
}

// May be called again: each part is created only when it is absent, so running queues and their
// contents are kept. After uninit it builds them anew and lifts the closing flag, which lets
// channels start again.
void YahooRequestController::init()
{
    if (!responseDelegate_) responseDelegate_ = std::make_unique<YahooResponseDelegate>();
    if (!requestProcessor_) {
        requestProcessor_ = std::make_unique<RequestProcessor>();
        requestProcessor_->EventThreadConstruct();
        requestProcessor_->Start();
    }
    if (!pictureProcessor_) {
        pictureProcessor_ = std::make_unique<RequestProcessor>();
        pictureProcessor_->EventThreadConstruct();
        pictureProcessor_->Start();
    }
    initResponseProcessor();
    if (!transportProperties_) transportProperties_ = std::make_unique<YahooTransportProperties>();
    if (!clientProperties_) clientProperties_ = std::make_unique<YahooIMClientProperties>();
    if (IMManager::GetSessionModel() == nullptr) IMManager::SetSessionModel(SessionModel::GetInstance());
    Qel::System::SettingInfo::SetSettingEventListener(this);
    if (!mutex_) {
        mutex_ = std::make_unique<Qel::Base::Runtime::Mutex>();
        mutex_->Create();
    }
    signInCancelled_ = false;
    closing_ = false;
}

// Asks the channel to stop, waits for its thread to end and only then destroys it. The mutex is
// held throughout, so no new channel can start in between. With no channel it returns at once,
// which lets uninit call it twice.
void YahooRequestController::StopChannel()
{
    Hold hold(mutex_.get());
    if (!notificationProcessor_) return;
    notificationProcessor_->StopASyncNotificationProcessor();
    notificationProcessor_->Join();
    notificationProcessor_.reset();
}

void YahooRequestController::uninit()
{
    // From now on no channel starts; commands and handlers still queued run
    // to their end first.
    closing_ = true;
    StopChannel();
    // All processors are stopped before the first one is destroyed, because work that is ending on
    // one can still post to another through this controller, as StoreWantedPictures does from a
    // notification to the picture queue.
    if (requestProcessor_) requestProcessor_->StopRequestProcessor();
    if (pictureProcessor_) pictureProcessor_->StopRequestProcessor();
    if (responseProcessor_) responseProcessor_->StopResponseProcessor();
    StopChannel();
    requestProcessor_.reset();
    pictureProcessor_.reset();
    responseProcessor_.reset();
    // Last, since StopChannel and the other channel methods lock it. Later calls find it null, and
    // startAsyncNotificationProcessor then refuses to start.
    mutex_.reset();
}

// Builds the table that maps a notification's name to its handler; the caller takes over the map.
// Each handler gets the controller before it is added. A notification posted from this class, such
// as kWantedPictures, must use the very key registered here.
IMHashMap* YahooRequestController::BuildHandlers(RequestController* controller)
{
    auto* handlers = new IMHashMap();
    handlers->construct(16);
    auto add = [&](const char* key, NotificationHandler* handler) {
        handler->setRequestController(controller);
        handlers->add(new IMString(key), handler);
    };
    add("SignInHandler", new SignInHandler());
    add("buddyStatus", new BuddyStatusHandler());
    add("buddyAuthorize", new BuddyAuthorizeHandler());
    add("buddyInfo", new BuddyInfoHandler());
    add("IgnoreListHandler", new IgnoreListHandler());
    add("InvisibleToListHandler", new InvisibleToListHandler());
    add("logOff", new BuddyLoggedOffHandler());
    add("disconnect", new DisconnectHandler());
    add("displayImage", new DisplayImageChangedHandler());
    add("displayImagePrefs", new DisplayImagePrefsHandler());
    add(kWantedPictures, new WantedPicturesHandler());
    add("message", new TextMessageHandler());
    add("offlineMessage", new OfflineTextMessageHandler());
    return handlers;
}

void YahooRequestController::initResponseProcessor()
{
    if (responseProcessor_) return;
    responseProcessor_ = std::make_unique<ResponseProcessor>();
    responseProcessor_->EventThreadConstruct();
    // Set before Start, so that the thread has its handlers from its first notification on.
    responseProcessor_->setHandlersMap(BuildHandlers(this));
    responseProcessor_->Start();
}

// Stores a copy, and null clears the name. The copy is made before the old string is released, so
// passing the stored string itself works too.
void YahooRequestController::SetUsername(IMString* name) { username_.reset(CopyOf(name)); }
void YahooRequestController::SetPassword(IMString* password) { password_.reset(CopyOf(password)); }

// The argument is ignored: the controller keeps its own delegate and only makes sure that there is
// one.
void YahooRequestController::SetResponseDelegate(ResponseDelegate*)
{
    if (!responseDelegate_) responseDelegate_ = std::make_unique<YahooResponseDelegate>();
}

ResponseDelegate* YahooRequestController::GetResponseDelegate() { return responseDelegate_.get(); }

// Has an effect only once the delegate exists, that is after init or SetResponseDelegate; an
// earlier call is lost. The same holds for the non-model delegate.
void YahooRequestController::SetModelResponseDelegate(ModelResponseDelegate* delegate)
{
    if (responseDelegate_) responseDelegate_->SetModelResponseDelegate(delegate);
}

void YahooRequestController::SetNonModelResponseDelegate(NonModelResponseDelegate* delegate)
{
    if (responseDelegate_) responseDelegate_->SetNonModelResponseDelegate(delegate);
}

// The common way to the request queue. The command must not be null, and the caller must not use
// it afterwards: it may already have been deleted if there is no queue.
void YahooRequestController::Queue(BaseCommand* command)
{
    command->setRequestController(this);
    addToCommandQueue(command);
}

void YahooRequestController::SignIn(PresenceStatus* presence)
{
    // The sign-in reads every list anew; changes still waiting for a read end.
    readBacks_->NewSession();
    // After NewSession, so that the changes woken here find no id in doubt and a new session
    // number.
    HurryWaitingChanges(kIgnoreListRead | kContactListRead);
    // The exchange takes the request to reset, so one request cleans the stored data once and
    // later sign-ins leave it alone.
    if (resetDatabase_.exchange(false) && transportProperties_) transportProperties_->clean();
    // The pictures a silent host made miss are asked for again after this sign-in.
    pictureHostSilentAt_ = 0;
    picturesMissed_ = false;   // this sign-in asks for them
    auto* command = new SignInCommand();
    command->setInitialPresence(presence != nullptr ? new PresenceStatus(*presence) : nullptr);
    Queue(command);
}

void YahooRequestController::SignOut()
{
    readBacks_->NewSession();
    HurryWaitingChanges(kIgnoreListRead | kContactListRead);
    ++pushGeneration_;   // a registration set aside goes no more
    if (PropertiesModel* properties = IMManager::GetPropertiesModel()) {
        // A password the user did not ask to save is wiped from the properties at sign-out.
        if (!properties->GetSavePassword()) properties->SetPassword(Qel::Base::String());
    }
    Queue(new SignOutCommand());
}

void YahooRequestController::refreshLists(bool)
{
    Queue(new RefreshListCommand());
    // Renews the push registration along with the lists, but only if one was made before and the
    // user is signed in.
    if (pushRegistered_ && IMManager::GetIsAppSignedIn()) sendOfflineNotificationRegistrationCommand(GetPushToken());
}

void YahooRequestController::refreshPendingList()
{
    auto* command = new RefreshListCommand();
    command->SetPendingRefresh(true);
    command->setResponseDelegate(GetResponseDelegate());
    Queue(command);
}

void YahooRequestController::SendMessage(Message* message)
{
    auto* command = new SendChatCommand();
    command->SetMessage(message);
    Queue(command);
}

void YahooRequestController::SetClientPresence(PresenceStatus* presence)
{
    auto* command = new SetPresenceCommand();
    // The command gets its own copy, so the caller's object may go as soon as this returns.
    command->setPresenceStatus(presence != nullptr ? new PresenceStatus(*presence) : nullptr);
    Queue(command);
}

void YahooRequestController::RefreshIgnoreList(bool) { Queue(new RefreshIgnoreListCommand()); }

void YahooRequestController::ReadBack(int lists)
{
    readBacks_->Want(lists);
    QueueReadBacks();
}

namespace {
// Doubts are kept by lower-cased id, so that a change of "Ann" is held back by a doubt about
// "ann". Both ChangeNotKnown and InDoubt must go through this key, or they would miss each other's
// ids.
std::string DoubtKey(const IMString& id)
{
    IMString lower = id;
    lower.ToLowerCase();
    return lower.ToUtf8();
}
}  // namespace

void YahooRequestController::ChangeNotKnown(int list, const IMString& id)
{
    readBacks_->Doubt(list, DoubtKey(id));
    QueueReadBacks();
}

bool YahooRequestController::InDoubt(int list, const IMString& id) const
{
    return readBacks_->InDoubt(list, DoubtKey(id));
}

// An answer shows that the service can be reached, so outstanding read-backs need not wait longer.
// Example: the ignore and contact lists are wanted and only the contact list is queued; the
// contact read is hurried and the ignore read is posted.
void YahooRequestController::ServiceAnswered()
{
    HurryPushRegistration();
    int pending = readBacks_->Wanted(kIgnoreListRead | kContactListRead | kPresenceRead);
    if (pending == 0) return;
    // Those set aside for their turn go at once; the others are posted.
    if (int waiting = pending & readBackQueued_.load(); waiting != 0 && requestProcessor_)
        requestProcessor_->Hurry(waiting);
    if ((pending & ~readBackQueued_.load()) != 0) QueueReadBacks();
}

bool YahooRequestController::ReadBackWanted(int list) const { return readBacks_->Wanted(list) != 0; }

long long YahooRequestController::ReadBackMark() const { return readBacks_->Mark(); }

void YahooRequestController::ReadBackRead(int list, long long mark)
{
    bool read = readBacks_->Read(list, mark);
    // Cleared before QueueReadBacks, which skips a list whose bit is still set; the other way
    // round the second read would not be posted.
    readBackQueued_ &= ~list;
    // Wanted again while this read was on its way: another one goes.
    if (!read) QueueReadBacks();
    // The changes waiting for this list are woken even when another read follows; an id doubted
    // after the read began is still in doubt then.
    HurryWaitingChanges(list);
}

// The list stays wanted, since only a whole read or a new session clears that. The miss is counted
// before the waiting changes are woken, so they can see it. The queued bit is left to
// ReadBackEnded.
void YahooRequestController::ReadBackMissed(int list)
{
    readBacks_->Missed(list);
    HurryWaitingChanges(list);
}

void YahooRequestController::ReadBackEnded(int list) { readBackQueued_ &= ~list; }

unsigned YahooRequestController::ReadBackMisses(int list) const { return readBacks_->Misses(list); }

unsigned YahooRequestController::ReadBackSession() const { return readBacks_->Session(); }

// Posts the read if it is not queued, otherwise hurries the queued one. QueueReadBacks goes by
// what is wanted, so a list nobody wants is not read, while other wanted lists may be posted along
// with it.
void YahooRequestController::HurryReadBack(int list)
{
    if ((readBackQueued_.load() & list) == 0) QueueReadBacks();
    else if (requestProcessor_) requestProcessor_->Hurry(list);
}

// Only the ignore and contact lists have changes waiting on them; for the presence bit alone no
// tag is collected and nothing happens.
void YahooRequestController::HurryWaitingChanges(int lists)
{
    int tags = 0;
    for (int list : {kIgnoreListRead, kContactListRead})
        if ((lists & list) != 0) tags |= WaitingForRead(list);
    if (tags != 0 && requestProcessor_) requestProcessor_->Hurry(tags);
}

void YahooRequestController::QueueReadBacks()
{
    for (int list : {kIgnoreListRead, kContactListRead, kPresenceRead}) {
        // fetch_or sets the bit and returns the old value in one step, so of two threads arriving
        // together only one posts the read. The wanted test comes first: an unwanted list must not
        // get its bit set, as no read would run to clear it.
        if (readBacks_->Wanted(list) == 0 || (readBackQueued_.fetch_or(list) & list) != 0) continue;
        BaseCommand* read = nullptr;
        if (list == kIgnoreListRead) read = RefreshIgnoreListCommand::ReadBack();
        else if (list == kContactListRead) read = RefreshListCommand::ReadBack();
        else read = new GetPresenceCommand();
        Queue(read);
    }
}

void YahooRequestController::AddToIgnoreList(IMString* id)
{
    auto* command = new IgnoreUserCommand();
    command->setUsername(id);
    delete id;   // the id was handed over; the command keeps its copy
    Queue(command);
}

void YahooRequestController::RemoveFromIgnoreList(IMString* id)
{
    auto* command = new UnignoreUserCommand();
    command->setUsername(id);
    delete id;
    Queue(command);
}

void YahooRequestController::CreateContactInExistingGroup(Group* group, IMString* id, IMString* nickName, IMString* text)
{
    auto* command = new AddContactCommand();
    command->setContactGroup(group);
    // A missing string becomes an empty one, so the command is not given a null.
    command->setContactNickName(nickName != nullptr ? *nickName : IMString());
    command->setContactUsername(id != nullptr ? *id : IMString());
    command->setMessage(text != nullptr ? *text : IMString());
    // The strings were handed over with the group; the command keeps copies.
    delete id;
    delete nickName;
    delete text;
    Queue(command);
}

void YahooRequestController::RemoveContactFromGroup(Contact* contact, Group* group)
{
    auto* command = new DeleteContactCommand();
    command->setContact(contact);
    command->setContactGroup(group);
    Queue(command);
}

void YahooRequestController::AllowPresenceSubscription(IMString* id, IMString*)
{
    auto* command = new AllowPresenceShareCommand();
    command->setUsername(id != nullptr ? *id : IMString());
    Queue(command);
}

void YahooRequestController::DenyPresenceSubscription(IMString* id, IMString*)
{
    auto* command = new DenyPresenceShareCommand();
    command->setUsername(id != nullptr ? *id : IMString());
    Queue(command);
}

void YahooRequestController::Suspend() { Queue(new SuspendCommand()); }

IMString YahooRequestController::GetPushToken()
{
    std::lock_guard<std::mutex> hold(pushTokenLock_);
    return pushToken_;
}

// An empty token is ignored and the last known one stays.
void YahooRequestController::SetPushToken(IMString token)
{
    if (token.IsEmpty()) return;
    std::lock_guard<std::mutex> hold(pushTokenLock_);
    pushToken_ = token;
}

void YahooRequestController::sendOfflineNotificationRegistrationCommand(IMString token)
{
    // Background work like the pictures: on their queue, with their bound,
    // so that an unanswered portal never holds a chat post.
    auto* command = new OfflineNotificationRegisterCommand();
    command->setToken(token);
    // A new generation makes earlier registrations out of date, so that a late miss of one of them
    // is not tried again in PushRegistrationMissed.
    command->setGeneration(++pushGeneration_);
    // Zero means that no missed registration is waiting to be hurried.
    pushMissedAt_ = 0;
    addToPictureQueue(command);
    offlineNotificationRequested_ = true;
}

namespace {
constexpr long long kPushFirstBackOffMs = 20000, kPushLongestBackOffMs = 300000, kPushHurryAfterMs = 5000;
}  // namespace

// Queues a fresh copy of the missed registration after a growing pause. The copy keeps the
// generation, so a newer registration or a sign-out still overrides it, and the attempt count, so
// the pause goes on growing.
void YahooRequestController::PushRegistrationMissed(const OfflineNotificationRegisterCommand& missed, bool neverLeft)
{
    if (!PushRegistrationCurrent(missed.getGeneration())) return;
    int tries = missed.getNumberOfSendAttempts();
    long long backOff = kPushFirstBackOffMs;
    // One attempt gives 20000 ms, two 40000, four 160000; five reach 320000, which is cut to
    // 300000. The loop ends at the limit, so a high count cannot overflow the value.
    for (int i = 1; i < tries && backOff < kPushLongestBackOffMs; ++i) backOff *= 2;
    backOff = std::min(backOff, kPushLongestBackOffMs);
    long long now = IMSystemTime::Ticks();
    auto* again = new OfflineNotificationRegisterCommand();
    again->setToken(missed.getToken());
    again->setGeneration(missed.getGeneration());
    again->CarryAttemptsFrom(missed);
    again->SetHurryTag(kPushRegistrationTag);
    again->DelayUntil(now + backOff);
    // Another host's answer tells that the network is back, not that a
    // portal which took the link answers again.
    pushMissedAt_ = !neverLeft ? 0 : now != 0 ? now : 1;
    addToPictureQueue(again);
}

void YahooRequestController::HurryPushRegistration()
{
    long long missed = pushMissedAt_.load();
    // A miss at tick 100000 is left alone by an answer at 103000 and hurried by one at 105000.
    if (missed == 0 || IMSystemTime::Ticks() - missed < kPushHurryAfterMs) return;
    // Of several threads only one gets to hurry, and a newer miss stored meanwhile is not wiped
    // out.
    if (!pushMissedAt_.compare_exchange_strong(missed, 0)) return;
    if (pictureProcessor_) pictureProcessor_->Hurry(kPushRegistrationTag);
}

void YahooRequestController::addToCommandQueue(BaseCommand* command)
{
    if (command == nullptr) return;
    if (!requestProcessor_) {
        // Without a queue the command is deleted here, unless it is running: then it is still in
        // use by the thread that runs it.
        if (!command->IsRunning()) delete command;
        return;
    }
    // A command handing itself back during its run stays alive for its
    // next run.
    if (command->IsRunning()) command->MarkRequeued();
    requestProcessor_->HandleCommand(command);
}

// Follows the same ownership rules as addToCommandQueue, but gives the command back through
// HandBack instead of adding it as new.
void YahooRequestController::addToFrontOfCommandQueue(BaseCommand* command)
{
    if (command == nullptr) return;
    if (!requestProcessor_) {
        if (!command->IsRunning()) delete command;
        return;
    }
    if (command->IsRunning()) command->MarkRequeued();
    requestProcessor_->HandBack(command);
}

namespace {
constexpr long long kPictureSilenceMs = 60000;
}  // namespace

const char* const YahooRequestController::kWantedPictures = "WantedPictures";

// Silent from the mark until 60000 ms later: marked at 10000, it is true at 69999 and false at
// 70000, the very tick the delayed fetch is set for.
bool YahooRequestController::PictureHostSilent() const
{
    long long at = pictureHostSilentAt_.load();
    return at != 0 && IMSystemTime::Ticks() - at < kPictureSilenceMs;
}

void YahooRequestController::MarkPictureHostSilent()
{
    long long now = IMSystemTime::Ticks();
    pictureHostSilentAt_ = now != 0 ? now : 1;
    picturesMissed_ = true;
    QueueFetchAfterSilence();
}

void YahooRequestController::QueueFetchAfterSilence()
{
    // A quiet session has no other picture exchange to end the silence.
    if (fetchAfterSilenceQueued_.exchange(true)) return;
    auto* fetch = new FetchWantedIconsCommand();
    fetch->SetAfterSilence();
    fetch->DelayUntil(pictureHostSilentAt_.load() + kPictureSilenceMs);
    addToPictureQueue(fetch);
}

bool YahooRequestController::BeginFetchAfterSilence()
{
    // Must come before QueueFetchAfterSilence, which would otherwise take the running fetch for a
    // queued one and post nothing.
    fetchAfterSilenceQueued_ = false;
    // The host may have been marked silent again since this fetch was queued. Marked at 10000 and
    // again at 50000, the fetch due at 70000 gives way to one due at 110000.
    if (PictureHostSilent()) {
        QueueFetchAfterSilence();
        return false;
    }
    picturesMissed_ = false;   // this fetch asks for them
    return true;
}

void YahooRequestController::PictureHostAnswered()
{
    HurryPushRegistration();
    // The exchange lets only the first answer after a miss start a fetch.
    if (picturesMissed_.exchange(false)) FetchWantedPictures();
}

void YahooRequestController::FetchWantedPictures() { addToPictureQueue(new FetchWantedIconsCommand()); }

// Collects pictures and posts one notification per batch: three wants before the handler runs lead
// to a single notification. Wants that belong to a channel answer are only collected, and the
// channel has to see to the storing.
void YahooRequestController::WantPicture(const IMString& id, const IMString& stamp, bool ofChannelAnswer)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> hold(wantedLock_);
        wanted_.emplace_back(id, stamp);
        // The channel hands the answer's end itself.
        first = !ofChannelAnswer && !wantedQueued_;
        if (first) wantedQueued_ = true;
    }
    // The lock is released by now, so the response queue is not entered while holding it.
    if (!first) return;
    auto* notification = new YahooNotification();
    notification->setNotificationName(new IMString(kWantedPictures));
    addToResponseQueue(notification);
}

void YahooRequestController::StoreWantedPictures()
{
    std::vector<std::pair<IMString, IMString>> wanted;
    {
        std::lock_guard<std::mutex> hold(wantedLock_);
        wanted.swap(wanted_);
        // Reset under the same lock as the swap: a want is either in this batch or posts a
        // notification of its own, so none is left behind.
        wantedQueued_ = false;
    }
    if (wanted.empty()) return;
    // Marked first, so that each is asked for again however its fetch ends.
    ContactIconFetcher::MarkWanted(GetContactIconDAO(), wanted);
    {
        std::lock_guard<std::mutex> hold(wantedLock_);
        toFetch_.insert(toFetch_.end(), wanted.begin(), wanted.end());
    }
    auto* command = new RefreshContactIconCommands();
    command->setRequestController(this);
    command->FetchMarked();
    addToPictureQueue(command);
}

// Takes everything gathered so far, which may be several batches; the command of a later batch can
// then find the list empty.
std::vector<std::pair<IMString, IMString>> YahooRequestController::TakePicturesToFetch()
{
    std::vector<std::pair<IMString, IMString>> marked;
    std::lock_guard<std::mutex> hold(wantedLock_);
    marked.swap(toFetch_);
    return marked;
}

void YahooRequestController::addToPictureQueue(BaseCommand* command)
{
    if (command == nullptr) return;
    // A controller set earlier is kept; the fetches made in this class without one get it here.
    if (command->getRequestController() == nullptr) command->setRequestController(this);
    if (!pictureProcessor_) {
        delete command;
        return;
    }
    pictureProcessor_->HandleCommand(command);
}

// Takes over the notification, which is deleted at once when there is no response queue.
void YahooRequestController::addToResponseQueue(YahooNotification* notification)
{
    if (notification == nullptr) return;
    if (!responseProcessor_) {
        delete notification;
        return;
    }
    responseProcessor_->HandleResponse(notification);
}

void YahooRequestController::refreshInvisibleToList() { Queue(new RefreshInvisibleToListCommand()); }

void YahooRequestController::startAsyncNotificationProcessor()
{
    Hold hold(mutex_.get());
    if (!mutex_ || closing_) return;   // during or after uninit
    if (notificationProcessor_ && !notificationProcessor_->IsThreadStopped()) return;
    // The old thread has stopped but must be joined before its object is replaced. A channel that
    // is still running is kept, so calling this twice does not start two.
    if (notificationProcessor_) notificationProcessor_->Join();
    notificationProcessor_ = std::make_unique<ASyncNotificationProcessor>();
    notificationProcessor_->construct();
    notificationProcessor_->setRequestController(this);
    notificationProcessor_->Launch();
}

// With request true it only asks the channel to stop and returns; with false it only waits for the
// thread to end, without asking. In both cases the object stays until it is replaced or
// StopChannel removes it.
void YahooRequestController::stopAsyncNotificationProcessor(bool request)
{
    Hold hold(mutex_.get());
    if (!notificationProcessor_) return;
    if (request) notificationProcessor_->StopASyncNotificationProcessor();
    else notificationProcessor_->Join();
}

bool YahooRequestController::IsNotificationProcessorRunning()
{
    Hold hold(mutex_.get());
    return notificationProcessor_ && !notificationProcessor_->IsThreadStopped();
}

void YahooRequestController::OnSettingChanged(Qel::Base::String& key)
{
    if (key != Qel::Base::String("FlightModeEnabled")) return;
    bool on = false;
    // Acts only when flight mode was turned on; a failed read counts as no change.
    if (IsFailed(Qel::System::SettingInfo::GetValue(key, on)) || !on) return;
    // The channel has ended before the delegate hears of the lost connection. After uninit there
    // is no channel and this does nothing.
    StopChannel();
    if (responseDelegate_) responseDelegate_->OnConnectionLost();
}
