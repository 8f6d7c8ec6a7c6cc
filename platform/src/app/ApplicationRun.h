#pragma once
// One run of Application::Execute: the main loop, the launch arguments and
// the objects the application reaches through its getters. Lives on
// Execute's stack; the main thread only, except Post/Quit on the loop.

#include <memory>
#include <string>
#include <vector>

#include "Qel/App/AppFrame.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/Application.h"
#include "Qel/Host/EventLoop.h"

namespace Qel { namespace App {

class ApplicationRun {
public:
    using Factory = Application* (*)();

    ApplicationRun(const Base::Collection::IList* arguments, bool withUi);
    ~ApplicationRun();

    result Run(Factory factory);

    // One run per process: Claim is false while another Application or
    // Service runs; Release ends the claim after the run is destroyed.
    static bool Claim();
    static void Release();

    Host::EventLoop& Loop() { return loop_; }
    const std::vector<Base::String>& Arguments() const { return arguments_; }
    const Base::String& Name() const { return name_; }
    AppRegistry* Registry() const { return registry_; }
    AppResource* Resource() { return &resource_; }
    AppFrame* Frame() { return &frame_; }
    bool Ending() const { return loop_.IsQuitting(); }

    // The system events of the control channel and of tests.
    void SetForeground(bool foreground);

private:
    void RegisterCommands();
    void UnregisterCommands();
    void StartControlChannel();

    Host::EventLoop loop_;
    std::vector<Base::String> arguments_;   // the launch arguments (argv[1..])
    Base::String name_;                     // argv[0]
    bool withUi_;
    Application* app_ = nullptr;
    AppRegistry* registry_ = nullptr;
    AppResource resource_;
    AppFrame frame_;
    bool ownsChannel_ = false;
};

}}  // namespace Qel::App
