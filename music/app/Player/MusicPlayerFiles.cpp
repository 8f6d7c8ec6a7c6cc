// The play-list file "/Home/playlist.xml" and the paged device and
// downloaded lists.

#include <tinyxml.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Player/LocalTrackReader.h"
#include "Player/PlaylistFileReader.h"
#include "Player/PlaylistFileWriter.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Float.h"
#include "Qel/Base/Integer.h"
#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Content/ContentSearch.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "download/DBManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;

#define LOG(type, ...) SONARA_LOG(type, "MusicPlayer", __VA_ARGS__)

namespace {

// SavePlaylist puts this name on the recent list and into the file at each save, so another name
// read from a file lasts only until the next save.
const String kRecentName(u"Recent playing list");

// The lines of the file, in UTF-8: depth tabs, the markup and "\n".
void OpenTag(std::string& out, int depth, std::string_view name) {
    // The depth must not be negative: the cast to an unsigned size would turn -1 into an enormous
    // tab count. Depth 1 with "Playlist" gives one tab, "<Playlist>" and a line end.
    out.append(static_cast<std::size_t>(depth), '\t').append(1, '<').append(name).append(">\n");
}

void CloseTag(std::string& out, int depth, std::string_view name) {
    out.append(static_cast<std::size_t>(depth), '\t').append("</").append(name).append(">\n");
}

// Free text goes into CDATA (a "]]>" inside is split over two sections);
// ids, URLs and price texts come from outside too: their markup characters
// are escaped.
void TagData(std::string& out, int depth, std::string_view name, const String& text, bool cdata) {
    // The element stays on one line with no space around the text, since ElementText takes
    // whatever lies between the tags as part of the value.
    out.append(static_cast<std::size_t>(depth), '\t').append(1, '<').append(name).append(1, '>');
    const std::string bytes = text.ToUtf8();
    if (cdata) {
        out.append("<![CDATA[");
        // Each pass copies up to the next "]]>", closes the section after its "]]" and opens a new
        // one that starts with its ">". The text "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>",
        // which ElementText joins back into "a]]>b".
        for (std::size_t at = 0;;) {
            const std::size_t end = bytes.find("]]>", at);
            if (end == std::string::npos) {
                out.append(bytes, at, std::string::npos);
                break;
            }
            out.append(bytes, at, end - at).append("]]]]><![CDATA[>");
            at = end + 3;
        }
        out.append("]]>");
    } else {
        // Going byte by byte is sound for UTF-8, where the bytes of a multi-byte character never
        // equal an ASCII one. Quotes can stay as they are because the text is element content and
        // not an attribute value. "A&B" is written as "A&amp;B".
        for (char c : bytes) {
            switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            default: out.push_back(c);
            }
        }
    }
    out.append("</").append(name).append(">\n");
}

// Writes an entry as an Mp3Info element at depth 2 with its fields at depth 3. The tag names must
// match those in FieldOf, or the field is skipped on the next load; their order is free, as
// ReadEntry goes by name. The duration is not written, so ReadEntry has to find it again for the
// recent list.
void AppendEntry(std::string& out, const MP3Info& e) {
    using Text = const String& (*)(const MP3Info&);
    // One row for each text field: its tag, a getter and whether it goes into CDATA. The getters
    // return references and capture nothing, so they fit a plain function pointer and no string is
    // copied. A new text field needs a row here, and a name and a target on the reading side.
    static const struct {
        std::string_view name;
        Text text;
        bool cdata;
    } kTexts[] = {
        {"PathOrUrl", [](const MP3Info& m) -> const String& { return m.m_strPathOrUrl; }, true},
        {"Name", [](const MP3Info& m) -> const String& { return m.m_strTitle; }, true},
        {"Artist", [](const MP3Info& m) -> const String& { return m.m_strArtist; }, true},
        {"Album", [](const MP3Info& m) -> const String& { return m.m_strAlbum; }, true},
        {"TrackID", [](const MP3Info& m) -> const String& { return m.m_strTrackId; }, false},
        {"AlbumID", [](const MP3Info& m) -> const String& { return m.m_strAlbumId; }, false},
        {"Image", [](const MP3Info& m) -> const String& { return m.ImageUrl(); }, false},
        {"MiddleImage", [](const MP3Info& m) -> const String& { return m.MiddleImageUrl(); }, false},
        {"LargeImage", [](const MP3Info& m) -> const String& { return m.LargeImageUrl(); }, false},
        {"PriceUnit", [](const MP3Info& m) -> const String& { return m.PriceUnit(); }, false},
        {"FormattedPrice", [](const MP3Info& m) -> const String& { return m.m_strFormattedPrice; }, false},
    };
    OpenTag(out, 2, "Mp3Info");
    String number;
    number.Append(static_cast<int>(e.m_eType));
    TagData(out, 3, "Type", number, false);
    for (const auto& f : kTexts) TagData(out, 3, f.name, f.text(e), f.cdata);
    // The same string served for the type; without clearing it the price would be appended to the
    // type's digits.
    number.Clear();
    number.Append(e.m_fPrice);
    TagData(out, 3, "Price", number, false);
    CloseTag(out, 2, "Mp3Info");
}

