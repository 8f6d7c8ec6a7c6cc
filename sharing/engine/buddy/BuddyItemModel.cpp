#include "buddy/BuddyItemModel.h"

#include "Qel/Io/DbEnumerator.h"

using Qel::Base::String;

BuddyItemModel::BuddyItemModel(Qel::Io::DbEnumerator& row)
{
    row.GetStringAt(0, userId_);
    String app;
    row.GetStringAt(1, app);
    app.Trim();
    appUser_ = app == String(L"Y") || app == String(L"y");
    String* texts[] = {&userName_, &userNameUpper_, &photoUrl_, &photoFile_, &phone_, &email_};
    for (int i = 0; i < 6; ++i) row.GetStringAt(2 + i, *texts[i]);
    if (IsFailed(row.GetIntAt(8, newMark_))) newMark_ = 0;
}
