#include "request/UrlTemplates.h"

#include "oauth/OAuth.h"
#include "request/ServiceSettings.h"

using Qel::Base::String;

String g_strReleaseDetails;
String g_strReleaseChart;
String g_strReleaseByDate;
String g_strReleaseByTagNew;
String g_strReleaseByTagTop;
String g_strReleaseRecommend;
String g_strFeaturedRelease;
String g_strArtistDetails;
String g_strArtistReleases;
String g_strArtistTopTracks;
String g_strTrackDetails;
String g_strTrackChart;
String g_strReleaseTracks;
String g_strBasket;
String g_strBasketCreate;
String g_strBasketAddItem;
String g_strBasketRemoveItem;
String g_strTrackPreivew;
String g_strReleaseSearch;
String g_strArtistSearch;
String g_strTrackSearch;
String g_strReleaseSuggest;
String g_strArtistSuggest;
String g_strTrackSuggest;

void BuildUrlTemplates() {
    const String api = String(u"http://") + ServiceSettings::GetApiHost();
    const String key = String(u"&oauth_consumer_key=") + ServiceSettings::GetConsumerKey();
    const String tail = key + String(u"&country=COUNTRY");
    auto make = [&](const char16_t* pathAndQuery) { return api + String(pathAndQuery) + tail; };

    g_strReleaseDetails = make(u"/1.2/release/details?releaseid=RELEASE_ID");
    g_strReleaseChart = make(u"/1.2/release/chart?period=week&todate=TO_DATE&pagesize=PAGE_SIZE");
    g_strReleaseByDate = make(u"/1.2/release/bydate?fromDate=FROM_DATE&toDate=TO_DATE&pageSize=PAGE_SIZE");
    g_strReleaseByTagNew = make(u"/1.2/release/bytag/new?tags=GENRE&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strReleaseByTagTop = make(u"/1.2/release/bytag/top?tags=GENRE&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strReleaseRecommend = make(u"/1.2/release/recommend?releaseid=RELEASE_ID&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strFeaturedRelease = String(u"http://") + ServiceSettings::GetWebHost() +
                           String(u"/stores/assets/norwendeditorial/editorialdata.aspx?shop=34");
    g_strArtistDetails = make(u"/1.2/artist/details?artistid=ARTIST_ID");
    g_strArtistReleases = make(u"/1.2/artist/releases?artistid=ARTIST_ID&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strArtistTopTracks = make(u"/1.2/artist/toptracks?artistid=ARTIST_ID&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strTrackDetails = make(u"/1.2/track/details?trackid=TRACK_ID");
    g_strTrackChart = make(u"/1.2/track/chart?period=week&toDate=TO_DATE&PageSize=PAGE_SIZE");
    g_strReleaseTracks = make(u"/1.2/release/tracks?releaseid=RELEASE_ID&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strBasket = make(u"/1.2/basket?basketid=BASKET_ID");
    g_strBasketCreate = api + String(u"/1.2/basket/create?") + String(u"oauth_consumer_key=") +
                        ServiceSettings::GetConsumerKey() + String(u"&country=COUNTRY");
    g_strBasketAddItem = make(u"/1.2/basket/additem?basketid=BASKET_ID&releaseid=RELEASE_ID&TRACK_ID_OPTION");
    g_strBasketRemoveItem = make(u"/1.2/basket/removeitem?basketid=BASKET_ID&itemid=ITEM_ID");
    g_strTrackPreivew = api + String(u"/1.2/track/preview?trackid=TRACKID&redirect=false") + key;
    g_strReleaseSearch = make(u"/1.2/release/search?q=Q_KEYWORD&type=TYPE&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strArtistSearch = make(u"/1.2/artist/search?q=Q_KEYWORD&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strTrackSearch = make(u"/1.2/track/search?q=Q_KEYWORD&page=PAGE_NO&pageSize=PAGE_SIZE");
    g_strReleaseSuggest = make(u"/1.2/release/suggest?q=Q_KEYWORD&sort=popularity+desc&page=PAGE_NO&pagesize=PAGE_SIZE");
    g_strArtistSuggest = make(u"/1.2/artist/suggest?q=Q_KEYWORD&sort=popularity+desc&page=PAGE_NO&pagesize=PAGE_SIZE");
    g_strTrackSuggest = make(u"/1.2/track/suggest?q=Q_KEYWORD&sort=popularity+desc&page=PAGE_NO&pagesize=PAGE_SIZE");
}

namespace {

// The templates exist before any code of the application runs.
const bool g_templatesBuilt = (BuildUrlTemplates(), true);

bool MatchesAt(const std::u16string& text, size_t at, const std::u16string& word) {
    return text.compare(at, word.size(), word) == 0;
}

int PageSizeOf(int type) {
    switch (type) {
    case REQUEST_TYPE_SEARCH_ALBUM:
    case REQUEST_TYPE_SEARCH_ARTIST:
    case REQUEST_TYPE_SEARCH_TRACK: return 100;
    case REQUEST_TYPE_TRACK_PRICE:
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
    case REQUEST_TYPE_TRACK_TO_ADD_ALBUM: return 200;
    default: return 20;
    }
}

String Number(int value) {
    String text;
    text.Append(value < 0 ? 0 : value);
    return text;
}

}  // namespace

String FillUrlTemplate(const String& tmpl, const std::vector<UrlPlaceholder>& values) {
    const std::u16string& text = tmpl.ToStdString();
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const UrlPlaceholder* best = nullptr;
        for (const UrlPlaceholder& v : values) {
            const std::u16string& word = v.first.ToStdString();
            if (!word.empty() && MatchesAt(text, i, word) && (!best || word.size() > best->first.ToStdString().size()))
                best = &v;
        }
        if (best) {
            out += best->second.ToStdString();
            i += best->first.GetLength();
        } else {
            out += text[i++];
        }
    }
    return String(out.c_str());
}

const String& GetUrlTemplate(int type) {
    static const String kNone;
    switch (type) {
    case REQUEST_TYPE_TOP_ALBUM: return g_strReleaseChart;
    case REQUEST_TYPE_TOP_TRACK: return g_strTrackChart;
    case REQUEST_TYPE_FEATURED_ALBUM: return g_strFeaturedRelease;
    case REQUEST_TYPE_NEW_RELEASE: return g_strReleaseByDate;
    case REQUEST_TYPE_ALBUM: return g_strReleaseDetails;
    case REQUEST_TYPE_ARTIST: return g_strArtistDetails;
    case REQUEST_TYPE_TRACK:
    case REQUEST_TYPE_TRACK2: return g_strTrackDetails;
    case REQUEST_TYPE_TRACK_PRICE:
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
    case REQUEST_TYPE_TRACK_TO_ADD_ALBUM: return g_strReleaseTracks;
    case REQUEST_TYPE_SEARCH_ALBUM: return g_strReleaseSearch;
    case REQUEST_TYPE_SEARCH_ARTIST: return g_strArtistSearch;
    case REQUEST_TYPE_SEARCH_TRACK: return g_strTrackSearch;
    case REQUEST_TYPE_CREATE_BASKET: return g_strBasketCreate;
    case REQUEST_TYPE_BASKET_INFO: return g_strBasket;
    case REQUEST_TYPE_ADD_TO_BASKET: return g_strBasketAddItem;
    case REQUEST_TYPE_DELETE_BASKET_ITEM: return g_strBasketRemoveItem;
    case REQUEST_TYPE_GENRE_TOP_ALBUM: return g_strReleaseByTagTop;
    case REQUEST_TYPE_GENRE_NEW_ALBUM: return g_strReleaseByTagNew;
    case REQUEST_TYPE_ARTIST_ALBUM: return g_strArtistReleases;
    case REQUEST_TYPE_ARTIST_TOP_TRACK: return g_strArtistTopTracks;
    case REQUEST_TYPE_SIMILAR_ALBUM: return g_strReleaseRecommend;
    case REQUEST_TYPE_PREVIEW: return g_strTrackPreivew;
    default: return kNone;
    }
}

String MakeCatalogueUrl(int type, const RequestData& data, const String& country) {
    const String& tmpl = GetUrlTemplate(type);
    if (tmpl.IsEmpty()) return String();
    const String key1 = OAuth::UrlEncodeEx(data.key1);
    const String key2 = OAuth::UrlEncodeEx(data.key2);
    std::vector<UrlPlaceholder> v;
    switch (type) {
    case REQUEST_TYPE_ALBUM:
    case REQUEST_TYPE_TRACK_PRICE:
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
    case REQUEST_TYPE_TRACK_TO_ADD_ALBUM:
    case REQUEST_TYPE_SIMILAR_ALBUM: v.push_back({u"RELEASE_ID", key1}); break;
    case REQUEST_TYPE_ARTIST:
    case REQUEST_TYPE_ARTIST_ALBUM:
    case REQUEST_TYPE_ARTIST_TOP_TRACK: v.push_back({u"ARTIST_ID", key1}); break;
    case REQUEST_TYPE_TRACK:
    case REQUEST_TYPE_TRACK2: v.push_back({u"TRACK_ID", key1}); break;
    case REQUEST_TYPE_PREVIEW: v.push_back({u"TRACKID", key1}); break;
    case REQUEST_TYPE_TOP_ALBUM:
    case REQUEST_TYPE_TOP_TRACK: v.push_back({u"TO_DATE", key1}); break;
    case REQUEST_TYPE_NEW_RELEASE:
        v.push_back({u"FROM_DATE", key1});
        v.push_back({u"TO_DATE", key2});
        break;
    case REQUEST_TYPE_GENRE_TOP_ALBUM:
    case REQUEST_TYPE_GENRE_NEW_ALBUM: v.push_back({u"GENRE", key1}); break;
    case REQUEST_TYPE_SEARCH_ALBUM:
        v.push_back({u"Q_KEYWORD", key1});
        v.push_back({u"TYPE", u"album,single"});
        break;
    case REQUEST_TYPE_SEARCH_ARTIST:
    case REQUEST_TYPE_SEARCH_TRACK: v.push_back({u"Q_KEYWORD", key1}); break;
    case REQUEST_TYPE_BASKET_INFO: v.push_back({u"BASKET_ID", key1}); break;
    case REQUEST_TYPE_ADD_TO_BASKET:
        v.push_back({u"BASKET_ID", key1});
        v.push_back({u"RELEASE_ID", key2});
        // A whole release sends no track key at all.
        v.push_back({u"&TRACK_ID_OPTION",
                     data.key3.IsEmpty() ? String() : String(u"&trackid=") + OAuth::UrlEncodeEx(data.key3)});
        break;
    case REQUEST_TYPE_DELETE_BASKET_ITEM:
        v.push_back({u"BASKET_ID", key1});
        v.push_back({u"ITEM_ID", key2});
        break;
    default: break;
    }
    v.push_back({u"PAGE_NO", Number(data.pageNo)});
    v.push_back({u"PAGE_SIZE", Number(PageSizeOf(type))});
    if (type != REQUEST_TYPE_FEATURED_ALBUM && type != REQUEST_TYPE_PREVIEW)
        v.push_back({u"COUNTRY", OAuth::UrlEncodeEx(country)});
    return FillUrlTemplate(tmpl, v);
}
