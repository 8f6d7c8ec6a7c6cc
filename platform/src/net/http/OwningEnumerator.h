#pragma once
// An enumerator that owns the list it walks, so it can be handed out as a
// new object (GetFieldValuesN) and outlive the header it was made from.

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/IEnumerator.h"

namespace Qel { namespace Net { namespace Http {

class OwningEnumerator : public Base::Collection::IEnumerator {
public:
    explicit OwningEnumerator(std::unique_ptr<Base::Collection::ArrayList> list) : list_(std::move(list)) {}
    result MoveNext() override {
        if (index_ + 1 >= list_->GetCount()) {
            index_ = list_->GetCount();
            return E_OUT_OF_RANGE;
        }
        ++index_;
        return E_SUCCESS;
    }
    Base::Object* GetCurrent() const override {
        if (index_ < 0 || index_ >= list_->GetCount()) {
            SetLastResult(E_INVALID_OPERATION);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        return list_->GetAt(index_);
    }
    result Reset() override {
        index_ = -1;
        return E_SUCCESS;
    }

private:
    std::unique_ptr<Base::Collection::ArrayList> list_;
    int index_ = -1;
};

}}}  // namespace Qel::Net::Http
