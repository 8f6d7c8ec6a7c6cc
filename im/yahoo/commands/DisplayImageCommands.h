#pragma once
// Display images: one buddy's (ContactIconFetcher, used by the picture
// handlers on the response thread and by RefreshContactIconCommands on the
// request thread) and the user's own (FetchIconForSelfCommand). A lookup
// (HEAD) at the display-image host either is the image (then fetched with
// GET) or names its address, which is downloaded following one redirect.
// Only http and https addresses are fetched, and the session cookies go
// only to the configured display-image and REST hosts. Failures are not
// reported; stored images change only on success. They run on the picture
// queue (YahooRequestController::addToPictureQueue), each exchange with the
// picture bound; a round of lookups stops at the first that got no answer.

#include "commands/BaseCommand.h"

class Contact;
class ContactIcon;
class IMVector;
class YahooTransportProperties;

class ContactIconFetcher {
public:
    static const IMString AVATAR_IMAGE_PREFIX;
    static const IMString CUSTOM_IMAGE_PREFIX;

    ContactIconFetcher() = default;
    virtual ~ContactIconFetcher() = default;
    void setRequestController(RequestController* controller) { controller_ = controller; }
    RequestController* getRequestController() const { return controller_; }

    void fetchIconForContact(Contact* contact, unsigned long* err);
    void getCustomImage(Contact* contact, ContactIcon* icon, unsigned long* err);
    void getAvatarImage(Contact* contact, ContactIcon* icon, unsigned long* err);
    void getImage(Contact* contact, ContactIcon* icon, IMString url, unsigned long* err);
    void fetchCachedIcon(Contact* contact, ContactIcon* icon, IMString url, unsigned long* err);

    // The lookup URL of a kind ("custom" or "avatar") for an id; empty
    // without a crumb.
    static IMString LookupUrl(YahooTransportProperties* props, const char* kind, const IMString& id);
    // The lookup and download into icon (saved on success); 0 on success.
    static void Load(RequestController* controller, ContactIcon* icon, const IMString& url, bool lookup,
                     unsigned long* err);

private:
    RequestController* controller_ = nullptr;
};

class RefreshContactIconCommands : public BaseCommand {
public:
    ~RefreshContactIconCommands() override;
    // Takes the list of ids (IMString).
    void setContactsIds(IMVector* ids);
    IMVector* getContactsIds() const { return ids_; }
    void executeCommand(unsigned long* err) override;

private:
    IMVector* ids_ = nullptr;
};

class FetchIconForSelfCommand : public BaseCommand {
public:
    void setAvatarPreference(int preference) { preference_ = preference; }
    int getAvatarPreference() const { return preference_; }
    void executeCommand(unsigned long*) override { checkIconForSelf(); }
    void checkIconForSelf();
    void getCustomImage(unsigned long* err) { getImageOfKind("custom", err); }
    void getAvatarImage(unsigned long* err) { getImageOfKind("avatar", err); }

private:
    void getImageOfKind(const char* kind, unsigned long* err);

    int preference_ = 0;
};
