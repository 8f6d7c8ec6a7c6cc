#include "ResultBean.h"

#include "QMRSystemUtil.h"

ResultBean::ResultBean() { QMRSystemUtil::SetNewBean(this); }

ResultBean::~ResultBean() { QMRSystemUtil::ResetNewBean(this); }
