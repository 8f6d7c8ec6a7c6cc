#include "CatalogueEmulator.h"

namespace sonaratest {

CatalogueEmulator::CatalogueEmulator(const std::string& tlsDir)
    : peer_({SONARA_CATALOGUE_EMULATOR, "--fixtures", SONARA_FIXTURES "/catalogue", "--tls-dir", tlsDir})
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
