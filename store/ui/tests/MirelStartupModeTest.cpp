// The start-up mode from the launch arguments: only a third argument that
// is push data of request type "WebOTADL" (any letter case) starts the
// web-purchase download.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Mirel.h"

#include "Qel/Base/Collection/ArrayList.h"

namespace {

// The list is created as Owned, so it deletes the strings allocated here when the unique_ptr
// releases it. Construct has to come before the first Add.
std::unique_ptr<Qel::Base::Collection::ArrayList> Args(const std::vector<std::string>& texts)
{
    std::unique_ptr<Qel::Base::Collection::ArrayList> list(
        new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned));
    list->Construct(10);
    for (const std::string& t : texts) list->Add(new Qel::Base::String(Qel::Base::String::FromUtf8(t)));
    return list;
}

}  // namespace

TEST(MirelStartupModeTest, OnlyAWebPurchasePushAsThirdArgumentStartsTheDownloadMode)
{
    struct Case { std::vector<std::string> args; EMirelStartMode mode; };
    // Position, key and value are varied one at a time. The same push data counts as third
    // argument but not as second or fourth; the value matches in any letter case, while the key
    // must be spelled exactly, so "RequestType" gives the normal mode. An empty list is a normal
    // start too.
    const Case cases[] = {
        {{"qel.launch.NORMAL", "qel.operation.MAIN", "{requestType=WebOTADL&productID=P1}"}, MIREL_START_MODE_WEB_OTA_DOWNLOAD},
        {{"qel.launch.NORMAL", "qel.operation.MAIN", "{requestType=webotadl}"}, MIREL_START_MODE_WEB_OTA_DOWNLOAD},
        {{"qel.launch.NORMAL", "{requestType=WebOTADL}"}, MIREL_START_MODE_NORMAL},
        {{"qel.launch.NORMAL", "qel.operation.MAIN", "{RequestType=WebOTADL}"}, MIREL_START_MODE_NORMAL},
        {{"qel.launch.NORMAL", "qel.operation.MAIN", "{requestType=Other}"}, MIREL_START_MODE_NORMAL},
        {{"qel.launch.NORMAL", "qel.operation.MAIN", "{}"}, MIREL_START_MODE_NORMAL},
        {{"a", "b", "c", "{requestType=WebOTADL}"}, MIREL_START_MODE_NORMAL},
        {{}, MIREL_START_MODE_NORMAL},
    };
    for (const Case& c : cases) {
        auto args = Args(c.args);
        // back() on an empty vector is undefined, so the row without arguments prints an empty
        // text instead.
        EXPECT_EQ(Mirel::GetStartupMode(args.get()), c.mode) << (c.args.empty() ? "" : c.args.back());
    }
    // Args() always returns a list, so the null case needs its own check outside the table.
    EXPECT_EQ(Mirel::GetStartupMode(nullptr), MIREL_START_MODE_NORMAL);
}
