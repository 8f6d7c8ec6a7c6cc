#include "app/AppRegistryLink.h"

#if __has_include("Qel/App/AppRegistry.h")
#include "Qel/App/AppRegistry.h"
#define QEL_APP_REGISTRY_AVAILABLE 1
#else
#include "Qel/Base/Object.h"
namespace Qel { namespace App {
// Placeholder until the settings layer provides the registry.
class AppRegistry : public Base::Object {};
}}  // namespace Qel::App
#endif

namespace Qel { namespace App {

AppRegistry* CreateAppRegistryN() { return new AppRegistry(); }

void DeleteAppRegistry(AppRegistry* registry) { delete registry; }

}}  // namespace Qel::App
