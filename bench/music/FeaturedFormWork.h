/*
 * Does the start-up work of the featured tab on the platform alone, in one pass of
 * OnAppInitializing. The string and resource files are read first into two maps, since the later
 * text and picture lookups go through them. Decoded pictures are kept in a cache that owns them,
 * and controls are given plain pointers. The form is made the frame's current one before the
 * loading popup is shown over it. The popup, its frames and their bitmaps are members, so that a
 * derived class can take them down early.
 */
#pragma once
// An anchor of the music application's start-up: a platform application
// doing the platform work of the featured tab (bench/README.md).

#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/File.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/SearchBar.h"

namespace sonarabench {

// The platform work of the featured tab without the music application: the
// string file, the resource list and the service file read and parsed, the
// download store opened (its table made when new), the form's twelve
// pictures decoded (four tab icons in two states, the player and basket
// buttons in two states), and a form of the same controls (header title and
// basket button, footer of four tabs, search bar with the panel over it)
// with its loading popup of ten animation frames shown, drawn.
class FeaturedFormWork : public qelbench::BareApp {
public:
    static Qel::App::Application* CreateInstance() { return new FeaturedFormWork(); }
    ~FeaturedFormWork() override
    {
        // The popup is deleted before the frames its animation uses; the bitmaps follow as
        // members, after this body. A derived class that closes the popup sooner must leave
        // loading_ null and frames_ empty.
        delete loading_;
        for (auto* frame : frames_) delete frame;
    }

    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        using namespace Qel::Ui::Controls;
        Qel::Locales::LocaleManager locales;
        if (locales.Construct() == E_SUCCESS) locales.GetSystemLocale();
        // Both maps must be filled before the first Text or Picture call, which would otherwise
        // find nothing and give an empty string or null.
        ReadPairs("/Res/String/values/strings.xml", "resources", strings_, true);
        ReadPairs("/Res/resource.xml", "Resource", paths_, false);
        std::string service;
        Read("/Home/service.xml", service);
        TiXmlDocument serviceDoc;
        // The document is local and nothing is taken from it: the reading and parsing are the work
        // wanted here. A missing file leaves an empty string to parse.
        serviceDoc.Parse(service.c_str());
        OpenStore();

        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        // Decodes these four into the cache. The basket pair is fetched again for the header
        // button without a second decoding; the player pair isn't put on a control.
        for (const char* id : {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS",
                               "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_PRESS"})
            Picture(id);
        Footer* footer = form->GetFooter();
        footer->SetStyle(4);
        static const char* const tabs[4][3] = {
            {"RES_COMMON_IMAGE_TAB_FEATURED_NORMAL", "RES_COMMON_IMAGE_TAB_FEATURED_PRESS", "STR_FEATURED_ABB"},
            {"RES_COMMON_IMAGE_TAB_CATEGORIES_NORMAL", "RES_COMMON_IMAGE_TAB_CATEGORIES_PRESS", "STR_GENRES_ABB"},
            {"RES_COMMON_IMAGE_TAB_MY_MUSIC_NORMAL", "RES_COMMON_IMAGE_TAB_MY_MUSIC_PRESS", "STR_PLAYLISTS_ABB"},
            {"RES_COMMON_IMAGE_TAB_MY_PAGE_NORMAL", "RES_COMMON_IMAGE_TAB_MY_PAGE_PRESS", "STR_MY_PAGE_ABB"}};
        for (int i = 0; i < 4; ++i) {
            FooterItem item;
            item.Construct(100 + i);
            // A picture that can't be had only leaves its icon out; the item is still added with
            // its text, under ids 100 to 103.
            if (Qel::Graphics::Bitmap* normal = Picture(tabs[i][0])) item.SetIcon(0, normal);
            if (Qel::Graphics::Bitmap* selected = Picture(tabs[i][1])) item.SetIcon(2, selected);
            item.SetText(Text(tabs[i][2]));
            footer->AddItem(item);
        }
        footer->SetItemSelected(0);
        Header* header = form->GetHeader();
        // Without the normal picture the header gets no button at all, while a missing pressed
        // picture only leaves that state unset.
        if (Qel::Graphics::Bitmap* normal = Picture("RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL")) {
            ButtonItem basket;
            basket.Construct(BUTTON_ITEM_STYLE_ICON, 200);
            basket.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
            if (Qel::Graphics::Bitmap* pressed = Picture("RES_COMMON_IMAGE_GO_TO_BASKET_PRESS"))
                basket.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
            header->SetButton(BUTTON_POSITION_RIGHT, basket);
        }
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text("STR_FEATURED_ABB"));
        auto* search = new SearchBar();
        search->Construct(Qel::Graphics::Rectangle(0, 0, 480, 72), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
        search->SetGuideText(Text("STR_SEARCH_CATALOGUE"));
        form->AddControl(*search);
        auto* overlay = new Panel();
        // The panel has the search bar's own rectangle and is added after it, so it covers the bar
        // completely.
        overlay->Construct(Qel::Graphics::Rectangle(0, 0, 480, 72));
        form->AddControl(*overlay);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        ShowLoading();
        return true;
    }

protected:
    static bool Read(const char* path, std::string& content)
    {
        Qel::Io::File file;
        if (file.Construct(Qel::Base::String(path), "r") != E_SUCCESS) return false;
        char chunk[8192];
        // Appends chunk by chunk until Read gives zero or an error: 20,000 bytes arrive as 8192,
        // 8192 and 3616. An error midway keeps what was read. The content isn't cleared first, so
        // callers pass an empty string for the result to mean that this file held something.
        for (int got; (got = file.Read(chunk, sizeof chunk)) > 0;) content.append(chunk, static_cast<size_t>(got));
        return !content.empty();
    }

