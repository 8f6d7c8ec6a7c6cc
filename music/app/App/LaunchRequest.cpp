/*
 * Reads the launch arguments by position, and a list that is null, too short or holds another type
 * there leaves the request at NONE.
 */
#include "App/LaunchRequest.h"

using Qel::Base::String;

namespace {

const String* ArgumentAt(const Qel::Base::Collection::IList* args, int index) {
    if (!args || index < 0 || index >= args->GetCount()) return nullptr;
    return dynamic_cast<const String*>(args->GetAt(index));
}

}  // namespace

LaunchRequest LaunchRequest::FromArguments(const Qel::Base::Collection::IList* args) {
    LaunchRequest request;
    const String* operation = ArgumentAt(args, 2);
    if (!operation) return request;
    if (*operation == String(u"PurchasedList")) {
        request.kind = PURCHASED_LIST;
    } else if (*operation == String(u"Player")) {
        request.kind = PLAYER;
    } else if (*operation == String(u"search")) {
        // Without entry 3 the kind stays NONE, so a caller that sees SEARCH knows a text was
        // passed.
        if (const String* text = ArgumentAt(args, 3)) {
            request.kind = SEARCH;
            request.searchText = *text;
        }
    }
    return request;
}