// The text of an element, all its text and CDATA parts together.
String ElementText(const TiXmlElement* element) {
    const TiXmlNode* first = element->FirstChild();
    // An element with nothing inside, such as an empty tag pair, has no child node and reads as an
    // empty string.
    if (!first) return String();
    if (!first->NextSibling())   // one part, the usual case: no copy to join
        if (const TiXmlText* t = first->ToText()) return String::FromUtf8(t->ValueStr());
    // Several parts come about when TagData split a "]]>" over two sections, or when text and
    // CDATA are mixed. The bytes are joined before the conversion from UTF-8, and children that
    // are not text, such as comments, add nothing.
    std::string text;
    for (const TiXmlNode* n = first; n; n = n->NextSibling())
        if (const TiXmlText* t = n->ToText()) text += t->Value();
    return String::FromUtf8(text);
}

// Gives -1 when no metadata can be had, which ReadEntry tells from a usable duration by taking
// only values above zero. The metadata object belongs to this function and is deleted here.
long DurationOf(const String& path) {
    Qel::Content::AudioMetadata* meta = Qel::Content::ContentManagerUtil::GetAudioMetaN(path);
    if (!meta) return -1;
    long duration = meta->GetDuration();
    delete meta;
    return duration;
}

// The fields of an Mp3Info element by name; the catalogue fields follow
// the five every entry has, in the order of their targets in ReadEntry.
enum EntryField { kType, kPathOrUrl, kName, kArtist, kAlbum, kCatalogue, kUnknown = kCatalogue + 8 };

// The position of a name is its EntryField value, so the table and the enum must keep the same
// order. "AlbumID" stands at 6, one past kCatalogue (5), and "Price" at 12, the last before
// kUnknown (13). The match is exact, including case.
EntryField FieldOf(const std::string& name) {
    static constexpr std::string_view kNames[kUnknown] = {
        "Type",    "PathOrUrl", "Name",        "Artist",     "Album",     "TrackID",
        "AlbumID", "Image",     "MiddleImage", "LargeImage", "PriceUnit", "FormattedPrice", "Price"};
    const std::string_view view(name);
    for (int i = 0; i < kUnknown; ++i)
        if (kNames[i] == view) return static_cast<EntryField>(i);
    return kUnknown;
}

// Reads one Mp3Info element; catalogue fields only for a streamed entry.
MP3Info* ReadEntry(const TiXmlElement* mp3, bool recent) {
    // The caller owns the entry returned. Fields may come in any order and may be missing; a
    // missing one keeps what the MP3Info constructor gave it, and of a repeated one the last
    // counts.
    auto* entry = new MP3Info();
    // Catalogue elements are only remembered in this pass, because the type that decides whether
    // they are used may come after them. The pointers lead into mp3's children and are good only
    // as long as that element lives.
    const TiXmlElement* catalogue[8] = {};
    for (const TiXmlElement* c = mp3->FirstChildElement(); c; c = c->NextSiblingElement()) {
        switch (EntryField field = FieldOf(c->ValueStr())) {
            case kType: {
                int type = 0;
                Qel::Base::Integer::Parse(ElementText(c), type);
                // Only the low byte of the number is kept, so 257 would be taken as type 1.
                entry->m_eType = static_cast<Mp3Type>(type & 0xFF);
                break;
            }
            case kPathOrUrl: entry->m_strPathOrUrl = ElementText(c); break;
            case kName: entry->m_strTitle = ElementText(c); break;
            case kArtist: entry->m_strArtist = ElementText(c); break;
            case kAlbum: entry->m_strAlbum = ElementText(c); break;
            case kUnknown: break;
            // Only the eight catalogue fields get here, with values 5 to 12, so the index runs
            // from 0 to 7 and stays inside the array.
            default: catalogue[field - kCatalogue] = c; break;
        }
    }
    if (entry->m_eType == E_MP3_TYPE_STREAMING) {
        using Set = void (*)(MP3Info&, const String&);
        // The order must follow the catalogue part of the enum: "FormattedPrice" is field 11, slot
        // 6, and so the last setter here. The price, slot 7, is a number and is parsed apart from
        // these.
        static const Set kTargets[7] = {
            [](MP3Info& m, const String& t) { m.m_strTrackId = t; },
            [](MP3Info& m, const String& t) { m.m_strAlbumId = t; },
            [](MP3Info& m, const String& t) { m.SetImageUrl(t); },
            [](MP3Info& m, const String& t) { m.SetMiddleImageUrl(t); },
            [](MP3Info& m, const String& t) { m.SetLargeImageUrl(t); },
            [](MP3Info& m, const String& t) { m.SetPriceUnit(t); },
            [](MP3Info& m, const String& t) { m.m_strFormattedPrice = t; }};
        for (int i = 0; i < 7; ++i)
            if (catalogue[i]) kTargets[i](*entry, ElementText(catalogue[i]));
        if (catalogue[7]) Qel::Base::Float::Parse(ElementText(catalogue[7]), entry->m_fPrice);
    } else if (recent && entry->m_eType == E_MP3_TYPE_LOCAL) {
        // The file holds no duration, so it is taken from the track's own metadata. This costs a
        // metadata lookup for each local entry of the recent list; entries of the other lists are
        // spared it. Without a positive result the entry keeps its initial duration.
        long duration = DurationOf(entry->m_strPathOrUrl);
        if (duration > 0) entry->m_nDuration = static_cast<int>(duration);
    } else if (recent) {
        // Recent entries that are neither streamed nor local get a fixed placeholder image and a
        // fixed duration, with no lookup.
        entry->SetImageId(String(u"RES_COMMON_IMAGE_NO_IMAGE"));
        entry->m_nDuration = 30000;
    }
    return entry;
}

