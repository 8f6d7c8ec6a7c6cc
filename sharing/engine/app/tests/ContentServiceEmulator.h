#pragma once
// Starts the content-service emulator (testing/peers/content-service, python3)
// for one test and steers it: misbehaviours, tokenRes variants, failing
// recipients; what it received is read back with python3 over its JSON.
// With a certificate and key it serves HTTPS.

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "qeltest/QelTest.h"

class ContentServiceEmulator {
public:
    static constexpr const char* kSecret = "content-service-secret";

    // `folder` receives the port file and the request dumps.
    ContentServiceEmulator(const std::string& folder, const std::string& fixtures = std::string(),
                           const std::string& certFile = std::string(), const std::string& keyFile = std::string())
        : folder_(folder), https_(!certFile.empty())
    {
        std::string portFile = folder + "/content-service.port";
        pid_ = fork();
        if (pid_ == 0) {
            std::string secret = kSecret;
            const char* argv[16] = {"python3", PELAGO_CONTENT_SERVICE, "--port-file", portFile.c_str(), "--secret",
                                    secret.c_str()};
            int n = 6;
            if (!fixtures.empty()) { argv[n++] = "--fixtures"; argv[n++] = fixtures.c_str(); }
            if (https_) { argv[n++] = "--cert"; argv[n++] = certFile.c_str(); argv[n++] = "--key"; argv[n++] = keyFile.c_str(); }
            argv[n] = nullptr;
            execv("/usr/bin/python3", const_cast<char* const*>(argv));
            _exit(127);
        }
        // The emulator writes its port file once it listens.
        for (int i = 0; i < 3000 && port_ == 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port_)) port_ = 0;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ContentServiceEmulator()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ContentServiceEmulator(const ContentServiceEmulator&) = delete;
    ContentServiceEmulator& operator=(const ContentServiceEmulator&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The registry lines that point the application at the emulator.
    std::string RegistryLines() const
    {
        return std::string("SERVICE_SCHEME=") + (https_ ? "https" : "http") + "\nSERVICE_ADDRESS=" + Address() + "\n";
    }
    // A JSON order for /__control ({"misbehave": ["404"]}, {"token": "child:new"} ...).
    bool Control(const std::string& json) const { return Fetch("/__control", &json).first == 200; }
    // A python3 expression over the received requests as `r` ({"requests": [...], "pushes": [...]}).
    std::string Query(const std::string& expression) const
    {
        std::string dump = folder_ + "/content-service-requests.json";
        std::ofstream(dump) << Fetch("/__requests", nullptr).second;
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(" +
                                 expression + ")' '" + dump + "'");
    }
    int RequestCount() const { return std::atoi(Query("len(r[\"requests\"])").c_str()); }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* out)
    {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }
    // The emulator's own pages go over plain HTTP only when it serves HTTP;
    // over HTTPS the test CA is not needed for them (loopback, no check).
    std::pair<long, std::string> Fetch(const std::string& path, const std::string* body) const
    {
        std::string url = std::string(https_ ? "https://" : "http://") + Address() + path, out;
        long status = 0;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        if (body) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        }
        if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        return {status, out};
    }

    std::string folder_;
    bool https_;
    pid_t pid_ = -1;
    int port_ = 0;
};
