#pragma once
// The answer to getUpdatedCount: the number of updated items. Filled by the
// decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlGetUpdatedCount : public CMirelRespXmlBase {
public:
    CMirelRespXmlGetUpdatedCount() = default;
    CMirelRespXmlGetUpdatedCount(const CMirelRespXmlGetUpdatedCount& other) = default;
    ~CMirelRespXmlGetUpdatedCount() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpdatedCount(int v) { updatedCount_ = v; }

    int GetUpdatedCount() const { return updatedCount_; }

private:
    int updatedCount_ = 0;
};
