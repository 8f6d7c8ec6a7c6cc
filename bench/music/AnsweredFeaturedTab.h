/*
 * Runs the featured tab's start as a chain of callbacks, ending when the catalogue has answered
 * for the basket. Initialising takes any stored basket id and sends a user event; the handler for
 * that event picks the basket URL and submits it. The completed transaction yields the id, which
 * is saved before the loading popup gives way to four chart panels and the chart requests go out.
 * The application listens to its own HTTP sessions and owns them until it is destroyed. The panels
 * only borrow their bitmaps from the picture cache of the base class. A failed step in the basket
 * exchange ends the chain, and the answered flag then stays false.
 */
#pragma once
// An anchor of the music application's start to its answered featured tab:
// the featured tab's platform work (FeaturedFormWork.h), then, once that
// form is drawn, what the platform does until the tab's basket is answered
// (bench/README.md).

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "FeaturedFormWork.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

namespace sonarabench {

// The catalogue the benchmark's host map sends to the demo server, the
// shipped consumer key and the country of the benchmark's SIM.
inline const char* const kApi = "http://localhost";
inline const char* const kCatalogueQuery = "oauth_consumer_key=qorvith&country=GB";

// One chart panel of the tab: its pictures (title icon, place-holder, line,
// arrow, the top albums' title ground, the ten loading frames), a loading
// animation of eleven frames playing, and the drawing of an empty chart:
// ground, place-holders, icon, title and line.
class ChartPanel : public Qel::Ui::Controls::Panel {
public:
    using Bitmap = Qel::Graphics::Bitmap;
    // The ten frame pointers are copied because the caller's array is a local one. The bitmaps
    // themselves stay the caller's: this class never deletes them, so they must outlive the panel.
    ChartPanel(bool topAlbums, Qel::Base::String title, std::vector<Bitmap*> pictures, Bitmap* const frames[10])
        : topAlbums_(topAlbums), title_(std::move(title)), pictures_(std::move(pictures))
    {
        for (int i = 0; i < 10; ++i) frames_[i] = frames[i];
    }
    ~ChartPanel() override
    {
        for (auto* frame : animationFrames_) delete frame;
    }

    result OnInitializing() override
    {
        // Picture() gives null for an unknown id or a failed decode. OnDraw dereferences these
        // pointers with no test of its own, so a missing one is reported here as a failure.
        for (Bitmap* picture : pictures_)
            if (!picture) return E_FAILURE;
        Qel::Base::Collection::ArrayList list;
        list.Construct(10);
        for (int i = 0; i < 11; ++i) {
            // The index wraps, so the eleventh frame (i = 10) shows bitmap 0 again, with a
            // duration of 0 where the first ten have 125 each.
            if (!frames_[i % 10]) return E_FAILURE;
            animationFrames_.push_back(new Qel::Ui::Controls::AnimationFrame());
            animationFrames_.back()->Construct(*frames_[i % 10], i < 10 ? 125 : 0);
            list.Add(animationFrames_.back());
        }
        animation_ = new Qel::Ui::Controls::Animation();
        animation_->Construct(topAlbums_ ? Qel::Graphics::Rectangle(440, 0, 32, 32)
                                         : Qel::Graphics::Rectangle(133, 76, 32, 32), list);
        // The frames belong to animationFrames_, whose destructor loop deletes them, so the list
        // has to let go of them without deleting.
        list.RemoveAll(false);
        AddControl(*animation_);
        animation_->SetShowState(true);
        animation_->Play();
        return E_SUCCESS;
    }

