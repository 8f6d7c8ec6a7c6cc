/*
 * Turns rows of the store's change log into listener calls for one open book, on the event loop
 * that was current when the book was opened. The timer and AnnounceChange both lead to Poll, which
 * reads the rows after lastSeq_ and hands those of its book to Deliver. Queued tasks hold a weak
 * pointer to Shared instead of the watch, because a listener may close its book inside a callback
 * and so destroy the watch. The list of watches under g_watchesMutex is how AnnounceChange reaches
 * the other loops of the process.
 */
#include "social/pim/PimBookWatch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

namespace {

constexpr std::chrono::milliseconds kPollInterval(250);

std::atomic<long long> g_nextOrigin{1};

}  // namespace

// The part of a watch that tasks queued on its loop may still reach after
// the watch is gone: they check `alive` first.
struct PimBookWatch::Shared {
    // The destructor sets this to null, so a task that still holds Shared can tell that the watch
    // has gone.
    PimBookWatch* watch = nullptr;
};

namespace {

std::mutex g_watchesMutex;
struct WatchEntry {
    // A plain pointer that may be used only while loopAlive can still be locked.
    Host::EventLoop* loop;
    std::weak_ptr<const void> loopAlive;
    std::weak_ptr<void> watch;
};
std::vector<WatchEntry> g_watches;

}  // namespace

const std::string& HostOrigin() {
    static const std::string origin = "host:" + std::to_string(::getpid());
    return origin;
}

result PimBookWatch::Open(BookKind kind, long bookId, const IRecordEventListener* listener,
                          std::unique_ptr<PimBookWatch>& watch) {
    std::shared_ptr<PimStore> store;
    result r = PimStore::OpenForBooks(store);
    // Each step runs only when the one before succeeded, and watch is left untouched on failure.
    if (r == E_SUCCESS) r = store->FindBook(kind, bookId);
    long long lastSeq = 0;
    // Without the log's end a listener would hear every old change again.
    if (r == E_SUCCESS && listener != nullptr) r = store->LastChange(lastSeq);
    if (r != E_SUCCESS) return r;
    watch.reset(new PimBookWatch(kind, bookId, listener, lastSeq));
    return E_SUCCESS;
}

PimBookWatch::PimBookWatch(BookKind kind, long bookId, const IRecordEventListener* listener, long long lastSeq)
    : kind_(kind), bookId_(bookId), listener_(const_cast<IRecordEventListener*>(listener)), lastSeq_(lastSeq) {
    // The process id separates processes and the counter separates books within one, as in "412:1"
    // and "412:2"; HostOrigin would give "host:412" there, so the two forms cannot collide.
    origin_ = std::to_string(::getpid()) + ":" + std::to_string(g_nextOrigin++);
    if (listener_ == nullptr) return;
    // Reports are tied to the loop of the constructing thread. Without a loop no watch starts, but
    // the origin is already set and the book stays usable.
    loop_ = Host::EventLoop::Current();
    if (loop_ == nullptr) return;
    loopAlive_ = loop_->GetLifeToken();
    shared_ = std::make_shared<Shared>();
    shared_->watch = this;
    {
        std::lock_guard<std::mutex> lock(g_watchesMutex);
        g_watches.push_back({loop_, loop_->GetLifeToken(), std::weak_ptr<void>(std::static_pointer_cast<void>(shared_))});
    }
    ArmTimer();
}

PimBookWatch::~PimBookWatch() {
    // shared_ exists only when a watch was started, so a book without a listener or loop has
    // nothing to undo.
    if (shared_ == nullptr) return;
    shared_->watch = nullptr;
    // The loop may be gone already when a book outlives it.
    if (timer_ != 0 && !loopAlive_.expired() && loop_->IsLoopThread()) loop_->CancelTimer(timer_);
    std::lock_guard<std::mutex> lock(g_watchesMutex);
    // Entries whose Shared has already expired are dropped in the same pass.
    g_watches.erase(std::remove_if(g_watches.begin(), g_watches.end(),
                                   [&](const WatchEntry& entry) {
                                       return entry.watch.expired() || entry.watch.lock() == shared_;
                                   }),
                    g_watches.end());
}

