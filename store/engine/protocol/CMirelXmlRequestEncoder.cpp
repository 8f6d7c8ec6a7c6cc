#include "protocol/CMirelXmlRequestEncoder.h"

#include <memory>
#include <string>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"

using Qel::Base::String;

namespace {

const char kProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
const char kProtocolVersion[] = "0.9";
const char kParamElement[] = "param";
const char kParamNameAttr[] = "name";
const mchar kReplacement = 0xFFFD;

bool IsHighSurrogate(mchar ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(mchar ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

const char* ElementName(EMirelXmlElement element) { return CMirelXmlAttrPicker::GetXmlElementText(element); }

const char* RootAttr(EMirelXmlNorwendProtocolAttr attr) {
    return CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_NorwendProtocol, attr);
}

const char* RequestAttr(EMirelXmlRequestAttr attr) {
    return CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_request, attr);
}

}  // namespace

CMirelXmlRequestEncoder::CMirelXmlRequestEncoder() : request_(nullptr), paramMap_(nullptr) {}

CMirelXmlRequestEncoder::~CMirelXmlRequestEncoder() { Reset(); }

MIResult CMirelXmlRequestEncoder::Construct(String& path, CMirelReqXmlBase& request) {
    return MakeXmlDocument(path, request);
}

MIResult CMirelXmlRequestEncoder::MakeXmlDocument(String& path, CMirelReqXmlBase& request) {
    if (path.IsEmpty()) {
        MIREL_LOG("[MIRELENG][Encoder]No request file given");
        return E_INVALID_ARG;
    }
    path_ = path;
    request_ = &request;
    paramMap_ = request.GetParamMapN();

    MIResult r = OpenDoc();
    if (r == E_SUCCESS) {
        AddParams();
        CloseDoc();
        r = WriteFile();
    }
    Reset();
    return r;
}

void CMirelXmlRequestEncoder::OpenTag() { document_.Append(u'<'); }

void CMirelXmlRequestEncoder::CloseTag() { document_.Append(u'>'); }

void CMirelXmlRequestEncoder::AddSpace() { document_.Append(u' '); }

void CMirelXmlRequestEncoder::AddTab() { document_.Append(u'\t'); }

void CMirelXmlRequestEncoder::NewLine() { document_.Append("\r\n"); }

void CMirelXmlRequestEncoder::StartEntry(const char* element) {
    OpenTag();
    AppendEscaped(String(element));
    AddSpace();
}

void CMirelXmlRequestEncoder::AddAttr(const char* attribute, const String& value) {
    AppendEscaped(String(attribute));
    document_.Append("=\"");
    AppendEscaped(value);
    document_.Append(u'"');
    AddSpace();
}

void CMirelXmlRequestEncoder::EndEntry(const char* element) {
    document_.Append("</");
    AppendEscaped(String(element));
    CloseTag();
    NewLine();
}

void CMirelXmlRequestEncoder::AddParam(const String& name, const String& value) {
    AddTab();
    AddTab();
    OpenTag();
    document_.Append(kParamElement);
    AddSpace();
    document_.Append(kParamNameAttr);
    document_.Append("=\"");
    AppendEscaped(name);
    document_.Append(u'"');
    CloseTag();
    AppendEscaped(value);
    document_.Append("</");
    document_.Append(kParamElement);
    CloseTag();
    NewLine();
}

