/*
 * Builds both request documents by appending elements to one string in a fixed order. Ids, names
 * and types go through AppendElement as escaped text, while titles, URLs and message text go
 * through AppendCData. When a length check fails, the output is emptied before false is returned,
 * so a caller does not get half a document.
 */
#include "service/ServiceDocument.h"

using Qel::Base::String;

namespace {

constexpr int kTokenRequestLimit = 512;

void AppendElement(String& out, const wchar_t* name, const String& value)
{
    out.Append(L"<");
    out.Append(name);
    out.Append(L">");
    out.Append(ServiceDocument::EscapeText(value));
    out.Append(L"</");
    out.Append(name);
    out.Append(L">");
}

void AppendCData(String& out, const wchar_t* name, const String& value)
{
    out.Append(L"<");
    out.Append(name);
    out.Append(L"><![CDATA[");
    out.Append(ServiceDocument::CDataValue(value));
    out.Append(L"]]></");
    out.Append(name);
    out.Append(L">");
}

}  // namespace

// One pass over the source characters, so the "&" of an entity just written is not escaped again:
// "a<&" becomes "a&lt;&amp;".
String ServiceDocument::EscapeText(const String& text)
{
    String out;
    for (char16_t c : text.ToStdString()) {
        if (c == u'&')
            out.Append(L"&amp;");
        else if (c == u'<')
            out.Append(L"&lt;");
        else if (c == u'>')
            out.Append(L"&gt;");
        else
            out.Append(c);
    }
    return out;
}

String ServiceDocument::CDataValue(const String& text)
{
    String out(text);
    out.Replace(String(L"]]>"), String(L"]] >"));
    return out;
}

bool ServiceDocument::TokenRequest(const String& token, bool alert, const String& deviceId, const String& deviceName,
                                   String& out)
{
    out = String(L"<tokenReq>");
    AppendElement(out, L"pushToken", token);
    AppendElement(out, L"actionType", String(alert ? L"alert" : L"silent"));
    AppendElement(out, L"deviceID", deviceId);
    AppendElement(out, L"deviceName", deviceName);
    out.Append(L"</tokenReq>");
    // The limit counts the finished text, tags and entities included, so an "&" in the device name
    // takes five characters.
    if (out.GetLength() > kTokenRequestLimit) {
        out.Clear();
        return false;
    }
    return true;
}

bool ServiceDocument::UploadRequest(const Upload& upload, int userLimit, String& out)
{
    out = String(L"<uploadReq>");
    AppendElement(out, L"deviceID", upload.deviceId);
    AppendElement(out, L"type", upload.type);
    out.Append(L"<postType>device</postType>");
    AppendCData(out, L"title", upload.title);
    AppendCData(out, L"mainURL", upload.mainUrl);
    AppendCData(out, L"subURL", upload.subUrl);
    AppendCData(out, L"text", upload.text);
    out.Append(L"<shareUserList>");
    for (const String& user : upload.recipients) {
        String element(L"<shareUser>");
        AppendElement(element, L"shareUserID", user);
        element.Append(L"</shareUser>");
        // The tags of one element take 50 characters, so a limit of 128 leaves 78 for the escaped
        // id. One recipient over it refuses the whole upload; none is skipped.
        if (element.GetLength() > userLimit) {
            out.Clear();
            return false;
        }
        out.Append(element);
    }
    out.Append(L"</shareUserList></uploadReq>");
    return true;
}
