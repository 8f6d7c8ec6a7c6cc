// A contact-list answer of about 1 MB (objects {"contact":{...}} in a list)
// is parsed three ways on the same bytes:
// BM_JsonLibraryWholeList: JSONObject over the whole text;
// BM_SplitterThenJsonLibrary: the splitter cuts each object from the byte
// stream and the library parses each one;
// BM_CJsonWholeList_Anchor: cJSON_Parse over the whole text.
// The goals are judged on the pairs taking turns in one thread, one parse of
// each a turn (BM_JsonLibraryWholeListTakingTurns,
// BM_SplitterThenJsonLibraryTakingTurns against cJSON), each turn after the
// C library's freed small blocks are merged (qelbench::MergeFreedSmallBlocks):
// measured apart, or taking turns without the merge, cJSON's parse went from
// 3.2 ms to 8-12 ms for seconds at a time, building its tree from the
// scattered blocks that the frees before it had left, and the library read
// as twice as fast as cJSON.

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <string>

#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "json/JsonContactListParser.h"
#include "TakingTurns.h"

namespace {

const std::string& ContactList()
{
    static const std::string body = [] {
        std::string text = "{\"contacts\":[";
        for (int i = 0; text.size() < 1024 * 1024; ++i) {
            if (i) text += ",";
            text += "{\"contact\":{\"id\":\"buddy" + std::to_string(i) + "\",\"network\":\"yahoo\",\"displayName\":\"Buddy \\\"" +
                    std::to_string(i) + "\\\"\",\"presence\":{\"presenceState\":" + std::to_string(i % 3) +
                    ",\"presenceMessage\":\"at {work}\"},\"groups\":[\"Friends\"],\"authorized\":true}}";
        }
        return text + "],\"total\":1}";
    }();
    return body;
}

// One parse of the whole list by the binding's library.
bool JsonLibraryPass(const IMString& text)
{
    JSONObject list(text);
    JSONArray* contacts = list.optJSONArray("contacts");
    benchmark::DoNotOptimize(contacts ? contacts->length() : 0);
    return contacts != nullptr;
}

// The splitter cutting each object from the byte stream, the library
// parsing each one.
bool SplitterPass(const std::string& body)
{
    size_t at = 0;
    JsonContactListParser parser([&](unsigned long* r) -> int {
        *r = 0;
        return at < body.size() ? static_cast<unsigned char>(body[at++]) : -1;
    });
    int count = 0;
    unsigned long r = 0;
    while (IMString* text = parser.getNextContact(&r)) {
        JSONObject contact(*text);
        count += contact.has("contact") ? 1 : 0;
        delete text;
    }
    benchmark::DoNotOptimize(count);
    return count > 0;
}

// One parse of the whole list by cJSON, the tree freed.
bool CJsonPass(const std::string& body)
{
    cJSON* list = cJSON_ParseWithLength(body.data(), body.size());
    const int contacts = cJSON_GetArraySize(cJSON_GetObjectItem(list, "contacts"));
    benchmark::DoNotOptimize(contacts);
    cJSON_Delete(list);
    return contacts > 0;
}

void BM_JsonLibraryWholeList(benchmark::State& state)
{
    IMString text = Qel::Base::String::FromUtf8(ContactList());
    for (auto _ : state)
        if (!JsonLibraryPass(text)) state.SkipWithError("the list did not parse");
}

void BM_SplitterThenJsonLibrary(benchmark::State& state)
{
    const std::string& body = ContactList();
    for (auto _ : state)
        if (!SplitterPass(body)) state.SkipWithError("no contact was cut from the list");
}

void BM_CJsonWholeList_Anchor(benchmark::State& state)
{
    const std::string& body = ContactList();
    for (auto _ : state)
        if (!CJsonPass(body)) state.SkipWithError("cJSON did not parse the list");
}

void BM_JsonLibraryWholeListTakingTurns(benchmark::State& state)
{
    IMString text = Qel::Base::String::FromUtf8(ContactList());
    const std::string& body = ContactList();
    qelbench::TakingTurnsEachAfter(state, 1, [&] { return JsonLibraryPass(text); }, [&] { return CJsonPass(body); },
                                   qelbench::MergeFreedSmallBlocks);
}

void BM_SplitterThenJsonLibraryTakingTurns(benchmark::State& state)
{
    const std::string& body = ContactList();
    qelbench::TakingTurnsEachAfter(state, 1, [&] { return SplitterPass(body); }, [&] { return CJsonPass(body); },
                                   qelbench::MergeFreedSmallBlocks);
}

}  // namespace

BENCHMARK(BM_JsonLibraryWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitterThenJsonLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJsonWholeList_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonLibraryWholeListTakingTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitterThenJsonLibraryTakingTurns)->Unit(benchmark::kMillisecond);
