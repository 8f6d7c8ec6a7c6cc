// The media-text codec: the six-line text that carries a media message.
#include <string>
#include <vector>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Content/ContentManagerUtil.h"

using Qel::Base::String;

namespace {

const char* const kKindWords[] = {nullptr, "image", "video", "audio", "calendar", "contact", "geo"};

String Without(String text, const String& part) {
    if (!part.IsEmpty()) text.Replace(part, String(""));
    return text;
}

String AfterLastSlash(const String& text) {
    int at = -1;
    if (text.LastIndexOf(u'/', text.GetLength() - 1, at) != E_SUCCESS || at < 0) return String();
    String tail;
    text.SubString(at + 1, tail);
    return tail;
}

String Line(const String& text) { return text + String("\n"); }

}  // namespace

String QMRSystemUtil::EncodeMediaText(int kind, const String& displayName, const String& mediaUrl,
                                      const String& mimeType) {
    String text;
    if (kind >= 1 && kind <= 6) text = Line(String(kKindWords[kind]));
    if (kind == 6) return text + Line(mimeType) + String("\n\n\n") + Line(displayName);
    String storedName = AfterLastSlash(mediaUrl);
    String baseUrl = Without(mediaUrl, String("/") + InitConst::UID + String("/") + storedName);
    String shown = displayName;
    if (kind == 4) shown = Without(Without(shown, String(".vcs")), String(".ics"));
    if (kind == 5) shown = Without(shown, String(".vcf"));
    return text + Line(mimeType) + Line(baseUrl) + Line(storedName) + Line(InitConst::UID) + Line(shown);
}

int QMRSystemUtil::DecodeMediaText(const String& text, String& mediaType, String& fileType, String& fileUrl,
                                   String& fileName, String& senderUID, String& misc) {
    String copy = text;
    copy.Replace(String("\n"), String(" \n"));
    String* outputs[] = {&mediaType, &fileType, &fileUrl, &fileName, &senderUID, &misc};
    const std::u16string& all = copy.ToStdString();
    size_t start = 0;
    for (String* out : outputs) {
        if (start >= all.size()) break;   // no piece left: the output keeps its value
        size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) end = all.size();
        String piece(all.substr(start, end - start).c_str());
        piece.Trim();
        *out = piece;
        start = end + 1;
    }

    String bare = Without(Without(Without(fileUrl, String("https://")), String("http://")), String("/file"));
    int slash = -1;
    if (bare.IndexOf(u'/', 0, slash) == E_SUCCESS && slash >= 0) {
        fileName = AfterLastSlash(bare);
        fileUrl = Without(fileUrl, String("/") + senderUID + String("/") + fileName);
    }

    String dashes;
    for (int i = 0; i < 94; ++i) dashes.Append(u'-');
    WriteLog("%S", dashes.GetPointer());
    WriteLog("DecodeMediaText(%S)", text.GetPointer());
    WriteLog("%S", dashes.GetPointer());
    WriteLog("mediaType :%S", mediaType.GetPointer());
    WriteLog("fileType  :%S", fileType.GetPointer());
    WriteLog("fileUrl   :%S", fileUrl.GetPointer());
    WriteLog("fileName  :%S", fileName.GetPointer());
    WriteLog("senderUID :%S", senderUID.GetPointer());
    WriteLog("misc      :%S", misc.GetPointer());
    WriteLog("%S", dashes.GetPointer());

    fileUrl = fileUrl + String("/") + senderUID + String("/") + fileName;
    mediaType.ToLowerCase();
    const char* words[] = {"img", "image", "video", "audio", "calendar", "contact", "geo"};
    const int kinds[] = {1, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i) {
        if (mediaType == String(words[i])) return kinds[i];
    }
    return 0;
}

int QMRSystemUtil::GetContentType(const String& path) {
    switch (Qel::Content::ContentManagerUtil::CheckContentType(path)) {
        case Qel::Content::CONTENT_TYPE_IMAGE: return 1;
        case Qel::Content::CONTENT_TYPE_VIDEO: return 2;
        case Qel::Content::CONTENT_TYPE_AUDIO: return 3;
        default: return 0;
    }
}
