#pragma once
// Base of every reply bean of the server calls: the HTTP status (or the
// platform's result of an aborted transaction, or 777 for a request never
// submitted) and the server's fault codes. A parsed reply is offered to the
// bean entry by entry; each bean keeps what it needs. Each bean enters the
// registry of live beans while it exists.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class ResultBean : public Qel::Base::Object {
public:
    static constexpr int NOT_SUBMITTED = 777;

    ResultBean();
    ~ResultBean() override;
    ResultBean(const ResultBean&) = delete;
    ResultBean& operator=(const ResultBean&) = delete;

    // One parsed entry; true when the bean has taken the value into its own
    // keeping (it is then removed from the map, and the key deleted).
    virtual bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) = 0;
    // The raw body of a reply that is neither XML nor JSON.
    virtual void SetHttpData(Qel::Base::ByteBuffer* data, const Qel::Base::String& contentLength,
                             const Qel::Base::String& contentType) {}
    // Offers every entry of the map; what the bean takes leaves the map.
    void SetDataList(Qel::Base::Collection::HashMap* map);
    // False when a 200 reply is not this call's answer: its body did not
    // parse, or its key field is absent. The call then fails as a reply
    // with invalid content, so that nothing of it is stored or shown.
    virtual bool IsWhole() const { return !unparsed; }

    int httpStatus = 0;               // 200 success, 401 unauthorised
    Qel::Base::String faultCode;      // e.g. "KCV-00012"
    bool unparsed = false;            // the reply had a body that did not parse
};
