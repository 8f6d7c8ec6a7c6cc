#pragma once
// What the IM clients' start benchmarks share: a fresh host root holding the
// framework's resources, and the client's timed starts to its drawn login
// form.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"

namespace imbench {

// Sets `root`, made by FreshRoot, as the host's root.
inline void EnterRoot(const std::string& root)
{
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
}

// An empty host root named `name` under the temp folder, with the
// framework's resources, set as the host's root.
inline std::string FreshRoot(const char* name)
{
    namespace fs = std::filesystem;
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::create_directories(root + "/Res");
    for (const auto& entry : fs::directory_iterator(IM_RES_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    EnterRoot(root);
    return root;
}

// One start of the IM client of the selected build to its drawn login form
// `formName`: whether the form came, the time it took and the resident
// memory then.
inline qelbench::StartFigure StartToLoginForm(benchmark::State& state, const char* formName,
                                              const std::vector<std::string>& argv)
{
    auto shown = [formName] {
        Qel::Ui::Controls::Form* form =
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
        return form != nullptr && form->GetName() == Qel::Base::String(formName);
    };
    qelbench::StartFigure figure;
    auto start = std::chrono::steady_clock::now();
    qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
        figure.reached = qelbench::Reach(state, shown, "the login form");
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.rssKib = qelbench::ResidentKiB();
        IMManager::ForgetScreensForTests();   // the next start makes its own screens
    }, argv);
    IMManager::ResetForTests();
    return figure;
}

// The client's timed restarts to its login form (qelbench::TimedRestarts);
// `afterStart` runs after each start (what the build's binding left).
inline void RestartsToLoginForm(benchmark::State& state, const char* formName, const std::vector<std::string>& argv,
                                const std::function<void()>& afterStart = {})
{
    long rss = qelbench::TimedRestarts(state, [&] {
        qelbench::StartFigure figure = StartToLoginForm(state, formName, argv);
        if (afterStart) afterStart();
        return figure;
    });
    qelbench::ReportResident(state, rss);
}

}  // namespace imbench
