#pragma once
// Base of every reply bean of the server calls. Each bean enters the
// registry of live beans while it exists.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class ResultBean : public Qel::Base::Object {
public:
    ResultBean();
    ~ResultBean() override;
    ResultBean(const ResultBean&) = delete;
    ResultBean& operator=(const ResultBean&) = delete;

    int httpStatus = 0;               // 200 success, 401 unauthorised
    Qel::Base::String faultCode;      // e.g. "KCV-00012"
};
