#pragma once
// Holds the argument list of a queued user event until the receiver takes
// it. A list that is never delivered (the loop ended first) is deleted with
// its elements, since no consumer took any of them. Shared by every queue of
// user events (threads, the application, controls).

#include <memory>

#include "Qel/Base/Collection/IList.h"

namespace Qel { namespace Host {

class UserEventArgs {
public:
    explicit UserEventArgs(const Base::Collection::IList* list)
        : list_(const_cast<Base::Collection::IList*>(list)) {}
    ~UserEventArgs() { DeleteWithElements(list_); }
    UserEventArgs(const UserEventArgs&) = delete;
    UserEventArgs& operator=(const UserEventArgs&) = delete;

    // Hands the list over (to the receiver, or back to a refused sender).
    Base::Collection::IList* Release() {
        Base::Collection::IList* list = list_;
        list_ = nullptr;
        return list;
    }

    static std::shared_ptr<UserEventArgs> Make(const Base::Collection::IList* list) {
        return std::make_shared<UserEventArgs>(list);
    }

    static void DeleteWithElements(Base::Collection::IList* list) {
        if (list == nullptr) return;
        list->RemoveAll(true);
        delete list;
    }

private:
    Base::Collection::IList* list_;
};

}}  // namespace Qel::Host
