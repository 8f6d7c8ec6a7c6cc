#pragma once
// Reply beans of the contact server's buddy, block, profile and inbox calls.
// Records (elements with attributes) and lists come from XML replies.

#include <vector>
#include <utility>

#include "Qel/Base/Collection/ArrayList.h"
#include "ResultBean.h"

// A bean whose fields are set from the entries of every record it is
// offered, later records overwriting earlier ones.
class RecordFieldsBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;

protected:
    using Fields = std::vector<std::pair<const char*, Qel::Base::String*>>;
    virtual Fields GetFields() = 0;
};

class AddBuddyBean : public RecordFieldsBean {
public:
    bool IsWhole() const override;   // the new buddy's id
    Qel::Base::String buddy, name, group, status, birthday, email, norwendemail, imgstatus, orgnum, orgname,
        showphonenumber;

protected:
    Fields GetFields() override;
};

class GetUnReadMessageBean : public RecordFieldsBean {
public:
    Qel::Base::String msg, tid, type, chattype, id, sender, receiver, sessionid, time;

protected:
    Fields GetFields() override;
};

class BlockBuddyBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    Qel::Base::String buddyuid;
};

// A bean keeping a list of records; the bean owns the list and its records.
class RecordListBean : public ResultBean {
public:
    RecordListBean();
    ~RecordListBean() override;
    Qel::Base::Collection::ArrayList* GetList() { return list_; }
    const Qel::Base::Collection::ArrayList* GetList() const { return list_; }

protected:
    bool Append(Qel::Base::Object& value);

private:
    Qel::Base::Collection::ArrayList* list_;
};

// Records under their index keys ("0", "1", ...); other keys are left.
class IndexedRecordsBean : public RecordListBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
};

class GetAllUnReadMessagesBean : public IndexedRecordsBean {};
class GetBlockBuddyListBean : public IndexedRecordsBean {};
// The profile of the buddy asked for: at least one record, each with its id.
class GetBuddyProfileBean : public IndexedRecordsBean {
public:
    bool IsWhole() const override;
};
class GetUnReadMessageListBean : public IndexedRecordsBean {};

// The buddy lists: "timestamp" as a number, every other entry into the list.
// A list is whole with its time stamp and a buddy id in every record.
class GetAllBuddyBean : public RecordListBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;
    long long timestamp = 0;
    bool hasTimestamp = false;
};

class GetBuddyListBean : public GetAllBuddyBean {};

class GetInteractionHideListBean : public ResultBean {
public:
    ~GetInteractionHideListBean() override;
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    Qel::Base::Collection::ArrayList* buddyid = nullptr;   // owned, with its strings
    int totalcount = 0;
};
