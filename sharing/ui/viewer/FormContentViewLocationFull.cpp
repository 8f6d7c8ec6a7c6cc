/*
 * Turns the stored text of a location item into an HTML map page on disk and shows that page in a
 * browser panel. OnInitializing runs the whole chain: read and parse the text, check the id, write
 * the file, build the panel, load the file. Later events only reload the file or leave the form.
 * The outcome is kept in initResult_, which can hold an error even when the form opens.
 */
#include "viewer/FormContentViewLocationFull.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Double.h"
#include "Qel/Io/Directory.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "viewer/ViewerPage.h"
#include "viewer/WebBrowserPanelFull.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Frees the elements as well as the list, so nothing may keep a pointer into either afterwards.
// Null is accepted, since events are also sent without arguments.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

// A null id becomes an empty string, which then goes through the same acceptance check in
// OnInitializing as any other id.
FormContentViewLocationFull::FormContentViewLocationFull(const String* contentId, bool)
    : contentId_(contentId ? *contentId : String())
{
    Construct(String(L"IDF_FORMCONTENTVIEW_LOC_FULL"));
}

// For "{37.5,127.0}Pier 4" the closing brace is at 11, so inside is the 10 characters
// "37.5,127.0"; its comma at 4 splits off "37.5" and "127.0", and the address is what follows
// index 11. The address must not be the same object as the input, because it is cleared before the
// input is copied.
bool FormContentViewLocationFull::ParseLocation(const String& input, double& latitude, double& longitude,
                                                String& address)
{
    latitude = longitude = 0;
    address.Clear();
    String text(input);
    text.Trim();
    int close = -1, comma = -1;
    if (text.IsEmpty() || !text.StartsWith(String(L"{")) || IsFailed(text.IndexOf(L'}', 1, close)) || close < 1)
        return false;
    String inside;
    text.SubString(1, close - 1, inside);
    if (IsFailed(inside.IndexOf(L',', 0, comma)) || comma < 0) return false;
    String lat, lon;
    inside.SubString(0, comma, lat);
    inside.SubString(comma + 1, lon);
    lat.Trim();
    lon.Trim();
    // Both numbers are parsed into locals first, so a good latitude with a bad longitude leaves
    // the outputs at 0, 0.
    double la = 0, lo = 0;
    if (IsFailed(Qel::Base::Double::Parse(lat, la)) || IsFailed(Qel::Base::Double::Parse(lon, lo))) return false;
    latitude = la;
    longitude = lo;
    text.SubString(close + 1, address);
    return true;
}

// With no manager the text stays empty, which ParseLocation rejects, so that case also ends as
// E_INVALID_FORMAT.
result FormContentViewLocationFull::ReadLocationAndAddress()
{
    String text;
    if (PelagoContentManager* manager = PelagoContentManager::GetInstance()) manager->GetContentsText(contentId_, text);
    return ParseLocation(text, latitude_, longitude_, address_) ? E_SUCCESS : E_INVALID_FORMAT;
}

String FormContentViewLocationFull::BuildPage(double latitude, double longitude, const String& scriptUrl)
{
    String page(L"<html><head>");
    page.Append(L"<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=yes\" />");
    page.Append(L"<style type=\"text/css\">html{width:100%; height:100%}body{width:100%; height:100%; margin:0px; "
                L"padding:0px}#ambrel_map{width:100%; height:100%; overflow:hidden;}</style>");
    page.Append(L"<title></title>");
    String script(scriptUrl);
    // The ampersand has to go first: a quote replaced earlier would give "&quot;", whose own
    // ampersand would then be escaped again into "&amp;quot;".
    script.Replace(String(L"&"), String(L"&amp;"));
    script.Replace(String(L"\""), String(L"&quot;"));
    script.Replace(String(L"<"), String(L"&lt;"));
    page.Append(L"<script type=\"text/javascript\" src=\"");
    page.Append(script);
    page.Append(L"\"></script>");
    page.Append(L"<script type=\"text/javascript\">function showMap(lat, lng, address){"
                L"var position = new maps.LatLng(lat, lng);"
                L"var options = {zoom: 16, center: position, mapTypeId: maps.MapTypeId.ROADMAP};"
                L"var map = new maps.Map(document.getElementById(\"ambrel_map\"), options);"
                L"new maps.Marker({position: position, map: map, title: address});"
                L"}</script></head>");
    // The map is built on load, when the library script has run and the ambrel_map element exists.
    // The empty title uses single quotes because the attribute itself is in double quotes.
    page.Append(L"<body id=\"Map\"  onload=\"showMap(");
    page.Append(latitude);
    page.Append(L", ");
    page.Append(longitude);
    page.Append(L",'');\">");
    page.Append(L"<div id=\"ambrel_map\"></div></body></html>");
    return page;
}

result FormContentViewLocationFull::OnInitializing()
{
    result r = ReadLocationAndAddress();
    SetBackgroundColor(Qel::Graphics::Color(255, 255, 255));
    // A content id that could steer the path writes no file.
    if (!PelagoContentManager::IsAcceptableContentId(contentId_)) return initResult_ = E_INVALID_ARG;
    pagePath_.Format(256, L"/Home/C/%ls.html", contentId_.GetPointer());
    // The result is ignored; if the folder is really missing, the write below fails and reports
    // it.
    Qel::Io::Directory::Create(String(L"/Home/C"), false);
    result written = ViewerPage::WriteWhole(pagePath_, BuildPage(latitude_, longitude_, pApp ? pApp->GetMapScriptUrl() : String()));
    if (IsFailed(written)) return initResult_ = written;
    panel_ = new WebBrowserPanelFull(this);
    // The panel is deleted by hand only while it is not yet a child of the form. Resetting panel_
    // to null makes a later RefreshView event do nothing.
    if (IsFailed(panel_->Construct(Rectangle(0, 0, 480, 762))) || IsFailed(AddControl(*panel_))) {
        delete panel_;
        panel_ = nullptr;
        return initResult_ = E_FAILURE;
    }
    if (!pagePath_.IsEmpty()) panel_->LoadUrl(pagePath_);
    SetActionBarsVisible(6, false);
    // The device's back key does what the page's back button does.
    SetFormBackEventListener(this);
    Invalidate(true);
    panel_->SetBounds(Rectangle(0, 0, 480, 762));
    panel_->Invalidate(true);
    // A text that is no location still shows the page, and reports it.
    initResult_ = r;
    return E_SUCCESS;
}

void FormContentViewLocationFull::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    SendUserEvent(WebBrowserPanelFull::kCloseFullScreenView, nullptr);
}

// The arguments are freed before the id is looked at, so no branch may read them. A refresh loads
// the existing file again and does not rebuild it from the item.
void FormContentViewLocationFull::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    FormMain* main = pApp ? pApp->GetFormMain() : nullptr;
    if (requestId == ScreenEvent::RefreshView && panel_ && !pagePath_.IsEmpty()) {
        panel_->LoadUrl(pagePath_);
    } else if (requestId == WebBrowserPanelFull::kCloseFullScreenView && main) {
        // A local copy is passed, so the pointer does not lead into the form that is being left.
        String id(contentId_);
        main->SwitchForm(FormId::ViewLocation, &id, -1, FormId::ContentBox);
    }
}
