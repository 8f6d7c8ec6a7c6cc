#pragma once
// The picture element of a row of the library's multi-select lists: draws
// its album picture scaled into the element. The all-tracks variant also
// knows its row's group and item. Pictures belong to the resource manager.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ListItemBase.h"

class MyAlbumTracksImageRenderer : public Qel::Base::Object, public Qel::Ui::Controls::ICustomElement {
public:
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    void SetAlbumBitmap(const Qel::Graphics::Bitmap* bitmap) { m_pBitmap = bitmap; }
    const Qel::Graphics::Bitmap* GetAlbumBitmap() const { return m_pBitmap; }

private:
    const Qel::Graphics::Bitmap* m_pBitmap = nullptr;
};

class AllTracksImageRenderer : public MyAlbumTracksImageRenderer {
public:
    AllTracksImageRenderer(int group, int item) : m_nGroupIndex(group), m_nItemIndex(item) {}
    void SetGroupIndex(int group) { m_nGroupIndex = group; }
    void SetItemIndex(int item) { m_nItemIndex = item; }
    int GetGroupIndex() const { return m_nGroupIndex; }
    int GetItemIndex() const { return m_nItemIndex; }

private:
    int m_nGroupIndex;
    int m_nItemIndex;
};

class MP3Info;
class Playlist;
class RequestData;

// The picture elements of a play list's rows, one per entry and found
// again by the entry's index; the small image of an entry is shown once it
// has arrived, the loading picture until then.
class MyAlbumTrackImages {
public:
    static constexpr int kSmallImage = 10;
    // The element of entry index, its picture set; with requestMissing an
    // image request for a missing picture is queued.
    MyAlbumTracksImageRenderer& For(int index, const MP3Info& entry, bool requestMissing);
    // Queues the image request of every entry whose picture is missing.
    static void RequestMissing(const Playlist& list);
    // An image request's answer: the entry index whose element changed, or -1.
    int OnImage(const RequestData* data, const Playlist* list);
    void Clear() { m_renderers.clear(); }
    // The entry's small image once it has arrived, else null; the picture shown until then.
    static Qel::Graphics::Bitmap* SmallImageOf(const MP3Info& entry);
    static Qel::Graphics::Bitmap* LoadingPicture();

private:
    static void Request(const MP3Info& entry, int index);
    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_renderers;
};
