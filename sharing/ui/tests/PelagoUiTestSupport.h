#pragma once
// The application with its screens, on a real main loop in its own host
// root holding the package resources: signed in as user-1 (not a first
// launch), with the screens' form factory installed.

#include <string>

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/PelagoForms.h"
#include "app/tests/PelagoTestSupport.h"
#include "content/PelagoContentManager.h"

class PelagoUiTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        qeltest::RunShell("rm -rf '" + HostPath("Res") + "' && ln -s '" PELAGO_UI_RESOURCES "' '" + HostPath("Res") + "'");
        PelagoForms::Install();
    }
    void TearDown() override
    {
        FormMain::SetFormFactory(nullptr);
        PelagoTest::TearDown();
    }
    // Stores a content of the type letter; the id it got.
    static Qel::Base::String Save(const wchar_t* type, const wchar_t* title)
    {
        Qel::Base::String id;
        PelagoContentManager::GetInstance()->SaveContent(id, Qel::Base::String(type), Qel::Base::String(L"http://p.example/x"),
                                                         Qel::Base::String(), Qel::Base::String(title),
                                                         Qel::Base::String(L"friend"), Qel::Base::String(L"words"));
        return id;
    }
    template <class T> static T* Shown(FormMain& main) { return dynamic_cast<T*>(main.GetActiveForm()); }
    static void SaveScreen(const std::string& name)
    {
        qeltest::RunShell("mkdir -p '" PELAGO_UI_ARTIFACTS "'");
        Qel::Ui::UiDriver().SavePng(std::string(PELAGO_UI_ARTIFACTS) + "/" + name + ".png");
    }
};
