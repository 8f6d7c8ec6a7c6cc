/*
 * Sets up a whole demo store: a plain and a TLS server with the same replies and images, a
 * download agent, and the ledger that keeps the account's state. Reply files are loaded by their
 * names first; the ledger is attached after that and puts the account's own replies over the
 * loaded ones.
 */
#include "QelPeer/DemoStore.h"

#include <filesystem>

namespace QelPeer {

DemoStore::DemoStore(const std::string& repliesFolder, const std::string& imagesFolder, int agentPort, int clientPort,
                     const std::string& tlsFolder, const std::string& packageList, const std::string& stateFile,
                     bool newAccount)
    : ca_(tlsFolder, "store-ca", HOST), secure_(new StoreServer(ca_)), agent_(new DownloadAgentPeer(agentPort, clientPort)),
      ledger_(repliesFolder, std::string("http://") + HOST, stateFile, newAccount)
{
    const std::string base = std::string("http://") + HOST;
    for (StoreServer* server : {&server_, secure_.get()}) {
        server->SetAuthority(HOST);
        server->Start();
        Load(*server, base, repliesFolder, imagesFolder);
    }
    // Has to follow Load, which would otherwise overwrite the account's replies with the files'
    // plain ones.
    ledger_.Attach({&server_, secure_.get()});
    agent_->SetCompleteDownloads(true);
    agent_->SetPackageList(packageList);
}

DemoStore::~DemoStore()
{
    // The servers' hooks call into ledger_, so both stop before any member is destroyed.
    secure_->Stop();
    server_.Stop();
}

std::string DemoStore::ReadReply(const std::string& path, const std::string& base)
{
    std::string document = StoreServer::ReadFile(path);
    // The search goes on from the start of the inserted text, so base must not contain the marker
    // itself, or this would not end.
    for (std::size_t at = document.find("@STORE@"); at != std::string::npos; at = document.find("@STORE@", at))
        document.replace(at, 7, base);
    return document;
}

int DemoStore::Load(StoreServer& server, const std::string& base, const std::string& repliesFolder,
                    const std::string& imagesFolder)
{
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(repliesFolder)) {
        if (entry.path().extension() != ".xml") continue;
        const std::string document = ReadReply(entry.path().string(), base);
        const std::string stem = entry.path().stem().string();
        // A plain name answers the function, "@" one parameter value, "^" values that begin with
        // the text. "purchaseDetail@productID=P1" splits into purchaseDetail, productID and P1.
        const std::size_t caret = stem.find('^');
        const std::size_t named = stem.find('=', caret == std::string::npos ? 0 : caret);
        if (caret != std::string::npos && named != std::string::npos) {
            server.SetPrefixReply(stem.substr(0, caret), stem.substr(caret + 1, named - caret - 1),
                                  stem.substr(named + 1), document);
            ++loaded;
            continue;
        }
        const std::size_t at = stem.find('@');
        const std::size_t equals = stem.find('=', at == std::string::npos ? 0 : at);
        if (at == std::string::npos) {
            server.SetReply(stem, document);
        } else if (equals != std::string::npos) {
            server.SetReplyFor(stem.substr(0, at), stem.substr(at + 1, equals - at - 1), stem.substr(equals + 1),
                               document);
        } else {
            // An "@" without "=" names no value, so the file is neither served nor counted.
            continue;
        }
        ++loaded;
    }
    // Images may be missing, but a missing replies folder throws above.
    if (!std::filesystem::is_directory(imagesFolder)) return loaded;
    for (const auto& entry : std::filesystem::directory_iterator(imagesFolder)) {
        if (!entry.is_regular_file()) continue;
        server.SetImage(entry.path().filename().string(), StoreServer::ReadFile(entry.path().string()));
        ++loaded;
    }
    return loaded;
}

}  // namespace QelPeer
