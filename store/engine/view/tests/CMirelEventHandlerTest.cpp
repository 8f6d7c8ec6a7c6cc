/*
 * Checks the fan-out of user events with observers that write into one shared log, so the order of
 * calls across observers can be read from a single vector. An entry has the form
 * "observer:event:argument count", with -1 for a missing list. The tests also fix who owns the
 * arguments and how many observers fit.
 */
#include "CMirelEventHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

namespace {

// Records the events it sees and takes the first argument when asked to.
class RecordingObserver : public CMirelUserEventObserver {
public:
    RecordingObserver(int id, std::vector<std::string>& log, bool takesFirst = false)
        : id_(id), log_(log), takesFirst_(takesFirst) {}
    void HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        log_.push_back(std::to_string(id_) + ":" + std::to_string(id) + ":" +
                       std::to_string(args != nullptr ? args->GetCount() : -1));
        // Takes ownership of the element but leaves its pointer in the list, so observers called
        // later still see the same count.
        if (takesFirst_ && args != nullptr && args->GetCount() > 0) {
            taken.reset(static_cast<String*>(args->GetAt(0)));
        }
    }
    std::unique_ptr<String> taken;

private:
    int id_;
    std::vector<std::string>& log_;
    bool takesFirst_;
};

}  // namespace

// Null subscriptions are skipped. The second observer still counts one argument after the first
// took it, and the text outlives the event, which shows that the handler frees the list but not
// its elements.
TEST(CMirelEventHandlerTest, EveryObserverInSubscriptionOrderThenTheListIsReleased) {
    std::vector<std::string> log;
    RecordingObserver first(1, log, true), second(2, log);
    CMirelEventHandler handler;
    handler.Subscribe(&first);
    handler.Subscribe(nullptr);
    handler.Subscribe(&second);

    auto* args = new ArrayList();
    args->Add(new String("payload"));
    handler.HandleAppEvent(0xDEADCB05, args);
    handler.HandleAppEvent(7, nullptr);

    // 0xDEADCB05 is 3735931653 in decimal; a signed 32-bit id would show up as a negative number.
    EXPECT_EQ(log, (std::vector<std::string>{"1:3735931653:1", "2:3735931653:1", "1:7:-1", "2:7:-1"}));
    ASSERT_NE(first.taken, nullptr);
    EXPECT_EQ(*first.taken, String("payload"));
}

// Seventeen observers subscribe, and the last is dropped without an error. Observers 0 to 15
// receive the event, so the log ends with "15:1:-1".
TEST(CMirelEventHandlerTest, AtMostSixteenObservers) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    CMirelEventHandler handler;
    for (int i = 0; i < 17; ++i) {
        observers.push_back(std::make_unique<RecordingObserver>(i, log));
        handler.Subscribe(observers.back().get());
    }
    EXPECT_EQ(handler.GetObserverCount(), CMirelEventHandler::MAX_OBSERVER_COUNT);
    handler.HandleAppEvent(1, nullptr);
    EXPECT_EQ(log.size(), 16u);
    EXPECT_EQ(log.back(), "15:1:-1");
}