// A file that cannot be read is moved aside (over the one kept before), so
// a later save cannot lose it.
void KeepAside(const String& path) {
    // A file "x.xml" ends up as "x.xml.bad". Once it is gone from its own path, the next
    // LoadPlaylist finds no file there and starts a new one from the lists in memory.
    Qel::Io::File::Replace(path, path + String(u".bad"));
}

}  // namespace

bool MusicPlayer::SavePlaylist() {
    NeedPlaylists();
    m_recentPlaylist.m_strName = kRecentName;
    // Written as the text is made (PlaylistFileWriter): a file the loader
    // would refuse is never written, and one that already holds the lists is
    // left alone, so an exit that changed nothing writes and syncs nothing.
    PlaylistFileWriter file(PlaylistFilePath(), kMaxPlaylistFileSize);
    // This is a reference to the writer's own text and not a copy: what is appended here is what
    // file.Next() and file.Finish() work on.
    std::string& out = file.Text();
    OpenTag(out, 0, "Playlists");
    OpenTag(out, 1, "RecentPlaylist");
    TagData(out, 2, "Name", kRecentName, false);
    // Turns false as soon as Next() does, which ends both the entry loops and the loop over the
    // lists. The closing tags are still appended, and the outcome of Finish() decides what is
    // reported.
    bool going = true;
    for (int i = 0; going && i < m_recentPlaylist.GetCount(); ++i) {
        AppendEntry(out, *m_recentPlaylist.GetAt(i));
        going = file.Next();
    }
    CloseTag(out, 1, "RecentPlaylist");
    for (std::size_t l = 0; going && l < m_myAlbumList.size(); ++l) {
        const Playlist& list = *m_myAlbumList[l];
        OpenTag(out, 1, "Playlist");
        TagData(out, 2, "Name", list.m_strName, true);
        for (int i = 0; going && i < list.GetCount(); ++i) {
            AppendEntry(out, *list.GetAt(i));
            going = file.Next();
        }
        CloseTag(out, 1, "Playlist");
    }
    CloseTag(out, 0, "Playlists");
    const PlaylistFileWriter::Outcome outcome = file.Finish();
    // Set anew by each save, so the flag drops again once the lists fit.
    m_bPlaylistTooLarge = outcome == PlaylistFileWriter::Outcome::kTooLarge;
    if (m_bPlaylistTooLarge) LOG(LOG_TYPE_ERROR, "The play lists make more bytes than are read back");
    if (outcome == PlaylistFileWriter::Outcome::kFailed) LOG(LOG_TYPE_ERROR, "Failed to write playlist.xml");
    // A file left alone because it already holds these lists counts as saved.
    return outcome == PlaylistFileWriter::Outcome::kWritten || outcome == PlaylistFileWriter::Outcome::kUnchanged;
}

bool MusicPlayer::LoadPlaylist() {
    if (m_pPendingLoad) return ReadRestOfPlaylists();   // the start's reading, ended now
    const String& path = PlaylistFilePath();
    // With no file yet, the lists in memory are saved to make one. The load counts as done
    // whatever that save returns, since there was nothing to read.
    if (!Qel::Io::File::IsFileExist(path)) {
        SavePlaylist();
        return true;
    }
    Qel::Io::FileAttributes attributes;
    // An empty file and one above the limit are refused before any parsing; a file of exactly
    // kMaxPlaylistFileSize bytes is still read.
    if (Qel::Io::File::GetAttributes(path, attributes) != E_SUCCESS || attributes.GetFileSize() <= 0 ||
        attributes.GetFileSize() > kMaxPlaylistFileSize) {
        LOG(LOG_TYPE_ERROR, "LoadPlaylist failed : return false");
        KeepAside(path);
        return false;
    }
    if (!LoadPlaylistFrom(path)) {
        LOG(LOG_TYPE_ERROR, "LoadPlaylist failed.");
        KeepAside(path);
        return false;
    }
    return true;
}

