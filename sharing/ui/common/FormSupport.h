#pragma once
// Small helpers every screen uses: the main form, a text of the string
// table, a text cut after its first sentence, and the disposal of a
// received event list, which the receiver owns.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"
#include "app/Pelago.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

namespace Screens {

inline FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
inline Qel::Base::String Res(const wchar_t* id) { return Nimbo::Util::GetStringRes(Qel::Base::String(id)); }
// The text up to its first full stop into `head`, the rest (trimmed) into
// `rest`; false when it has no full stop.
inline bool SplitFirstSentence(const Qel::Base::String& text, Qel::Base::String& head, Qel::Base::String& rest)
{
    int dot = -1;
    if (text.IsEmpty() || IsFailed(text.IndexOf(Qel::Base::String(L"."), 0, dot)) || dot < 0) return false;
    text.SubString(0, dot + 1, head);
    text.SubString(dot + 1, rest);
    rest.Trim();   // the blank after the full stop would start the next line
    return true;
}
inline void DeleteArgs(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace Screens
