#pragma once
// The documents the engine sends to the content service: the push-token
// registration and the upload document of shares and sync messages. Text
// nodes escape "&", "<" and ">"; every CDATA value has each "]]>" written
// "]] >" so it cannot close its section. A document or element over its
// length limit is refused (false), never cut.

#include <vector>

#include "Qel/Base/String.h"

class ServiceDocument {
public:
    using String = Qel::Base::String;

    struct Upload {
        String deviceId;
        String type;
        String title;
        String mainUrl;
        String subUrl;
        String text;
        std::vector<String> recipients;
    };

    static String EscapeText(const String& text);
    static String CDataValue(const String& text);
    // The tokenReq document; at most 512 characters.
    static bool TokenRequest(const String& token, bool alert, const String& deviceId, const String& deviceName,
                             String& out);
    // The uploadReq document; each shareUser element at most `userLimit` characters.
    static bool UploadRequest(const Upload& upload, int userLimit, String& out);
};
