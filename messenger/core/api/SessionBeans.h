#pragma once
// Reply beans of registration, session key, version, privacy, profile and
// SMS-token calls, and of the server-address lookup.

#include "Qel/Base/Collection/ArrayList.h"
#include "ResultBean.h"

class GetTokenBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;   // a token
    Qel::Base::String token;
};

class GetUserPrivacyBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;   // the value is the answer's key field
    Qel::Base::String privacy;
    bool value = false;
    bool hasValue = false;
};

class GetVersionBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;   // a session key of 64 hexadecimal digits
    Qel::Base::String key;   // session key: 64 hexadecimal digits
    bool uptodate = false;
    Qel::Base::String newversion;
    bool critical = false;
    Qel::Base::String downloadurl;
};

class GetVersionInfoBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    Qel::Base::String platform, osversion, newversion, model, critical, downloadurl;
};

class RegistrationBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;   // a user id
    Qel::Base::String uid;
};

class UpdateUserProfileBean : public ResultBean {
public:
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    Qel::Base::String timestamp;
};

// The lookup reply: expiry, the own number, the self-SMS number, and one
// record per server family, primary or secondary (the marker key removed).
class ServerAddressBean : public ResultBean {
public:
    ServerAddressBean();
    ~ServerAddressBean() override;
    bool InsertHashMapData(Qel::Base::String& key, Qel::Base::Object& value) override;
    bool IsWhole() const override;   // at least one primary server
    long long expdate = 0;
    Qel::Base::String msisdn, selfsmspn;
    Qel::Base::Collection::ArrayList* primary;     // owned records
    Qel::Base::Collection::ArrayList* secondary;   // owned records
};
