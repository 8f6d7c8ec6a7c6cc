/*
 * Fetches the display images of the buddies and of the user and stores them with the stamp they
 * belong to. A wanted picture is a stored row whose stamp carries the "?" mark;
 * FetchWantedIconsCommand collects these rows and splits them between the user's own fetch and a
 * round for the buddies. Both use ContactIconFetcher::Load, which looks an image up with HEAD and
 * gets it with GET. An answer, with or without a picture, replaces the mark by the bare stamp. A
 * connection failure leaves the mark in the store and holds back further fetches while the picture
 * host counts as silent.
 */
#include "commands/DisplayImageCommands.h"

#include <memory>
#include <string>

#include "YahooRequestController.h"
#include "runtime/IMByteBuffer.h"
#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"
#include "store/DataAccess.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YServers.h"
#include "transport/YahooIMClientProperties.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

namespace {
// The free functions here are outside BaseCommand's scope and need the constant themselves; its
// value must stay equal to BaseCommand::kFailure.
constexpr unsigned long kFailure = 0x80000000UL;
constexpr long long kShownAtLeastEveryMs = 1000;

// Scheme and host (with port) of an http or https URL; false for others.
bool Origin(const std::string& url, std::string& scheme, std::string& host)
{
    // Both parts come out in lower case, because they are compared exactly later. A host part
    // "Pics:81" followed by "/a" gives "pics:81", port included.
    size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    size_t start = colon + 3;
    // The host ends at the first slash, question mark or hash sign, or at the end of the text when
    // there is none.
    size_t end = url.find_first_of("/?#", start);
    host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A host part with an "@" is refused, as the text before that sign is user information and not
    // part of the host name.
    return !host.empty() && host.find('@') == std::string::npos;
}

// The session cookies go to the configured display-image host and the REST
// servers only, never to a host an answer names.
bool MayCarryCookies(const std::string& host, YahooTransportProperties* props)
{
    // The match is exact, port included, so a subdomain or another port gets no cookies. The host
    // must come in lower case, as Origin returns it.
    const YahooSettings& s = YahooSettings::Get();
    std::string lowered[] = {s.iconHost, s.messengerHost, props->getYahooServer().ToUtf8()};
    for (std::string& trusted : lowered) {
        for (char& c : trusted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A setting left empty matches nothing.
        if (!trusted.empty() && trusted == host) return true;
    }
    return false;
}

YahooRequestController* YahooOf(RequestController* controller)
{
    // Gives null for a null controller as well as for one of another kind, so callers need one
    // test for both.
    return dynamic_cast<YahooRequestController*>(controller);
}

// One request for an image address; none when it cannot be made.
std::unique_ptr<HttpConnection> Fetch(YahooTransportProperties* props, const IMString& url, const IMString& method,
                                      unsigned long* err)
{
    std::string scheme, host;
    if (!Origin(url.ToUtf8(), scheme, host)) {
        *err = kFailure;
        return nullptr;
    }
    HttpConnectionHelper::Headers headers = {
        {HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent},
        {HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
        {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE}};
    // This is decided anew for every address, so a redirect or an image address named by the
    // service gets the cookies only if its own host qualifies.
    if (MayCarryCookies(host, props)) headers.push_back({HttpConnectionHelper::COOKIE_STRING, props->getCookies()});
    std::unique_ptr<HttpConnection> connection =
        HttpConnectionHelper::Request(url, method, headers, nullptr, YahooSettings::Get().imageBodyCap, err,
                                      YahooSettings::Get().pictureIdleTimeoutMs);
    if (!connection) return nullptr;
    connection->submitRequest(err);
    if (*err != 0) return nullptr;
    return connection;
}

// Takes the body of an image answer into the icon (its caller stores it); 0 on success.
unsigned long TakeImage(HttpConnection* connection, ContactIcon* icon)
{
    // The type is checked before the body is read, so that an error page sent with status 200 is
    // not stored as a picture.
    if (!HttpConnectionHelper::ContentTypeIs(connection, "image/")) return kFailure;
    unsigned long r = 0;
    std::unique_ptr<IMByteBuffer> bytes(connection->getResponseBuffer(&r));
    if (!bytes || r != 0) return kFailure;
    icon->SetImageByteBuffer(bytes.get());
    return 0;
}

// GET of an image address, following one redirect.
void Download(YahooTransportProperties* props, ContactIcon* icon, IMString url, unsigned long* err)
{
    // The first pass may be redirected, the second may not: another 301 or 302 then counts as a
    // plain failure.
    for (int hop = 0; hop < 2; ++hop) {
        std::unique_ptr<HttpConnection> connection = Fetch(props, url, HttpConnectionHelper::GET_STRING, err);
        if (!connection) return;
        unsigned long r = 0;
        int status = connection->getResponseCode(&r);
        // No answer is kept apart from a bad answer, because callers keep the wanted mark and
        // treat the host as silent for this result alone.
        if (r != 0) {
            *err = BaseCommand::kConnectionFailure;   // no answer
            return;
        }
        if ((status == 301 || status == 302) && hop == 0) {
            // The new address goes through Fetch like the first. A relative Location has no
            // scheme, so Origin refuses it and the download fails.
            url = connection->getHeaderField(IMString("Location"), &r);
            connection->close();
            continue;
        }
        *err = status == HttpConnection::HTTP_OK ? TakeImage(connection.get(), icon) : kFailure;
        connection->close();
        return;
    }
    *err = kFailure;
}
}  // namespace

const IMString ContactIconFetcher::AVATAR_IMAGE_PREFIX("1:");
const IMString ContactIconFetcher::CUSTOM_IMAGE_PREFIX("2:");
// The mark goes in front of a whole stamp: "?1:57" says that avatar "1:57" is wanted, and "1:57"
// alone that it has been dealt with.
const IMString ContactIconFetcher::WANTED_PREFIX("?");

void ContactIconFetcher::MarkWanted(ContactIconDAO* icons, const IMString& id, const IMString& stamp)
{
    MarkWanted(icons, {{id, stamp}});
}

// Marks the rows whose pictures are to be fetched and saves them in one go; the mark stays in the
// store until a fetch gets an answer.
void ContactIconFetcher::MarkWanted(ContactIconDAO* icons, const std::vector<std::pair<IMString, IMString>>& wanted)
{
    if (icons == nullptr) return;
    std::vector<std::unique_ptr<ContactIcon>> changed;
    for (const auto& [id, stamp] : wanted) {
        if (id.IsEmpty() || stamp.IsEmpty()) continue;
        // An existing row is taken so that what else it holds, such as an older picture, stays
        // while the new one is wanted.
        std::unique_ptr<ContactIcon> icon(icons->GetImage(id));
        if (!icon) icon.reset(icons->CreateContactIcon());
        if (!icon) continue;
        IMString marked(WANTED_PREFIX);
        marked.Append(stamp);
        // A row already marked for this stamp is not written again. The bare stamp does not match
        // here, so a row holding it is marked and fetched anew.
        if (icon->GetIconValidity().Equals(marked, false)) continue;
        icon->SetContactId(id);
        icon->SetIconValidity(marked);
        changed.push_back(std::move(icon));
    }
    // These are borrowed pointers; changed owns the rows and must live until SaveAll is done.
    std::vector<ContactIcon*> rows;
    for (const auto& icon : changed) rows.push_back(icon.get());
    if (!rows.empty()) icons->SaveAll(rows);
}

// An empty result means that the lookup cannot be made: no login data, no crumb, or an id that
// cannot be encoded.
IMString ContactIconFetcher::LookupUrl(YahooTransportProperties* props, const char* kind, const IMString& id)
{
    LoginInfo info;
    // The login data is copied into a local object, and the crumb used below comes from this one
    // copy.
    if (!props->CopyLoginInfo(info) || info.getCrumb().IsEmpty()) return IMString();
    IMString encodedId, crumb;
    if (!HttpConnectionHelper::Encode(id, encodedId)) return IMString();
    HttpConnectionHelper::Encode(info.getCrumb(), crumb);
    IMString url(YServers::iconServer());
    url.Append("/v1/displayImage/");
    url.Append(kind);
    url.Append("/yahoo/");
    url.Append(encodedId);
    url.Append("?size=medium&format=png&type=png&c=");
    url.Append(crumb);
    return url;
}

void ContactIconFetcher::Load(RequestController* controller, ContactIcon* icon, const IMString& url, bool lookup,
                              unsigned long* err)
{
    YahooRequestController* yahoo = YahooOf(controller);
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    ContactIconDAO* icons = yahoo != nullptr ? yahoo->GetContactIconDAO() : nullptr;
    // The icon must carry its stamp before it gets here; a row without one is refused, as a
    // picture could not be matched to a stamp later.
    if (props == nullptr || icons == nullptr || icon == nullptr || icon->GetIconValidity().IsEmpty()) {
        *err = kFailure;
        return;
    }
    if (!lookup) return Download(props, icon, url, err);
    // The lookup has two good answers: an image type, meaning that this address is the image, or a
    // header field naming the image's address.
    std::unique_ptr<HttpConnection> connection = Fetch(props, url, HttpConnectionHelper::HEAD_STRING, err);
    if (!connection) return;
    unsigned long r = 0;
    int status = connection->getResponseCode(&r);
    if (r != 0 || status != HttpConnection::HTTP_OK) {
        *err = r != 0 ? BaseCommand::kConnectionFailure : kFailure;
        return;
    }
    if (HttpConnectionHelper::ContentTypeIs(connection.get(), "image/")) {
        // A HEAD answer carries no body: the image itself comes with a GET.
        connection->close();
        return Download(props, icon, url, err);
    }
    IMString address = connection->getHeaderField(HttpConnectionHelper::YAHOO_MSGR_IMAGE_URL, &r);
    connection->close();
    // The index starts at -1, so a search that finds nothing and leaves it alone counts as not
    // found.
    int at = -1;
    // No address, or one containing "nopic", means that there is no picture. This is the plain
    // failure, not the connection failure, so the callers store the stamp and do not ask again.
    if (address.IsEmpty() || (!IsFailed(address.IndexOf(IMString("nopic"), 0, at)) && at >= 0)) {
        *err = kFailure;
        return;
    }
    Download(props, icon, address, err);
}

void ContactIconFetcher::fetchIconForContact(Contact* contact, const IMString& stamp, unsigned long* err)
{
    YahooRequestController* yahoo = YahooOf(controller_);
    ContactIconDAO* icons = yahoo != nullptr ? yahoo->GetContactIconDAO() : nullptr;
    if (yahoo == nullptr || contact == nullptr || yahoo->GetContactDAO() == nullptr || icons == nullptr ||
        yahoo->GetResponseDelegate() == nullptr || contact->GetContactId().IsEmpty() || stamp.IsEmpty()) {
        *err = kFailure;
        return;
    }
    // The stamp's prefix picks the kind: "1:57" is an avatar, "2:57" a custom image. Any other
    // stamp gets no address and fails below.
    const char* kind = stamp.StartsWith(AVATAR_IMAGE_PREFIX, 0)   ? "avatar"
                       : stamp.StartsWith(CUSTOM_IMAGE_PREFIX, 0) ? "custom"
                                                                  : nullptr;
    IMString url = kind != nullptr ? LookupUrl(yahoo->getTransportProperties(), kind, contact->GetContactId()) : IMString();
    if (url.IsEmpty()) {
        *err = kFailure;
        return;
    }
    std::unique_ptr<ContactIcon> icon(icons->GetImage(contact->GetContactId()));
    // A row still marked as wanted differs from the bare stamp by its "?" and therefore goes on to
    // the fetch.
    if (icon && icon->GetIconValidity().Equals(stamp, false)) {
        *err = 0;   // fetched already
        return;
    }
    if (!icon) icon.reset(icons->CreateContactIcon());
    if (!icon) {
        *err = kFailure;
        return;
    }
    icon->SetContactId(contact->GetContactId());
    // The bare stamp replaces the mark in memory only; the store changes when StoreFetched saves
    // the row.
    icon->SetIconValidity(stamp);
    getImage(contact, icon.get(), url, err);
    // Answered without a picture: the stamp is kept, not asked again until
    // it changes. No answer: the wanted mark stays, asked again later.
    if (*err != BaseCommand::kConnectionFailure) yahoo->PictureHostAnswered();
    if (*err == BaseCommand::kConnectionFailure) return;
    // The row is kept for saving even when the fetch failed with an answer, which is how the stamp
    // gets stored without a new picture.
    icons_.push_back(std::move(icon));
    if (*err != 0) return;
    contact->SetIsHavingAvatar(true);
    // The caller frees its own contact, so a separate one is kept for the later save and report.
    contacts_.emplace_back(yahoo->GetContactDAO()->CreateContact(contact));
}

void ContactIconFetcher::StoreFetched()
{
    YahooRequestController* yahoo = YahooOf(controller_);
    if (yahoo == nullptr || (icons_.empty() && contacts_.empty())) return;
    std::vector<ContactIcon*> icons;
    for (const auto& icon : icons_) icons.push_back(icon.get());
    // Pictures are saved before the contacts and before the delegate is told, so whoever is told
    // of a contact finds its picture in the store.
    if (!icons.empty() && yahoo->GetContactIconDAO() != nullptr) yahoo->GetContactIconDAO()->SaveAll(icons);
    // Both lists are emptied by the end, so a later call in the same round stores and reports just
    // what came since.
    icons_.clear();
    std::vector<Contact*> contacts;
    for (const auto& contact : contacts_) contacts.push_back(contact.get());
    if (!contacts.empty() && yahoo->GetContactDAO() != nullptr) yahoo->GetContactDAO()->SaveAll(contacts);
    // The delegate takes each contact.
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    // This has to follow the save, since release gives the contact away. Without a delegate the
    // contacts stay owned here and are freed by the clear below.
    for (auto& contact : contacts_) {
        if (delegate != nullptr) delegate->OnContactImageUpdated(contact.release());
    }
    contacts_.clear();
}

// The contact is not used; the address is a lookup address, so a HEAD request goes first.
void ContactIconFetcher::getImage(Contact*, ContactIcon* icon, IMString url, unsigned long* err)
{
    Load(controller_, icon, url, true, err);
}

// Here the address is that of the image itself, so it is downloaded without a lookup.
void ContactIconFetcher::fetchCachedIcon(Contact*, ContactIcon* icon, IMString url, unsigned long* err)
{
    Load(controller_, icon, url, false, err);
}

void RefreshContactIconCommands::executeCommand(unsigned long* err)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->GetContactIconDAO() == nullptr) {
        *err = kFailure;
        return;
    }
    if (yahoo->GetContactDAO() == nullptr || yahoo->getYahooIMClientProperties() == nullptr) return;
    if (marked_) {
        // The pictures collected by the controller join those already added through Want, and one
        // loop handles both.
        for (auto& wanted : yahoo->TakePicturesToFetch()) wanted_.push_back(std::move(wanted));
    }
    ContactIconFetcher fetcher;
    fetcher.setRequestController(yahoo);
    long long stored = IMSystemTime::Ticks();
    for (const auto& [id, stamp] : wanted_) {
        // An id without a stored contact is skipped, and its row in the icon store stays as it is.
        std::unique_ptr<Contact> contact(yahoo->GetContactDAO()->GetContactById(id));
        if (!contact) continue;
        // The picture host did not answer: the rest would wait as long each;
        // they are looked up at their next notice (the next sign-in's).
        if (yahoo->PictureHostSilent()) break;
        fetcher.fetchIconForContact(contact.get(), stamp, err);
        if (*err != 0) yahoo->getYahooIMClientProperties()->setIconSyncInProgress(false);
        // Set after a fetch without an answer, this makes the check above end the loop on the next
        // pass, so one timeout is not repeated for each buddy left.
        if (*err == kConnectionFailure) yahoo->MarkPictureHostSilent();
        // The round's pictures are stored and shown together: at its end,
        // and at least once a second while it goes on.
        if (IMSystemTime::Ticks() - stored >= kShownAtLeastEveryMs) {
            fetcher.StoreFetched();
            stored = IMSystemTime::Ticks();
        }
    }
    // This also runs after the loop was broken off, so the pictures fetched before the host fell
    // silent are still stored and shown.
    fetcher.StoreFetched();
}

