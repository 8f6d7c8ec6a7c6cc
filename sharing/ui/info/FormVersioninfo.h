#pragma once
// The application information page: the version with its build number,
// three notice lines and the date of the last update; back key only.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class FormVersioninfo : public Qel::Ui::Controls::Form,
                        public FormCommon,
                        public Qel::Ui::IActionEventListener,
                        public Ambrel::IAmbrelLayout {
public:
    static constexpr const wchar_t* kVersion = L"1.5.2";
    static constexpr const wchar_t* kBuild = L"181";

    FormVersioninfo();
    ~FormVersioninfo() override = default;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override { return E_SUCCESS; }
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}
    result OnResolutionChanged() override;
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    // The five lines from the version text (up to four lines split at line
    // breaks) and the last-update text.
    static void BuildLines(const Qel::Base::String& versionText, const Qel::Base::String& updateText,
                           Qel::Base::String lines[5]);

private:
    Qel::Base::String lines_[5];
};
