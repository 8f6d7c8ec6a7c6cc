#pragma once
// The UI texts by string id ("IDS_..."). The shell loads the table; tests
// fill it with SetString.

#include <map>
#include <mutex>

#include "Qel/Base/String.h"

class StringTable {
public:
    static StringTable ms_this;

    // A copy of the text of id; empty when the id is unknown.
    Qel::Base::String GetString(Qel::Base::String id) const;
    void SetString(const Qel::Base::String& id, const Qel::Base::String& text);
    void Clear();

private:
    mutable std::mutex lock_;
    std::map<Qel::Base::String, Qel::Base::String> texts_;
};
