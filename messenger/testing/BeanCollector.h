#pragma once
// A server-call requester that keeps every result bean it receives, in
// order, and deletes them at its end.

#include <vector>

#include "IHttpCallBack.h"
#include "ResultBean.h"

namespace parlotest {

class BeanCollector : public IHttpCallBack {
public:
    ~BeanCollector() override {
        for (ResultBean* bean : beans) delete bean;
    }
    void OnReceiveNetN(long, ResultBean* bean) override { beans.push_back(bean); }
    std::vector<ResultBean*> beans;
};

}  // namespace parlotest
