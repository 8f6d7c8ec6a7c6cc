#pragma once
// The emoticon table: ordered KeyValue entries (text code and pictures).

#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "runtime/KeyValue.h"

class IMArrayList : public Qel::Base::Collection::ArrayList {
public:
    IMArrayList() = default;
    ~IMArrayList() override { RemoveAll(true); }

    result Construct(int capacity);
    using Qel::Base::Collection::ArrayList::Add;
    result Add(Qel::Base::String& code, EmotIconImage& image);
    int GetCount() const override { return static_cast<int>(entries_.size()); }
    Qel::Base::String* GetKey(int index);
    EmotIconImage* GetValue(int index);
    void RemoveAll(bool deleteEntries) override;

private:
    std::vector<KeyValue*> entries_;
    KeyValue* lastAdded_ = nullptr;
};
