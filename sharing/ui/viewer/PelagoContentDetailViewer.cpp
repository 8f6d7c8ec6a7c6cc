/*
 * The common part of the detail viewers: it reads the item's row, paints the information header
 * and carries out the footer's actions. GetInfo fills the fields that layout, drawing and sharing
 * work from, so a viewer calls it first; the title's width then chooses between two header
 * heights. DrawContentInfo paints the title with age and sender, or a download bar, into a bitmap
 * for infoLabel_, which the derived form has to link. OnAction leads to the share popup, the
 * browser or deletion, and ShareContent turns a chosen method into a composer or another form.
 */
#include "viewer/PelagoContentDetailViewer.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "share/FormShareFriends.h"
#include "viewer/PopupShare.h"
#include "viewer/ShareTexts.h"

using Qel::Base::String;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// Has to stay equal to FormContentViewURL::kStopWebLoading, whose form stops its page on this
// event; the video viewer ignores it.
constexpr long kStopWebLoading = 7450;
// Columns of a contents row.
enum { COL_TIMESTAMP = 2, COL_HREFPAGE = 3, COL_HREFCONTENT = 4, COL_TITLE = 5, COL_ITEMDESC = 6, COL_FILEPATH = 8,
       COL_SENDER = 10 };

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
String Res(const wchar_t* id) { return Nimbo::Util::GetStringRes(String(id)); }

// Takes the main form's font if there is a main form, else one of two static fonts: one slot for
// size 38, the other for any other size. Asking for 30 and then 24 rebuilds the second slot, so a
// pointer from the first call then refers to the 24 font.
const Qel::Graphics::Font* PlainFont(int size)
{
    if (FormMain* main = MainForm()) return main->GetFont(size);
    static Qel::Graphics::Font fallback[2];
    Qel::Graphics::Font& font = fallback[size == 38 ? 0 : 1];
    if (!font.IsConstructed() || font.GetSize() != size) font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, size);
    return &font;
}

// A missing font or a failed measurement counts as width 0, so such a title is treated as short
// and such a sender as fitting.
int TextWidth(const Qel::Graphics::Font* font, const String& text)
{
    Qel::Graphics::Dimension extent;
    if (font == nullptr || IsFailed(font->GetTextExtent(text, text.GetLength(), extent))) return 0;
    return extent.width;
}

Qel::Graphics::Bitmap* Picture(const wchar_t* name)
{
    return Nimbo::Util::CSmartImageResource::GetInstance()->GetResource(String(name));
}

void DrawTextAt(const Canvas& canvas, int size, const Color& colour, const Point& at, const String& text)
{
    const Qel::Graphics::Font* font = PlainFont(size);
    if (font == nullptr) return;
    // Setting font and colour needs a writable canvas, while the drawing helpers pass it as const.
    // Both settings stay on the canvas afterwards, which is why they are set anew with each text.
    Canvas& writable = const_cast<Canvas&>(canvas);
    writable.SetFont(*font);
    writable.SetForegroundColor(colour);
    canvas.DrawText(at, text);
}

bool HasWebScheme(const String& url)
{
    String lower(url);
    lower.Trim();
    lower.ToLowerCase();
    return lower.StartsWith(String(L"http://")) || lower.StartsWith(String(L"https://"));
}

}  // namespace

// A null id becomes an empty one, which GetInfo replaces by the id of the item fetched last.
PelagoContentDetailViewer::PelagoContentDetailViewer(PelagoContentManager* manager, const String* contentId,
                                                     int contentType)
    : contentManager_(manager), contentId_(contentId ? *contentId : String()), contentType_(contentType)
{
}

// Defined here, where PopupShare is a complete type, as destroying sharePopup_ requires.
PelagoContentDetailViewer::~PelagoContentDetailViewer() = default;

// Measured at 38, the size the title is drawn in, so layout and drawing come to the same answer. A
// width of exactly kTitleThreshold is already tall.
bool PelagoContentDetailViewer::IsTallTitle(const String& title)
{
    return TextWidth(PlainFont(38), title) >= kTitleThreshold;
}

