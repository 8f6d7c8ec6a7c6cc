#include "SingleTone.h"

#include "DbManager.h"

SingleTone* SingleTone::instance_ = nullptr;

SingleTone* SingleTone::GetInstance() {
    if (!instance_) instance_ = new SingleTone();
    return instance_;
}

void SingleTone::DestroyInstance() {
    delete instance_;
    instance_ = nullptr;
}

SingleTone::~SingleTone() {
    delete __pDbManager;
    __pDbManager = nullptr;
}