// The lists read as the file streams by, and their all-tracks map made a
// part at a time as they come (IndexPart); they replace the player's only
// once the whole file has read.
class MusicPlayer::PlaylistLoad : public PlaylistFileReader::Listener {
public:
    // The map is built in three stages that must keep their order: BeginParts here, AddPart for
    // each batch in IndexPart, and EndParts in MoveInto.
    PlaylistLoad() { map_.BeginParts(); }
    // Has to come before the elements of its list: OnListElement puts them into the recent list or
    // into lists_.back(), which needs at least one list to be there.
    void OnList(bool recent) override {
        inRecent_ = recent;
        if (!recent) lists_.push_back(std::make_unique<Playlist>());
    }
    void OnListElement(const TiXmlElement& element) override {
        const bool name = element.ValueStr() == "Name";
        // Elements of any other name inside a list are passed over without failing the load.
        if (!name && element.ValueStr() != "Mp3Info") return;
        if (inRecent_ && name) {
            recentName_ = ElementText(&element);
        } else if (inRecent_) {
            // Recent entries do not go into part_, so the all-tracks map made here covers only the
            // user's own lists.
            recent_.emplace_back(ReadEntry(&element, true));
        } else if (name) {
            lists_.back()->m_strName = ElementText(&element);
        } else {
            Playlist& list = *lists_.back();
            MP3Info* entry = ReadEntry(&element, false);
            list.m_mp3List.Add(entry);
            // The last two values are the zero-based places of the list and of the entry in it:
            // the third entry of the second list is recorded as 1, 2. The entry was added just
            // before, hence the minus one on both counts.
            part_.push_back({entry->m_strTitle, entry->ListedTrackId(), entry->ListedPath(),
                             static_cast<int>(lists_.size()) - 1, list.GetCount() - 1});
        }
    }
    // The entries read since the last part go into the map (a part costs a
    // pass over the map's groups: taken a few thousand entries at a time).
    void IndexPart() {
        // AddPart returns how many entries it refused; the sum is logged once in MoveInto and not
        // for each part.
        refused_ += map_.AddPart(part_);
        part_.clear();
    }
    // Tested between reading steps, so a part can run over 2000 by up to one step's entries.
    bool PartReady() const { return part_.size() >= 2000; }
    void MoveInto(MusicPlayer& player) {
        // Takes in the entries left over since the last part, which may be fewer than 2000 or,
        // after a read in one go, all of them. Call MoveInto once only: it hands the entries, the
        // lists and possibly the map over to the player.
        IndexPart();
        map_.EndParts();
        if (refused_) LOG(LOG_TYPE_ERROR, "UpdateAllTracksMap : %d entries without a title skipped", refused_);
        if (recentName_) player.m_recentPlaylist.m_strName = *recentName_;
        // The list takes over the pointer given up by release(). Entries are appended after those
        // the player already has in its recent list.
        for (auto& entry : recent_) player.m_recentPlaylist.m_mp3List.Add(entry.release());
        // The map names the lists from the first: it is the player's when
        // the player had none before.
        const bool first = player.m_myAlbumList.empty();
        // The list numbers in the map count from 0 within this load. If the player already had
        // three lists, the first one read would land at 3 and the map would point to the wrong
        // lists, so it is made anew in that case. That is also why `first` is taken before this
        // loop.
        for (auto& list : lists_) player.m_myAlbumList.push_back(std::move(list));
        if (first) player.m_allTracksMap = std::move(map_);
        else player.UpdateAllTracksMap();
    }

    // Used only for a load read in turns; LoadPlaylistFrom and LoadPlaylistText pass this object
    // to the reader as a plain listener.
    PlaylistFileReader::Stream stream;

private:
    bool inRecent_ = false;
    std::optional<String> recentName_;
    std::vector<std::unique_ptr<MP3Info>> recent_;
    std::vector<std::unique_ptr<Playlist>> lists_;
    std::vector<AllTracksMap::Source> part_;
    AllTracksMap map_;
    int refused_ = 0;
};

// PlaylistLoad is only declared inside MusicPlayer and defined in this file, so the delete has to
// be compiled here, where the class is complete.
void MusicPlayer::PlaylistLoadDeleter::operator()(PlaylistLoad* load) const { delete load; }

