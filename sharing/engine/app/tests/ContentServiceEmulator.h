#pragma once
// Starts the content-service emulator (testing/peers/content-service, python3)
// for one test and steers it: misbehaviours, tokenRes variants, failing
// recipients; what it received is read back with python3 over its JSON.
// With a certificate and key it serves HTTPS.

#include <fstream>
#include <string>
#include <vector>

#include "app/tests/PythonPeer.h"
#include "qeltest/QelTest.h"

class ContentServiceEmulator {
public:
    static constexpr const char* kSecret = "content-service-secret";

    // `folder` receives the port file and the request dumps.
    ContentServiceEmulator(const std::string& folder, const std::string& fixtures = std::string(),
                           const std::string& certFile = std::string(), const std::string& keyFile = std::string())
        : folder_(folder), https_(!certFile.empty()),
          peer_(PELAGO_CONTENT_SERVICE, folder + "/content-service.port", Arguments(fixtures, certFile, keyFile))
    {
    }

    int Port() const { return peer_.Port(); }
    std::string Address() const { return peer_.Address(); }
    // The registry lines that point the application at the emulator.
    std::string RegistryLines() const
    {
        return std::string("SERVICE_SCHEME=") + (https_ ? "https" : "http") + "\nSERVICE_ADDRESS=" + Address() + "\n";
    }
    // A JSON order for /__control ({"misbehave": ["404"]}, {"token": "child:new"} ...).
    bool Control(const std::string& json) const { return PythonPeer::Fetch(Url("/__control"), &json).first == 200; }
    // A python3 expression over the received requests as `r` ({"requests": [...], "pushes": [...]}).
    std::string Query(const std::string& expression) const
    {
        std::string dump = folder_ + "/content-service-requests.json";
        std::ofstream(dump) << PythonPeer::Fetch(Url("/__requests")).second;
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(" +
                                 expression + ")' '" + dump + "'");
    }

private:
    static std::vector<std::string> Arguments(const std::string& fixtures, const std::string& cert,
                                              const std::string& key)
    {
        std::vector<std::string> args = {"--secret", kSecret};
        if (!fixtures.empty()) args.insert(args.end(), {"--fixtures", fixtures});
        if (!cert.empty()) args.insert(args.end(), {"--cert", cert, "--key", key});
        return args;
    }
    std::string Url(const std::string& path) const { return (https_ ? "https://" : "http://") + Address() + path; }

    std::string folder_;
    bool https_;
    PythonPeer peer_;
};
