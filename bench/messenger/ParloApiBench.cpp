// The messenger's server-call side: the XML reply parser filling a buddy
// list bean from a 1 MB reply next to libxml2's xmlReadMemory with a plain
// tree walk; and 1,000 calls through task and queue against the REST
// emulator next to plain libcurl making the same 1,000 requests, apart and
// taking turns.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ContactBeans.h"
#include "ContentBeans.h"
#include "FormMgr.h"
#include "IHttpCallBack.h"
#include "MessengerApiEmulator.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SXmlParser.h"
#include "SingleTone.h"
#include "TakingTurns.h"
#include "qeltest/QelTest.h"
#include "TempRoot.h"

namespace {

std::string BuddyList(size_t bytes) {
    std::string xml = "<buddies><timestamp>1400000000000</timestamp>";
    for (int i = 0; xml.size() < bytes; ++i) {
        std::string id = std::to_string(i);
        xml += "<buddy uid=\"u" + id + "\" name=\"Buddy " + id + "\" msisdn=\"+4917000" + id +
               "\" status=\"Hello there\" birthday=\"0000-12-31\" image=\"img" + id + ".jpg\">" + id + "</buddy>";
    }
    return xml + "</buddies>";
}

void CountAttributes(xmlNode* node, long& count) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = node->properties; a != nullptr; a = a->next) ++count;
        CountAttributes(node->children, count);
    }
}

void ReplyOf(const std::string& xml, Qel::Base::ByteBuffer& reply) {
    reply.Construct(static_cast<int>(xml.size()));
    reply.SetArray(reinterpret_cast<const byte*>(xml.data()), 0, static_cast<int>(xml.size()));
    reply.Flip();
}

// The reply into a bean, freed again; false when it gave no record.
bool FillBean(Qel::Base::ByteBuffer& reply) {
    GetBuddyListBean bean;
    SXmlParser().deserialize(&bean, &reply);
    benchmark::DoNotOptimize(bean.timestamp);
    return bean.GetList() != nullptr && bean.GetList()->GetCount() > 0;
}

void BM_ParserFillsBuddyListBean(benchmark::State& state) {
    std::string xml = BuddyList(1 << 20);
    Qel::Base::ByteBuffer reply;
    ReplyOf(xml, reply);
    for (auto _ : state) FillBean(reply);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(xml.size()));
}
BENCHMARK(BM_ParserFillsBuddyListBean)->Unit(benchmark::kMillisecond);

void BM_LibxmlReadMemoryAndWalk(benchmark::State& state) {
    std::string xml = BuddyList(1 << 20);
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        long count = 0;
        CountAttributes(xmlDocGetRootElement(doc), count);
        xmlFreeDoc(doc);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(xml.size()));
}
BENCHMARK(BM_LibxmlReadMemoryAndWalk)->Unit(benchmark::kMillisecond);

// The parser's own work on the tree: each element with attributes a record
// of its name (with its text) and every attribute's value, a text-only
// element its text, all copied out of the tree before it is freed.
using Record = std::unordered_map<std::string, std::string>;

void CopyRecords(xmlNode* node, std::vector<Record>& records, std::unordered_multimap<std::string, std::string>& texts) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        xmlNode* child = node->children;
        std::string text;
        bool hasText = child != nullptr && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
                       child->content != nullptr;
        if (hasText) text = reinterpret_cast<const char*>(child->content);
        hasText = hasText && text.find_first_not_of(" \t\r\n") != std::string::npos;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (node->properties != nullptr) {
            Record& record = records.emplace_back();
            record.emplace(name, hasText ? text : "0");
            for (xmlAttr* a = node->properties; a != nullptr; a = a->next) {
                xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
                record.emplace(reinterpret_cast<const char*>(a->name), value ? reinterpret_cast<const char*>(value) : "");
                xmlFree(value);
            }
        } else if (hasText) {
            texts.emplace(name, text);
        }
        CopyRecords(node->children, records, texts);
    }
}

// The tree read, its records copied out, all freed; false when it gave no record.
bool ReadAndCopy(const std::string& xml) {
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    std::vector<Record> records;
    std::unordered_multimap<std::string, std::string> texts;
    CopyRecords(xmlDocGetRootElement(doc), records, texts);
    xmlFreeDoc(doc);
    benchmark::DoNotOptimize(records.size() + texts.size());
    return !records.empty();
}

void BM_LibxmlReadMemoryAndCopy(benchmark::State& state) {
    std::string xml = BuddyList(1 << 20);
    for (auto _ : state) ReadAndCopy(xml);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(xml.size()));
}
BENCHMARK(BM_LibxmlReadMemoryAndCopy)->Unit(benchmark::kMillisecond);

