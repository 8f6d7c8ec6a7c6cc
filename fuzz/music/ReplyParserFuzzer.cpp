// Feeds arbitrary reply bodies to the reply parsers of every request class
// that reads XML. The first byte picks the class; the data manager takes
// whatever the parser stores. A parser must neither crash nor leak.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"
#include "request/RequestClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RequestType kTypes[] = {
        REQUEST_TYPE_TOP_ALBUM,    REQUEST_TYPE_TOP_TRACK,       REQUEST_TYPE_FEATURED_ALBUM,
        REQUEST_TYPE_NEW_RELEASE,  REQUEST_TYPE_ALBUM,           REQUEST_TYPE_ARTIST,
        REQUEST_TYPE_TRACK,        REQUEST_TYPE_TRACK_PRICE,     REQUEST_TYPE_TRACK_UNDER_ALBUM,
        REQUEST_TYPE_SEARCH_ALBUM, REQUEST_TYPE_SEARCH_ARTIST,   REQUEST_TYPE_SEARCH_TRACK,
        REQUEST_TYPE_BASKET_INFO,  REQUEST_TYPE_ADD_TO_BASKET,   REQUEST_TYPE_GENRE_TOP_ALBUM,
        REQUEST_TYPE_GENRE_NEW_ALBUM, REQUEST_TYPE_ARTIST_ALBUM, REQUEST_TYPE_ARTIST_TOP_TRACK,
        REQUEST_TYPE_SIMILAR_ALBUM, REQUEST_TYPE_OAUTH_REQUEST_TOKEN, REQUEST_TYPE_OAUTH_ACCESS_TOKEN,
        REQUEST_TYPE_PURCHASE_BASKET, REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST, REQUEST_TYPE_SELECT_PAYMENT_CARD,
        REQUEST_TYPE_PAYMENT_CARD_TYPE, REQUEST_TYPE_TRACK2, REQUEST_TYPE_PREVIEW,
    };
    if (size < 1) return 0;
    RequestType type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    if (!DataManager::ms_this) DataManager::Create();
    RequestData request;
    request.pageNo = data[0] & 0x80 ? 1 : 2;
    request.key2 = "1";
    std::unique_ptr<BaseRequest> parser(DefaultRequestFactory(type)(request, nullptr));
    Qel::Base::ByteBuffer body;
    body.Construct(static_cast<int>(size - 1) + 1);
    if (size > 1) body.SetArray(data + 1, 0, static_cast<int>(size - 1));
    body.Flip();
    parser->HandleReply(&body);
    DataManager::ms_this->Clear();
    return 0;
}
