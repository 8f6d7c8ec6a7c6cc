#pragma once
// The list response of getDownloadList replies: applications and their current versions. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlGetDownloadElement.h"

class CMirelRespXmlGetDownloadList : public CMirelRespXmlListT<CMirelRespXmlGetDownloadElement> {
public:
    CMirelRespXmlGetDownloadList() = default;
    CMirelRespXmlGetDownloadList(const CMirelRespXmlGetDownloadList& other) = default;
    ~CMirelRespXmlGetDownloadList() override = default;
};
