/*
 * Checks how LaunchRequest reads a list of launch arguments: the third one names the operation,
 * and a search takes its text from the fourth. Arguments turns each row of a table into such a
 * list, and the result is compared by kind and by text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "App/LaunchRequest.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"

using Qel::Base::String;

namespace {

// A launch argument list; entries starting with '#' are numbers, not texts.
std::unique_ptr<Qel::Base::Collection::ArrayList> Arguments(const std::vector<std::string>& entries) {
    // The list is filled with objects made by new; the test removes them with RemoveAll(true)
    // before the list itself goes.
    auto list = std::make_unique<Qel::Base::Collection::ArrayList>();
    list->Construct();
    for (const std::string& e : entries) {
        // The number stands where a text is expected, and its value doesn't matter. The test for
        // an empty entry comes first, so e[0] is read only when there is a character.
        if (!e.empty() && e[0] == '#') list->Add(new Qel::Base::Integer(7));
        else list->Add(new String(String::FromUtf8(e)));
    }
    return list;
}

}  // namespace

TEST(LaunchRequestTest, TheOperationKeywordDecides) {
    struct Case {
        std::vector<std::string> args;
        LaunchRequest::Kind kind;
        const char* text;
    };
    // An empty fourth argument still counts as a text, so the last row asks for a search, while
    // the row without a fourth argument doesn't.
    const Case cases[] = {
        {{}, LaunchRequest::NONE, ""},
        {{"Sonara", "qel.launch.NORMAL"}, LaunchRequest::NONE, ""},
        {{"a", "b", "PurchasedList"}, LaunchRequest::PURCHASED_LIST, ""},
        {{"a", "b", "Player", "ignored"}, LaunchRequest::PLAYER, ""},
        {{"a", "b", "search", "harbour lights"}, LaunchRequest::SEARCH, "harbour lights"},
        {{"a", "b", "search"}, LaunchRequest::NONE, ""},           // no text: nothing to search
        {{"a", "b", "search", "#"}, LaunchRequest::NONE, ""},      // a text that is no text
        {{"a", "b", "#", "search"}, LaunchRequest::NONE, ""},
        {{"a", "b", "SEARCH", "x"}, LaunchRequest::NONE, ""},      // keywords keep their case
        {{"a", "b", "search", ""}, LaunchRequest::SEARCH, ""},
    };
    for (const Case& c : cases) {
        auto list = Arguments(c.args);
        LaunchRequest r = LaunchRequest::FromArguments(list.get());
        EXPECT_EQ(r.kind, c.kind) << c.args.size();
        EXPECT_EQ(r.searchText.ToUtf8(), c.text);
        list->RemoveAll(true);
    }
    // No list at all is no request either, just like an empty one.
    EXPECT_EQ(LaunchRequest::FromArguments(nullptr).kind, LaunchRequest::NONE);
}