// How long a turn of the loop reads while the start goes on (a hundred
// entries at a time, so that a slow turn of the machine shortens the part
// instead of the loop's answers waiting), and the size of a file that is
// read at once (a few thousand entries).
constexpr std::chrono::milliseconds kReadingATurn(4);
constexpr int kEntriesAStep = 100;
constexpr long long kReadAtOnceBytes = 1024 * 1024;

// Chooses between two ways to load. A file that is missing, small or unfit goes to LoadPlaylist,
// which finishes before this returns. One above kReadAtOnceBytes is opened here and read by
// ReadPlaylistPart in turns, so the lists may still be incomplete when this returns, with
// m_pPendingLoad set until they are in.
void MusicPlayer::StartPlaylistLoad() {
    const String& path = PlaylistFilePath();
    Qel::Io::FileAttributes attributes;
    if (!Qel::Io::File::IsFileExist(path) || Qel::Io::File::GetAttributes(path, attributes) != E_SUCCESS ||
        attributes.GetFileSize() <= kReadAtOnceBytes || attributes.GetFileSize() > kMaxPlaylistFileSize) {
        if (!LoadPlaylist()) LOG(LOG_TYPE_ERROR, "LoadData() failed.");
        return;
    }
    m_pPendingLoad.reset(new PlaylistLoad());
    // The pending load is both the owner of the stream and the listener the stream reports to. If
    // the file cannot be opened, EndPlaylistLoad drops the load and moves the file aside.
    if (!m_pPendingLoad->stream.Open(path, *m_pPendingLoad)) {
        EndPlaylistLoad(false);
        return;
    }
    StartTimer(m_pLoadTimer, 0);
    if (!m_pLoadTimer) ReadRestOfPlaylists();   // no loop to read from
}

// One turn of the load in parts. A turn spent on the map leaves the status at kMore, so another
// turn follows and goes on reading.
void MusicPlayer::ReadPlaylistPart() {
    // The load may have ended since this turn was asked for, for example through LoadPlaylist,
    // which reads the rest at once.
    if (!m_pPendingLoad) return;
    // A turn either reads or puts what it read into the map.
    PlaylistFileReader::Status status = PlaylistFileReader::Status::kMore;
    if (m_pPendingLoad->PartReady()) {
        m_pPendingLoad->IndexPart();
    } else {
        const auto end = std::chrono::steady_clock::now() + kReadingATurn;
        // At least one step is read even on a slow machine, so each reading turn makes progress.
        // The loop ends when the file does, when a part is ready for the map or when the turn's
        // time is used up.
        do {
            status = m_pPendingLoad->stream.Step(kEntriesAStep);
        } while (status == PlaylistFileReader::Status::kMore && !m_pPendingLoad->PartReady() &&
                 std::chrono::steady_clock::now() < end);
    }
    switch (status) {
    case PlaylistFileReader::Status::kMore:
        // The timer is started again for each turn. If that cannot be done no further turn would
        // come, so the rest is read here instead of leaving the load pending.
        if (!m_pLoadTimer || m_pLoadTimer->Start(0) != E_SUCCESS) ReadRestOfPlaylists();
        return;
    case PlaylistFileReader::Status::kDone: EndPlaylistLoad(true); return;
    case PlaylistFileReader::Status::kFailed: EndPlaylistLoad(false); return;
    }
}

// Finishes a pending load in one go and tells whether the whole file was read; with nothing
// pending it returns false. Parts are not put into the map between steps here: the entries
// gathered go in together when MoveInto calls IndexPart.
bool MusicPlayer::ReadRestOfPlaylists() {
    StopTimer(m_pLoadTimer);
    PlaylistFileReader::Status status = PlaylistFileReader::Status::kMore;
    // A step of 1048576 entries makes this practically one pass, and the loop covers a file that
    // holds more.
    while (m_pPendingLoad && (status = m_pPendingLoad->stream.Step(1 << 20)) == PlaylistFileReader::Status::kMore) {
    }
    return m_pPendingLoad && EndPlaylistLoad(status == PlaylistFileReader::Status::kDone);
}

// The lists read go into the player's only when the whole file read; a file
// that did not is kept aside, as LoadPlaylist keeps it.
bool MusicPlayer::EndPlaylistLoad(bool whole) {
    StopTimer(m_pLoadTimer);
    // Moving the pointer out first clears m_pPendingLoad, so code reached from here on sees no
    // pending load and cannot end it twice. The local owner frees the load on both returns.
    std::unique_ptr<PlaylistLoad, PlaylistLoadDeleter> load = std::move(m_pPendingLoad);
    if (!whole) {
        LOG(LOG_TYPE_ERROR, "LoadPlaylist failed.");
        KeepAside(PlaylistFilePath());
        return false;
    }
    load->MoveInto(*this);
    return true;
}