    // The string file's name attributes and texts, or the resource list's
    // element names and paths (every group and type).
    static void ReadPairs(const char* path, const char* rootName, std::map<std::string, std::string>& pairs,
                          bool strings)
    {
        std::string content;
        // An unreadable file or a different root element leaves the map as it was, with no error
        // given.
        if (!Read(path, content)) return;
        TiXmlDocument doc;
        doc.Parse(content.c_str());
        const TiXmlElement* root = doc.FirstChildElement(rootName);
        if (!root) return;
        if (strings) {
            // Elements without a name attribute are skipped, and emplace keeps the first of two
            // equal names. An element without text is stored as an empty string.
            for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
                if (const char* name = e->Attribute("name")) pairs.emplace(name, e->GetText() ? e->GetText() : "");
            return;
        }
        // Here the key is the element's own name at the third level below the root, so a path
        // inside Resource/Common/Image is stored under its id alone; group and type are dropped,
        // and an id found in two groups keeps its first path.
        for (const TiXmlElement* group = root->FirstChildElement(); group; group = group->NextSiblingElement())
            for (const TiXmlElement* type = group->FirstChildElement(); type; type = type->NextSiblingElement())
                for (const TiXmlElement* e = type->FirstChildElement(); e; e = e->NextSiblingElement())
                    pairs.emplace(e->Value(), e->GetText() ? e->GetText() : "");
    }

    void OpenStore()
    {
        const Qel::Base::String path("/Home/DownFileListDB");
        // Must be asked before Construct, which is told to create the file and would make the
        // answer true every time. A store that was already there is left without running the SQL.
        const bool existed = Qel::Io::Database::Exists(path);
        if (store_.Construct(path, true) != E_SUCCESS || existed) return;
        store_.ExecuteSql(Qel::Base::String("CREATE TABLE IF NOT EXISTS DownFileList (track_id VARCHAR(64) PRIMARY "
                                            "KEY,artist VARCHAR(256),album VARCHAR(256),title VARCHAR(256), file_path "
                                            "VARCHAR(512), file_size INT, create_date DateTime, status INT )"),
                          true);
    }

    // Decodes a picture on its first request and gives the held one afterwards. The pointer stays
    // owned by pictures_, so callers must not delete it.
    Qel::Graphics::Bitmap* Picture(const char* id)
    {
        auto held = pictures_.find(id);
        if (held != pictures_.end()) return held->second.get();
        auto path = paths_.find(id);
        if (path == paths_.end()) return nullptr;
        Qel::Media::Image codec;
        if (codec.Construct() != E_SUCCESS) return nullptr;
        Qel::Graphics::Bitmap* bitmap =
            codec.DecodeN(Qel::Base::String::FromUtf8(path->second), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        // A failed decode is stored as null too, so later calls return null without trying again.
        // An id missing from paths_ isn't stored and is looked up anew each time.
        pictures_[id].reset(bitmap);
        return bitmap;
    }

    Qel::Base::String Text(const char* id) const
    {
        // An unknown id gives an empty string, so a control simply shows no text.
        auto found = strings_.find(id);
        return found == strings_.end() ? Qel::Base::String() : Qel::Base::String::FromUtf8(found->second);
    }

    // A popup with the loading text and ten 52 x 52 frames playing.
    void ShowLoading()
    {
        using namespace Qel::Ui::Controls;
        loading_ = new Popup();
        loading_->Construct(false, Qel::Graphics::Dimension(400, 200));
        auto* label = new Label();
        label->Construct(Qel::Graphics::Rectangle(20, 20, 340, 50), Text("STR_LOADING"));
        loading_->AddControl(label);
        Qel::Media::Image codec;
        codec.Construct();
        Qel::Base::Collection::ArrayList frames;
        frames.Construct(10);
        for (int i = 0; i < 10; ++i) {
            char path[64];
            // The frame files are numbered 00 to 09 and named directly, not through the resource
            // list.
            std::snprintf(path, sizeof path, "/Res/Common/00_processing_ani_52x52_%02d.png", i);
            std::unique_ptr<Qel::Graphics::Bitmap> bitmap(
                codec.DecodeN(Qel::Base::String(path), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 52, 52));
            // A frame that can't be decoded is left out, and the animation plays with fewer.
            if (!bitmap) continue;
            frames_.push_back(new AnimationFrame());
            frames_.back()->Construct(*bitmap, 125);
            // The bitmap is moved only after the frame has been constructed from it, and is then
            // kept as long as the frame.
            frameBitmaps_.push_back(std::move(bitmap));
            frames.Add(frames_.back());
        }
        auto* animation = new Animation();
        animation->Construct(Qel::Graphics::Rectangle(170, 90, 52, 52), frames);
        // The frames belong to frames_, so the list is emptied without deleting them.
        frames.RemoveAll(false);
        loading_->AddControl(animation);
        animation->Play();
        loading_->SetShowState(true);
        loading_->Show();
    }

    std::map<std::string, std::string> strings_, paths_;
    std::map<std::string, std::unique_ptr<Qel::Graphics::Bitmap>> pictures_;
    Qel::Io::Database store_;
    Qel::Ui::Controls::Popup* loading_ = nullptr;
    std::vector<std::unique_ptr<Qel::Graphics::Bitmap>> frameBitmaps_;
    std::vector<Qel::Ui::Controls::AnimationFrame*> frames_;
};

}  // namespace sonarabench
