#include "response/CMirelRespXmlBase.h"

bool CMirelRespXmlBase::ReadList(const CMirelReplyList&) { return false; }

MIResult CMirelRespXmlBase::VisitPostProcessing() { return E_SUCCESS; }
