#pragma once
// An anchor of the messenger's fresh start: a platform application doing
// the platform work of the terms form (bench/README.md).

#include <memory>
#include <string>

#include "DbManager.h"
#include "ParloFormWork.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Io/Registry.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "SMSConst.h"

namespace parlobench {

// The platform work of the terms form without the messenger: the network
// account asked for, the string file of the system language read and
// parsed into a map, the settings registry opened with the application's
// key and its 64 entries read (each missing one added) and flushed, an
// empty form for the form manager, and a form of the same controls (header
// title, footer with back button and one item, a scroll panel with two word-
// wrapped texts laid out for their height and two buttons) drawn; once in
// the foreground, the messenger's encrypted store opened through its own
// database class and a push manager made.
class TermsFormWork : public ParloFormWork,
                      public Qel::Messaging::IPushManagerListener,
                      public Qel::Messaging::IPushEventListener {
public:
    static Qel::App::Application* CreateInstance() { return new TermsFormWork(); }

    void OnForeground() override
    {
        if (store_) return;
        store_ = std::make_unique<DbManager>();
        store_->Construct();
        push_ = std::make_unique<Qel::Messaging::PushManager>();
        push_->Construct(*this, *this);
    }
    void OnPushServiceRegistered(Qel::Base::RequestId, const Qel::Base::String&, result, const Qel::Base::String&,
                                 const Qel::Base::String&) override
    {
    }
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, const Qel::Base::String&,
                                   const Qel::Base::String&) override
    {
    }
    void OnPushMessageReceived(const Qel::Messaging::PushMessage&) override {}

    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        using namespace Qel::Ui::Controls;
        Qel::Net::NetAccountManager accounts;
        if (accounts.Construct() == E_SUCCESS) accounts.GetAppNetAccountId(Qel::Base::String("Parlo"));
        LoadStrings();
        Settings();
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        auto* manager = new Form();
        manager->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*manager);

        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        form->GetHeader()->SetTitleText(Text("IDS_LAUNCH_DISCLAIMER_TITLE"));
        Footer* footer = form->GetFooter();
        footer->SetBackButton();
        FooterItem agree;
        agree.Construct(900);
        agree.SetText(Text("IDS_LAUNCH_DISCLAIMER_AGREE"));
        footer->AddItem(agree);
        form->SetOrientation(Qel::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        const Qel::Graphics::Rectangle area = form->GetClientAreaBounds();
        auto* column = new ScrollPanel();
        column->Construct(Qel::Graphics::Rectangle(0, 0, area.width, area.height));
        form->AddControl(*column);
        const int w = area.width - 40;
        int y = 10;
        for (const char* id : {"IDS_LAUNCH_DISCLAIMER_CONDITIONS", "IDS_LAUNCH_DISCLAIMER_SERVICES"}) {
            auto* text = new WrappedText(Text(id));
            text->Construct(Qel::Graphics::Rectangle(20, y, w, 40));
            text->FitHeight();
            column->AddControl(*text);
            y += text->GetBounds().height + 10;
        }
        for (const char* id : {"IDS_LAUNCH_DISCLAIMER_TERMS", "IDS_LAUNCH_DISCLAIMER_POLICY"}) {
            auto* button = new Button();
            button->Construct(Qel::Graphics::Rectangle(20, y, w, 80), Text(id));
            column->AddControl(*button);
            y += 90;
        }
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        return true;
    }

private:
    // A panel drawing a word-wrapped text in a 34-pixel font.
    class WrappedText : public Qel::Ui::Controls::Panel {
    public:
        explicit WrappedText(const Qel::Base::String& text) : text_(text) {}
        void FitHeight()
        {
            Qel::Graphics::Rectangle bounds = GetBounds();
            std::unique_ptr<Qel::Graphics::EnrichedText> layout(Layout(bounds.width, 10000));
            bounds.height = (layout ? layout->GetTotalLineHeight() : 0) + 2;
            Dispose(layout.release());
            SetBounds(bounds);
        }
        result OnDraw() override
        {
            std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
            if (!canvas) return E_SUCCESS;
            Qel::Graphics::EnrichedText* layout = Layout(GetBounds().width, GetBounds().height);
            if (layout) canvas->DrawText(Qel::Graphics::Point(0, 0), *layout);
            Dispose(layout);
            return E_SUCCESS;
        }

    private:
        Qel::Graphics::EnrichedText* Layout(int width, int height) const
        {
            using namespace Qel::Graphics;
            auto layout = std::make_unique<EnrichedText>();
            if (width <= 0 || height <= 0 || layout->Construct(Dimension(width, height)) != E_SUCCESS) return nullptr;
            layout->SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
            layout->SetTextAbbreviationEnabled(true);
            auto element = std::make_unique<TextElement>();
            Font font;
            if (element->Construct(text_) != E_SUCCESS || font.Construct(FONT_STYLE_PLAIN, 34) != E_SUCCESS)
                return nullptr;
            element->SetFont(font);
            element->SetTextColor(Color::COLOR_BLACK);
            if (layout->Add(*element) != E_SUCCESS) return nullptr;
            element.release();
            return layout.release();
        }
        static void Dispose(Qel::Graphics::EnrichedText* layout)
        {
            if (layout == nullptr) return;
            layout->RemoveAll(true);
            delete layout;
        }
        Qel::Base::String text_;
    };

    // The sections of the messenger's settings with as many entries each.
    void Settings()
    {
        static const std::pair<const char*, int> sections[] = {
            {"Display_Setting", 8}, {"Backup_Sync_Setting", 4}, {"Mypage", 13}, {"AppInformation", 7},
            {"Buddy_Setting", 6},   {"NetworkInfo", 21},        {"Push", 2},    {"Notification", 1},
            {"Relationship", 1},    {"Chat_Setting", 1}};
        Qel::Io::Registry registry;
        if (!OpenSettings(registry)) return;
        for (const auto& [name, count] : sections) {
            const Qel::Base::String section(name);
            registry.AddSection(section);
            for (int i = 0; i < count; ++i) {
                const Qel::Base::String entry(("ENTRY_" + std::to_string(i)).c_str());
                Qel::Base::String value;
                if (registry.GetValue(section, entry, value) != E_SUCCESS)
                    registry.AddValue(section, entry, Qel::Base::String("-1"));
            }
        }
        registry.Flush();
    }

    std::unique_ptr<DbManager> store_;
    std::unique_ptr<Qel::Messaging::PushManager> push_;
};

}  // namespace parlobench
