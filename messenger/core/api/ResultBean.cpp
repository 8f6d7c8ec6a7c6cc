/*
 * Registers each bean and offers it the entries of a parsed map, then unhooks those it accepted.
 */
#include "ResultBean.h"

#include <memory>
#include <vector>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

ResultBean::ResultBean() { QMRSystemUtil::SetNewBean(this); }

ResultBean::~ResultBean() { QMRSystemUtil::ResetNewBean(this); }

void ResultBean::SetDataList(HashMap* map) {
    if (map == nullptr) return;
    std::vector<Object*> taken;
    std::unique_ptr<IMapEnumerator> entries(map->GetMapEnumeratorN());
    while (entries && entries->MoveNext() == E_SUCCESS) {
        auto* key = dynamic_cast<String*>(entries->GetKey());
        Object* value = entries->GetValue();
        if (key != nullptr && value != nullptr && InsertHashMapData(*key, *value)) taken.push_back(key);
    }
    // Removal waits until the enumeration is over, so the map does not change under its
    // enumerator. The bean now owns the value, so only the key is deleted here.
    for (Object* key : taken) {
        map->Remove(*key, false);
        delete key;
    }
}
