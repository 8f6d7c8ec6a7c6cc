/*
 * Starts the catalogue emulator with its fixtures and TLS directory, and takes from it the two
 * ports and the CA that later fetches use. Tests steer and question it through control urls over
 * plain HTTP: Behave posts a behaviour, Requests fetches the call records, and Acted counts
 * answers in that text.
 */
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
    // The ports are known only once the emulator runs, so peer_ must be constructed before they
    // are read.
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

int CatalogueEmulator::Acted(const std::string& path) const {
    // Each call's record holds its path, then (in its order of keys) its
    // answer: null until one is sent or kept back.
    const std::string all = Requests(), needle = "\"path\": \"" + path + "\"";
    int acted = 0;
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
        // The search starts at the record's own path, so it finds that record's answer and not an
        // earlier one. The needle is 10 characters long, which puts answer + 10 on the first
        // character of the value.
        const size_t answer = all.find("\"answer\": ", at);
        if (answer != std::string::npos && all.compare(answer + 10, 4, "null") != 0) ++acted;
    }
    return acted;
}

void CatalogueEmulator::Behave(const std::string& json) const {
    Fetch("http://" + HttpHost() + "/__control/behave", &json);
}

}  // namespace sonaratest
