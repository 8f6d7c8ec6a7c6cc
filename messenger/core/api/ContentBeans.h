#pragma once
// Beans of calls whose outcome is the status alone, of raw replies (images,
// files) and of the outside translation API.

#include "Qel/Base/Collection/ArrayList.h"
#include "ResultBean.h"

// Only the status counts: whatever body a 200 carries, it is whole.
class HttpCodeBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String&, Qel::Base::Object&) override { return false; }
    bool IsWhole() const override { return true; }
};

class GetHttpContent : public ResultBean {
public:
    GetHttpContent() = default;
    explicit GetHttpContent(const Qel::Base::String& tag) : tag(tag) {}
    ~GetHttpContent() override;
    bool InsertHashMapData(Qel::Base::String&, Qel::Base::Object&) override { return false; }
    // The raw body is the requester's to judge (a picture, a file, a host).
    bool IsWhole() const override { return true; }
    void SetHttpData(Qel::Base::ByteBuffer* data, const Qel::Base::String& contentLength,
                     const Qel::Base::String& contentType) override;
    Qel::Base::ByteBuffer* content = nullptr;   // owned copy of the reply body
    Qel::Base::String contentLength, contentType, tag;
};

class TranslateBean : public ResultBean {
public:
    ~TranslateBean() override;
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    Qel::Base::String translatedText, detectedSourceLanguage;
    Qel::Base::Collection::ArrayList* translations = nullptr;   // owned, with its strings
};
