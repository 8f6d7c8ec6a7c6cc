#pragma once
// Display images: one buddy's (ContactIconFetcher, used by the picture
// handlers on the response thread and by RefreshContactIconCommands on the
// request thread) and the user's own (FetchIconForSelfCommand). A lookup
// (HEAD) at the display-image host either is the image (then fetched with
// GET) or names its address, which is downloaded following one redirect.
// Only http and https addresses are fetched, and the session cookies go
// only to the configured display-image and REST hosts. Failures are not
// reported; stored images change only on success. A picture is fetched for
// the stamp its notice gave. The notice's handler stores that stamp marked
// as wanted (MarkWanted, the picture before it kept), and the fetch stores
// the stamp with the picture (or, when the host answered without one,
// alone): a fetch that got no answer, was dropped while the host was
// silent or never ran (the client stopped) leaves the mark, so the picture
// is asked for again at its next notice, at every sign-in, a rejoined
// session too, whose channel does not announce it again
// (FetchWantedIconsCommand), once the host answers again after a silence,
// and at the end of each silence (the first lookup trying the host). They
// run on the picture queue
// (YahooRequestController::addToPictureQueue), each exchange with the
// picture bound; a round of lookups stops at the first that got no answer.

#include <memory>
#include <utility>
#include <vector>

#include "commands/BaseCommand.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"

class Contact;
class ContactIcon;
class ContactIconDAO;
class YahooTransportProperties;

class ContactIconFetcher {
public:
    static const IMString AVATAR_IMAGE_PREFIX;
    static const IMString CUSTOM_IMAGE_PREFIX;
    // Put before the stamp of a picture wanted and not fetched yet.
    static const IMString WANTED_PREFIX;

    // Stores the stamp of id's picture marked as wanted, its picture as it was.
    static void MarkWanted(ContactIconDAO* icons, const IMString& id, const IMString& stamp);
    // The same for several pictures (id, stamp), in one write.
    static void MarkWanted(ContactIconDAO* icons, const std::vector<std::pair<IMString, IMString>>& wanted);

    ContactIconFetcher() = default;
    virtual ~ContactIconFetcher() { StoreFetched(); }
    void setRequestController(RequestController* controller) { controller_ = controller; }
    RequestController* getRequestController() const { return controller_; }

    // The contact's picture for the stamp ("1:..." avatar, "2:..." custom),
    // kept with its contact until StoreFetched.
    void fetchIconForContact(Contact* contact, const IMString& stamp, unsigned long* err);
    // Stores the pictures fetched so far (a write a store) and tells each.
    void StoreFetched();
    void getImage(Contact* contact, ContactIcon* icon, IMString url, unsigned long* err);
    void fetchCachedIcon(Contact* contact, ContactIcon* icon, IMString url, unsigned long* err);

    // The lookup URL of a kind ("custom" or "avatar") for an id; empty
    // without a crumb.
    static IMString LookupUrl(YahooTransportProperties* props, const char* kind, const IMString& id);
    // The lookup and download into icon (its caller stores it); 0 on success.
    static void Load(RequestController* controller, ContactIcon* icon, const IMString& url, bool lookup,
                     unsigned long* err);

private:
    RequestController* controller_ = nullptr;
    std::vector<std::unique_ptr<ContactIcon>> icons_;
    std::vector<std::unique_ptr<Contact>> contacts_;
};

class RefreshContactIconCommands : public BaseCommand {
public:
    // A buddy's picture to fetch, for the stamp it is to be stored with.
    void Want(const IMString& id, const IMString& stamp) { wanted_.emplace_back(id, stamp); }
    bool IsEmpty() const { return wanted_.empty(); }
    // Also fetches the pictures the notices marked until it begins
    // (YahooRequestController::TakePicturesToFetch): one fetch queued after
    // another takes those marked meanwhile, the later ones none.
    void FetchMarked() { marked_ = true; }
    void executeCommand(unsigned long* err) override;

private:
    std::vector<std::pair<IMString, IMString>> wanted_;
    bool marked_ = false;
};

class FetchIconForSelfCommand : public BaseCommand {
public:
    void setAvatarPreference(int preference) { preference_ = preference; }
    int getAvatarPreference() const { return preference_; }
    // The stamp the own picture is to be stored with.
    void SetStamp(const IMString& stamp) { stamp_ = stamp; }
    void executeCommand(unsigned long*) override { checkIconForSelf(); }
    void checkIconForSelf();
    void getCustomImage(unsigned long* err) { getImageOfKind("custom", err); }
    void getAvatarImage(unsigned long* err) { getImageOfKind("avatar", err); }

private:
    void getImageOfKind(const char* kind, unsigned long* err);

    int preference_ = 0;
    IMString stamp_;
};

// Every picture whose stamp is marked as wanted, own or a buddy's, fetched
// for that stamp (queued at each sign-in, when the host answers again, and
// for the end of a silence: its first lookup then tries the host, and a
// round stops at the first that gets no answer).
class FetchWantedIconsCommand : public BaseCommand {
public:
    // Queued for the end of a silence (YahooRequestController::MarkPictureHostSilent).
    void SetAfterSilence() { afterSilence_ = true; }
    void executeCommand(unsigned long* err) override;

private:
    bool afterSilence_ = false;
};
