#include "protocol/CMirelXmlParser.h"

#include <string>

#include "protocol/CMirelXmlAttrPicker.h"
#include "protocol/CMirelXmlResponseDecoder.h"
#include "response/CMirelRespSpecBase.h"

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

CMirelRespSpecBase* CMirelXmlParser::StartParseN(const MIString& path) {
    if (!Qel::Io::File::IsFileExist(path)) {
        return nullptr;
    }
    filePath_ = path;
    if (wrapper_->StartParse(path) != E_SUCCESS) {
        return nullptr;
    }
    return decoder_->GetRespSpecN();
}

CMirelRespSpecBase* CMirelXmlParser::StartParseN(const char* buffer, int length) {
    if (wrapper_->StartParse(buffer, length) != E_SUCCESS) {
        return nullptr;
    }
    return decoder_->GetRespSpecN();
}

namespace {

// The text without leading and trailing white space (every byte up to
// U+0020, as the platform string's Trim; such bytes never occur inside a
// UTF-8 sequence), as a platform string.
MIString TrimmedText(std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    text.erase(end);
    text.erase(0, begin);
    return MIString::FromUtf8(text);
}

}  // namespace

void CMirelXmlParser::XmlStartElement(const char* name, char** attributes) {
    if (name == nullptr || attributes == nullptr) {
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
                valueName_.assign(pair[1]);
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
    text_.append(characters, static_cast<std::size_t>(length));
}

void CMirelXmlParser::XmlEndElement(const char* name) {
    if (name == nullptr) {
        return;
    }
    switch (CMirelXmlAttrPicker::GetXmlElementType(name)) {
    case EMirelXmlElement_list:
        decoder_->IncrementListCount();
        break;
    case EMirelXmlElement_value:
        decoder_->AppendParamValue(valueName_, TrimmedText(text_));
        break;
    case EMirelXmlElement_errorString:
        decoder_->SetErrorString(TrimmedText(text_));
        break;
    default:
        break;
    }
    text_.clear();
}