result PelagoContentDetailViewer::InitializeViewerHeader(Qel::Ui::Controls::Form& form,
                                                        Qel::Ui::IActionEventListener& listener, const String& title)
{
    result r = Nimbo::FormHelper::SetFormHeader(&form, &listener, Nimbo::FormHelper::HEADER_DELETE);
    if (IsFailed(r)) return r;
    return Nimbo::FormHelper::UpdateHeaderTitle(&form, title, String(L""));
}

result PelagoContentDetailViewer::InitializeViewerFooter(Qel::Ui::Controls::Form& form,
                                                        Qel::Ui::IActionEventListener& listener, unsigned long kind)
{
    return Nimbo::FormHelper::SetFormFooter(&form, &listener, kind, Nimbo::FormHelper::TAB_NONE);
}

Rectangle PelagoContentDetailViewer::InfoBounds() const
{
    // The heights have to match those in DrawContentInfo, whose bitmap becomes this label's
    // background.
    return Rectangle(0, 0, 480, IsTallTitle(itemTitle_) ? 145 : 101);
}

void PelagoContentDetailViewer::GetInfo()
{
    if (contentManager_ == nullptr) return;
    if (!contentId_.IsEmpty()) {
        // Remembered so that a viewer opened without an id can come back to this item through the
        // branch below.
        contentManager_->SetLastFetchedContentId(contentId_);
        // Counted once the row is there (an item still downloading counts
        // when it has come and the viewer reads it again).
        if (!viewCounted_ && contentManager_->IsContentExistInContentDB(contentId_)) {
            contentManager_->SetReadContent(contentId_);
            viewCounted_ = true;
        }
    } else {
        contentId_ = contentManager_->GetLastFetchedContentId();
    }
    // The manager hands over the enumerator, and the unique_ptr frees it on both ways out.
    std::unique_ptr<Qel::Io::DbEnumerator> row(contentManager_->FetchContentData(contentId_));
    if (row) {
        row->GetIntAt(COL_TIMESTAMP, time_);
        row->GetStringAt(COL_HREFPAGE, pageUrl_);
        row->GetStringAt(COL_HREFCONTENT, contentUrl_);
        row->GetStringAt(COL_TITLE, itemTitle_);
        row->GetStringAt(COL_ITEMDESC, description_);
        row->GetStringAt(COL_FILEPATH, groupDirectory_);
        row->GetStringAt(COL_SENDER, sender_);
        // For type 5 the description carries the place; the coordinates taken out of it here are
        // what BrowserAddress later adds to the map link.
        if (contentType_ == 5) Pelago::ReadLocationAndAddress(description_, latitude_, longitude_, address_);
        return;
    }
    // Without a full row just the time is taken from the raw one, and the title says that the item
    // is loading. The other fields keep what they had, so calling GetInfo again once the row is
    // there completes them.
    std::unique_ptr<Qel::Io::DbEnumerator> raw(contentManager_->FetchRawContentData(contentId_));
    if (raw) raw->GetIntAt(COL_TIMESTAMP, time_);
    itemTitle_ = Res(L"IDS_COM_POP_LOADING");
}

