#pragma once
// The answer to getUpdatedCount: the number of updated items. Filled by the
// decoder on the main thread; copies are deep.

#include "response/CMirelRespSpecBase.h"

class CMirelRespSpecGetUpdatedCount : public CMirelRespSpecBase {
public:
    CMirelRespSpecGetUpdatedCount() = default;
    CMirelRespSpecGetUpdatedCount(const CMirelRespSpecGetUpdatedCount& other) = default;
    ~CMirelRespSpecGetUpdatedCount() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpdatedCount(int v) { updatedCount_ = v; }

    int GetUpdatedCount() const { return updatedCount_; }

private:
    int updatedCount_ = 0;
};
