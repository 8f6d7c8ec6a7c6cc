#pragma once
// Pages through the user's Facebook friends (16 a page) through the
// application's SNS gateway into user entries numbered 1.. in arrival
// order; a friend whose profile lacks its e-mail or phone list is skipped.
// The list stays until the application marks it stale (Facebook sign-out,
// another account); entries gathered before a failure stay. Reports to the
// form shown: 9807 in progress, 9808 done, 9809 failed. Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/ISnsPeopleListener.h"
#include "Qel/Social/Services/SnsPagingParam.h"
#include "buddy/UserInfo.h"

class FacebookContactImporter : public Qel::Social::Services::ISnsPeopleListener {
public:
    using Entries = std::vector<std::unique_ptr<UserInfo>>;
    using String = Qel::Base::String;

    bool IsProgressingFacebookBuddyList() const { return requestId_ != -1; }
    bool IsDirtyFacebookBuddyList() const { return dirty_; }
    void SetDirtyFacebookBuddyList(bool dirty) { dirty_ = dirty; }
    void Clear() { entries_.clear(); }
    const Entries& GetFacebookBuddyList() const { return entries_; }
    result RequestFacebookBuddyList();

    void OnMySnsBuddiesReceivedN(Qel::Base::RequestId reqId, Qel::Base::Collection::IList* buddies, bool morePages,
                                 const Qel::Social::Services::SnsPagingParam& pagingParam, result r,
                                 const String& errorCode, const String& errorMsg) override;
    void OnSnsProfileReceived(Qel::Base::RequestId reqId, Qel::Social::Services::SnsProfile* profile, result r,
                              const String& errorCode, const String& errorMsg) override;

private:
    void Finish(long event);

    Entries entries_;
    Qel::Base::RequestId requestId_ = -1;
    Qel::Social::Services::SnsPagingParam paging_{16};
    bool dirty_ = true;
};
