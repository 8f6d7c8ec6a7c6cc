#pragma once
// The description of one music web-service request and the enumerations of
// the request framework. A RequestData is a plain value: the manager keeps a
// copy while the request waits, the running request keeps its own copy and
// may write results into it, and every listener callback receives a pointer
// to that copy (valid during the callback only).

#include <cstdint>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

enum RequestType : std::uint8_t {
    REQUEST_TYPE_NONE = 0,
    REQUEST_TYPE_IMAGE = 1,
    REQUEST_TYPE_TOP_ALBUM = 2,
    REQUEST_TYPE_TOP_TRACK = 3,
    REQUEST_TYPE_FEATURED_ALBUM = 4,
    REQUEST_TYPE_NEW_RELEASE = 5,
    REQUEST_TYPE_ALBUM = 6,
    REQUEST_TYPE_ARTIST = 7,
    REQUEST_TYPE_TRACK = 8,
    REQUEST_TYPE_TRACK_PRICE = 9,
    REQUEST_TYPE_TRACK_UNDER_ALBUM = 10,
    REQUEST_TYPE_TRACK_TO_ADD_ALBUM = 11,
    REQUEST_TYPE_SEARCH_ALBUM = 12,
    REQUEST_TYPE_SEARCH_ARTIST = 13,
    REQUEST_TYPE_SEARCH_TRACK = 14,
    REQUEST_TYPE_CREATE_BASKET = 15,
    REQUEST_TYPE_BASKET_INFO = 16,
    REQUEST_TYPE_ADD_TO_BASKET = 17,
    REQUEST_TYPE_DELETE_BASKET_ITEM = 18,
    REQUEST_TYPE_GENRE_TOP_ALBUM = 19,
    REQUEST_TYPE_GENRE_NEW_ALBUM = 20,
    REQUEST_TYPE_ARTIST_ALBUM = 21,
    REQUEST_TYPE_ARTIST_TOP_TRACK = 22,
    REQUEST_TYPE_SIMILAR_ALBUM = 23,
    REQUEST_TYPE_PREVIEW = 24,
    REQUEST_TYPE_PREVIEW_DOWNLOAD = 25,
    REQUEST_TYPE_OAUTH_REQUEST_TOKEN = 26,
    REQUEST_TYPE_OAUTH_AUTHENTICATING = 27,
    REQUEST_TYPE_OAUTH_ACCESS_TOKEN = 28,
    REQUEST_TYPE_USER_LOCKER = 29,
    REQUEST_TYPE_UNUSED_30 = 30,
    REQUEST_TYPE_PURCHASE_BASKET = 31,
    REQUEST_TYPE_ADD_PAYMENT_CARD = 32,
    REQUEST_TYPE_DELETE_PAYMENT_CARD = 33,
    REQUEST_TYPE_SELECT_PAYMENT_CARD = 34,
    REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST = 35,
    REQUEST_TYPE_UNUSED_36 = 36,
    REQUEST_TYPE_UNUSED_41 = 41,
    REQUEST_TYPE_USER_SIGN_UP = 42,
    REQUEST_TYPE_PURCHASE_BUY_NOW = 43,
    REQUEST_TYPE_PAYMENT_CARD_TYPE = 44,
    REQUEST_TYPE_FILE_DOWNLOAD = 45,
    REQUEST_TYPE_TRACK2 = 46,
    REQUEST_TYPE_COUNT = 47,
};

enum RequestError : std::uint8_t {
    REQUEST_ERROR_GENERAL = 0,
    REQUEST_ERROR_BAD_REPLY = 1,
    REQUEST_ERROR_IMAGE_FORMAT = 2,
    REQUEST_ERROR_NO_DOWNLOADS_LEFT = 3,
    REQUEST_ERROR_STORAGE_FULL = 4,
    REQUEST_ERROR_UNAUTHORIZED = 5,
    REQUEST_ERROR_ABORTED = 6,
    REQUEST_ERROR_INTERNAL_MEMORY_FULL = 7,
    REQUEST_ERROR_CARD_MEMORY_FULL = 8,
    REQUEST_ERROR_BASKET_NOT_SAVED = 9,
};

enum ImageType : std::uint8_t {
    IMAGE_TYPE_DEFAULT = 0,
    IMAGE_TYPE_COUNT = 13,
};

enum GenreType : int {
    GENRE_POP = 0,
    GENRE_ROCK,
    GENRE_INDIE_ALTERNATIVE,
    GENRE_ELECTRONICA,
    GENRE_DANCE,
    GENRE_JAZZ,
    GENRE_HIP_HOP,
    GENRE_COMEDY,
    GENRE_BLUES,
    GENRE_RANDB_SOUL,
    GENRE_METAL_AND_HARD_ROCK,
    GENRE_WORLD,
    GENRE_FOLK,
    GENRE_REGGAE,
    GENRE_SOUNDTRACKS,
    GENRE_COMPILATIONS,
    GENRE_NEW_AGE,
    GENRE_CLASSIC,
    GENRE_COUNT,
};

class RequestData : public Qel::Base::Object {
public:
    RequestData() = default;
    RequestData(const RequestData& other) = default;
    RequestData& operator=(const RequestData& other);

    Qel::Base::String url;
    Qel::Base::String key1;
    Qel::Base::String key2;
    bool flag1 = false;
    int index = -1;
    int queueIndex = -1;
    ImageType imageType = IMAGE_TYPE_DEFAULT;
    Qel::Base::String key3;
    Qel::Base::String priceText;
    float price = 0;
    int pageNo = 0;
    bool useCache = false;
    int param1 = 0;
    int param2 = 0;
    bool flag2 = false;
    int size = 0;
    // Set on a failure: the catalogue answered it (a 4xx, or a whole reply
    // without what was asked); unset, an outage made it miss (no answer, a
    // 5xx, a reset or a cut answer) and it may be asked again.
    bool answered = false;
};

// Whether the factory has a request class for the type (30 and 36 to 41 have none).
bool HasRequestClass(int type);
// Whether the type's class checks the reply's XML status (all but images,
// preview downloads and file downloads).
bool ChecksXmlReply(int type);
// Whether the type's class reports download progress.
bool ReportsProgress(int type);
