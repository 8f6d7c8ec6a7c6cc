#include "response/CMirelRespSpecBase.h"

bool CMirelRespSpecBase::ReadList(const CMirelReplyList&) { return false; }

MIResult CMirelRespSpecBase::VisitPostProcessing() { return E_SUCCESS; }
