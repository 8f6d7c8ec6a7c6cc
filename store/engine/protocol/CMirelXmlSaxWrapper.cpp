#include "protocol/CMirelXmlSaxWrapper.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Qel/Base/Log.h"
#include "Qel/Host/HostEnvironment.h"

#include <libxml/parser.h>

CMirelXmlSaxWrapper::~CMirelXmlSaxWrapper() { std::free(handler_); }

MIResult CMirelXmlSaxWrapper::Construct(IMirelXmlSaxCb* sink) {
    if (sink == nullptr) {
        return E_FAILURE;
    }
    sink_ = sink;
    if (handler_ == nullptr) {
        handler_ = static_cast<xmlSAXHandler*>(std::calloc(1, sizeof(xmlSAXHandler)));
        if (handler_ == nullptr) {
            return E_OUT_OF_MEMORY;
        }
    }
    std::memset(handler_, 0, sizeof(xmlSAXHandler));
    // A SAX1 handler: plain (prefixed) element names and name/value attribute
    // arrays. Marked with the SAX2 magic but without the namespace callbacks,
    // libxml2 (2.9) takes its SAX2 path and reports no element at all.
    handler_->initialized = 1;
    handler_->startDocument = &CMirelXmlSaxWrapper::SaxStartDoc;
    handler_->endDocument = &CMirelXmlSaxWrapper::SaxEndDoc;
    handler_->startElement = &CMirelXmlSaxWrapper::SaxStartElement;
    handler_->endElement = &CMirelXmlSaxWrapper::SaxEndElement;
    handler_->characters = &CMirelXmlSaxWrapper::SaxCharacters;
    return E_SUCCESS;
}

MIResult CMirelXmlSaxWrapper::StartParse(const MIString& path) {
    if (handler_ == nullptr) {
        return E_FAILURE;
    }
    std::string hostPath;
    if (Qel::Host::MapPath(path, hostPath) != E_SUCCESS) {
        return E_FAILURE;
    }
    std::string converted = path.ToUtf8();
    AppLog("[MirelXml]xmlPath to char = %s", converted.c_str());
    int parsed = xmlSAXUserParseFile(handler_, this, hostPath.c_str());
    return parsed == 0 ? E_SUCCESS : E_FAILURE;
}

MIResult CMirelXmlSaxWrapper::StartParse(const char* buffer, int length) {
    if (handler_ == nullptr || buffer == nullptr || length < 0) {
        return E_FAILURE;
    }
    int parsed = xmlSAXUserParseMemory(handler_, this, buffer, length);
    return parsed == 0 ? E_SUCCESS : E_FAILURE;
}

void CMirelXmlSaxWrapper::SaxStartDoc(void*) {}

void CMirelXmlSaxWrapper::SaxEndDoc(void*) {}

void CMirelXmlSaxWrapper::SaxStartElement(void* userData, const unsigned char* name,
                                          const unsigned char** attributes) {
    auto* self = static_cast<CMirelXmlSaxWrapper*>(userData);
    if (self != nullptr && self->sink_ != nullptr) {
        self->sink_->XmlStartElement(reinterpret_cast<const char*>(name),
                                     reinterpret_cast<char**>(const_cast<unsigned char**>(attributes)));
    }
}

void CMirelXmlSaxWrapper::SaxEndElement(void* userData, const unsigned char* name) {
    auto* self = static_cast<CMirelXmlSaxWrapper*>(userData);
    if (self != nullptr && self->sink_ != nullptr) {
        self->sink_->XmlEndElement(reinterpret_cast<const char*>(name));
    }
}

void CMirelXmlSaxWrapper::SaxCharacters(void* userData, const unsigned char* characters, int length) {
    auto* self = static_cast<CMirelXmlSaxWrapper*>(userData);
    if (self != nullptr && self->sink_ != nullptr) {
        self->sink_->XmlCharacters(reinterpret_cast<const char*>(characters), length);
    }
}
