#pragma once
// The list response of getDownloadList replies: applications and their current versions. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecGetDownloadElement.h"

class CMirelRespSpecGetDownloadList : public CMirelRespSpecListT<CMirelRespSpecGetDownloadElement> {
public:
    CMirelRespSpecGetDownloadList() = default;
    CMirelRespSpecGetDownloadList(const CMirelRespSpecGetDownloadList& other) = default;
    ~CMirelRespSpecGetDownloadList() override = default;
};
