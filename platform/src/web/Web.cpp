/*
 * The control the application sees: it checks arguments and passes loads, forms and drawing to its
 * WebPage, which Construct creates. Before that, calls that need a page fail with E_INVALID_STATE
 * or give empty values, while settings and the clearing of cache and cookies already work. The
 * control itself keeps the scroll position, the drag in progress and lastForm_, the form last
 * touched or filled, which SubmitForm uses. A load, stop or submit can run listeners that delete
 * the control, so no member is touched after one.
 */
#include "Qel/Web/Controls/Web.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"
#include "web/WebPage.h"

namespace Qel { namespace Web { namespace Controls {

namespace {

constexpr int kDragThreshold = 12;

// Removes the files of a folder (not the folder).
void EmptyFolder(const std::string& folder) {
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

bool Contains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

Web::Web() = default;

Web::~Web() = default;

result Web::Construct(const Graphics::Rectangle& rect) {
    if (page_) return E_INVALID_STATE;
    // page_ is set only after the bounds were accepted, so a failed Construct may be tried again.
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    SetBackgroundColor(Graphics::Color::COLOR_WHITE);
    page_ = std::make_unique<WebPage>(*this);
    CookieJar::PrivateFolder("Cache");
    return E_SUCCESS;
}

result Web::LoadUrl(const Base::String& url) {
    if (!page_) return E_INVALID_STATE;
    std::string text = url.ToUtf8();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (text.empty()) return E_INVALID_ARG;
    // E_SUCCESS only says that the load was handed on; its outcome comes through the listener.
    // WEB_NAVIGATION_OTHER leaves from_ empty in the page, which is what lets the application open
    // local files.
    page_->Navigate(text, WEB_NAVIGATION_OTHER);
    return E_SUCCESS;
}

result Web::StopLoading() {
    if (!page_) return E_INVALID_STATE;
    page_->Stop();
    return E_SUCCESS;
}

bool Web::IsLoading() const { return page_ && page_->IsLoading(); }

result Web::SetSetting(const WebSetting& setting) {
    setting_ = setting;
    if (page_) {
        page_->Relayout();
        RequestRedraw();
    }
    return E_SUCCESS;
}

result Web::SetCompositeMode(WebCompositeMode mode) {
    if (mode < WEB_COMPOSITE_MODE_NONE || mode > WEB_COMPOSITE_MODE_TRANSPARENT) return E_INVALID_ARG;
    compositeMode_ = mode;
    return E_SUCCESS;
}

result Web::ClearCache() {
    EmptyFolder(CookieJar::PrivateFolder("Cache"));
    return E_SUCCESS;
}

result Web::ClearCookie() {
    // The page's jar holds the cookies in memory and has to be the one cleared, or its next save
    // would write them back.
    if (page_) page_->Cookies().Clear();
    else CookieJar().Clear();
    return E_SUCCESS;
}

Base::String Web::GetUrl() const { return page_ ? Base::String::FromUtf8(page_->Url()) : Base::String(); }

Base::String Web::GetTitle() const { return page_ ? Base::String::FromUtf8(page_->Document().title) : Base::String(); }

Base::String Web::GetTextN() const {
    return page_ ? Base::String::FromUtf8(page_->Document().PlainText()) : Base::String();
}

result Web::FollowLink(const Base::String& text) {
    if (!page_) return E_INVALID_STATE;
    std::string wanted = text.ToUtf8();
    for (const HtmlLink& link : page_->Document().links) {
        // The first match in page order wins. An empty text matches only a link whose own text is
        // empty.
        if (!Contains(link.text, wanted) && link.text != wanted) continue;
        // Copied because the load can replace the document this link lives in.
        std::string href = link.href;
        page_->Navigate(href, WEB_NAVIGATION_LINK_CLICKED);
        return E_SUCCESS;
    }
    return E_OBJ_NOT_FOUND;
}

result Web::SetFieldText(const Base::String& name, const Base::String& text) {
    if (!page_) return E_INVALID_STATE;
    std::string wanted = name.ToUtf8();
    HtmlDocument& doc = page_->Document();
    for (std::size_t f = 0; f < doc.forms.size(); ++f) {
        for (HtmlField& field : doc.forms[f].fields) {
            if (field.name != wanted || field.type == "submit" || field.type == "hidden") continue;
            field.value = text.ToUtf8();
            lastForm_ = static_cast<int>(f);
            RequestRedraw();
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result Web::SubmitForm() {
    if (!page_) return E_INVALID_STATE;
    if (page_->Document().forms.empty()) return E_OBJ_NOT_FOUND;
    // lastForm_ may be left from a page with more forms, so an index out of range falls back to
    // the first form. It is reset before Submit, whose listeners may delete the control.
    int form = lastForm_ >= 0 && lastForm_ < static_cast<int>(page_->Document().forms.size()) ? lastForm_ : 0;
    lastForm_ = -1;
    page_->Submit(form);
    return E_SUCCESS;
}

int Web::GetContentHeight() const { return page_ ? page_->Layout().Height() : 0; }

result Web::SetScrollPosition(int position) {
    // With 1000 of content in a control 600 high, most is 400: 500 becomes 400 and -20 becomes 0.
    // Content shorter than the control stays at 0.
    int most = std::max(0, GetContentHeight() - GetHeight());
    scroll_ = std::max(0, std::min(position, most));
    RequestRedraw();
    return E_SUCCESS;
}

void Web::DescribeState(std::string& out) const {
    if (!page_) return;
    if (!page_->Url().empty()) out += " url=\"" + UrlForLog(page_->Url()) + "\"";
    if (IsLoading()) out += " loading";
    if (scroll_) out += " scroll=" + std::to_string(scroll_);
    out += " links=" + std::to_string(page_->Document().links.size());
}

void Web::PaintSelf(Ui::UiPainter& painter, const Graphics::Rectangle& screen) {
    PaintBackground(painter, screen);
    if (!page_) return;
    painter.PushClip(screen);
    Ui::UiPainter::PartScope part(painter, "page");
    page_->Layout().Paint(painter, screen, scroll_, page_->Document());
    painter.ScrollBar(*this, screen, scroll_, GetContentHeight());
    painter.PopClip();
}

void Web::OnTouchInput(Ui::TouchStatus status, const Graphics::Point& local, bool) {
    if (status == Ui::TOUCH_PRESSED) {
        pressPoint_ = local;
        pressScroll_ = scroll_;
        dragged_ = false;
    } else if (status == Ui::TOUCH_MOVED) {
        int dy = local.y - pressPoint_.y;
        if (!dragged_ && std::abs(dy) >= kDragThreshold) dragged_ = true;
        // Measured from the press, not from the last move: pressed at y 300 with scroll 100, a
        // move to y 250 gives 150. dragged_ stays set until the next press, so OnTapped ignores
        // the end of a drag.
        if (dragged_) SetScrollPosition(pressScroll_ - dy);
    }
}

void Web::OnTapped(const Graphics::Point& local) {
    if (!page_ || dragged_) return;
    std::string href;
    // Layout coordinates start at the page's top, so the scroll is added. A link wins over the
    // block's kind; a tap on a field only notes its form for SubmitForm.
    int block = page_->Layout().BlockAt(Graphics::Point(local.x, local.y + scroll_), page_->Document(), href);
    if (block < 0) return;
    Ui::DispatchScope scope;
    if (!href.empty()) {
        page_->Navigate(href, WEB_NAVIGATION_LINK_CLICKED);
        return;
    }
    const HtmlBlock& b = page_->Document().blocks[block];
    if (b.kind == HtmlBlockKind::Button) page_->Submit(b.form);
    else if (b.kind == HtmlBlockKind::Field) lastForm_ = b.form;
}

}}}  // namespace Qel::Web::Controls
