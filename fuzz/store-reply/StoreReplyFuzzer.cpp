// Feeds arbitrary bytes to the store reply reader as a reply document. The
// utility singleton runs with the shipped settings, as in the client, so the
// product detail post-processing takes its real path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "protocol/CMirelXmlParser.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"

#include "Qel/Host/HostEnvironment.h"

#include <libxml/parser.h>

namespace {

void IgnoreXmlError(void*, const char*, ...) {}

void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz_store_reply.XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root != nullptr && Qel::Host::SetHostRoot(root) == E_SUCCESS) {
        std::string resource = Qel::Host::GetResourceRoot();
        CopyFile(MIREL_SETTINGS_FIXTURE, resource + "/MirelConfig.ini");
        CMirelUtil::GetInstance();
    }
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1 << 20)) {
        return 0;
    }
    CMirelXmlParser parser;
    if (parser.Construct() != E_SUCCESS) {
        return 0;
    }
    std::unique_ptr<CMirelRespXmlBase> response(
        parser.StartParseN(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (response) {
        CMirelRespXmlBase header(*response);
        (void)header.GetFunctionName();
    }
    return 0;
}
