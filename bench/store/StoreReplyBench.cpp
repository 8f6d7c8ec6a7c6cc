// Throughput of the store reply reader: a 500-element product list reply
// decoded into its list response, next to a bare libxml2 SAX parse of the
// same file that only counts elements.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "protocol/CMirelXmlParser.h"
#include "response/CMirelRespXmlProductList.h"

#include "Qel/Host/HostEnvironment.h"

#include <libxml/parser.h>

namespace {

constexpr int kProducts = 500;
const char* const kReplyPath = "/Home/product_list_500.xml";

// A categoryProductList reply with kProducts lists of 14 values each.
std::string ProductListReply() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
        << "\t<response id=\"2030\" name=\"categoryProductList\" returnCode=\"0\" startNum=\"1\" endNum=\""
        << kProducts << "\" totalCount=\"" << kProducts << "\" transactionId=\"1\">\n";
    for (int i = 0; i < kProducts; ++i) {
        out << "\t\t<list numValue=\"14\">\n"
            << "\t\t\t<value name=\"productID\">P" << i << "</value>\n"
            << "\t\t\t<value name=\"productName\">Product number " << i << " &amp; friends</value>\n"
            << "\t\t\t<value name=\"productImgUrl\">http://img.example/p" << i << ".png</value>\n"
            << "\t\t\t<value name=\"currencyUnit\">EUR</value>\n"
            << "\t\t\t<value name=\"price\">" << (i % 10) << ".99</value>\n"
            << "\t\t\t<value name=\"discountPrice\">0.99</value>\n"
            << "\t\t\t<value name=\"averageRating\">" << (i % 5) << "</value>\n"
            << "\t\t\t<value name=\"date\">2026-01-01</value>\n"
            << "\t\t\t<value name=\"tnbYn\">N</value>\n"
            << "\t\t\t<value name=\"rentalYn\">N</value>\n"
            << "\t\t\t<value name=\"contentType\">application</value>\n"
            << "\t\t\t<value name=\"discountFlag\">Y</value>\n"
            << "\t\t\t<value name=\"categoryID\">C" << (i % 7) << "</value>\n"
            << "\t\t\t<value name=\"categoryName\">Category</value>\n"
            << "\t\t</list>\n";
    }
    out << "\t</response>\n</NorwendProtocol>\n";
    return out.str();
}

// Writes the reply once into a temporary host root; returns its host path.
const std::string& ReplyHostPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/mirel_reply_bench.XXXXXX";
        const char* root = mkdtemp(pattern);
        if (root == nullptr || Qel::Host::SetHostRoot(root) != E_SUCCESS) {
            std::abort();
        }
        std::string host;
        if (Qel::Host::MapPath(Qel::Base::String(kReplyPath), host) != E_SUCCESS) {
            std::abort();
        }
        std::ofstream(host, std::ios::binary) << ProductListReply();
        return host;
    }();
    return path;
}

void BM_DecodeProductList500(benchmark::State& state) {
    ReplyHostPath();
    Qel::Base::String path(kReplyPath);
    for (auto _ : state) {
        CMirelXmlParser parser;
        parser.Construct();
        std::unique_ptr<CMirelRespXmlBase> response(parser.StartParseN(path));
        auto* list = dynamic_cast<CMirelRespXmlProductList*>(response.get());
        if (list == nullptr || list->GetList()->GetCount() != kProducts) {
            state.SkipWithError("reply did not decode");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}
BENCHMARK(BM_DecodeProductList500)->Unit(benchmark::kMicrosecond);

void CountElement(void* user, const xmlChar*, const xmlChar**) { ++*static_cast<long*>(user); }
void IgnoreEnd(void*, const xmlChar*) {}
void IgnoreText(void*, const xmlChar*, int) {}

void BM_LibXml2SaxProductList500(benchmark::State& state) {
    const std::string& host = ReplyHostPath();
    xmlSAXHandler handler{};
    handler.initialized = 1;
    handler.startElement = CountElement;
    handler.endElement = IgnoreEnd;
    handler.characters = IgnoreText;
    for (auto _ : state) {
        long elements = 0;
        if (xmlSAXUserParseFile(&handler, &elements, host.c_str()) != 0) {
            state.SkipWithError("libxml2 failed");
            break;
        }
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}
BENCHMARK(BM_LibXml2SaxProductList500)->Unit(benchmark::kMicrosecond);

}  // namespace
