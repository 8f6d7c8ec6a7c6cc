#pragma once
// The custom elements of the purchased screens' rows: the album (or track)
// element draws the cover and, while its downloads run, a progress bar
// under the texts; the icon element draws the download, stop or cancel
// button by the download state. Albums are named by id and looked up at
// each drawing (they may leave the data manager); tracks point at the data
// manager's record, which outlives the screen that shows it. Main thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ListItemBase.h"

class IPopupEventListener;
class PurchasedTrackInfo;
namespace Qel { namespace Ui { namespace Controls { class Form; } } }

namespace PurchasedDownloads {

// The album's downloads in the downloader: tracks done, tracks queued, percent.
bool AlbumProgress(const Qel::Base::String& albumId, int& done, int& total, int& percent);
// A bought album with every track downloaded or out of downloads.
bool IsAlbumComplete(const Qel::Base::String& albumId);
// The loaded cover of an album, else the small loading picture.
Qel::Graphics::Bitmap* Cover(const Qel::Base::String& albumId);
// The download bar at x 114, 284 wide, 7 pixels above the row's bottom,
// filled to percent; false when one of its pictures is missing.
bool DrawBar(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect, int percent);
// The track's percent of bytes received, 0 while its total is unknown.
int TrackPercent(const Qel::Base::String& trackId);
// The popup of a track without a download address (id 0, one Close button).
void ShowDownloadError(Qel::Ui::Controls::Form& form, IPopupEventListener& listener);

}  // namespace PurchasedDownloads

class AlbumDetailsCustomElement : public Qel::Ui::Controls::ICustomElement, public Qel::Base::Object {
public:
    explicit AlbumDetailsCustomElement(const Qel::Base::String& albumId) : m_strAlbumId(albumId) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;

private:
    Qel::Base::String m_strAlbumId;
};

class DownloadIconCustomElement : public Qel::Ui::Controls::ICustomElement, public Qel::Base::Object {
public:
    explicit DownloadIconCustomElement(const Qel::Base::String& albumId) : m_strAlbumId(albumId) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;

private:
    Qel::Base::String m_strAlbumId;
};

class TrackDetailsCustomElement : public Qel::Ui::Controls::ICustomElement, public Qel::Base::Object {
public:
    explicit TrackDetailsCustomElement(PurchasedTrackInfo* track) : m_pTrack(track) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    PurchasedTrackInfo* GetTrack() const { return m_pTrack; }

private:
    PurchasedTrackInfo* m_pTrack;
};

class DownloadTrackIconCustomElement : public Qel::Ui::Controls::ICustomElement, public Qel::Base::Object {
public:
    explicit DownloadTrackIconCustomElement(PurchasedTrackInfo* track) : m_pTrack(track) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    // The icon the track's state asks for (empty: none), and the error mark.
    static const char16_t* IconKey(const PurchasedTrackInfo& track, bool pressed);

private:
    PurchasedTrackInfo* m_pTrack;
};
