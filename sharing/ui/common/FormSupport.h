#pragma once
// Small helpers every screen uses: the main form, a text of the string
// table, and the disposal of a received event list, which the receiver owns.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"
#include "app/Pelago.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

namespace Screens {

inline FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
inline Qel::Base::String Res(const wchar_t* id) { return Nimbo::Util::GetStringRes(Qel::Base::String(id)); }
inline void DeleteArgs(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace Screens