void FetchIconForSelfCommand::checkIconForSelf()
{
    // The error stays local: the caller learns nothing of the outcome. A preference other than 1
    // or 2 fetches nothing.
    unsigned long err = 0;
    if (preference_ == 1) getAvatarImage(&err);
    else if (preference_ == 2) getCustomImage(&err);
}

void FetchIconForSelfCommand::getImageOfKind(const char* kind, unsigned long* err)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr || yahoo->GetContactIconDAO() == nullptr) return;
    IMString id = props->getprimaryLoginId();
    if (id.IsEmpty()) {
        *err = kFailure;
        return;
    }
    IMString url = ContactIconFetcher::LookupUrl(props, kind, id);
    ContactIconDAO* icons = yahoo->GetContactIconDAO();
    std::unique_ptr<ContactIcon> icon(icons->GetImage(id));
    // The stored bare stamp means that this picture was dealt with before; a marked one does not
    // match and is fetched.
    if (icon && !stamp_.IsEmpty() && icon->GetIconValidity().Equals(stamp_, false)) return;   // fetched already
    if (!icon) icon.reset(icons->CreateContactIcon());
    // An empty stamp must fail here, since Load refuses an icon without one.
    if (url.IsEmpty() || !icon || stamp_.IsEmpty()) {
        *err = kFailure;
        return;
    }
    // Leaving before the row is changed keeps its wanted mark in the store for a later fetch.
    if (yahoo->PictureHostSilent()) return;
    icon->SetContactId(id);
    icon->SetIconValidity(stamp_);
    ContactIconFetcher::Load(yahoo, icon.get(), url, true, err);
    // Without an answer the row is not saved, so the stored mark survives although the icon in
    // memory already has the bare stamp.
    if (*err == kConnectionFailure) {
        yahoo->MarkPictureHostSilent();
    } else {
        yahoo->PictureHostAnswered();
        icons->SaveOrUpdate(icon.get());   // with its picture, or the stamp alone (answered without one)
    }
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    // Told after the row is stored, and not when the service answered without a picture.
    if (*err == 0 && delegate != nullptr) delegate->OnMyIconChanged();
}

