#pragma once
// The answer to getMainItems: the main page's banner, as a promotion banner,
// together with the updated count. Filled by the decoder on the main thread;
// copies are deep.

#include "response/CMirelRespXmlPromotionBanner.h"

class CMirelRespXmlGetMainItems : public CMirelRespXmlPromotionBanner {
public:
    CMirelRespXmlGetMainItems() = default;
    CMirelRespXmlGetMainItems(const CMirelRespXmlGetMainItems& other) = default;
    ~CMirelRespXmlGetMainItems() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpdatedCount(int v) { updatedCount_ = v; }

    int GetUpdatedCount() const { return updatedCount_; }

private:
    int updatedCount_ = 0;
};