// The parser filling the bean and the tree walked with its records copied
// out, the two above, taking turns in one thread: one reply a turn each.
void BM_ParserTakingTurns(benchmark::State& state) {
    std::string xml = BuddyList(1 << 20);
    Qel::Base::ByteBuffer reply;
    ReplyOf(xml, reply);
    qelbench::TakingTurns(state, 1, [&] { return FillBean(reply); }, [&] { return ReadAndCopy(xml); });
}
BENCHMARK(BM_ParserTakingTurns)->Unit(benchmark::kMillisecond);

constexpr int kCalls = 1000;

class Counter : public IHttpCallBack {
public:
    void OnReceiveNetN(long, ResultBean* bean) override {
        ok += bean->httpStatus == 200;
        ++done;
        delete bean;
    }
    int done = 0, ok = 0;
};

struct Emulator {
    Emulator() {
        root = qelbench::NewTempFolder("parlo-api-bench");
        std::filesystem::create_directories(root + "/Home");
        Qel::Host::SetHostRoot(root);
        peer = std::make_unique<parlotest::MessengerApiEmulator>(root + "/tls");
    }
    ~Emulator() {
        peer.reset();
        std::filesystem::remove_all(root);
    }
    std::string root;
    std::unique_ptr<parlotest::MessengerApiEmulator> peer;
};

// 1,000 calls through the messenger's task queue, one after the other; false
// when one failed.
bool CallsThroughTaskAndQueue() {
    Counter counter;
    qeltest::RunOnMainLoop([&] {
        auto* manager = new FormMgr();
        manager->Initialize();
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->AddControl(*manager);
        SingleTone::GetInstance()->StartQueue();
        for (int i = 0; i < kCalls; ++i) SMSNetwork::BlockBuddy(&counter, new HttpCodeBean(), i, "b1");
        qeltest::RunLoopUntil([&] { return counter.done == kCalls; }, std::chrono::minutes(5));
        SingleTone::DeleteSelf();
    });
    return counter.ok == kCalls;
}

void BM_CallsThroughTaskAndQueue(benchmark::State& state) {
    Emulator emulator;
    SMSConst::CU_URL = Qel::Base::String::FromUtf8(emulator.peer->HttpBase());
    for (auto _ : state) {
        if (!CallsThroughTaskAndQueue()) state.SkipWithError("a call failed");
        emulator.peer->Requests();
    }
    SMSConst::CU_URL = Qel::Base::String();
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CallsThroughTaskAndQueue)->Unit(benchmark::kMillisecond)->Iterations(2);

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The same 1,000 calls with plain libcurl, one after the other, each on a
// fresh handle, as the tasks do; false when one failed.
bool PlainLibcurlCalls(const std::string& url) {
    int ok = 0;
    for (int i = 0; i < kCalls; ++i) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        ok += status == 200;
        curl_easy_cleanup(curl);
    }
    return ok == kCalls;
}

std::string BlockUrl(const Emulator& emulator) { return emulator.peer->HttpBase() + "/block?r=1&uid=u1&imei=1&buddyid=b1"; }

void BM_PlainLibcurlCalls(benchmark::State& state) {
    Emulator emulator;
    const std::string url = BlockUrl(emulator);
    for (auto _ : state) {
        if (!PlainLibcurlCalls(url)) state.SkipWithError("a call failed");
        emulator.peer->Requests();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_PlainLibcurlCalls)->Unit(benchmark::kMillisecond)->Iterations(2);

// The two taking turns in wall time against one emulator, 1,000 calls a
// turn, so that a phase of the loaded machine falls on both (measured
// apart, one side's iterations could land in a busy phase the other's
// missed); 30 turns a repetition, about 25 s (12 read 1.35x-2.08x over the
// repetitions of one loaded report: a few slow phases swung each).
void BM_CallsThroughTaskAndQueueTakingTurns(benchmark::State& state) {
    Emulator emulator;
    SMSConst::CU_URL = Qel::Base::String::FromUtf8(emulator.peer->HttpBase());
    const std::string url = BlockUrl(emulator);
    qelbench::TakingTurns(
        state, 1,
        [&] {
            const bool ok = CallsThroughTaskAndQueue();
            emulator.peer->Requests();
            return ok;
        },
        [&] {
            const bool ok = PlainLibcurlCalls(url);
            emulator.peer->Requests();
            return ok;
        },
        qelbench::TurnClock::Wall);
    SMSConst::CU_URL = Qel::Base::String();
    state.SetItemsProcessed(state.iterations() * 2 * kCalls);
}
BENCHMARK(BM_CallsThroughTaskAndQueueTakingTurns)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(30, 1))
    ->UseRealTime();

}  // namespace