void PimBookWatch::ArmTimer() {
    std::weak_ptr<Shared> weak = shared_;
    timer_ = loop_->AddTimer(kPollInterval, [weak] {
        std::shared_ptr<Shared> shared = weak.lock();
        if (shared == nullptr || shared->watch == nullptr) return;
        // This timer has fired, so its id is forgotten before Poll; otherwise a listener closing
        // the book would make the destructor cancel a spent timer.
        shared->watch->timer_ = 0;
        shared->watch->Poll();
        // Poll may have destroyed the watch. The local shared pointer keeps Shared alive, so the
        // question can still be asked here.
        if (shared->watch != nullptr) shared->watch->ArmTimer();
    });
}

void PimBookWatch::AnnounceChange() {
    // Loops that have ended (their life token expired) are skipped.
    std::lock_guard<std::mutex> lock(g_watchesMutex);
    for (const WatchEntry& entry : g_watches) {
        std::shared_ptr<const void> alive = entry.loopAlive.lock();
        std::shared_ptr<void> shared = entry.watch.lock();
        if (alive == nullptr || shared == nullptr) continue;
        std::weak_ptr<Shared> weak = std::static_pointer_cast<Shared>(shared);
        entry.loop->Post([weak] {
            std::shared_ptr<Shared> target = weak.lock();
            if (target != nullptr && target->watch != nullptr) target->watch->Poll();
        });
    }
}

void PimBookWatch::Poll() {
    std::shared_ptr<PimStore> store;
    // On failure lastSeq_ stays where it was, so the next poll asks for the same rows again.
    if (PimStore::Open(store) != E_SUCCESS) return;
    std::vector<ChangeRow> rows;
    if (store->ChangesAfter(lastSeq_, rows) != E_SUCCESS) return;
    std::weak_ptr<Shared> weak = shared_;
    for (const ChangeRow& row : rows) {
        // Advanced before the filter and the delivery, so skipped rows are not read again and no
        // member is touched after a listener closes the book. From 10, with row 11 its own and row
        // 12 foreign, only 12 is delivered and lastSeq_ ends at 12.
        lastSeq_ = row.seq;
        if (row.bookKind != kind_ || row.bookId != bookId_ || row.origin == origin_) continue;
        Deliver(row, *store);
        // The listener may have closed the book.
        std::shared_ptr<Shared> shared = weak.lock();
        if (shared == nullptr || shared->watch == nullptr) return;
    }
}

void PimBookWatch::Deliver(const ChangeRow& row, PimStore& store) {
    if (row.eventType == kVolumeChange) {
        listener_->OnVolumeChanged();
        return;
    }
    auto event = static_cast<RecordEventType>(row.eventType);
    std::unique_ptr<Record> record;
    if (row.recordType == RECORD_TYPE_CONTACT) {
        auto* contact = new Contact();
        record.reset(contact);
        // The log row holds only ids, so the contact is read as it is now. If it was removed, or
        // cannot be loaded any more, the listener gets a blank contact that carries just the id
        // set below.
        if (event == RECORD_REMOVED || store.LoadContact(bookId_, row.recordId, false, *contact) != E_SUCCESS) {
            *contact = Contact();
        }
    } else if (row.recordType == RECORD_TYPE_CATEGORY) {
        auto* category = new Category();
        record.reset(category);
        if (event == RECORD_REMOVED || store.LoadCategory(bookId_, row.recordId, *category) != E_SUCCESS) {
            *category = Category();
        }
    } else if (row.recordType == RECORD_TYPE_EVENT) {
        auto* calEvent = new CalEvent();
        record.reset(calEvent);
        if (event == RECORD_REMOVED || store.LoadEvent(bookId_, row.recordId, *calEvent) != E_SUCCESS) {
            *calEvent = CalEvent();
        }
    } else {
        return;
    }
    PimRecordAccess::SetRecordId(*record, row.recordId);
    using Base::Collection::ArrayList;
    using Base::Collection::ElementOwnership;
    // The record lives only until this call returns, since the unique_ptr above owns it. Both
    // lists are passed empty.
    listener_->OnRecordChangedN(event, row.recordType, *record, new ArrayList(ElementOwnership::Owned),
                                new ArrayList(ElementOwnership::Owned));
}

}}  // namespace Qel::Social
