// A contact-list answer of about 1 MB (objects {"contact":{...}} in a list)
// is parsed three ways on the same bytes:
// BM_JsonLibraryWholeList: JSONObject over the whole text;
// BM_SplitterThenJsonLibrary: the splitter cuts each object from the byte
// stream and the library parses each one;
// BM_CJsonWholeList_Anchor: cJSON_Parse over the whole text.

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <string>

#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "json/JsonContactListParser.h"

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

void BM_JsonLibraryWholeList(benchmark::State& state)
{
    IMString text = Qel::Base::String::FromUtf8(ContactList());
    for (auto _ : state) {
        JSONObject list(text);
        benchmark::DoNotOptimize(list.optJSONArray("contacts")->length());
    }
}

void BM_SplitterThenJsonLibrary(benchmark::State& state)
{
    const std::string& body = ContactList();
    for (auto _ : state) {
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
    }
}

void BM_CJsonWholeList_Anchor(benchmark::State& state)
{
    const std::string& body = ContactList();
    for (auto _ : state) {
        cJSON* list = cJSON_ParseWithLength(body.data(), body.size());
        benchmark::DoNotOptimize(cJSON_GetArraySize(cJSON_GetObjectItem(list, "contacts")));
        cJSON_Delete(list);
    }
}

}  // namespace

BENCHMARK(BM_JsonLibraryWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitterThenJsonLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJsonWholeList_Anchor)->Unit(benchmark::kMillisecond);