    result OnDraw() override
    {
        using Qel::Graphics::Rectangle;
        std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
        if (!canvas) return E_SUCCESS;
        Bitmap& icon = *pictures_[0];
        Bitmap& placeholder = *pictures_[1];
        Bitmap& line = *pictures_[2];
        // Only the top albums panel may read pictures_[4]; ShowCharts adds that fifth picture for
        // the first chart alone.
        if (topAlbums_) {
            canvas->DrawBitmap(Rectangle(0, 0, 480, 234), *pictures_[4]);
            // The three place-holders start at x = 25, 171 and 317: each is 138 wide with a gap of
            // 8, and the last one ends at 463 - 8 = 455 of the 480.
            for (int i = 0; i < 3; ++i) canvas->DrawBitmap(Rectangle(25 + 146 * i, 46, 138, 138), placeholder);
            canvas->DrawBitmap(Rectangle(8, 0, 32, 32), icon);
            Label(*canvas, Rectangle(50, 0, 266, 32), false);
            // Row 233 is the last one of the panel's 234, so the line separates it from the next
            // chart. The smaller panels do the same with row 183 of 184.
            canvas->DrawBitmap(Rectangle(0, 233, 480, 1), line);
            return E_SUCCESS;
        }
        canvas->FillRectangle(Qel::Graphics::Color(0x20, 0x24, 0x2A, 255), Rectangle(0, 0, GetWidth(), GetHeight()));
        // The two place-holders start at y = 8 and 96, so the lower one ends at 176, above the
        // line at 183. Their x of 168 leaves the animation's 133 to 165 uncovered.
        for (int i = 0; i < 2; ++i) canvas->DrawBitmap(Rectangle(168, 8 + 88 * i, 80, 80), placeholder);
        canvas->DrawBitmap(Rectangle(8, 52, 32, 32), icon);
        Label(*canvas, Rectangle(8, 84, 119, 24), true);
        canvas->DrawBitmap(Rectangle(0, 183, 480, 1), line);
        return E_SUCCESS;
    }

private:
    // Draws the title inside the given rectangle, wrapped at words or kept on one line. When the
    // font, element or text can't be constructed it returns quietly, and the panel is drawn
    // without its title.
    void Label(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& at, bool wrap) const
    {
        using namespace Qel::Graphics;
        Font font;
        if (font.Construct(FONT_STYLE_PLAIN, 24) != E_SUCCESS) return;
        TextElement element;
        if (element.Construct(title_) != E_SUCCESS) return;
        element.SetTextColor(Color::COLOR_WHITE);
        element.SetFont(font);
        EnrichedText text;
        if (text.Construct(Dimension(at.width, at.height)) != E_SUCCESS) return;
        text.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
        text.SetVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
        text.SetTextWrapStyle(wrap ? TEXT_WRAP_WORD_WRAP : TEXT_WRAP_NONE);
        text.SetTextAbbreviationEnabled(true);
        text.Add(element);
        text.Draw(canvas, Point(at.x, at.y));
        // The element lives on this function's stack, so the text must release it without deleting
        // it.
        text.RemoveAll(false);
    }

    bool topAlbums_;
    Qel::Base::String title_;
    std::vector<Bitmap*> pictures_;   // icon, place-holder, line, arrow[, title ground]
    Bitmap* frames_[10] = {};
    std::vector<Qel::Ui::Controls::AnimationFrame*> animationFrames_;
    Qel::Ui::Controls::Animation* animation_ = nullptr;
};

// After the featured tab's platform work: the stored basket id read from
// its file; once the form is drawn, the basket asked of the catalogue (a
// new one when none is stored, else the stored one) over HTTP; its answer
// read whole and parsed, its id written aside and copied over the basket
// file; then the loading popup closed and the four chart panels put on a
// scroll panel, three of them looking for their cached chart file first,
// each sending its chart request. Answered() holds from then on.
class AnsweredFeaturedTab : public FeaturedFormWork, public Qel::Net::Http::IHttpTransactionEventListener {
public:
    static Qel::App::Application* CreateInstance() { return new AnsweredFeaturedTab(); }
    static bool Answered()
    {
        // The cast gives null when there is no application or when it is of another class, so the
        // question can be put at any moment and is then answered with false.
        auto* app = dynamic_cast<AnsweredFeaturedTab*>(Qel::App::Application::GetInstance());
        return app && app->answered_;
    }
    // The sessions hold this object as their listener, so they go first, while the object is still
    // a whole AnsweredFeaturedTab.
    ~AnsweredFeaturedTab() override { sessions_.clear(); }

