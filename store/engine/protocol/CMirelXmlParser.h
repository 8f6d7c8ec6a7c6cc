#pragma once
// Reads one saved store reply: runs the file through the SAX wrapper, turns
// the events into calls on its response decoder and returns the response
// object the decoder builds. A reply that is not a whole, well-formed
// document yields no object, so the engine completes the request with the
// parse-failure error (0xFF03) rather than with a partial reply. One parser
// per reply, used once, on the main thread; it owns its wrapper and decoder.

#include <memory>
#include <string>

#include "MirelTypes.h"
#include "protocol/CMirelXmlSaxWrapper.h"

class CMirelRespXmlBase;
class CMirelXmlResponseDecoder;

class CMirelXmlParser : public IMirelXmlSaxCb {
public:
    CMirelXmlParser();
    virtual ~CMirelXmlParser();
    CMirelXmlParser(const CMirelXmlParser&) = delete;
    CMirelXmlParser& operator=(const CMirelXmlParser&) = delete;

    MIResult Construct();

    // The response object of the reply file at `path` (the caller owns it),
    // or null when there is no such file, the document is not well-formed
    // or its function has no response class.
    CMirelRespXmlBase* StartParseN(const MIString& path);
    // The same for a reply held in memory.
    CMirelRespXmlBase* StartParseN(const char* buffer, int length);

    void XmlStartElement(const char* name, char** attributes) override;
    void XmlEndElement(const char* name) override;
    void XmlCharacters(const char* characters, int length) override;
    void XmlStartDoc() override {}
    void XmlEndDoc() override {}

private:
    std::unique_ptr<CMirelXmlSaxWrapper> wrapper_;
    std::unique_ptr<CMirelXmlResponseDecoder> decoder_;
    MIString filePath_;
    // The current value name (the decoder's number for it, -1 before the
    // first). The text since the last end tag is collected by the decoder,
    // as the UTF-8 libxml2 delivers, where it keeps the values.
    int valueName_ = -1;
};
