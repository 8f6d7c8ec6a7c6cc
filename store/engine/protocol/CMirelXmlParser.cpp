#include "protocol/CMirelXmlParser.h"

#include <string>
#include <string_view>

#include "protocol/CMirelXmlAttrPicker.h"
#include "protocol/CMirelXmlResponseDecoder.h"
#include "response/CMirelRespXmlBase.h"

#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"

CMirelXmlParser::CMirelXmlParser()
    : wrapper_(std::make_unique<CMirelXmlSaxWrapper>()), decoder_(std::make_unique<CMirelXmlResponseDecoder>()) {}

CMirelXmlParser::~CMirelXmlParser() = default;

MIResult CMirelXmlParser::Construct() {
    MIResult r = wrapper_->Construct(this);
    if (r != E_SUCCESS) {
        return r;
    }
    return decoder_->Construct();
}

CMirelRespXmlBase* CMirelXmlParser::StartParseN(const MIString& path) {
    if (!Qel::Io::File::IsFileExist(path)) {
        return nullptr;
    }
    filePath_ = path;
    if (wrapper_->StartParse(path) != E_SUCCESS) {
        return nullptr;
    }
    return decoder_->GetRespXmlN();
}

CMirelRespXmlBase* CMirelXmlParser::StartParseN(const char* buffer, int length) {
    if (wrapper_->StartParse(buffer, length) != E_SUCCESS) {
        return nullptr;
    }
    return decoder_->GetRespXmlN();
}

namespace {

// The text without trailing white space (every byte up to U+0020, as the
// platform string's Trim; such bytes never occur inside a UTF-8 sequence).
// The decoder drops the leading white space as it collects a text.
std::string_view TrimmedText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Whether text is the literal, its NUL included; the bytes are compared up
// to the first difference, so a shorter text is not read past its end.
template <std::size_t N>
bool IsText(const char* text, const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text[i] != literal[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CMirelXmlParser::XmlStartElement(const char* name, char** attributes) {
    if (name == nullptr || attributes == nullptr) {
        return;
    }
    if (IsText(name, "value")) {
        // Nearly every tag of a reply is a value: its one attribute is
        // compared in place, without the element and attribute tables.
        for (char** pair = attributes; pair[0] != nullptr; pair += 2) {
            if (IsText(pair[0], "name") && pair[1] != nullptr) {
                valueName_ = decoder_->ValueNameId(pair[1]);
            }
        }
        return;
    }
    int element = CMirelXmlAttrPicker::GetXmlElementType(name);
    if (element < 0) {
        return;
    }
    for (char** pair = attributes; pair[0] != nullptr; pair += 2) {
        int attr = CMirelXmlAttrPicker::GetXmlAttrType(static_cast<EMirelXmlElement>(element), pair[0]);
        if (attr < 0 || pair[1] == nullptr) {
            continue;
        }
        switch (element) {
        case EMirelXmlElement_response:
            decoder_->SetResponseAttr(static_cast<EMirelXmlResponseAttr>(attr), MIString(pair[1]));
            break;
        case EMirelXmlElement_errorString:
            if (attr == EMirelXmlErrorStringAttr_errorCode) {
                int code = 0;
                if (Qel::Base::Integer::Parse(MIString(pair[1]), code) != E_SUCCESS) {
                    code = 0;
                }
                decoder_->SetErrorCode(code);
            }
            break;
        case EMirelXmlElement_value:
            if (attr == EMirelXmlValAttr_name) {
                valueName_ = decoder_->ValueNameId(pair[1]);
            }
            break;
        default:
            break;
        }
    }
}

void CMirelXmlParser::XmlCharacters(const char* characters, int length) {
    if (characters == nullptr || length <= 0 || !decoder_) {
        return;
    }
    // The blanks between tags are not collected: a text's leading white
    // space is dropped as it comes.
    decoder_->AppendText(characters, static_cast<std::size_t>(length));
}

void CMirelXmlParser::XmlEndElement(const char* name) {
    if (name == nullptr) {
        return;
    }
    int element = IsText(name, "value") ? EMirelXmlElement_value : CMirelXmlAttrPicker::GetXmlElementType(name);
    switch (element) {
    case EMirelXmlElement_list:
        decoder_->IncrementListCount();
        break;
    case EMirelXmlElement_value:
        // A value without a name takes the last one given (none at first).
        decoder_->AddPendingText(valueName_ >= 0 ? valueName_ : decoder_->ValueNameId(""));
        break;
    case EMirelXmlElement_errorString:
        decoder_->SetErrorString(MIString::FromUtf8(std::string(TrimmedText(decoder_->PendingText()))));
        break;
    default:
        break;
    }
    decoder_->DropPendingText();
}
