#pragma once
// Creation of the application registry handed to OnAppInitializing and
// OnAppTerminating; kept apart so that the life cycle does not depend on
// how the registry is built.

namespace Qel { namespace App {

class AppRegistry;

AppRegistry* CreateAppRegistryN();
void DeleteAppRegistry(AppRegistry* registry);

}}  // namespace Qel::App
