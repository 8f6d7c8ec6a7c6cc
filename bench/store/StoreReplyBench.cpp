// Throughput of the store reply reader: a 500-element product list reply
// decoded into its list response, next to the same SAX parse of the same
// file keeping the same fields in plain C++, and a bare libxml2 SAX parse
// that only counts elements (kept as a reference: it keeps nothing); the
// decode and the plain parse also taking turns in one thread.

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "protocol/CMirelXmlParser.h"
#include "response/CMirelRespXmlProductList.h"

#include "Qel/Host/HostEnvironment.h"
#include "TakingTurns.h"
#include "TempRoot.h"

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
        const std::string& root = qelbench::ProcessTempRoot("mirel_reply_bench");
        if (Qel::Host::SetHostRoot(root) != E_SUCCESS) {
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

// One decode of the reply file by the store's parser; false when it did
// not give the whole list.
bool DecodeProductList(const Qel::Base::String& path) {
    CMirelXmlParser parser;
    parser.Construct();
    std::unique_ptr<CMirelRespXmlBase> response(parser.StartParseN(path));
    auto* list = dynamic_cast<CMirelRespXmlProductList*>(response.get());
    benchmark::DoNotOptimize(list);
    return list != nullptr && list->GetList()->GetCount() == kProducts;
}

void BM_DecodeProductList500(benchmark::State& state) {
    ReplyHostPath();
    Qel::Base::String path(kReplyPath);
    for (auto _ : state) {
        if (!DecodeProductList(path)) {
            state.SkipWithError("reply did not decode");
            break;
        }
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

// The same work in plain C++: the same SAX parse of the same file, each
// value's text collected and trimmed, and each product's fields kept as the
// store's product element keeps them (seven texts in UTF-16, the rating, the
// three flags and the content type; categoryID and categoryName are read
// and not kept), one product a list, all of them freed with the list.
struct PlainProduct {
    std::u16string productId;
    std::u16string productName;
    std::u16string productImgUrl;
    std::u16string currencyUnit;
    std::u16string price;
    std::u16string discountPrice;
    std::u16string date;
    int averageRating = 0;
    bool tnbYn = false;
    bool rentalYn = false;
    bool discountFlag = false;
    int contentType = -1;
};

enum PlainField {
    kProductId, kProductName, kProductImgUrl, kCurrencyUnit, kPrice, kDiscountPrice, kAverageRating, kDate,
    kTnbYn, kRentalYn, kContentType, kDiscountFlag, kCategoryId, kCategoryName, kFieldCount
};

struct PlainReader {
    std::unordered_map<std::string_view, int> fields;
    std::vector<PlainProduct> products;
    int field = -1;
    unsigned seen = 0;   // the fields of the open list given so far (a repeat keeps the first)
    std::string text;
};

// UTF-8 to UTF-16, an invalid sequence as U+FFFD.
std::u16string PlainUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out[n++] = b;
            ++i;
            continue;
        }
        int extra = b >= 0xF5 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
        char32_t cp = b & (0x3F >> extra);
        std::size_t j = i + 1;
        bool whole = extra > 0;
        for (int k = 0; whole && k < extra; ++k, ++j) {
            whole = j < utf8.size() && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80;
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j < utf8.size() ? j : i]) & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (!whole || cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out[n++] = 0xFFFD;
            i += 1;
            continue;
        }
        if (cp >= 0x10000) {
            out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(cp);
        }
        i = j;
    }
    out.resize(n);
    return out;
}

std::string_view PlainTrim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

