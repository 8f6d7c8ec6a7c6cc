#include "protocol/CMirelReqUpgradeBase.h"

CMirelReqUpgradeBase::CMirelReqUpgradeBase() : mirelSize_(0.0), bdSize_(0.0) {}

CMirelReqUpgradeBase::CMirelReqUpgradeBase(int transactionId)
    : CMirelReqBase(transactionId), mirelSize_(0.0), bdSize_(0.0) {}

CMirelReqUpgradeBase::CMirelReqUpgradeBase(CMirelReqUpgradeBase& other)
    : CMirelReqBase(other),
      mirelUrl_(other.mirelUrl_),
      bdUrl_(other.bdUrl_),
      mirelSize_(other.mirelSize_),
      bdSize_(other.bdSize_) {}

CMirelReqUpgradeBase::~CMirelReqUpgradeBase() = default;
