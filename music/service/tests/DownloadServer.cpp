/*
 * Runs the download server peer over a folder, takes its port from the peer's fields, and steers
 * and inspects it through control URLs.
 */
#include "DownloadServer.h"

namespace sonaratest {

DownloadServer::DownloadServer(const std::string& filesDir)
    : peer_({SONARA_DOWNLOAD_SERVER, "--files", filesDir}), port_(peer_.IntField("port")) {}

void DownloadServer::Behave(const std::string& json) const {
    qeltest::FetchUrl(Url("/__control/behave"), &json);
}

std::string DownloadServer::Requests() const { return qeltest::FetchUrl(Url("/__control/requests")).body; }

}  // namespace sonaratest
