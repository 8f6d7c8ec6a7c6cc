#pragma once
// Replies of the store server for the catalogue and purchase screens (a
// product record with its defaults, replaced value by value), the check of a
// request document by an XML parser of its own (python3's), and the screen
// dumps kept beside the build as test artifacts.

#include <string>
#include <utility>
#include <vector>

namespace QelPeer { class StoreServer; }

using MirelValues = std::vector<std::pair<std::string, std::string>>;

class MirelProductDetailFixtures {
public:
    // A productDetail reply: a paid-for-nothing application "Lantern Keeper"
    // (P-1, GUID g.lantern, load type 2, price 0.00, card payment) with the
    // given values replacing or adding to the defaults.
    static std::string Detail(const MirelValues& values, const std::string& function = "productDetail");
    static MirelValues DetailValues(const MirelValues& values);
    // A package resource's bytes (an image the image server can serve).
    static std::string ResourceBytes(const std::string& name);
    // The <param> values of a request document as python3's XML parser reads them.
    static MirelValues RequestParams(const std::string& document);
    // The <param> values of every request of `function` the server received, in order.
    static std::vector<MirelValues> SentParams(const QelPeer::StoreServer& server, const std::string& function);
    // One parameter's value; "(none)" when it is absent.
    static std::string Param(const MirelValues& params, const std::string& name);
    // A reply of `function` with one list per row.
    static std::string ListReply(const std::string& function, const std::vector<MirelValues>& rows);
    // Each expected parameter is present with that value ("" only checks presence).
    static void ExpectRequestValues(const std::string& document, const MirelValues& expected);
    // Dumps the screen into the build's test-artifacts folder.
    static void SaveScreen(const std::string& name);
};
