#pragma once
// A background application without screens: the same life cycle as
// Application (OnAppInitializing, the main loop until Terminate,
// OnAppTerminating) with no frame and no fore/background changes. A
// service is an Application, so Application::GetInstance() and
// SendUserEvent reach it as well.

#include "Qel/App/Application.h"

namespace Qel { namespace App {

class Service;

typedef Service* (*ServiceInstanceFactory)();

class Service : public Application {
public:
    ~Service() override;

    // As Application::Execute, without a frame.
    static result Execute(ServiceInstanceFactory pFactory, const Base::Collection::IList* pArguments,
                          AppAttributeType attribute = 0);

protected:
    Service();
};

}}  // namespace Qel::App
