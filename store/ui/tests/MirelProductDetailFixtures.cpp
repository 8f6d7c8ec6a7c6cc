/*
 * Builds store replies from a default product record and reads the store's requests back through
 * python3, so that the program's own XML code does not judge itself. A request goes to a temporary
 * file, a small script prints its parameters as escaped lines, and RequestParams turns those into
 * name and value pairs, on which SentParams and ExpectRequestValues rest. The one thing that
 * changes between calls is the counter behind the temporary file names.
 */
#include "tests/MirelProductDetailFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/MirelShellTestSupport.h"

#include "Qel/Ui/UiDriver.h"

namespace {

// The two sizes agree: 2621440 bytes is 2.5 times 1048576. A test that replaces one leaves the
// other as it stands.
const MirelValues kDetailDefaults = {
    {"productID", "P-1"},
    {"productName", "Lantern Keeper"},
    {"productImgUrl", "http://img.example/p1.png"},
    {"sellerName", "Quiet Hill Games"},
    {"sellerID", "S-9"},
    {"averageRating", "7"},
    {"productCommentCnt", "0"},
    {"loadType", "2"},
    {"GUID", "g.lantern"},
    {"version", "1.1"},
    {"lastUpdateDate", "20261201"},
    {"restrictedAge", ""},
    {"contentType", "application"},
    {"categoryPath", "Games > Puzzle"},
    {"contentsSize", "2.5"},
    {"realContentsSize", "2621440"},
    {"installSize", "0"},
    {"productDescription", "Keep the lantern lit through the night."},
    {"currencyUnit", "EUR"},
    {"sellingPrice", "0.00"},
    {"reducePrice", "0.00"},
    {"discountFlag", "N"},
    {"creditcardYN", "Y"},
    {"alreadyPurchased", "N"},
    {"bundleYN", "N"},
};

}  // namespace

// Works on a copy of the defaults. A known name is replaced in place and an unknown one goes to
// the end, so a new name given twice keeps its last value. An empty value replaces the default but
// does not remove the entry.
MirelValues MirelProductDetailFixtures::DetailValues(const MirelValues& values)
{
    MirelValues out = kDetailDefaults;
    for (const auto& value : values) {
        bool replaced = false;
        for (auto& entry : out)
            if (entry.first == value.first) {
                entry.second = value.second;
                replaced = true;
            }
        if (!replaced) out.push_back(value);
    }
    return out;
}

std::string MirelProductDetailFixtures::Detail(const MirelValues& values, const std::string& function)
{
    return MirelShellTest::Reply(function, DetailValues(values));
}

// A file that cannot be opened gives an empty string, not an error.
std::string MirelProductDetailFixtures::ResourceBytes(const std::string& name)
{
    std::ifstream in(std::string(MIREL_UI_RESOURCES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps document order and repeated names. A document that python3 cannot parse prints no lines
// and so gives an empty result, the same as one without parameters.
MirelValues MirelProductDetailFixtures::RequestParams(const std::string& document)
{
    // Named per process and call: ctest runs other tests of this binary at the
    // same time, and an unseeded rand() gave them all the same file.
    static int calls = 0;
    const std::string file = ::testing::TempDir() + "/mirel-request-" + std::to_string(getpid()) + "-" +
                             std::to_string(++calls) + ".xml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before python3 opens it. The script file below relies on the same.
    std::ofstream(file, std::ios::binary) << document;
    // One "name<TAB>value" line per parameter; tabs and line ends escaped.
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "for p in E.parse(sys.argv[1]).getroot().iter('param'):\n"
        "    v = (p.text or '').replace('\\\\', '\\\\\\\\').replace('\\n', '\\\\n').replace('\\t', '\\\\t')\n"
        "    sys.stdout.write(p.get('name') + '\\t' + v + '\\n')\n";
    const std::string scriptFile = file + ".py";
    std::ofstream(scriptFile) << script;
    MirelValues out;
    std::string command = "/usr/bin/python3 " + scriptFile + " " + file;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            std::string value, raw = line.substr(tab + 1);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size()) {
                    char c = raw[++i];
                    // Undoes the script's escapes. The script doubles backslashes first, so a
                    // typed backslash followed by n arrives as two backslashes and n, and decodes
                    // to the same two characters, not to a line end.
                    value += c == 'n' ? '\n' : c == 't' ? '\t' : c;
                } else {
                    value += raw[i];
                }
            }
            out.emplace_back(line.substr(0, tab), value);
        }
    }
    // Both files can go now, as pclose has waited for python3 to end.
    std::filesystem::remove(file);
    std::filesystem::remove(scriptFile);
    return out;
}

std::vector<MirelValues> MirelProductDetailFixtures::SentParams(const QelPeer::StoreServer& server,
                                                                const std::string& function)
{
    std::vector<MirelValues> found;
    for (const auto& document : server.Documents())
        if (document.function == function) found.push_back(RequestParams(document.body));
    return found;
}

// The first entry of a repeated name wins here, while ExpectRequestValues keeps the last.
std::string MirelProductDetailFixtures::Param(const MirelValues& params, const std::string& name)
{
    for (const auto& p : params)
        if (p.first == name) return p.second;
    return "(none)";
}

// Swaps the empty list block of a plain reply for one block per row, with numValue set to the
// row's number of values. Values go in unchanged, so markup characters must come already escaped.
std::string MirelProductDetailFixtures::ListReply(const std::string& function, const std::vector<MirelValues>& rows)
{
    std::string reply = MirelShellTest::Reply(function, {});
    std::string lists;
    for (const auto& row : rows) {
        lists += "<list numValue=\"" + std::to_string(row.size()) + "\">\n";
        for (const auto& v : row) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    const std::string empty = "<list numValue=\"0\">\n</list>\n";
    // The text must match what Reply writes exactly: if it is not found, replace throws
    // std::out_of_range.
    return reply.replace(reply.find(empty), empty.size(), lists);
}

// A failed ASSERT leaves only this function, so the calling test runs on, marked as failed.
void MirelProductDetailFixtures::ExpectRequestValues(const std::string& document, const MirelValues& expected)
{
    ASSERT_FALSE(document.empty()) << "no request document";
    std::map<std::string, std::string> params;
    for (const auto& param : RequestParams(document)) params[param.first] = param.second;
    for (const auto& want : expected) {
        auto found = params.find(want.first);
        ASSERT_NE(found, params.end()) << want.first << " missing in\n" << document;
        if (!want.second.empty()) EXPECT_EQ(found->second, want.second) << want.first;
    }
}

void MirelProductDetailFixtures::SaveScreen(const std::string& name)
{
    const std::string folder = MIREL_UI_ARTIFACTS;
    std::filesystem::create_directories(folder);
    Qel::Ui::UiDriver driver;
    EXPECT_EQ(driver.SavePng(folder + "/" + name), E_SUCCESS);
    // Every screen a test keeps a picture of shows its texts readable.
    qeltest::ExpectScreenReadable(driver, name);
}