    bool OnAppInitializing(Qel::App::AppRegistry& registry) override
    {
        if (!FeaturedFormWork::OnAppInitializing(registry)) return false;
        std::string stored;
        // A missing or empty file, or one without Basket/ID text, leaves basketId_ empty, which
        // later means that a new basket is created.
        if (Read("/Home/basket.xml", stored)) {
            TiXmlDocument doc;
            doc.Parse(stored.c_str());
            const TiXmlElement* basket = doc.FirstChildElement("Basket");
            const TiXmlElement* id = basket ? basket->FirstChildElement("ID") : nullptr;
            if (id && id->GetText()) basketId_ = id->GetText();
        }
        // The handler chooses its URL from basketId_, so the stored id must have been read before
        // this event is sent.
        SendUserEvent(kAskBasket, nullptr);
        return true;
    }

    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override
    {
        // The argument list is this handler's to free, also for events it ignores. Here it is
        // null, which delete accepts.
        delete args;
        if (requestId != kAskBasket) return;
        // With a stored id of 42 the request goes to /1.2/basket?basketid=42, with none to
        // /1.2/basket/create; both end with the same catalogue query.
        std::string url = basketId_.empty() ? std::string(kApi) + "/1.2/basket/create?" + kCatalogueQuery
                                            : std::string(kApi) + "/1.2/basket?basketid=" + basketId_ + "&" +
                                                  kCatalogueQuery;
        // If Get fails this is null, which no completed session can match, so the tab stays
        // unanswered.
        basketSession_ = Get(url);
    }

    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction, int,
                                      bool) override
    {
        Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
        if (!response || response->GetHttpStatusCode() != 200) return;
        std::unique_ptr<Qel::Base::Collection::IEnumerator> length(
            response->GetHeader()->GetFieldValuesN(Qel::Base::String("Content-Length")));
        // The length is looked up but its value is dropped; the body's size is taken from the
        // buffer's limit once the transaction completes.
        if (length && length->MoveNext() == E_SUCCESS) length->GetCurrent();
    }
    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result) override {}
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override
    {
        delete cert;
    }

    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction) override
    {
        // Chart sessions report here too and are passed over. The answered_ test keeps ShowCharts
        // from running twice: it deletes the popup and would use a null loading_ the second time.
        if (&session != basketSession_ || answered_) return;
        Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
        std::unique_ptr<Qel::Base::ByteBuffer> body(response ? response->ReadBodyN() : nullptr);
        if (!body) return;
        std::string text(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit());
        // The parser takes a C string and would stop at the first NUL, judging only part of the
        // answer, so such a body is refused.
        if (text.find('\0') != std::string::npos) return;
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        // A parse error gives a null root, and the null passes through status and basket to the
        // single test below. An answer such as a root with status="ok" holding a basket with
        // id="42" makes basketId_ 42; the root's own name isn't checked.
        const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
        const char* status = root ? root->Attribute("status") : nullptr;
        const TiXmlElement* basket = root ? root->FirstChildElement("basket") : nullptr;
        if (!status || std::strcmp(status, "ok") != 0 || !basket || !basket->Attribute("id")) return;
        basketId_ = basket->Attribute("id");
        // The charts wait for the id to be on file. The flag is set last, so whoever sees
        // Answered() true also finds the panels built and the chart requests attempted.
        if (!SaveBasket()) return;
        ShowCharts();
        answered_ = true;
    }

