#pragma once
// Writes the recommendation request: "<buddyListReq><userList>", one
// "<userInfo>" with index, email and phoneNumber per entry, then
// "</userList> </buddyListReq>". Texts have "&", "<" and ">" escaped.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class UserInfo;

class BuddyListXmlPageBuilder {
public:
    using String = Qel::Base::String;

    explicit BuddyListXmlPageBuilder(int page) : page_(page) {}
    virtual ~BuddyListXmlPageBuilder() = default;

    result Initialize();
    result AddItem(const UserInfo& entry);
    result AppendNode(const String& name, const String& text);
    result AppendNode(const String& name, int value);
    result Finalize();
    result ToString(String& out) const;
    int GetPage() const { return page_; }

private:
    String text_;
    int page_;
};