// Everything is gathered in the local load, so a file that fails half way leaves the player's
// lists as they were. Moving the bad file aside is left to LoadPlaylist.
bool MusicPlayer::LoadPlaylistFrom(const String& path) {
    PlaylistLoad load;
    if (!PlaylistFileReader::Read(path, load)) return false;
    load.MoveInto(*this);
    return true;
}

// The same all-or-nothing load from text in memory; there is no file to move aside on failure.
bool MusicPlayer::LoadPlaylistText(const std::string& text) {
    PlaylistLoad load;
    if (!PlaylistFileReader::ReadText(text, load)) return false;
    load.MoveInto(*this);
    return true;
}

// ---------------------------------------------------------------- local entries

MP3Info* MusicPlayer::CreateLocalMp3InfoFromPath(String path) {
    // Never returns null, and the caller owns the entry. If the track cannot be read the entry
    // still comes back, without images, so callers that fill a list keep one entry for each search
    // result.
    auto* entry = new MP3Info();
    if (LocalTrackReader::Read(path, *entry) && ResManager::ms_this) {
        // The same number picks the bitmap to load and the place in the entry where its id is
        // stored.
        for (int type = 10; type <= 12; ++type)
            entry->SetImageIdOf(type, ResManager::ms_this->LoadLocalBitmap(static_cast<ImageType>(type), path));
    }
    return entry;
}

namespace {

// Holds one search and its outcome. It owns the result list with its elements and frees both at
// the end of the scope, so early returns need no cleanup. Use an object for one Run and do not
// copy it: a second Run would overwrite the pointer, and a copy would delete the same list twice.
struct SearchPage {
    IList* results = nullptr;
    int pages = 0;
    int total = 0;
    result error = E_SUCCESS;
    ~SearchPage() {
        if (results) {
            results->RemoveAll(true);
            delete results;
        }
    }
    bool Run(int page, int perPage, const String& column) {
        Qel::Content::ContentSearch search;
        error = search.Construct(Qel::Content::CONTENT_TYPE_AUDIO);
        if (error != E_SUCCESS) return false;
        results = search.SearchN(page, perPage, pages, total, String(), column, Qel::Content::SORT_ORDER_ASCENDING);
        // Read directly after SearchN, before another call can replace the last result; the
        // callers log this value.
        error = GetLastResult();
        return results != nullptr;
    }
    String PathAt(int index) const {
        // An index outside the page gives an empty path, which CreateLocalMp3InfoFromIndex takes
        // as no track.
        if (!results || index < 0 || index >= results->GetCount()) return String();
        auto* found = static_cast<const Qel::Content::ContentSearchResult*>(results->GetAt(index));
        return found && found->GetContentInfo() ? found->GetContentInfo()->GetContentPath() : String();
    }
};

// The `true` deletes the entries as well; the list object itself stays usable.
void DeleteOwned(IList& list) { list.RemoveAll(true); }

}  // namespace

// Appends one page of device tracks to the local list without clearing it first. An empty sort
// column keeps the one used last, so that following pages continue in the same order.
bool MusicPlayer::AddLocalMp3Info(int page, const String& sortColumn, int pageSize) {
    if (!sortColumn.IsEmpty()) m_strLocalSortColumn = sortColumn;
    // Any page number other than 1 means the page after the last one loaded: with m_nLocalPage at
    // 2, asking for page 7 loads page 3.
    int target = page == 1 ? 1 : m_nLocalPage + 1;
    SearchPage found;
    if (!found.Run(target, pageSize, m_strLocalSortColumn)) {
        LOG(LOG_TYPE_ERROR, "Failed to get total device mp3 count (%s)", GetErrorMessage(found.error));
        return false;
    }
    for (int i = 0; i < found.results->GetCount(); ++i) {
        MP3Info* entry = CreateLocalMp3InfoFromPath(found.PathAt(i));
        if (m_localPlaylist.m_mp3List.Add(entry) != E_SUCCESS) {
            delete entry;
            LOG(LOG_TYPE_ERROR, "Failed to add mp3 info");
            return false;
        }
    }
    // The page counter moves only after the whole page is in, so after a failed search the next
    // call asks for the same page again.
    m_nLocalPage = target;
    m_nLocalPageCount = found.pages;
    m_nLocalCount = found.total;
    m_nLocalPageSize = pageSize;
    return true;
}

void MusicPlayer::RemoveAllLocalPlaylist() {
    DeleteOwned(m_localPlaylist.m_mp3List);
    // Page 1 is also the value for an emptied list, as LoadLocalMp3Info fills that page next and
    // AddLocalMp3Info then goes on with page 2.
    m_nLocalPage = 1;
}

