#pragma once
// Starts one of the phone's applications through an application control:
// the control a provider offers for the operation, given the "key:value"
// argument strings, its answer going to the listener (or nowhere). A
// control no provider offers, or one that refuses to start, is not left
// unsaid: a notice tells that it is not available on this phone. Main
// thread only.

#include <initializer_list>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"

namespace Qel { namespace App { class IAppControlEventListener; } }

class AppControlStarter {
public:
    static constexpr unsigned long NOTICE_MS = 3000;

    AppControlStarter() = delete;
    // True when the control started; the caller keeps the list.
    static bool Start(const wchar_t* provider, const wchar_t* operation, const Qel::Base::Collection::IList& args,
                      Qel::App::IAppControlEventListener* listener = nullptr);
    static bool Start(const wchar_t* provider, const wchar_t* operation, std::initializer_list<Qel::Base::String> args,
                      Qel::App::IAppControlEventListener* listener = nullptr);
    // The notice that what was asked is not available (it closes by itself).
    static void TellNotAvailable();
};
