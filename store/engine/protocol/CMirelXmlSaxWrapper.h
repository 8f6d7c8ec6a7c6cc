#pragma once
// Runs a reply document through libxml2's SAX parser and reports the
// element, text and document events to one IMirelXmlSaxCb. Owned by the
// CMirelXmlParser of one reply; libxml2 calls back on the calling thread.

#include "MirelTypes.h"

struct _xmlSAXHandler;

// The receiver of the wrapper's events. Texts are UTF-8 as libxml2 delivers
// them, with entity references already replaced; `attributes` is a
// null-terminated array of alternating names and values.
class IMirelXmlSaxCb {
public:
    virtual void XmlStartElement(const char* name, char** attributes) = 0;
    virtual void XmlEndElement(const char* name) = 0;
    virtual void XmlCharacters(const char* characters, int length) = 0;
    virtual void XmlStartDoc() = 0;
    virtual void XmlEndDoc() = 0;

protected:
    ~IMirelXmlSaxCb() = default;
};

class CMirelXmlSaxWrapper {
public:
    CMirelXmlSaxWrapper() = default;
    virtual ~CMirelXmlSaxWrapper();
    CMirelXmlSaxWrapper(const CMirelXmlSaxWrapper&) = delete;
    CMirelXmlSaxWrapper& operator=(const CMirelXmlSaxWrapper&) = delete;

    // E_FAILURE for a null sink.
    MIResult Construct(IMirelXmlSaxCb* sink);

    // Parses the file at a platform path. E_FAILURE without a handler, when
    // the path does not map to a host file, or when the document is not
    // well-formed as a whole (the events before the fault have been
    // delivered all the same).
    MIResult StartParse(const MIString& path);
    MIResult StartParse(const char* buffer, int length);

private:
    static void SaxStartDoc(void* userData);
    static void SaxEndDoc(void* userData);
    static void SaxStartElement(void* userData, const unsigned char* name, const unsigned char** attributes);
    static void SaxEndElement(void* userData, const unsigned char* name);
    static void SaxCharacters(void* userData, const unsigned char* characters, int length);

    _xmlSAXHandler* handler_ = nullptr;
    IMirelXmlSaxCb* sink_ = nullptr;
};
