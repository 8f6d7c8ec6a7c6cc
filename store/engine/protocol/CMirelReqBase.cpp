#include "protocol/CMirelReqBase.h"

CMirelReqBase::CMirelReqBase() : transactionId_(0) {}

CMirelReqBase::CMirelReqBase(int transactionId) : transactionId_(transactionId) {}

CMirelReqBase::CMirelReqBase(CMirelReqBase& other) : Object(), transactionId_(other.transactionId_) {}

CMirelReqBase::~CMirelReqBase() = default;
