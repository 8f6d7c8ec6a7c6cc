/*
 * Fills a form's header and footer from string-table keys, starts a player on a file and asks the
 * application's frame to redraw. SetMediaBars registers the form as the footer's listener, so
 * presses come back to it with the action ids given; the other two methods are static and need no
 * form.
 */
#include "MediaForm.h"

#include <memory>

#include "AppControlStarter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

result MediaForm::SetMediaBars(const char* titleKey, std::initializer_list<std::pair<int, const char*>> items) {
    if (Header* header = ResetHeader()) header->SetTitleText(QMRSystemUtil::GetStringTableStr(String(titleKey)));
    Footer* footer = ResetFooter(false);
    // A form without a footer still counts as set up, as does one without a header.
    if (footer == nullptr) return E_SUCCESS;
    for (const auto& [actionId, textKey] : items)
        AddFooterText(*footer, actionId, QMRSystemUtil::GetStringTableStr(String(textKey)));
    SetFooterBack(*footer);
    footer->AddActionEventListener(*this);
    return E_SUCCESS;
}

void MediaForm::StartPlayerApplication(const wchar_t* appControl, const char* type, const String& path) {
    AppControlStarter::Start(appControl, Qel::App::OPERATION_PLAY,
                             {String("type:") + String(type), String("path:") + path});
}

// Does nothing while the application, its frame holder or the frame is null.
void MediaForm::RedrawFrame() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    if (Frame* frame = appFrame ? appFrame->GetFrame() : nullptr) frame->RequestRedraw();
}

