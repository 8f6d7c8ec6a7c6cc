// A store server to try the store client against: the loopback store server
// peer answering from the demo reply documents of this folder (one file per
// store function, "<function>.xml"; "@STORE@" stands for the server's own
// address). Prints its address on the first line of its output and serves
// until its input closes or it is stopped.
//
//   store-demo-server <replies folder>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "QelPeer/StoreServer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: store-demo-server <replies folder>\n";
        return 2;
    }
    QelPeer::StoreServer server;
    server.Start();
    std::string base = server.BaseUrl();
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".xml") continue;
        std::string document = QelPeer::StoreServer::ReadFile(entry.path().string());
        for (std::size_t at = document.find("@STORE@"); at != std::string::npos; at = document.find("@STORE@", at))
            document.replace(at, 7, base);
        server.SetReply(entry.path().stem().string(), document);
    }
    std::cout << base << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    server.Stop();
    return 0;
}
