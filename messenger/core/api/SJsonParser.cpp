/*
 * Flattens a JSON reply into one map, offers it to the bean and frees what is left. Parsing builds
 * a cJSON tree, and Walk copies booleans, numbers and strings out of it, dropping the nesting.
 * Keyed values land under their own name, while strings met once inArray_ is set are gathered in a
 * list meant for the key "0". whole_ carries the verdict of the parse to deserialize.
 */
#include "SJsonParser.h"

#include <cctype>
#include <memory>

#include <cjson/cJSON.h>

#include "QMRSystemUtil.h"
#include "Qel/Base/Boolean.h"
#include "Qel/Base/Integer.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {
// Enters the value under the key; a present key keeps its first value.
void Put(HashMap& map, const char* key, Object* value) {
    auto* name = key ? new String(String::FromUtf8(key)) : nullptr;
    // The map holds the value only if Add succeeds; otherwise, as for array elements, which have
    // no key, it is freed here.
    if (name == nullptr || map.Add(name, value) != E_SUCCESS) {
        delete name;
        delete value;
    }
}
}  // namespace

HashMap* SJsonParser::parsingN(ByteBuffer* reply) {
    auto* map = new HashMap();
    map->Construct(16, 0.75f);
    auto* strings = new ArrayList();
    strings->Construct(10);
    cJSON* root = nullptr;
    // An empty body keeps this true, so the bean is not marked unparsed.
    whole_ = true;
    if (reply != nullptr && reply->GetPointer() != nullptr && reply->GetLimit() > 0) {
        const char* text = reinterpret_cast<const char*>(reply->GetPointer());
        const char* end = nullptr;
        root = cJSON_ParseWithLengthOpts(text, reply->GetLimit(), &end, false);
        // Only white space may follow the value.
        while (root != nullptr && end < text + reply->GetLimit() && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        // For {"a":1} x the end stops at the x, and the whole reply is discarded.
        if (root == nullptr || end != text + reply->GetLimit()) {
            whole_ = false;
            cJSON_Delete(root);
            root = nullptr;
        }
    }
    inArray_ = false;
    if (root != nullptr) Walk(root, *map, *strings);
    // The collected strings go under "0" unless the reply itself used that
    // key first; a list that is not kept gives its strings back too.
    if (strings->GetCount() > 0 && !map->ContainsKey(String("0"))) {
        Put(*map, "0", strings);
    } else {
        strings->RemoveAll(true);
        delete strings;
    }
    cJSON_Delete(root);
    return map;
}

// The loop steps to the next sibling, or into the child of a last one; recursion serves a node
// that has both. Thus {"d":{"t":"Hi"}} puts Hi under t, while {"d":["a","b"],"n":1} collects a and
// b.
void SJsonParser::Walk(const void* start, HashMap& map, ArrayList& strings) {
    for (auto* node = static_cast<const cJSON*>(start); node != nullptr;) {
        if (cJSON_IsBool(node)) {
            Put(map, node->string, new Boolean(cJSON_IsTrue(node) != 0));
        } else if (cJSON_IsNumber(node)) {
            Put(map, node->string, new Integer(node->valueint));
        } else if (cJSON_IsString(node)) {
            auto* text = new String(String::FromUtf8(node->valuestring ? node->valuestring : ""));
            if (inArray_) {
                strings.Add(text);
            } else {
                Put(map, node->string, text);
            }
        }
        if (node->next != nullptr) {
            if (node->child != nullptr) {
                inArray_ = true;
                Walk(node->child, map, strings);
            }
            node = node->next;
        } else {
            node = node->child;
        }
    }
}

void SJsonParser::deserialize(ResultBean* bean, ByteBuffer* reply) {
    std::unique_ptr<HashMap> map(parsingN(reply));
    if (bean != nullptr && !whole_) bean->unparsed = true;
    if (bean != nullptr && map->GetCount() > 0) bean->SetDataList(map.get());
    // What the bean took has left the map already, so this clears only the remainder.
    QMRSystemUtil::RemoveAll(map.get());
}
