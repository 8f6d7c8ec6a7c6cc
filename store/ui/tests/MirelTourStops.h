#pragma once
// The rows of the store's form tour that other tests share: how a form or
// popup of the view factory is opened (the view parameters its opener hands
// it, what is set up first, a text to wait for, a popup its opener shows
// over it), and the popups of the factory with the values they are opened
// with.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "view/MirelViewParam.h"

class MirelTour;

namespace mireltour {

struct Opening {
    int id;
    const char* name;
    std::vector<std::pair<int, std::string>> params;
    std::vector<std::pair<int, int>> numbers = {};
    std::vector<std::pair<int, bool>> flags = {};
    std::vector<std::pair<int, std::string>> storePaths = {};   // addresses on the demo store
    std::vector<std::pair<int, double>> amounts = {};
    std::function<void(MirelTour&)> prepare = {};   // on the running store, before it opens
    const char* waitFor = nullptr;                   // a text the screen shows once it is there
    int popupOver = 0;                               // a popup opened over the form
};

// The demo's first paid product (P-1 in the fixtures, D-2 in the demo).
inline const std::vector<std::pair<int, std::string>> kProduct = {{100003, "D-2"}, {100066, "g.d-2"}};

// The row's view parameters, its store paths made addresses by `url`.
MirelViewParam ParamsOf(const Opening& o, const std::function<std::string(const std::string&)>& url);

// Every popup of the factory, with what its opener hands it.
const std::vector<Opening>& Popups();

}  // namespace mireltour
