/*
 * Makes the registry on its default path; the life cycle deletes it here.
 */
#include "app/AppRegistryLink.h"

#include "Qel/App/AppRegistry.h"

namespace Qel { namespace App {

AppRegistry* CreateAppRegistryN() { return new AppRegistry(); }

void DeleteAppRegistry(AppRegistry* registry) { delete registry; }

}}  // namespace Qel::App