// A negative percentage draws the title and the item's line, 0 and above the download bar, with
// values over 100 drawn as 100. All is painted off screen and handed to the label as one bitmap.
void PelagoContentDetailViewer::DrawContentInfo(int percent)
{
    if (infoLabel_ == nullptr) return;
    const bool tall = IsTallTitle(itemTitle_);
    const int height = tall ? 145 : 101;
    Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, 480, height)))) return;
    canvas.FillRectangle(Color(255, 255, 255), Rectangle(0, 0, 480, height));
    if (percent < 0) {
        if (tall) {
            Qel::Graphics::EnrichedText block;
            // 456 is the 480 of the header less a margin of 12 on both sides. Starting at y 11 the
            // block ends at 99, just above the item's line at 103; a title too long for it is
            // abbreviated.
            if (!IsFailed(block.Construct(Qel::Graphics::Dimension(456, 88)))) {
                block.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
                block.SetTextAbbreviationEnabled(true);
                block.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_LEFT);
                block.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_TOP);
                auto* element = new Qel::Graphics::TextElement();
                // The element has one owner at a time: once added it is freed by RemoveAll(true)
                // after drawing, and if it could not be prepared it is deleted in the else branch.
                if (!IsFailed(element->Construct(itemTitle_)) && PlainFont(38)) {
                    element->SetFont(*PlainFont(38));
                    element->SetTextColor(Color(17, 17, 17));
                    block.Add(*element);
                    canvas.DrawText(Point(12, 11), block);
                    block.RemoveAll(true);
                } else {
                    delete element;
                }
            }
        } else {
            DrawTextAt(canvas, 38, Color(17, 17, 17), Point(12, 13), itemTitle_);
        }
        DrawItemInfo(canvas, tall ? 103 : 57);
    } else {
        DrawDownloadBar(canvas, percent > 100 ? 100 : percent);
    }
    // The dividing line takes the header's last row, y 144 or 100, and is drawn last so that
    // nothing covers it.
    canvas.FillRectangle(Color(214, 214, 214), Rectangle(0, height - 1, 480, 1));
    Qel::Graphics::Bitmap bitmap;
    if (IsFailed(bitmap.Construct(canvas, Rectangle(0, 0, 480, height)))) return;
    infoLabel_->SetBackgroundBitmap(bitmap);
    infoLabel_->Invalidate(false);
}

void PelagoContentDetailViewer::DrawItemInfo(const Canvas& canvas, int top)
{
    // The type is checked against the icon table's range before it is used as an index; with no
    // icon the line is drawn without one.
    if (contentManager_ && contentType_ >= 1 && contentType_ < PelagoContentManager::kTypeCount &&
        contentManager_->categoryIcons[contentType_])
        canvas.DrawBitmap(Rectangle(12, top, 30, 30), *contentManager_->categoryIcons[contentType_]);
    String age;
    if (contentManager_) contentManager_->FormatTimeSpan(time_, age);
    // Greys and blues dark enough to read on the white bar.
    DrawTextAt(canvas, 30, Color(118, 118, 118), Point(52, top), age);
    const Qel::Graphics::Font* font = PlainFont(30);
    String sender(sender_);
    // 371 leaves room for the margins and the sender's icon. With an age 100 wide the age ends at
    // 152 and the sender may take 271: its text then starts at 468 - 271 = 197 and the icon at 433
    // - 271 = 162, 10 clear of the age.
    const int limit = 371 - TextWidth(font, age);
    if (TextWidth(font, sender) > limit) {
        FormMain* main = MainForm();
        Nimbo::Util::EllipsisedString(font, limit, sender, main ? main->GetEllipsisWidth(30) : 0);
    }
    // Measured again because shortening changed the text; both the name and its icon are placed
    // from the right edge by this width.
    const int width = TextWidth(font, sender);
    DrawTextAt(canvas, 30, Color(51, 102, 204), Point(468 - width, top), sender);
    if (Qel::Graphics::Bitmap* icon = Picture(L"sender_icon.png"))
        canvas.DrawBitmap(Rectangle(433 - width, top, 30, 30), *icon);
}

void PelagoContentDetailViewer::DrawDownloadBar(const Canvas& canvas, int percent)
{
    DrawTextAt(canvas, 38, Color(17, 17, 17), Point(12, 20), Res(L"IDS_COM_BODY_DOWNLOADING_ING_T_MAINMENU_STATE_ABB"));
    if (Qel::Graphics::Bitmap* background = Picture(L"main_dowinloading_bar_bg.png"))
        canvas.DrawBitmap(Point(12, 83), *background);
    if (Qel::Graphics::Bitmap* start = Picture(L"main_dowinloading_bar_01.png")) canvas.DrawBitmap(Point(12, 83), *start);
    // The filled part is up to 446 wide and starts at x 17: 50 percent gives 223, with the end
    // piece at 240, and 100 percent puts the end piece at 463. At 0 the middle is left out and the
    // two end pieces stand together. A picture that cannot be found is skipped by itself.
    const int fill = percent * 446 / 100;
    if (fill != 0)
        if (Qel::Graphics::Bitmap* middle = Picture(L"main_dowinloading_bar_02.png"))
            canvas.DrawBitmap(Rectangle(17, 83, fill, 8), *middle);
    if (Qel::Graphics::Bitmap* end = Picture(L"main_dowinloading_bar_03.png")) canvas.DrawBitmap(Point(17 + fill, 83), *end);
}

