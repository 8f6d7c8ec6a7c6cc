#pragma once
// The answer to getUpgradeNKillCount: how many installed applications have an
// update or are to be removed, and the server's timer value. The names are
// matched with their case. Filled by the decoder on the main thread; copies
// are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlGetUpgradeNKillCount : public CMirelRespXmlBase {
public:
    CMirelRespXmlGetUpgradeNKillCount() = default;
    CMirelRespXmlGetUpgradeNKillCount(const CMirelRespXmlGetUpgradeNKillCount& other) = default;
    ~CMirelRespXmlGetUpgradeNKillCount() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpgradeCount(int v) { upgradeCount_ = v; }
    void SetKillCount(int v) { killCount_ = v; }
    void SetTimer(int v) { timer_ = v; }

    int GetUpgradeCount() const { return upgradeCount_; }
    int GetKillCount() const { return killCount_; }
    int GetTimer() const { return timer_; }

private:
    int upgradeCount_ = 0;
    int killCount_ = 0;
    int timer_ = 0;
};
