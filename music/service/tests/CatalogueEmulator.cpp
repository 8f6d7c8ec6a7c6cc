#include "CatalogueEmulator.h"

namespace sonaratest {

namespace {

std::vector<std::string> Arguments(const std::string& tlsDir, const std::string& fixtures,
                                   const std::vector<std::string>& options) {
    std::vector<std::string> args = {SONARA_CATALOGUE_EMULATOR, "--fixtures", fixtures, "--tls-dir", tlsDir};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

}  // namespace

CatalogueEmulator::CatalogueEmulator(const std::string& tlsDir)
    : CatalogueEmulator(tlsDir, SONARA_FIXTURES "/catalogue", {}) {}

CatalogueEmulator::CatalogueEmulator(const std::string& tlsDir, const std::string& fixtures,
                                     const std::vector<std::string>& options)
    : peer_(Arguments(tlsDir, fixtures, options))
{
    httpPort_ = peer_.IntField("http");
    httpsPort_ = peer_.IntField("https");
    ca_ = peer_.TextField("ca");
}

HttpReply CatalogueEmulator::Fetch(const std::string& url, const std::string* body) const {
    return qeltest::FetchUrl(url, body, ca_);
}

std::string CatalogueEmulator::Requests() const {
    return Fetch("http://" + HttpHost() + "/__control/requests").body;
}

void CatalogueEmulator::Behave(const std::string& json) const {
    Fetch("http://" + HttpHost() + "/__control/behave", &json);
}

}  // namespace sonaratest