// True tells the caller that the action is finished. False also comes back after the browser
// question and a declined deletion, so a caller that goes on must use ids of its own.
bool PelagoContentDetailViewer::OnAction(Qel::Ui::Controls::Form& form, const Qel::Ui::Control&, int actionId)
{
    FormMain* main = MainForm();
    if (main == nullptr) return false;
    switch (actionId) {
    case kActionShare:
        // Built at the first use and kept for later ones; it is given the id of that moment.
        if (!sharePopup_) sharePopup_ = std::make_unique<PopupShare>(this, contentId_);
        sharePopup_->Show();
        return true;
    case kActionOpenInBrowser: OnHandleOpenInBrowser(form); return false;
    case kActionDelete: {
        int answer = main->MsgBox(String(L"IDS_COM_SK_DELETE"), String(L"IDS_AMBR_POP_DELETE_SELECTED_CONTENT_Q"), 3);
        // A viewer replaced while its box waited does nothing more.
        if (answer != Qel::Ui::Controls::MSGBOX_RESULT_OK || main->GetActiveForm() != &form) return false;
        if (contentManager_ && !contentManager_->DeleteItem(contentId_, true)) {
            // Refused (a full disk): the content stays, and so does its viewer.
            main->MsgBox(String(L"IDS_COM_SK_DELETE"), String(L"IDS_AMBR_POP_CONTENT_NOT_DELETED"), 1);
            return true;
        }
        // Reached after the content is gone, so the viewer leaves for the form before it.
        main->SwitchForm(main->GetPreviousFormId(), nullptr, -1, -1);
        return true;
    }
    default: return false;
    }
}

String PelagoContentDetailViewer::BrowserAddress() const
{
    // Type 5 has no page of its own to open: its address is the map link followed by the
    // coordinates. For the other types a page without http or https gives an empty string, which
    // the caller takes as nothing to open.
    if (contentType_ == 5) {
        String address = pApp ? pApp->GetMapPlaceLink() : String();
        address.Append(ShareTexts::Coordinates(latitude_, longitude_));
        return address;
    }
    return HasWebScheme(pageUrl_) ? pageUrl_ : String();
}

bool PelagoContentDetailViewer::OnHandleOpenInBrowser(Qel::Ui::Controls::Form& form)
{
    FormMain* main = MainForm();
    if (main == nullptr) return false;
    int answer = main->MsgBox(String(L""), String(L"IDS_AMBR_POP_OPEN_CONTENT_IN_BROWSER_Q"), 3);
    if (answer != Qel::Ui::Controls::MSGBOX_RESULT_OK || main->GetActiveForm() != &form) return false;
    // Turns a video's embed address into its mobile watch page. The field itself is changed, so
    // texts shared afterwards carry the new address too.
    if (pApp) pageUrl_.Replace(pApp->GetVideoEmbedPrefix(), pApp->GetVideoMobileWatchPrefix());
    String address = BrowserAddress();
    if (address.IsEmpty()) return false;   // only web pages go to the browser
    String argument(L"url:");
    argument.Append(address);
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_BROWSER), String(Qel::App::APPCONTROL_OPERATION_VIEW)));
    if (control) {
        // Sent once a browser has been found, so a page still loading in the viewer is not stopped
        // for nothing.
        form.SendUserEvent(kStopWebLoading, nullptr);
        Qel::Base::Collection::ArrayList list;
        list.Construct(1);
        list.Add(new String(argument));
        control->Start(&list, nullptr);
        list.RemoveAll(true);
    }
    return true;
}

