/*
 * Looks up a control by provider and operation, starts it, and folds a missing control and a
 * refused start into one result code, so both end in the same log line and notice. The overload
 * taking an initializer list only packs its strings into a list and hands over to the other.
 */
#include "AppControlStarter.h"

#include <memory>

#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;

bool AppControlStarter::Start(const wchar_t* provider, const wchar_t* operation,
                              const Qel::Base::Collection::IList& args, Qel::App::IAppControlEventListener* listener) {
    Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance();
    std::unique_ptr<Qel::App::AppControl> control(apps ? apps->FindAppControlN(String(provider), String(operation))
                                                       : nullptr);
    // A missing application manager counts as a control not found.
    const result r = control ? control->Start(&args, listener) : E_OBJ_NOT_FOUND;
    if (r == E_SUCCESS) return true;
    QMRSystemUtil::WriteLog("[WARN] %ls (%ls) not available: %s", String(provider).GetPointer(),
                            String(operation).GetPointer(), GetErrorMessage(r));
    TellNotAvailable();
    return false;
}

bool AppControlStarter::Start(const wchar_t* provider, const wchar_t* operation, std::initializer_list<String> args,
                              Qel::App::IAppControlEventListener* listener) {
    // The list owns the copies made below, so they are freed when this returns, which on failure
    // is after the notice.
    Qel::Base::Collection::ArrayList list(Qel::Base::Collection::ElementOwnership::Owned);
    list.Construct(static_cast<int>(args.size()));
    for (const String& arg : args) list.Add(new String(arg));
    return Start(provider, operation, list, listener);
}

void AppControlStarter::TellNotAvailable() {
    Qel::Ui::Controls::MessageBox box;
    if (box.Construct(String(), QMRSystemUtil::GetStringTableStr(String("IDS_APPCONTROL_NOT_AVAILABLE")),
                      Qel::Ui::Controls::MSGBOX_STYLE_NONE, NOTICE_MS) != E_SUCCESS)
        return;
    // The answer is required by the call but not used.
    int answer = 0;
    box.ShowAndWait(answer);
}
