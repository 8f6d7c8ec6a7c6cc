#pragma once
// The host root of a music benchmark: a fresh folder under the temporary
// folder with the application's resources, its service table and a
// registry that accepts the disclaimer (and names "localhost" as the
// catalogue's hosts when asked), entered as the platform's host with a SIM
// of a served country.

#include <filesystem>
#include <fstream>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"

namespace sonarabench {

// The host root `root`, made by FreshRoot, as the platform sees it.
inline void EnterRoot(const std::string& root) {
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Sonara"));
}

inline std::string FreshRoot(const std::string& name, bool catalogueHosts) {
    namespace fs = std::filesystem;
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::copy(SONARA_RES, root + "/Res", fs::copy_options::recursive);
    fs::copy_file(std::string(SONARA_RES) + "/service.xml", root + "/Home/service.xml");
    std::ofstream(root + "/Home/.appregistry.ini")
        << "[Integer]\nREG_SONARA_DISCLAIMER=1\n"
        << (catalogueHosts ? "[String]\nREG_SONARA_API_HOST=localhost\nREG_SONARA_WEB_HOST=localhost\n" : "");
    EnterRoot(root);
    Qel::Host::DeviceProfile::Set("sim.mcc", "234");
    return root;
}

}  // namespace sonarabench