// `args` must hold at least `count` strings. They are copied into the list, and the copies are
// freed after Start, so the caller's array may be local. Without a matching application nothing
// happens.
void PelagoContentDetailViewer::StartAppControl(const wchar_t* provider, const wchar_t* operation, const String* args,
                                                int count)
{
    std::unique_ptr<Qel::App::AppControl> control(
        Qel::App::AppManager::GetInstance()->FindAppControlN(String(provider), String(operation)));
    if (!control) return;
    Qel::Base::Collection::ArrayList list;
    list.Construct(count);
    for (int i = 0; i < count; ++i) list.Add(new String(args[i]));
    control->Start(&list, nullptr);
    list.RemoveAll(true);
}

namespace {

ShareTexts::Links ShareLinks()
{
    ShareTexts::Links links;
    // Without the application object the links stay empty, while the texts below are still filled
    // in.
    if (pApp) {
        links.placeLink = pApp->GetMapPlaceLink();
        links.staticMap = pApp->GetMapStaticImagePrefix();
        links.productPage = pApp->GetProductPageUrl();
    }
    links.sentFrom = Res(L"IDS_AMBR_BODY_SENT_FROM_AMBREL");
    links.greeting = Res(L"IDS_AMBR_BODY_HEY_THERE_ID_LIKE_TO_SHARE_THIS_WITH_YOU");
    links.viewContent = Res(L"IDS_AMBR_BODY_VIEW_CONTENT_C");
    return links;
}

}  // namespace

void PelagoContentDetailViewer::GetStringForMMS(String& out) const
{
    // The item is given by position, so the order of these fields has to follow the ShareTexts
    // type; the e-mail text below passes them the same way.
    out = ShareTexts::Message({contentType_, pageUrl_, contentUrl_, itemTitle_, description_}, ShareLinks());
}

void PelagoContentDetailViewer::GetStringForEmail(String& out) const
{
    out = ShareTexts::Email({contentType_, pageUrl_, contentUrl_, itemTitle_, description_}, ShareLinks());
}

void PelagoContentDetailViewer::ShareByMessage()
{
    String args[2] = {String(L"type:MMS"), String()};
    GetStringForMMS(args[1]);
    StartAppControl(Qel::App::APPCONTROL_PROVIDER_MESSAGE, Qel::App::APPCONTROL_OPERATION_COMPOSE, args, 2);
}

void PelagoContentDetailViewer::ShareByEMail()
{
    // A title "Trip" gives "subject:Trip"; the recipient is left blank for the user to fill in.
    String args[3] = {String(L"subject:"), String(), String(L"to:")};
    args[0].Append(itemTitle_);
    GetStringForEmail(args[1]);
    StartAppControl(Qel::App::APPCONTROL_PROVIDER_EMAIL, Qel::App::APPCONTROL_OPERATION_COMPOSE, args, 3);
}

void PelagoContentDetailViewer::ShareByFacebook()
{
    FormMain* main = MainForm();
    // The manager's requests are cancelled before the viewer is left; the post form gets the id as
    // its argument.
    if (contentManager_) contentManager_->CancelAll();
    if (main) main->SwitchForm(FormId::ContentPost, &contentId_, -1, -1);
}

void PelagoContentDetailViewer::ShareByAmbrel()
{
    // The selection is static and may hold items from an earlier share, so it is emptied first.
    // The friends form gets the item through it, which is why no argument is passed.
    FormShareFriends::ClearSelectedContents();
    FormShareFriends::AddSelectedContents(contentId_);
    if (FormMain* main = MainForm()) main->SwitchForm(FormId::ShareFriends, nullptr, -1, -1);
}

void PelagoContentDetailViewer::ShareContent(int method)
{
    switch (method) {
    case SHARE_AMBREL: ShareByAmbrel(); break;
    case SHARE_MESSAGE: ShareByMessage(); break;
    case SHARE_EMAIL: ShareByEMail(); break;
    case SHARE_FACEBOOK: ShareByFacebook(); break;
    // A method outside the four is ignored.
    default: break;
    }
}
