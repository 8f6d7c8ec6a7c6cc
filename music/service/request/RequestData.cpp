#include "request/RequestData.h"

RequestData& RequestData::operator=(const RequestData& other) {
    if (this == &other) return *this;
    url = other.url;
    key1 = other.key1;
    key2 = other.key2;
    flag1 = other.flag1;
    index = other.index;
    queueIndex = other.queueIndex;
    imageType = other.imageType;
    key3 = other.key3;
    priceText = other.priceText;
    price = other.price;
    pageNo = other.pageNo;
    useCache = other.useCache;
    param1 = other.param1;
    param2 = other.param2;
    flag2 = other.flag2;
    size = other.size;
    answered = other.answered;
    return *this;
}

bool HasRequestClass(int type) {
    if (type < REQUEST_TYPE_IMAGE || type >= REQUEST_TYPE_COUNT) return false;
    return type != REQUEST_TYPE_UNUSED_30 && (type < REQUEST_TYPE_UNUSED_36 || type > REQUEST_TYPE_UNUSED_41);
}

bool ChecksXmlReply(int type) {
    return HasRequestClass(type) && type != REQUEST_TYPE_IMAGE && type != REQUEST_TYPE_PREVIEW_DOWNLOAD &&
           type != REQUEST_TYPE_FILE_DOWNLOAD;
}

bool ReportsProgress(int type) {
    return type == REQUEST_TYPE_PREVIEW_DOWNLOAD || type == REQUEST_TYPE_FILE_DOWNLOAD;
}