// Reloads the first page and finds the playing track's place in the new order. The first search
// gives the totals, the second all records in one page, since the track may lie beyond the first
// page. With 45 tracks and pages of 20, entries are made for 0 to 19, yet a playing track at 33
// sets m_nIndex to 33.
bool MusicPlayer::LoadLocalMp3Info(const String& sortColumn, int pageSize) {
    bool active = m_eState == E_PLAYER_STATE_PLAYING || m_eState == E_PLAYER_STATE_PAUSED;
    if (active && !GetNowMP3Info()) return false;
    if (!sortColumn.IsEmpty()) m_strLocalSortColumn = sortColumn;
    bool find = active && m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_LOCAL;
    String current = find ? m_nowMp3Info.m_strPathOrUrl : String();
    RemoveAllLocalPlaylist();
    SearchPage first;
    if (!first.Run(1, pageSize, m_strLocalSortColumn)) {
        LOG(LOG_TYPE_ERROR, "Failed to get total device mp3 count (%s)", GetErrorMessage(first.error));
        return false;
    }
    SearchPage all;
    // With no tracks at all the second search is skipped, and the loop below runs over a count of
    // 0.
    if (first.total > 0 && !all.Run(1, first.total, m_strLocalSortColumn)) {
        LOG(LOG_TYPE_ERROR, "Failed to search contents sorted by %ls (%s)", m_strLocalSortColumn.GetPointer(),
            GetErrorMessage(all.error));
        return false;
    }
    int count = all.results ? all.results->GetCount() : 0;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        String path = all.PathAt(i);
        // The first match counts if a path comes up more than once.
        if (find && found < 0 && path == current) found = i;
        if (i >= pageSize) continue;
        MP3Info* entry = CreateLocalMp3InfoFromPath(path);
        if (m_localPlaylist.m_mp3List.Add(entry) != E_SUCCESS) {
            delete entry;
            LOG(LOG_TYPE_ERROR, "Failed to add local mp3 (%ls)", path.GetPointer());
            RemoveAllLocalPlaylist();
            return false;
        }
    }
    // Both counts come from the search with the real page size; the second search asked for
    // everything as a single page, so its page count would not fit.
    m_nLocalPageCount = first.pages;
    m_nLocalCount = first.total;
    m_nLocalPageSize = pageSize;
    if (find && found >= 0) m_nIndex = found;
    if (m_ePlaylistType == E_PLAYLIST_LOCAL) {
        m_nPrevIndex = m_nNextIndex = -2;   // the new order changes the neighbours' records
        GeneratePrevMp3Index();
        GenerateNextMp3Index();
    }
    // The new list, its counts and the neighbours are already in place here; false tells the
    // caller that the playing track is not among the results, and m_nIndex keeps its earlier
    // value.
    if (find && found < 0) {
        LOG(LOG_TYPE_ERROR, "Failed to find current playing local mp3.");
        return false;
    }
    return true;
}

// The counterpart of AddLocalMp3Info for downloaded tracks, with the database in place of the
// content search. It follows the same page rule and also appends without clearing.
bool MusicPlayer::AddDownloadMp3Info(int page, const String& sortColumn, int pageSize) {
    if (!sortColumn.IsEmpty()) m_strDownloadSortColumn = sortColumn;
    int target = page == 1 ? 1 : m_nDownloadPage + 1;
    int total = 0;
    int pages = 0;
    // The array owns the path strings the database fills in and deletes them on every return. The
    // fallback of 10 below is only its initial capacity; pageSize itself goes to the database
    // unchanged.
    Qel::Base::Collection::ArrayList paths(Qel::Base::Collection::ElementOwnership::Owned);
    paths.Construct(pageSize > 0 ? pageSize : 10);
    if (!DBManager::ms_this || !DBManager::ms_this->GetFileTotalCount(total, pages) ||
        !DBManager::ms_this->DisplayDataBaseList(1, m_strDownloadSortColumn, target, pageSize, nullptr, nullptr,
                                                 nullptr, nullptr, &paths, nullptr, nullptr, nullptr)) {
        LOG(LOG_TYPE_ERROR, "AddDownloadMp3Info failed.");
        return false;
    }
    for (int i = 0; i < paths.GetCount(); ++i) {
        MP3Info* entry = CreateLocalMp3InfoFromPath(*static_cast<String*>(paths.GetAt(i)));
        if (m_downloadPlaylist.m_mp3List.Add(entry) != E_SUCCESS) {
            delete entry;
            LOG(LOG_TYPE_ERROR, "AddDownloadMp3Info failed.");
            return false;
        }
    }
    m_nDownloadPage = target;
    m_nDownloadPageCount = pages;
    m_nDownloadCount = total;
    m_nDownloadPageSize = pageSize;
    return true;
}

void MusicPlayer::RemoveAllDownloadPlaylist() {
    DeleteOwned(m_downloadPlaylist.m_mp3List);
    m_nDownloadPage = 1;
}

