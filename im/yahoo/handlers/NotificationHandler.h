#pragma once
// Base of the handlers that the response thread runs for a notification's
// name. A handler reads the payload with the JSON library, updates the
// models and reports through the controller's response delegate; missing
// prerequisites or data end the handling silently.

#include "Qel/Base/Object.h"
#include "runtime/IMString.h"

class Contact;
class ContactDAO;
class ContactIcon;
class JSONObject;
class RequestController;
class ResponseDelegate;
class YahooNotification;
class YahooRequestController;

class ContactIconDAO;
class MessageDAO;

// What a handler works with; any part may be none.
struct HandlerContext {
    YahooRequestController* yahoo = nullptr;
    ResponseDelegate* delegate = nullptr;
    ContactDAO* contacts = nullptr;
    ContactIconDAO* icons = nullptr;
    MessageDAO* messages = nullptr;
    JSONObject* payload = nullptr;
    // The payload's string member "sender", or none.
    IMString* sender = nullptr;
};

class NotificationHandler : public Qel::Base::Object {
public:
    NotificationHandler() = default;
    ~NotificationHandler() override = default;
    virtual void handle(YahooNotification* notification) = 0;

    void setRequestController(RequestController* controller) { controller_ = controller; }
    RequestController* getRequestController() const { return controller_; }
    void setResponseDelegate(ResponseDelegate* delegate) { delegate_ = delegate; }
    ResponseDelegate* getResponseDelegate() const { return delegate_; }
    // A contact made for an id that is not stored (the caller owns it).
    Contact* MakeContact(const IMString& id, bool userName, bool nickName) { return NewContact(id, userName, nickName); }

protected:
    YahooRequestController* Yahoo() const;
    // The controller's parts and the notification's payload; false without
    // the Yahoo controller or a notification.
    bool Take(YahooNotification* notification, HandlerContext& context) const;
    // Saves the contact and reports it (the report takes it).
    static void SaveAndReport(const HandlerContext& context, Contact* contact);
    // The string member, or empty (also for another type).
    static IMString Text(JSONObject* object, const char* key);
    // "1" or "2" (any case) mark a mobile client.
    static int DeviceType(JSONObject* object);
    // A contact made for an id that is not stored (the caller owns it).
    Contact* NewContact(const IMString& id, bool userName, bool nickName);
    // The stamp "1:" + avatar hash (or checksum) / "2:" + checksum for a
    // picture preference; empty when there is no value.
    static IMString Stamp(JSONObject* info, const IMString& preference);
    static bool SameStamp(const IMString& a, const IMString& b);

private:
    RequestController* controller_ = nullptr;
    ResponseDelegate* delegate_ = nullptr;
};
