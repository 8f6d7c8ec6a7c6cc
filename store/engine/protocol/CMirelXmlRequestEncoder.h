#pragma once
// Turns one store request into the XML document posted to the store server
// and writes it to a file: the prolog, the root element with the handset's
// values from the settings, the request element with the function, the
// parameter count and the transaction id, and one "param" line per
// parameter. Lines end in CR LF and are indented with tabs.
//
// Every name and value is escaped here, in one place (& < > " ' and the
// line-end characters as references), so no value can change the document's
// structure; senders set values as the user typed them. Characters that XML
// cannot carry at all (other control characters, unpaired surrogates) are
// written as U+FFFD.
//
// Owned by the store engine, one for its whole life; holds nothing between
// calls. Main thread only (the document and the map are members).

#include "MirelTypes.h"
#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class CMirelXmlRequestEncoder : public Qel::Base::Object {
public:
    CMirelXmlRequestEncoder();
    ~CMirelXmlRequestEncoder() override;
    CMirelXmlRequestEncoder(const CMirelXmlRequestEncoder&) = delete;
    CMirelXmlRequestEncoder& operator=(const CMirelXmlRequestEncoder&) = delete;

    // Builds the document of `request` and writes it whole to `path`
    // (created or emptied). E_SUCCESS only when every byte reached the file;
    // otherwise the failure, and no file is left behind. E_INVALID_ARG for an
    // empty path and E_INVALID_STATE without the settings object; nothing is
    // written then.
    MIResult MakeXmlDocument(Qel::Base::String& path, CMirelReqXmlBase& request);
    MIResult Construct(Qel::Base::String& path, CMirelReqXmlBase& request);

private:
    void OpenTag();
    void CloseTag();
    void AddSpace();
    void AddTab();
    void NewLine();
    void StartEntry(const char* element);
    void AddAttr(const char* attribute, const Qel::Base::String& value);
    void EndEntry(const char* element);
    void AddParam(const Qel::Base::String& name, const Qel::Base::String& value);
    // Lines 1-3: prolog, root start tag, request start tag.
    MIResult OpenDoc();
    void CloseDoc();
    void AddParams();
    // The one place where text enters the document.
    void AppendEscaped(const Qel::Base::String& text);
    MIResult WriteFile() const;
    void Reset();

    Qel::Base::String document_;
    Qel::Base::String path_;
    CMirelReqXmlBase* request_;
    Qel::Base::Collection::HashMap* paramMap_;
};