MIResult CMirelXmlRequestEncoder::OpenDoc() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util != nullptr ? util->Config() : nullptr;
    if (config == nullptr) {
        MIREL_LOG("[MIRELENG][Encoder]No settings for the request header");
        return E_INVALID_STATE;
    }
    String lang("EN");
    if (request_->IsDeviceLanguage()) {
        util->GetDeviceLanguage_ISO639_1AlphaCode(lang);
    }

    document_.Append(kProlog);
    NewLine();

    StartEntry(ElementName(EMirelXmlElement_NorwendProtocol));
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_networkType),
            Qel::Base::Integer::ToString(config->GetNetConnectionType()));
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_lang), lang);
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_version), String(kProtocolVersion));
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_deviceModel), config->GetModel());
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_mcc), config->GetMcc());
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_mnc), config->GetMnc());
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_csc), config->GetCsc());
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_openApiVersion), config->GetOpenApiVersion());
    AddAttr(RootAttr(EMirelXmlNorwendProtocolAttr_uxbVersion), config->GetMirelVersion());
    CloseTag();
    NewLine();

    const char* idString = CMirelXmlAttrPicker::GetXmlFunctionIdString(request_->GetFunctionId());
    AddTab();
    StartEntry(ElementName(EMirelXmlElement_request));
    AddAttr(RequestAttr(EMirelXmlRequestAttr_id), String(idString != nullptr ? idString : ""));
    AddAttr(RequestAttr(EMirelXmlRequestAttr_name), request_->GetFunctionName());
    AddAttr(RequestAttr(EMirelXmlRequestAttr_numParam), Qel::Base::Integer::ToString(paramMap_->GetCount()));
    AddAttr(RequestAttr(EMirelXmlRequestAttr_transactionId),
            Qel::Base::Integer::ToString(request_->GetTransactionId()));
    CloseTag();
    NewLine();
    return E_SUCCESS;
}

void CMirelXmlRequestEncoder::AddParams() {
    if (paramMap_->GetCount() == 0) {
        return;
    }
    std::unique_ptr<Qel::Base::Collection::IMapEnumerator> entries(paramMap_->GetMapEnumeratorN());
    if (!entries) {
        return;
    }
    while (entries->MoveNext() == E_SUCCESS) {
        // Request maps hold strings only (CMirelReqXmlBase::AddValueToMap).
        const auto* name = static_cast<const String*>(entries->GetKey());
        const auto* value = static_cast<const String*>(entries->GetValue());
        AddParam(*name, *value);
    }
}

void CMirelXmlRequestEncoder::CloseDoc() {
    AddTab();
    EndEntry(ElementName(EMirelXmlElement_request));
    EndEntry(ElementName(EMirelXmlElement_NorwendProtocol));
}

void CMirelXmlRequestEncoder::AppendEscaped(const String& text) {
    const std::u16string& units = text.ToStdString();
    for (std::size_t i = 0; i < units.size(); ++i) {
        mchar ch = units[i];
        switch (ch) {
            case u'&': document_.Append("&amp;"); continue;
            case u'<': document_.Append("&lt;"); continue;
            case u'>': document_.Append("&gt;"); continue;
            case u'"': document_.Append("&quot;"); continue;
            case u'\'': document_.Append("&apos;"); continue;
            // Parsers fold raw line ends and tabs; references survive.
            case u'\t': document_.Append("&#9;"); continue;
            case u'\n': document_.Append("&#10;"); continue;
            case u'\r': document_.Append("&#13;"); continue;
            default: break;
        }
        if (IsHighSurrogate(ch) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            document_.Append(ch);
            document_.Append(units[++i]);
        } else if (ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF || IsHighSurrogate(ch) || IsLowSurrogate(ch)) {
            document_.Append(kReplacement);
        } else {
            document_.Append(ch);
        }
    }
}


MIResult CMirelXmlRequestEncoder::WriteFile() const {
    std::string bytes = document_.ToUtf8();
    // Request documents carry account and card data: never readable by others.
    MIResult r = CMirelUtil::CreateOwnerOnlyFile(path_);
    if (r == E_SUCCESS) {
        Qel::Io::File file;
        r = file.Construct(path_, String("r+"));
        if (r == E_SUCCESS) {
            r = file.Write(bytes.data(), static_cast<int>(bytes.size()));
        }
        if (r == E_SUCCESS) {
            r = file.Flush();
        }
    }
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][Encoder]Request file not written: %s", GetErrorMessage(r));
        // A partial document must never be posted.
        Qel::Io::File::Remove(path_);
    }
    return r;
}

void CMirelXmlRequestEncoder::Reset() {
    document_.Clear();
    request_ = nullptr;
    if (paramMap_ != nullptr) {
        paramMap_->RemoveAll(true);
        delete paramMap_;
        paramMap_ = nullptr;
    }
}