void FetchWantedIconsCommand::executeCommand(unsigned long* err)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    ContactIconDAO* icons = yahoo != nullptr ? yahoo->GetContactIconDAO() : nullptr;
    if (props == nullptr || icons == nullptr) return;
    // A run meant to follow a silence of the picture host goes on only if the controller lets it
    // begin.
    if (afterSilence_ && !yahoo->BeginFetchAfterSilence()) return;
    IMString own = props->getprimaryLoginId();
    RefreshContactIconCommands buddies;
    buddies.setRequestController(yahoo);
    // The mark's length is what gets cut off: "?2:57" gives the stamp "2:57". A row holding the
    // mark alone is skipped.
    const int skip = ContactIconFetcher::WANTED_PREFIX.GetLength();
    for (const auto& [id, marked] : icons->GetStampsStartingWith(ContactIconFetcher::WANTED_PREFIX)) {
        IMString stamp;
        if (IsFailed(marked.SubString(skip, stamp)) || stamp.IsEmpty()) continue;
        // The user's own picture takes another path, as it is looked up by the primary login id
        // and reported through OnMyIconChanged instead of a contact.
        if (!own.IsEmpty() && id.Equals(own, false)) {
            FetchIconForSelfCommand self;
            self.setRequestController(yahoo);
            // Any stamp without the avatar prefix is treated as a custom image here.
            self.setAvatarPreference(stamp.StartsWith(ContactIconFetcher::AVATAR_IMAGE_PREFIX, 0) ? 1 : 2);
            self.SetStamp(stamp);
            // This runs at once on the current thread rather than through the queue, so a silent
            // host found here also stops the buddies' round below.
            self.checkIconForSelf();
        } else {
            buddies.Want(id, stamp);
        }
    }
    // The buddies are gathered first and fetched in one round, so that their pictures are stored
    // in batches. The command is a local object run directly, which is why it was given the
    // controller above.
    if (!buddies.IsEmpty()) buddies.executeCommand(err);
}
