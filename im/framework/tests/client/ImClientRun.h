#pragma once
// An IM client started whole on the test's main loop, the way the binding
// tests drive a build through its screens: the clients' resources in the
// host root, the build and the binding's factory selected, the framework's
// singletons reset afterwards.

#include <functional>
#include <string>
#include <vector>

#include "build/BuildProfile.h"
#include "qeltest/FullStorage.h"

namespace Qel { namespace Ui { class UiDriver; } }

namespace imtest {

// Copies the clients' resources into the host root's Res folder (`hostPath`
// maps a path below the host root to the real one).
void CopyResources(const std::function<std::string(const std::string&)>& hostPath);
// Runs the build's client with the binding the factory makes until the body
// has returned.
void RunClient(const BuildProfile& build, RequestControllerFactory factory, const std::function<void()>& body);
// What every client test leaves behind: no push manager, the Yahoo build
// selected without a binding.
void EndClients();

// The open chat's bubble of the message with this text, or -1.
int ChatRow(const std::string& text);
// What shows beside that bubble (its time, or its state while it is not
// delivered), "unreadable <text>" when the report finds it unreadable, or
// "none".
std::string ChatMark(Qel::Ui::UiDriver& ui, int row);

// Messages the service offers while the storage refuses every write (full:
// a file-size limit of 0 on this process, or a really full disk) are not
// taken: the current screen says so once, however often the service offers
// them again, and once there is room they are stored once each, in order.
// offer makes the service send the texts; stored reads the stored received
// texts in row order, one a line (from outside, with sqlite3).
void ExpectMessagesTakenOnlyOnceStored(Qel::Ui::UiDriver& ui, qeltest::FullStorage& full,
                                       const std::function<void(const std::vector<std::string>&)>& offer,
                                       const std::function<std::string()>& stored);

}  // namespace imtest
