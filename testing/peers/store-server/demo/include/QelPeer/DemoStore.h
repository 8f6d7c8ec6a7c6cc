#pragma once
// The demo store: a store server answering from a folder of reply documents
// and serving the pictures of a folder beside it, over HTTP and (for sign-in
// and purchases) over HTTPS with a certificate of its own CA, both reached
// under the name "store.example" with their default ports, and a download
// agent that carries out the downloads it is asked for and installs them;
// its ledger (QelPeer::DemoLedger) answers with what the account bought,
// wished and wrote. Used by tools/run (through store-demo-server), by the
// store client's end-to-end tests and by its benchmark.
//
// Reply files: "<function>.xml" answers every request of the function;
// "<function>@<param>=<value>.xml" answers the requests whose parameter has
// that value (a product's page, a category's products);
// "<function>^<param>=<value name>.xml" answers with those of its lists whose
// value of that name begins with the request's parameter (the suggestions
// for what was typed). "@STORE@" in a
// document stands for the server's own address. Pictures: every file of the
// images folder, served as "<address>/img/<file name>".

#include <memory>
#include <string>

#include "QelPeer/DemoLedger.h"
#include "QelPeer/DownloadAgentPeer.h"
#include "QelPeer/StoreServer.h"

namespace QelPeer {

class DemoStore {
public:
    static constexpr const char* HOST = "store.example";

    // agentPort 0: a free port; clientPort: where the store client listens;
    // tlsFolder: where the CA certificate is written (store-ca.pem);
    // packageList: the client's host root's packages.txt, where the agent
    // puts what it installs (empty: installs are only reported); stateFile:
    // where the ledger keeps what the account did (empty: for the run only);
    // newAccount: the account has bought and wished nothing yet.
    DemoStore(const std::string& repliesFolder, const std::string& imagesFolder, int agentPort, int clientPort,
              const std::string& tlsFolder, const std::string& packageList = "", const std::string& stateFile = "",
              bool newAccount = false);
    ~DemoStore();

    // The hub address to put into the client's settings.
    static std::string HubUrl() { return std::string("http://") + HOST + "/hub"; }
    int PlainPort() const { return server_.Port(); }
    int SecurePort() const { return secure_->Port(); }
    const std::string& CaFile() const { return ca_.CaFile(); }
    StoreServer& Server() { return server_; }
    StoreServer& SecureServer() { return *secure_; }
    DownloadAgentPeer& Agent() { return *agent_; }
    DemoLedger& Ledger() { return ledger_; }

    // Loads the demo's replies and pictures into another store server that
    // clients reach at `base`; gives the number of files loaded.
    static int Load(StoreServer& server, const std::string& base, const std::string& repliesFolder,
                    const std::string& imagesFolder);
    // A reply file's document with "@STORE@" standing for `base`.
    static std::string ReadReply(const std::string& path, const std::string& base);

private:
    TestCa ca_;
    StoreServer server_;
    std::unique_ptr<StoreServer> secure_;
    std::unique_ptr<DownloadAgentPeer> agent_;
    DemoLedger ledger_;
};

}  // namespace QelPeer
