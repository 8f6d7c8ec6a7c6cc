#pragma once
// The engine's single owner of received content. Store half (this file's
// .cpp): the content database "/Home/ambrel_cnts.db3", per-type counts, read
// marks, deletion, ids, age and date texts, and freeing space for image
// files. Protocol half: the exchanges with the content service and the
// clock (.Service.cpp), push texts and content links (.Push.cpp), sync
// messages and content retrieval (.Sync.cpp) and shares (.Share.cpp). One
// instance, created by the application at start; main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Media/Image.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "content/PelagoContent.h"
#include "nimbo/ImageRequest.h"

namespace Qel { namespace Io { class Database; class DbEnumerator; class DbStatement; } }
namespace Qel { namespace Net { namespace Http { class HttpResponse; } } }
namespace Qel { namespace Social { namespace Services { class SnsPostInfo; } } }
namespace Qel { namespace Base { namespace Collection { class IList; } } }
class ServiceReply;
class PelagoContent;
class PelagoContentFormat;

class PelagoContentManager : public Qel::Base::Runtime::ITimerEventListener,
                             public Qel::Net::Http::IHttpTransactionEventListener,
                             public Nimbo::Data::Requests::IRequestEventListener {
public:
    using String = Qel::Base::String;
    using HttpSession = Qel::Net::Http::HttpSession;
    using HttpTransaction = Qel::Net::Http::HttpTransaction;
    using HttpResponse = Qel::Net::Http::HttpResponse;
    static constexpr int kTypeCount = 7;   // 0 = all types, 1-6 the content types

    static bool Create();
    static void Destroy();
    static PelagoContentManager* GetInstance() { return ms_this; }

    // Type letter ("U", "I", "T", "V", "M", "P") to typeid, 0 when none.
    static int TypeIdOfLetter(const String& letter);
    static int ItemHeight(int typeId);

    bool RefreshCategories();
    result SaveContent(String& cntid, const String& type, const String& hrefpage, const String& hrefcontent,
                       const String& title, const String& sender, const String& itemdesc);
    bool IsContentExistInContentDB(const String& id);
    // True once the content store holds all its tables; tries to make them
    // when it does not yet (false: the disk refused them).
    bool EnsureStore();
    bool IsStoreReady() const { return storeReady_; }
    // Whether the last notification setting sent, or the last share, ended
    // without the service's answer (its failure names the service then).
    bool NotificationUnanswered() const { return registration_.unanswered; }
    bool ShareUnanswered() const { return share_.unanswered; }
    void GetContentsTitle(const String& id, String& title);
    void GetContentsText(const String& id, String& text);
    Qel::Io::DbEnumerator* FetchContentData(const String& id);
    Qel::Io::DbEnumerator* FetchRawContentData(const String& id);
    result DeleteRawContentFromDB(String id);
    void SetReadContent(String id);
    int GetUnreadCounts();
    // False when the store refused the delete: the contents stay as they
    // were. Deleted ones take their picture files and pending pictures.
    bool DeleteItem(const String& id, bool recount);
    bool DeleteItems(const std::vector<String>& ids);
    void SelectAllIDs(std::vector<String>& ids);
    bool GetUuidStr(String& uuid);
    void FormatTimeSpan(int t, String& text) const;
    void FormatTimeDate(int t, String& text) const;
    bool ValidateFreeSpace(long long bytes);
    void SetLastFetchedContentId(const String& id) { lastFetchedId_ = id; }
    const String& GetLastFetchedContentId() const { return lastFetchedId_; }

    // The list item of row `index` of the current category, newest first,
    // one query per row; null outside the category. The caller owns it.
    PelagoContent* FetchContentItem(int index, bool large, bool select);
    void BuildCustomListItemFormat(PelagoContentFormat*& format);
    int GetFormatCount() const { return static_cast<int>(formats_.size()); }

    // Seconds since 2010-01-01 00:00:00 UTC, as of the last clock tick.
    int GetNow() const { return now_; }
    void UpdateClock();
    // The clock tick: updates now, tells the shown form (7477), re-arms.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // Push-token registration ("tokenReq"); true when the request went out.
    bool RegisterPushService(const String& token, bool alert);
    void OnPushRegistered(HttpResponse* response);

    // Shares the first content with the recipients (9951-9953 to the shown form).
    bool RequestShare(const std::vector<String>& contentIds, const std::vector<String>& recipients);
    void OnShareResponse(HttpResponse* response);
    // A new post of the content for the social network; the caller owns it.
    Qel::Social::Services::SnsPostInfo* MakeFacebookContent(const String& contentId, const String& message);

    // Sync messages, sent one at a time in the order added (10009-10011).
    bool AddSyncRequestToBuffer(const String& type, const String& title, const Qel::Base::Collection::IList& recipients);
    bool SendNextSyncRequest();
    void OnSyncResponse(HttpResponse* response);
    int GetSyncBufferCount() const { return static_cast<int>(syncBuffer_.size()); }

    // Downloads of announced contents, newest first (9967-9969, 9982).
    result RequestRawContents();
    bool IsProgressingRawContents() const { return downloadRunning_; }
    void SetProgressingDownloadRawContents(bool running) { downloadRunning_ = running; }
    // The fetch's reply (null: none came); true when it stored the content.
    bool OnPushMessage(HttpResponse* response);
    // The service answered a request (Pelago::ServiceAnswered): the fetches
    // put off go again now and their back-off starts over; one in flight
    // goes again soon if it ends without an answer. A content announced
    // only brings the fetches put off along.
    void ServiceAnswered(bool announced);

    // Push texts: a content stored or recorded for download, or a change
    // that makes the application reload friends or the profile.
    result OnPushMessage(const String& text, const Qel::Base::DateTime& received, String& contentId, bool& notify);
    // Pushes stored as one batch: the writes between the two calls go in
    // one transaction, with one recount, one ContentsUpdated and one fetch
    // asked for at the end. Begin is false when the store cannot take any
    // (a full disk); End is false when it refused the batch, none of which
    // is then kept.
    bool BeginPushBatch();
    bool EndPushBatch();
    static result GetContentIdFromPushMsg(const String& text, String& contentId, String& type);
    // "ambrel://" content links: 0 valid, 1 not a content link, 2 unknown type.
    static int ParseAmbrelContentsUrl(String& link, String& id, String& type, String& title, String& mainUrl,
                                      String& subUrl, String& text, String& sender, String& error);
    static bool GetLatestAmbrelContentsUrlFromClipboard(String& contentId, String& link);
    // Content ids from outside: [A-Za-z0-9._-]{1,49} without "..".
    static bool IsAcceptableContentId(const String& id);

    // Thumbnails (.Thumbnails.cpp). Mode 8 is the viewers' large image,
    // any other a list thumbnail; `url` null means no address to fetch.
    // The cache is keyed by the full content id; the bitmaps stay its own.
    bool LoadThumbnail(const String& id, int type, const String& directory, const String* url, int mode, int cookie,
                       bool reload);
    bool LookupThumbnail(const String& id, Qel::Graphics::Bitmap*& bitmap, bool& failed);
    void CancelLoad(const String& id);
    void CancelAll();
    void OnImgRequestCompleted(bool succeeded, Nimbo::Data::Requests::ImageRequestResult* result) override;
    // Decodes, writes base ".thumb" (and ".jpg" when large) and returns the thumbnail.
    bool DecodeThumbnail(const Qel::Base::ByteBuffer* bytes, Qel::Graphics::Bitmap*& bitmap, const String& base,
                         bool large, int = 0, int = 0);
    // On entry width x height is the box; on return the decode size.
    static void SourceToContent(int sourceWidth, int sourceHeight, int& width, int& height);
    // The picture came and the disk would not take it (a full disk): its
    // row says so in the storage words until it is stored.
    bool IsPictureRefusedForRoom(const String& id) const;
    // What such a picture shows: the storage notice's first sentence.
    static String PictureNotStoredText();
    // Room may be back (a content stored, contents deleted, the clock's
    // room check): the pictures the disk would not take go again once a
    // write of their size passes.
    void RoomMayBeBack();
    int GetThumbnailCount() const { return thumbnailCount_; }
    int GetPendingDownloadCount() const { return static_cast<int>(downloads_.size()); }

    // Transaction callbacks, routed to the exchange they belong to.
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionAborted(HttpSession& session, HttpTransaction& transaction, result r) override;
    void OnTransactionReadyToWrite(HttpSession& session, HttpTransaction& transaction, int) override;
    void OnTransactionHeaderCompleted(HttpSession& session, HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(HttpSession& session, HttpTransaction& transaction,
                                                String* cert) override;

    int currentCategory = 0;
    int numcontents[kTypeCount] = {};
    int sumheights[kTypeCount] = {};
    String categoryNames[kTypeCount];
    // Per type: the category icon (none for 0), the type picture of the
    // large list layouts, and the accent colour.
    std::unique_ptr<Qel::Graphics::Bitmap> categoryIcons[kTypeCount];
    std::unique_ptr<Qel::Graphics::Bitmap> typeThumbnails[kTypeCount];
    Qel::Graphics::Color categoryColours[kTypeCount];

    // The content group directory of a group number ("/Home/C/000001").
    static String GroupDirectory(int group);

private:
    // One exchange with the service: its session with one transaction,
    // in flight while either is held. Released transaction first.
    struct Exchange {
        std::unique_ptr<HttpSession> session;
        std::unique_ptr<HttpTransaction> transaction;
        // The last exchange of this kind ended without the service's answer
        // after the request may have reached it (nothing came within the
        // wait, or the link broke); not when the link never opened.
        bool unanswered = false;
        bool InFlight() const { return session != nullptr || transaction != nullptr; }
        bool Is(const HttpSession& s, const HttpTransaction& t) const
        {
            return session.get() == &s && transaction.get() == &t;
        }
        void Release()
        {
            transaction.reset();
            session.reset();
        }
    };
    enum class Kind { Registration, Retrieval, Share, Sync, None };
    // How long an exchange waits for the service's answer (service/Waits.h).
    long WaitOf(const Exchange& exchange) const;
    // One thumbnail cache entry; `inUse` is now at the last lookup, 0 when not shown.
    struct ThumbnailEntry {
        String id;
        std::unique_ptr<Qel::Graphics::Bitmap> bitmap;
        int inUse = 0;
        bool skipLocal = false;
        bool failed = false;
        bool noRoom = false;   // failed: the disk would not take it
    };
    // One pending image download; `cookie` goes back to the shown form.
    struct DownloadRecord {
        String id;
        String url;
        String directory;
        bool failed;
        int cookie;
    };
    // One download that came back: the row learns its thumbnail or that it
    // failed (`answered`: the host gave a status).
    void CompleteDownload(std::vector<DownloadRecord>::iterator record, bool succeeded, bool answered,
                          const Qel::Base::ByteBuffer* body);
    // Pictures whose host gave no answer (or a server error) are asked
    // again, each host on a back-off of its own: one of them once the
    // host's back-off has passed (at the clock's tick, or as soon as one
    // of them is shown again), and all of a host as soon as that host
    // answers.
    void MissPicture(const DownloadRecord& record);
    // The host of `url` left a picture unanswered: its back-off starts (or
    // goes on, longer) while any of its pictures is missed.
    void PictureHostSilent(const String& url);
    void PictureHostAnswered(const String& url);
    // `id` is a copy: the missed record it may come from goes.
    void RetryMissedPicture(String id);
    void RetryDueMissedPictures();
    // The picture of `entry` fetched again (the shown form redraws as a
    // whole when it comes).
    void AskAgain(ThumbnailEntry& entry, DownloadRecord record);
    bool IsMissedPicture(const String& id) const;
    bool PictureRetryDue(const String& id) const;
    // Pictures the disk would not take are asked again once a write passes:
    // all of them as soon as another picture is stored, else, on a back-off
    // (20 s, doubled while the disk stays full, up to about 5 min) or when
    // room may be back, once a write of their size passes aside.
    void UnstorePicture(const DownloadRecord& record, long long bytes);
    void PictureStored();
    void RetryDueUnstoredPictures();
    bool AskUnstoredPicturesIfRoom();
    void RetryUnstoredPicture(String id);
    static bool RoomForWrite(long long bytes);
    // Decodes and writes the picture's files (DecodeThumbnail); `written`
    // is the result of the write that failed, E_SUCCESS otherwise.
    bool StorePicture(const Qel::Base::ByteBuffer* bytes, Qel::Graphics::Bitmap*& bitmap, const String& base,
                      bool large, result& written);
    // Deleted contents: their pictures are neither fetched nor asked again.
    void ForgetPictures(const std::vector<String>& ids);

    PelagoContentManager();
    ~PelagoContentManager() override;
    // Builds, signs and submits one request; on failure the exchange is released.
    bool Send(Exchange& exchange, bool post, const String& url, const String& body);
    Kind KindOf(const HttpSession& session, const HttpTransaction& transaction) const;
    Exchange& ExchangeOf(Kind kind);
    // Runs the reply handler of `kind` (null: no reply) and releases the
    // exchange; a success tells the application the service answers.
    void Finish(Kind kind, HttpResponse* response);
    void DebugReply(const char* tag, const ServiceReply& reply, const char* failedTitle);
    // One write's transaction, or the batch's when one is open; EndWrite
    // commits it (a batch at its end) and is false when the store refused it.
    bool BeginWrite();
    bool EndWrite(bool ok);
    // Tells the shown form the contents changed (a batch once, at its end).
    void ContentsChanged();
    // Stores one content row and recounts; false when nothing was stored.
    bool StoreContentRow(const String& id, int typeId, const String& mainUrl, const String& subUrl,
                         const String& title, const String& text, const String& sender);
    // The static map picture of a location content's text (type 5, a text
    // that reads as a location), else `subUrl` as it came.
    static String ContentPictureUrl(int typeId, const String& text, const String& subUrl);
    ThumbnailEntry* FindThumbnail(const String& id);
    // Whether the categories table holds the counts of numcontents and
    // sumheights, one row a type.
    bool CategoriesStored() const;
    // A page read at a jump (a few screens), and one going straight on from
    // the last page (a list walked onward: fewer statements, each of which
    // takes the file's lock and checks it anew).
    static constexpr int kContentPageRows = 25;
    static constexpr int kOnwardPageRows = 400;
    // Where a page query starts: at the first row, after the page's last
    // row, or (in the other order) before its first.
    enum class PageRead { FromTop, After, Before };
    Qel::Io::DbStatement* PageQuery(bool all, PageRead read);
    // Reads the page holding list position `index`; false when it holds none.
    bool LoadContentPage(int index);
    void ForgetContentPage();
    void SetThumbnailBitmap(ThumbnailEntry& entry, Qel::Graphics::Bitmap* bitmap);
    void EvictThumbnails();
    bool RequestHTTP(DownloadRecord& record);
    // Announced contents left out of the download loop: skipped for the
    // run (the service answered that it has none such), or put off until
    // the next announcement or the retry delay (the fetch got no answer).
    bool IsLeftOut(const String& id) const;
    void Skip(const String& id);
    void PutOff(const String& id);
    // The put-off fetches go again (the loop is asked to run).
    void RetryPutOffFetches();
    // The alarm of a content just stored, when notifications are on.
    void AlarmStored(const String& title);
    // The row of `id`, already on it; `statement` must outlive the rows.
    Qel::Io::DbEnumerator* QueryById(const wchar_t* sql, const String& id,
                                     std::unique_ptr<Qel::Io::DbStatement>& statement);
    void RemoveContentFiles(const String& id, const String& filepath);
    static long long AvailableStorage();

    static PelagoContentManager* ms_this;
    std::unique_ptr<Qel::Io::Database> db_;
    bool dbOpen_ = false;
    bool storeReady_ = false;
    // The statements behind the rows FetchContentData and FetchRawContentData
    // hand out; the rows stay valid until the next fetch of the same kind.
    std::unique_ptr<Qel::Io::DbStatement> contentFetch_;
    std::unique_ptr<Qel::Io::DbStatement> rawFetch_;
    String lastFetchedId_;
    String timeTexts_[6];
    int now_ = 0;
    int zoneOffsetMinutes_ = 0;
    Qel::Base::Runtime::Timer clock_;
    Exchange registration_, retrieval_, share_, sync_;
    String retrievalId_;
    std::vector<String> syncBuffer_;
    std::vector<String> skipList_;
    std::vector<String> putOff_;
    // When the put-off fetches go again (GetNow() seconds), and the delay
    // after the next fetch that gets no answer.
    int putOffUntil_ = 0;
    int putOffDelay_ = 0;
    // The service answered another request while the fetch in flight ran.
    bool answeredDuringFetch_ = false;
    int roomCheckedAt_ = 0;
    bool downloadRunning_ = false;
    // A batch of pushes is open (BeginPushBatch): a row went in, the
    // contents changed, an announced content waits for its fetch.
    bool batch_ = false;
    bool batchWrote_ = false;
    bool batchChanged_ = false;
    bool batchFetches_ = false;
    Qel::Media::Image imageCodec_;
    std::vector<ThumbnailEntry> thumbnails_;   // sorted by id
    std::vector<DownloadRecord> downloads_;    // sorted by id
    std::vector<DownloadRecord> missedPictures_;   // in the order they failed
    // A picture host's back-off: when one of its missed pictures is asked
    // again (GetNow() seconds, 0: none waits), and the delay after its next
    // picture that gets no answer. Keyed by "scheme://host:port".
    struct PictureBackOff {
        int retryAt = 0;
        int delay = 0;
        bool Due(int now) const { return retryAt != 0 && now >= retryAt; }
    };
    std::map<std::string, PictureBackOff> pictureBackOffs_;
    // Pictures the disk would not take, with the size of their download,
    // and their back-off.
    struct UnstoredPicture {
        DownloadRecord record;
        long long bytes;
    };
    std::vector<UnstoredPicture> unstoredPictures_;
    PictureBackOff roomBackOff_;
    int thumbnailCount_ = 0;
    std::unique_ptr<Nimbo::Data::Requests::CImageRequest> imageRequest_;
    std::map<int, std::unique_ptr<PelagoContentFormat>> formats_;
    // The rows FetchContentItem serves: `rows` from list position `start` of
    // `category` (-1: none). Every write of the contents table forgets them.
    // An item shares its row with the page (the page lives while an item of
    // it does).
    struct ContentPage {
        int category = -1;
        int start = 0;
        std::shared_ptr<const std::vector<PelagoContent::Row>> rows;
        int Size() const { return rows ? static_cast<int>(rows->size()) : 0; }
        bool Holds(int inCategory, int index) const
        {
            return category == inCategory && index >= start && index < start + Size();
        }
    } page_;
    // The page queries, prepared once: of all contents or of one category,
    // for each PageRead.
    std::unique_ptr<Qel::Io::DbStatement> pageQueries_[6];
};
