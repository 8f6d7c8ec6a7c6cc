// The deliverable's entry: the platform's launcher loads the library and
// calls QelMain with the launch arguments.

#include <cstdio>
#include <cstdlib>

#include "app/Mirel.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/String.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    AppLog("Application started.");
    // On this host the download agent link may use other loopback ports than
    // the phone's ("<client port>,<agent port>"; client port 0: any free one,
    // which the agent stand-in learns from the client's datagrams), so that
    // several stores and their agent stand-ins run side by side.
    if (const char* ports = std::getenv("QEL_STORE_AGENT_PORTS")) {
        int client = 0, agent = 0;
        if (std::sscanf(ports, "%d,%d", &client, &agent) == 2 && client >= 0 && agent > 0)
            MirelViewManager::SetAgentLinkPorts(client, agent);
    }
    Qel::Base::Collection::ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i) args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(argv[i] ? argv[i] : "")));
    result r = Qel::App::Application::Execute(&Mirel::CreateInstance, &args, 1);
    if (IsFailed(r)) AppLogException("Application execution failed-[%s].", GetErrorMessage(r));
    args.RemoveAll(true);
    AppLog("Application finished.");
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