void PlainKeep(PlainProduct& product, int field, std::string_view text) {
    static const char* const kContentTypes[] = {"application", "widget", "java", "agent", "theme", "TNVAndroid", "WAC",
                                                "adobe_air", "flash", "WebApp", "content@font/ttf",
                                                "content@application/vnd.svox.tts", "all"};
    auto flag = [text] { return text == "Y" || text == "y" || text == "1"; };
    switch (field) {
    case kProductId: product.productId = PlainUtf16(text); break;
    case kProductName: product.productName = PlainUtf16(text); break;
    case kProductImgUrl: product.productImgUrl = PlainUtf16(text); break;
    case kCurrencyUnit: product.currencyUnit = PlainUtf16(text); break;
    case kPrice: product.price = PlainUtf16(text); break;
    case kDiscountPrice: product.discountPrice = PlainUtf16(text); break;
    case kDate: product.date = PlainUtf16(text); break;
    case kAverageRating:
        if (std::from_chars(text.data(), text.data() + text.size(), product.averageRating).ec != std::errc()) {
            product.averageRating = 0;
        }
        break;
    case kTnbYn: product.tnbYn = flag(); break;
    case kRentalYn: product.rentalYn = flag(); break;
    case kDiscountFlag: product.discountFlag = flag(); break;
    case kContentType:
        for (int i = 0; i < static_cast<int>(std::size(kContentTypes)); ++i) {
            if (text == kContentTypes[i]) {
                product.contentType = i;
                break;
            }
        }
        break;
    default: break;
    }
}

void PlainStart(void* user, const xmlChar* name, const xmlChar** attributes) {
    auto* reader = static_cast<PlainReader*>(user);
    const char* tag = reinterpret_cast<const char*>(name);
    if (std::strcmp(tag, "list") == 0) {
        reader->products.emplace_back();
        reader->seen = 0;
    } else if (std::strcmp(tag, "value") == 0 && attributes != nullptr) {
        for (const xmlChar** pair = attributes; pair[0] != nullptr; pair += 2) {
            if (std::strcmp(reinterpret_cast<const char*>(pair[0]), "name") == 0 && pair[1] != nullptr) {
                auto found = reader->fields.find(reinterpret_cast<const char*>(pair[1]));
                reader->field = found != reader->fields.end() ? found->second : -1;
            }
        }
    }
}

void PlainText(void* user, const xmlChar* text, int length) {
    static_cast<PlainReader*>(user)->text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void PlainEnd(void* user, const xmlChar* name) {
    auto* reader = static_cast<PlainReader*>(user);
    if (std::strcmp(reinterpret_cast<const char*>(name), "value") == 0 && reader->field >= 0 &&
        !reader->products.empty() && (reader->seen & (1u << reader->field)) == 0) {
        reader->seen |= 1u << reader->field;
        PlainKeep(reader->products.back(), reader->field, PlainTrim(reader->text));
    }
    reader->text.clear();
}

// One plain parse of the reply file keeping the products' fields; false
// when it did not give every product whole.
bool PlainProductFields(const std::string& host) {
    static const char* const kNames[kFieldCount] = {
        "productID", "productName", "productImgUrl", "currencyUnit", "price", "discountPrice", "averageRating",
        "date", "tnbYn", "rentalYn", "contentType", "discountFlag", "categoryID", "categoryName"};
    static xmlSAXHandler handler = [] {
        xmlSAXHandler h{};
        h.initialized = 1;
        h.startElement = PlainStart;
        h.endElement = PlainEnd;
        h.characters = PlainText;
        return h;
    }();
    PlainReader reader;
    for (int i = 0; i < kFieldCount; ++i) {
        reader.fields.emplace(kNames[i], i);
    }
    bool whole = xmlSAXUserParseFile(&handler, &reader, host.c_str()) == 0 &&
                 reader.products.size() == static_cast<std::size_t>(kProducts) && !reader.products.back().date.empty();
    benchmark::DoNotOptimize(reader.products.data());
    return whole;
}

void BM_LibXml2SaxProductFields500(benchmark::State& state) {
    const std::string& host = ReplyHostPath();
    for (auto _ : state) {
        if (!PlainProductFields(host)) {
            state.SkipWithError("libxml2 failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}
BENCHMARK(BM_LibXml2SaxProductFields500)->Unit(benchmark::kMicrosecond);

// The store's decode and the plain parse above taking turns in one thread,
// five replies a turn.
void BM_DecodeProductListTakingTurns(benchmark::State& state) {
    const std::string& host = ReplyHostPath();
    Qel::Base::String path(kReplyPath);
    qelbench::TakingTurns(
        state, 5, [&] { return DecodeProductList(path); }, [&] { return PlainProductFields(host); });
    state.SetItemsProcessed(state.iterations() * 10 * kProducts);
}
BENCHMARK(BM_DecodeProductListTakingTurns)->Unit(benchmark::kMicrosecond);

}  // namespace
