// The demo store to try the store client against (QelPeer::DemoStore): the
// loopback store server answering from the demo reply documents and serving
// the demo pictures, and the download agent stand-in on the agent's port,
// which carries out every download with progress and installs it into the
// client's package list when one is named; what the demo account buys,
// wishes and writes is kept in the state file when one is named. Prints one
// line, "<hub address> <plain port> <secure port> <agent port> <CA file>",
// and serves until its input closes or it is stopped. Agent port 0 takes a
// free one; client port 0 answers the port the client's datagrams come from. The client reaches the two servers as
// store.example:80 and store.example:443 (qel-launch --map) and trusts the CA
// through QEL_CA_FILE. An agent port in use is refused: the server then
// says so on its error output and ends with status 3, printing nothing.
// With --new-account the demo account has bought and wished nothing yet.
//
//   store-demo-server [--new-account] <replies folder> <images folder> <TLS folder> [agent port] [client port]
//                     [package list] [state file]

#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "QelPeer/DemoStore.h"

int main(int argc, char** argv)
{
    const bool newAccount = argc > 1 && std::string(argv[1]) == "--new-account";
    if (newAccount) {
        --argc;
        ++argv;
    }
    if (argc < 4 || argc > 8) {
        std::cerr << "usage: store-demo-server [--new-account] <replies folder> <images folder> <TLS folder> [agent port]"
                     " [client port] [package list] [state file]\n";
        return 2;
    }
    const int agentPort = argc > 4 ? std::stoi(argv[4]) : 8081;
    const int clientPort = argc > 5 ? std::stoi(argv[5]) : 8082;
    std::unique_ptr<QelPeer::DemoStore> demo;
    try {
        demo = std::make_unique<QelPeer::DemoStore>(argv[1], argv[2], agentPort, clientPort, argv[3],
                                                    argc > 6 ? argv[6] : "", argc > 7 ? argv[7] : "", newAccount);
    } catch (const std::system_error& e) {
        std::cerr << "store-demo-server: " << e.what() << '\n';
        return 3;
    }
    QelPeer::DemoStore& store = *demo;
    store.Server().SetLogUnanswered(true);
    store.SecureServer().SetLogUnanswered(true);
    std::cout << store.HubUrl() << ' ' << store.PlainPort() << ' ' << store.SecurePort() << ' '
              << store.Agent().Port() << ' ' << store.CaFile() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
