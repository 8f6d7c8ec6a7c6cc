#include "response/CMirelRespSpecBase.h"

bool CMirelRespSpecBase::Visit(Qel::Base::Collection::HashMap*) { return false; }

MIResult CMirelRespSpecBase::VisitPostProcessing() { return E_SUCCESS; }