// Reloads the first page of downloaded tracks. The old entries are removed before the database is
// asked, so a failure from there on leaves the list empty.
bool MusicPlayer::LoadDownloadMp3Info(const String& sortColumn, int pageSize) {
    bool active = m_eState == E_PLAYER_STATE_PLAYING || m_eState == E_PLAYER_STATE_PAUSED;
    if (active && !GetNowMP3Info()) return false;
    if (!sortColumn.IsEmpty()) m_strDownloadSortColumn = sortColumn;
    bool find = active && m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_DOWNLOAD;
    String current = find ? m_nowMp3Info.m_strPathOrUrl : String();
    RemoveAllDownloadPlaylist();
    int total = 0;
    int pages = 0;
    if (!DBManager::ms_this || !DBManager::ms_this->GetFileTotalCount(total, pages)) return false;
    Qel::Base::Collection::ArrayList paths(Qel::Base::Collection::ElementOwnership::Owned);
    paths.Construct(pageSize > 0 ? pageSize : 10);
    if (!DBManager::ms_this->DisplayDataBaseList(1, m_strDownloadSortColumn, 1, pageSize, nullptr, nullptr, nullptr,
                                                 nullptr, &paths, nullptr, nullptr, nullptr)) {
        LOG(LOG_TYPE_ERROR, "LoadDownloadMp3Info failed.");
        return false;
    }
    for (int i = 0; i < paths.GetCount(); ++i) {
        const String& path = *static_cast<String*>(paths.GetAt(i));
        MP3Info* entry = CreateLocalMp3InfoFromPath(path);
        if (m_downloadPlaylist.m_mp3List.Add(entry) != E_SUCCESS) {
            delete entry;
            LOG(LOG_TYPE_ERROR, "LoadDownloadMp3Info failed.");
            RemoveAllDownloadPlaylist();
            return false;
        }
        // The playing track is looked for only among the paths of this page; if it is not there,
        // m_nIndex stays as it was.
        if (find && path == current) m_nIndex = i;
    }
    // The neighbours are made again only when the player is on the downloaded list, since a reload
    // of it changes nothing for the other lists.
    if (m_ePlaylistType == E_PLAYLIST_DOWNLOAD) {
        m_nPrevIndex = m_nNextIndex = -2;
        GeneratePrevMp3Index();
        GenerateNextMp3Index();
    }
    m_nDownloadPageCount = pages;
    m_nDownloadCount = total;
    m_nDownloadPageSize = pageSize;
    return true;
}

// Gives the record at a position in the full sorted order, even when its page was never loaded
// into the list. It returns a value, so the caller has nothing to free; a negative index, another
// list type or a position past the end gives a default MP3Info.
MP3Info MusicPlayer::CreateLocalMp3InfoFromIndex(int index) {
    MP3Info record;
    String path;
    if (index < 0) return record;
    if (m_ePlaylistType == E_PLAYLIST_LOCAL) {
        int size = m_nLocalPageSize > 0 ? m_nLocalPageSize : 20;
        // Positions on pages already loaded are answered from the list. With pages of 20 and two
        // loaded, 0 to 39 come from memory, while 47 is searched for as page 47 / 20 + 1 = 3, row
        // 47 % 20 = 7.
        if (index < size * m_nLocalPage) {
            if (MP3Info* e = m_localPlaylist.GetAt(index)) path = e->m_strPathOrUrl;
        } else {
            SearchPage found;
            // The page size and sort column must be those the list was loaded with, or the row
            // found would belong to another order.
            if (found.Run(index / size + 1, size, m_strLocalSortColumn)) path = found.PathAt(index % size);
        }
    } else if (m_ePlaylistType == E_PLAYLIST_DOWNLOAD) {
        int size = m_nDownloadPageSize > 0 ? m_nDownloadPageSize : 20;
        if (index >= size * m_nDownloadPage) {
            Qel::Base::Collection::ArrayList paths(Qel::Base::Collection::ElementOwnership::Owned);
            paths.Construct(size);
            // The last page may be short, so the row is checked against the number of paths
            // returned before it is used.
            if (DBManager::ms_this &&
                DBManager::ms_this->DisplayDataBaseList(1, m_strDownloadSortColumn, index / size + 1, size, nullptr,
                                                        nullptr, nullptr, nullptr, &paths, nullptr, nullptr, nullptr) &&
                index % size < paths.GetCount())
                path = *static_cast<String*>(paths.GetAt(index % size));
        } else if (MP3Info* e = m_downloadPlaylist.GetAt(index)) {
            path = e->m_strPathOrUrl;
        }
    }
    if (path.IsEmpty()) return record;
    // The record is read afresh from the path even when the list already holds an entry for it;
    // the temporary entry is copied out and deleted.
    MP3Info* made = CreateLocalMp3InfoFromPath(path);
    record = *made;
    delete made;
    return record;
}
