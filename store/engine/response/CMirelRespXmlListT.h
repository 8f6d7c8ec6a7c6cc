#pragma once
// The pattern of every list response: the reply header plus an ordered list
// of elements of one class, one element per "list" element of the reply, in
// reply order. The response owns the list and its elements; GetList hands
// out the list itself so that paged forms can append copies of later pages
// (which must be elements of the same class). Copies are deep. Main thread.

#include <memory>

#include "response/CMirelRespXmlBase.h"

#include "Qel/Base/Collection/ArrayList.h"

template <typename E>
class CMirelRespXmlListT : public CMirelRespXmlBase {
public:
    CMirelRespXmlListT() : list_(NewList()) {}
    CMirelRespXmlListT(const CMirelRespXmlListT& other) : CMirelRespXmlBase(other) { SetList(other.list_); }
    CMirelRespXmlListT& operator=(const CMirelRespXmlListT&) = delete;
    ~CMirelRespXmlListT() override { DeleteList(); }

    // One element per non-empty list, given the response's function id.
    bool ReadList(const CMirelReplyList& values) override {
        if (values.GetCount() < 1) {
            return true;
        }
        auto element = std::make_unique<E>();
        element->SetFunctionId(GetFunctionId());
        element->ReadList(values);
        if (list_->Add(element.get()) == E_SUCCESS) {
            element.release();
        }
        return true;
    }

    // Replaces the elements by copies of source's, in order; source stays
    // the caller's.
    void SetList(const Qel::Base::Collection::ArrayList* source) {
        if (source != nullptr && source == list_) {
            return;   // already this response's own elements
        }
        DeleteList();
        list_ = NewList();
        if (source == nullptr) {
            return;
        }
        for (int i = 0; i < source->GetCount(); ++i) {
            const E* element = dynamic_cast<const E*>(source->GetAt(i));
            if (element != nullptr) {
                list_->Add(new E(*element));
            }
        }
    }

    Qel::Base::Collection::ArrayList* GetList() { return list_; }
    const Qel::Base::Collection::ArrayList* GetList() const { return list_; }

protected:
    static Qel::Base::Collection::ArrayList* NewList() {
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(10);
        return list;
    }

    void DeleteList() {
        if (list_ == nullptr) {
            return;
        }
        if (list_->GetCount() > 0) {
            list_->RemoveAll(true);
        }
        delete list_;
        list_ = nullptr;
    }

    Qel::Base::Collection::ArrayList* list_ = nullptr;
};
