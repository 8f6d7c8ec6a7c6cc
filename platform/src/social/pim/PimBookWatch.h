#pragma once
// Internal: what an open book needs beyond its id: its origin tag (so that
// its own changes are not reported back to it) and, with a listener, the
// watch that reports everyone else's changes. A watch reads the change log
// on its loop when this process changes the store (it is told at once) and
// every 250 ms (changes by other processes), and delivers each new change
// of its book, in order, to the listener.

#include <memory>
#include <string>

#include "Qel/Host/EventLoop.h"
#include "Qel/Social/IRecordEventListener.h"
#include "social/pim/PimStore.h"

namespace Qel { namespace Social {

class PimBookWatch {
public:
    // Opens a book of the store: watch holds it when the book exists and,
    // with a listener, the end of the change log could be read (its later
    // changes are reported). E_OBJ_NOT_FOUND for no such book,
    // E_DEVICE_BUSY while other processes hold the store (nothing is kept:
    // the caller may open again), E_INVALID_STATE for a store that cannot
    // be read.
    static result Open(BookKind kind, long bookId, const IRecordEventListener* listener,
                       std::unique_ptr<PimBookWatch>& watch);
    ~PimBookWatch();
    PimBookWatch(const PimBookWatch&) = delete;
    PimBookWatch& operator=(const PimBookWatch&) = delete;

    const std::string& Origin() const { return origin_; }

    // Tells every watch of this process that the log has grown.
    static void AnnounceChange();

private:
    PimBookWatch(BookKind kind, long bookId, const IRecordEventListener* listener, long long lastSeq);
    struct Shared;
    void Poll();
    void Deliver(const ChangeRow& row, PimStore& store);
    void ArmTimer();

    BookKind kind_;
    long bookId_;
    IRecordEventListener* listener_;
    std::string origin_;
    Host::EventLoop* loop_ = nullptr;
    std::weak_ptr<const void> loopAlive_;
    Host::EventLoop::TimerId timer_ = 0;
    long long lastSeq_ = 0;
    std::shared_ptr<Shared> shared_;
};

// The origin of changes made through the host's test API and commands.
const std::string& HostOrigin();

}}  // namespace Qel::Social
