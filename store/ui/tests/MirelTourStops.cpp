/*
 * Supplies the popup stops of a tour through the store and the means to open them. Popups lists
 * the stops as data, each with a popup id, a readable name and the values its popup needs.
 * ParamsOf turns such an entry into the MirelViewParam that goes with the opening. The typed
 * groups of an entry stay apart until then, so each value is added with the type it was listed
 * under.
 */
#include "tests/MirelTourStops.h"

namespace mireltour {

// Entries in storePaths hold paths only, and url makes the full address at this moment, so the
// table needs no knowledge of where the server runs. The function must be callable whenever
// storePaths is not empty, since calling an empty std::function throws.
MirelViewParam ParamsOf(const Opening& o, const std::function<std::string(const std::string&)>& url)
{
    MirelViewParam params;
    for (const auto& p : o.storePaths) params.AddParam(p.first, Qel::Base::String(url(p.second).c_str()));
    for (const auto& p : o.params) params.AddParam(p.first, Qel::Base::String(p.second.c_str()));
    for (const auto& n : o.numbers) params.AddParam(n.first, n.second);
    for (const auto& f : o.flags) params.AddParam(f.first, f.second);
    for (const auto& a : o.amounts) params.AddParam(a.first, a.second);
    return params;
}

const std::vector<Opening>& Popups()
{
    // Built on the first call and then shared, so the returned reference stays valid for callers.
    // An id may occur twice, as 2003 and 2012 do with different contents, so it cannot serve as a
    // key. Popups that refuse to open without certain keys must have them all here: 2001 lists
    // even its false flag, and 2016 gives the current order as 0.
    static const std::vector<Opening> popups = {
        {2000, "the wait popup", kProduct},
        {2001, "the payment choice", {{100048, "1.99"}, {100011, "EUR"}, {100039, "2.50"}, {100038, "1.99"}}, {},
         {{100033, true}, {100034, true}, {100035, true}, {100036, true}, {100037, true}, {100047, false}}, {}, {}, {},
         "Prepaid card"},
        {2002, "the operator bill", {{100011, "EUR"}, {100048, "2.50"}, {100039, "1.00"}, {100062, "SFR"}}, {}, {{100047, true}}},
        {2003, "the error popup", {{100041, "65323"}}},
        {2003, "the incomplete sign-out",
         {{100042, "You are signed out of the store, but neither the phone's account nor every social network account "
                   "on this phone could be signed out."}}},
        {2005, "the sharing choice", {{100059, "A new find in the demo store."}, {100060, "twitter"}, {100004, "Paper Orchard"}}},
        {2006, "the card skip question", kProduct},
        {2007, "a yes-no question", kProduct},
        {2008, "the card removal question", kProduct},
        {2009, "the wish-list question", kProduct},
        {2010, "the premium-SMS notice", kProduct},
        {2011, "the store notice", kProduct},
        {2012, "a notification", {{100078, "N1"}, {100080, "Notice"}, {100081, "The store is closed tonight."}},
         {{100079, 3}, {100083, 2}, {100084, 1}, {100085, 4}}},
        {2012, "a notification without buttons",
         {{100078, "N2"}, {100080, "Notice"}, {100081, "The store is open again from eight."}}, {{100079, 2}, {100083, 0}}},
        {.id = 2014, .name = "the rental confirmation",
         .params = {{100074, "Information"}, {100075, "This application has an expiry period. Continue?"}},
         .waitFor = "This application has an expiry period. Continue?"},
        {2015, "the sign-in question", kProduct},
        {2016, "the sort order", kProduct, {{100097, 0}}},
        {2017, "the gender choice", kProduct},
        {2018, "the install place", kProduct},
        {2019, "the age warning", kProduct},
        {2020, "the debit-card registration question", kProduct},
        {2021, "the debit-card removal question", kProduct},
        {2022, "the web purchase notice", kProduct},
        {2023, "the web purchase progress", kProduct},
        {2024, "the operator choice", kProduct},
    };
    return popups;
}

}  // namespace mireltour