private:
    enum : Qel::Base::RequestId { kAskBasket = 1 };

    // A GET with the catalogue's header, its session kept until the end.
    Qel::Net::Http::HttpSession* Get(const std::string& url)
    {
        using namespace Qel::Net::Http;
        const Qel::Base::String uri = Qel::Base::String::FromUtf8(url);
        HttpHeader header;
        header.AddField(Qel::Base::String("Accept-Charset"), Qel::Base::String("utf-8"));
        // The session is held locally until Submit succeeds, so each early return destroys it and
        // its transaction never reaches sessions_.
        auto session = std::make_unique<HttpSession>();
        if (session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, uri, &header, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL) !=
            E_SUCCESS)
            return nullptr;
        HttpTransaction* transaction = session->OpenTransactionN();
        if (!transaction) return nullptr;
        // The listener is added before Submit so that no event of the transaction can come ahead
        // of it.
        transaction->AddHttpTransactionListener(*this);
        HttpRequest* request = transaction->GetRequest();
        if (!request || request->SetUri(uri) != E_SUCCESS || request->SetMethod(NET_HTTP_METHOD_GET) != E_SUCCESS ||
            transaction->Submit() != E_SUCCESS)
            return nullptr;
        sessions_.push_back(std::move(session));
        // The vector moves only the owning pointers when it grows, so this address stays valid
        // while later requests are added.
        return sessions_.back().get();
    }

    bool SaveBasket()
    {
        const std::string content = "<Basket>\n\t<ID>" + basketId_ + "</ID>\n</Basket>\n";
        const Qel::Base::String path("/Home/basket.xml"), temp("/Home/basket.xml.tmp");
        result r;
        {
            // The inner scope closes the temporary file before it is copied. Each step runs only
            // if the one before it succeeded, so a failed write or flush leaves the stored basket
            // file as it was.
            Qel::Io::File file;
            r = file.Construct(temp, "w", true);
            if (r == E_SUCCESS) r = file.Write(content.data(), static_cast<int>(content.size()));
            if (r == E_SUCCESS) r = file.Flush();
        }
        if (r == E_SUCCESS) r = Qel::Io::File::Copy(temp, path, false);
        // The temporary file is removed on success and failure alike, and the result of the
        // removal doesn't count.
        Qel::Io::File::Remove(temp);
        return r == E_SUCCESS;
    }

    void ShowCharts()
    {
        using namespace Qel::Ui::Controls;
        using Qel::Graphics::Rectangle;
        // The popup goes before the frames its animation plays, and the frames before the bitmaps
        // they were built from. Setting loading_ to null and emptying frames_ keeps the base
        // destructor from deleting them again.
        loading_->SetShowState(false);
        delete loading_;
        loading_ = nullptr;
        for (auto* frame : frames_) delete frame;
        frames_.clear();
        frameBitmaps_.clear();

        Qel::Graphics::Bitmap* frames[10];
        for (int i = 0; i < 10; ++i) {
            char id[48];
            std::snprintf(id, sizeof id, "RES_COMMON_IMAGE_PROCESSING_%d", i);
            frames[i] = Picture(id);
        }
        Form* form = GetAppFrame()->GetFrame()->GetCurrentForm();
        auto* scroll = new ScrollPanel();
        // The panel starts right below the search bar, which is 72 high, and takes at most 510: a
        // client height of 550 gives 478, one of 600 gives 510 rather than 528.
        scroll->Construct(Rectangle(0, 72, 480, std::min(510, form->GetClientAreaBounds().height - 72)));
        struct Chart {
            const char* title;
            const char* icon;
            const char* placeholder;
            int y, height;
        };
        // Each y is the sum of the heights above it: 234, 234 + 184 = 418, 418 + 184 = 602. The
        // charts end at 786, beyond the panel's 510, hence the scrolling.
        static const Chart charts[4] = {
            {"STR_TOP_ALBUMS", "RES_COMMON_IMAGE_ALBUM_ICON", "RES_COMMON_IMAGE_LOADING_BIG", 0, 234},
            {"STR_TOP_TRACKS", "RES_COMMON_IMAGE_MUSIC_ICON", "RES_COMMON_IMAGE_LOADING_X_SMALL", 234, 184},
            {"STR_FEATURED_ALBUM", "RES_COMMON_IMAGE_ALBUM_ICON", "RES_COMMON_IMAGE_LOADING_X_SMALL", 418, 184},
            {"STR_NEW_RELEASES", "RES_COMMON_IMAGE_NEW_ICON", "RES_COMMON_IMAGE_LOADING_X_SMALL", 602, 184}};
        for (int i = 0; i < 4; ++i) {
            const Chart& c = charts[i];
            // The order is fixed, since ChartPanel::OnDraw picks icon, place-holder and line by
            // index. Repeated ids come from the picture cache, so the panels share one bitmap.
            std::vector<Qel::Graphics::Bitmap*> pictures = {Picture(c.icon), Picture(c.placeholder),
                                                            Picture("RES_COMMON_IMAGE_FEATURED_FORM_LINE"),
                                                            Picture("RES_COMMON_IMAGE_ARROW_ICON")};
            if (i == 0) pictures.push_back(Picture("RES_COMMON_IMAGE_TOP_ALBUM_TITLE_BG"));
            auto* panel = new ChartPanel(i == 0, Text(c.title), std::move(pictures), frames);
            panel->Construct(Rectangle(0, c.y, 480, c.height));
            scroll->AddControl(*panel);
        }
        form->AddControl(*scroll);
        AskCharts();
        form->RequestRedraw();
    }

    // The chart requests, of this week up to today: the three cached ones
    // look for their cache file first (none is there: the run ends before
    // any chart is answered).
    void AskCharts()
    {
        char today[16], tenDaysAgo[16];
        std::time_t now = std::time(nullptr);
        std::time_t before = now - 10 * 24 * 3600;
        // localtime may reuse one static result, so each date is formatted before the next call.
        // The earlier date lies 864000 seconds back.
        std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
        std::strftime(tenDaysAgo, sizeof tenDaysAgo, "%Y%m%d", std::localtime(&before));
        const std::string api(kApi), tail = std::string("&") + kCatalogueQuery;
        const std::string cached[3] = {
            api + "/1.2/release/chart?period=week&todate=" + today + "&pagesize=20" + tail,
            api + "/1.2/release/bydate?fromDate=" + tenDaysAgo + "&toDate=" + today + "&pageSize=20" + tail,
            api + "/1.2/track/chart?period=week&toDate=" + today + "&PageSize=20" + tail};
        for (int i = 0; i < 3; ++i) {
            char path[64];
            // The number in the file name is the request's index in cached[], so the two must keep
            // the same order. A file that exists suppresses its request.
            std::snprintf(path, sizeof path, "/Home/Share/cache/data/chart-%d", i);
            if (!Qel::Io::File::IsFileExist(Qel::Base::String(path))) Get(cached[i]);
        }
        // This request has no cache test and doesn't carry the catalogue query.
        Get(api + "/stores/assets/norwendeditorial/editorialdata.aspx?shop=34");
    }

    std::string basketId_;
    bool answered_ = false;
    // Points into sessions_ without owning; it serves only to tell the basket's completion from
    // the others.
    Qel::Net::Http::HttpSession* basketSession_ = nullptr;
    std::vector<std::unique_ptr<Qel::Net::Http::HttpSession>> sessions_;
};

}  // namespace sonarabench
