#include "response/CMirelRespXmlGetUpgradeNKillCount.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetUpgradeNKillCount::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: upgradeCount_ = Reader::ToInt(text); break;
        case 1: killCount_ = Reader::ToInt(text); break;
        case 2: timer_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}
