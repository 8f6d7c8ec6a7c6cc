#pragma once
// Test helpers: a request's parameter map as an ordered list of UTF-8
// name/value pairs (the map's own enumeration order), so tests compare
// whole maps in one expectation.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Base/String.h"

using ParamList = std::vector<std::pair<std::string, std::string>>;

inline ParamList MapParams(const Qel::Base::Collection::HashMap& map) {
    ParamList out;
    std::unique_ptr<Qel::Base::Collection::IMapEnumerator> it(map.GetMapEnumeratorN());
    while (it->MoveNext() == E_SUCCESS) {
        auto* key = static_cast<Qel::Base::String*>(it->GetKey());
        auto* value = static_cast<Qel::Base::String*>(it->GetValue());
        out.emplace_back(key->ToUtf8(), value->ToUtf8());
    }
    return out;
}

inline ParamList MirelParams(CMirelReqXmlBase& request) {
    std::unique_ptr<Qel::Base::Collection::HashMap> map(request.GetParamMapN());
    return MapParams(*map);
}
