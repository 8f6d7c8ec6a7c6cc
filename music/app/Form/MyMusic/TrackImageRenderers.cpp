/*
 * Keeps one picture element per play list entry and fills it from the pictures held by the
 * resource manager. For hands out the element of an entry with its small image or the loading
 * picture, and a queued request carries the entry's index. OnImage uses that index to put the
 * arrived picture into the same element. The elements hold plain bitmap pointers and free none of
 * them.
 */
#include "Form/MyMusic/TrackImageRenderers.h"

#include "Player/Mp3Records.h"
#include "Qel/Graphics/Canvas.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

bool MyAlbumTracksImageRenderer::OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                                        Qel::Ui::Controls::ListItemDrawingStatus) {
    if (m_pBitmap) canvas.DrawBitmap(rect, *m_pBitmap);
    return false;
}

Qel::Graphics::Bitmap* MyAlbumTrackImages::SmallImageOf(const MP3Info& entry) {
    ResManager* res = ResManager::ms_this;
    return res && !entry.ImageId().IsEmpty() ? res->GetNetBitmap(entry.ImageId()) : nullptr;
}

Qel::Graphics::Bitmap* MyAlbumTrackImages::LoadingPicture() {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(Qel::Base::String(u"RES_COMMON_IMAGE_LOADING_SMALL"))
                               : nullptr;
}

void MyAlbumTrackImages::Request(const MP3Info& entry, int index) {
    if (RequestManager::ms_this && !entry.ImageUrl().IsEmpty())
        RequestManager::ms_this->RequestImage(static_cast<ImageType>(kSmallImage), entry.m_strTrackId,
                                              entry.ImageUrl(), index, false, false, -1, -1, false);
}

MyAlbumTracksImageRenderer& MyAlbumTrackImages::For(int index, const MP3Info& entry, bool requestMissing) {
    // Grows up to and including index: asking for index 4 when empty makes five elements. Each is
    // held by pointer, so references handed out earlier stay valid when the vector grows.
    while (static_cast<int>(m_renderers.size()) <= index)
        m_renderers.push_back(std::make_unique<MyAlbumTracksImageRenderer>());
    MyAlbumTracksImageRenderer& renderer = *m_renderers[index];
    if (Qel::Graphics::Bitmap* image = SmallImageOf(entry)) {
        renderer.SetAlbumBitmap(image);
    } else {
        renderer.SetAlbumBitmap(LoadingPicture());
        if (requestMissing) Request(entry, index);
    }
    return renderer;
}

void MyAlbumTrackImages::RequestMissing(const Playlist& list) {
    // Makes no elements itself; the position i goes out as the request's index.
    for (int i = 0; i < list.GetCount(); ++i)
        if (MP3Info* entry = list.GetAt(i); entry && !SmallImageOf(*entry)) Request(*entry, i);
}

int MyAlbumTrackImages::OnImage(const RequestData* data, const Playlist* list) {
    // An index past the end is normal here: RequestMissing can ask for entries whose element For
    // has not made yet, and Clear drops elements while answers are still due.
    if (!data || data->imageType != kSmallImage || data->index < 0 ||
        data->index >= static_cast<int>(m_renderers.size()))
        return -1;
    MP3Info* entry = list ? list->GetAt(data->index) : nullptr;
    Qel::Graphics::Bitmap* image = entry ? SmallImageOf(*entry) : nullptr;
    if (!image) return -1;
    m_renderers[data->index]->SetAlbumBitmap(image);
    return data->index;
}
