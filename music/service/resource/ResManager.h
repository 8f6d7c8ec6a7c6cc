#pragma once
// The music application's pictures: the packaged resources of the list
// "/Res/resource.xml", loaded by group ("Common", "Player") as screens need
// them and decoded on first use; album, track and artist pictures fetched
// from the network, kept in memory under their network image id
// ("NetImage_<type>_<url>") within a cap of 4 MiB of pixels and trimmed
// between screens (pictures the current screen stored or read stay); and
// the decoding and scaling routines behind both. Pictures returned by
// GetBitmap and GetNetBitmap belong to the manager. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Media/ImageTypes.h"
#include "request/RequestData.h"

enum ResGroup : std::uint8_t { RES_GROUP_COMMON = 1, RES_GROUP_PLAYER = 2, RES_GROUP_ALL = 3 };
enum ResType : std::uint8_t { RES_TYPE_IMAGE = 1, RES_TYPE_SOUND = 2 };

class ResInfo : public Qel::Base::Object {
public:
    ~ResInfo() override;
    ResGroup m_group = ResGroup(0);
    ResType m_type = ResType(0);
    Qel::Base::String m_strPath;
};

class ResManager {
public:
    static bool Create();
    static void Destroy();
    static ResManager* ms_this;
    virtual ~ResManager();
    ResManager(const ResManager&) = delete;
    ResManager& operator=(const ResManager&) = delete;

    static const char* GetGroupName(int group);
    static const char* GetTypeName(int type);
    // Reads the resource list for the groups of the mask ("Common" always);
    // false when the list cannot be read.
    bool Load(int mask);
    bool Load();
    void Remove(int mask);
    void Remove();
    void SetReadyToLoad(int group);
    void SetReadyToRemove(int group);
    bool IsLoaded(int group) const { return (loaded_ & group) == group; }
    const ResInfo* GetResourceInfo(const Qel::Base::String& id) const;
    // The decoded picture of a packaged resource, or null.
    Qel::Graphics::Bitmap* GetBitmap(const Qel::Base::String& id);
    Qel::Graphics::Bitmap* GetGenreBitmap(GenreType genre);
    // The sound object kept under a resource id, or null. Groups hold no
    // sounds yet: the list's "Sound" entries are only recorded as ResInfo.
    Qel::Base::Object* GetSound(const Qel::Base::String& id) const;
    void RemoveAll();

    static Qel::Base::String GenerateNetBitmapID(ImageType type, const Qel::Base::String& url);
    // A cached picture (marked as read by this screen), else a packaged one, or null.
    Qel::Graphics::Bitmap* GetNetBitmap(const Qel::Base::String& id);
    // Takes the picture into the cache (a second one under an id is deleted);
    // false when it could not be kept (the caller keeps it then).
    bool SetNetBitmap(const Qel::Base::String& id, Qel::Graphics::Bitmap* bitmap);
    // A new screen: every cached picture counts as not used by it yet.
    void UpdateNetBitmapRefStatus();
    // Drops the pictures the current screen has not used, or all of them.
    void RemoveNetBitmap(bool force);
    bool CheckMaxNetImageMemory() const { return memory_ > maxMemory_; }
    long long GetNetImageMemory() const { return memory_; }
    void SetMaxNetImageMemory(long long bytes) { maxMemory_ = bytes; }

    // Decodes an image held in memory to ARGB8888, turned by its orientation
    // (2 to 8) and scaled to width x height unless either is 0; the caller
    // owns the result (null on failure).
    Qel::Graphics::Bitmap* CreateBitmap(const Qel::Base::ByteBuffer* buffer, Qel::Media::ImageFormat format,
                                        int width, int height, int orientation, bool keepAspect, bool fill,
                                        const Qel::Graphics::Color& color);
    // Decodes a file (ARGB8888 for PNG, else RGB565), turned by its orientation.
    Qel::Graphics::Bitmap* CreateBitmap(const Qel::Base::String& path, int orientation);
    // A copy turned or mirrored as the EXIF orientation 2 to 8 says; null otherwise.
    Qel::Graphics::Bitmap* CreateRotatedBitmap(const Qel::Graphics::Bitmap* source, int orientation);
    // Decodes a file as above, then scales it to width x height as
    // CreateResizedBitmap does (unscaled when either is 0).
    Qel::Graphics::Bitmap* CreateBitmap(const Qel::Base::String& path, int width, int height, int orientation,
                                        bool keepAspect, bool fill, const Qel::Graphics::Color& color);
    // Decodes a file, cuts its centred part of the aspect width : height and
    // scales that to width x height; null when the file does not decode.
    Qel::Graphics::Bitmap* CreateAspectRatioClippedBitmap(const Qel::Base::String& path, int width, int height,
                                                          int orientation);
    // The centred square of a file scaled to size x size.
    Qel::Graphics::Bitmap* CreateSquareClippedBitmap(const Qel::Base::String& path, int size, int orientation);
    // Encodes the picture to a file, replacing an old one; false (after a log
    // line) when it cannot be written.
    bool SaveBitmap(const Qel::Graphics::Bitmap* bitmap, Qel::Media::ImageFormat format,
                    const Qel::Base::String& path);
    // The EXIF orientation (1 to 8) of a picture file; 1 when it has none.
    static int GetImageOrientation(const Qel::Base::String& path);
    // Logs the host's available memory and what this process has allocated.
    static void ShowMemoryStatus();
    // An empty picture in RGB565, ARGB8888 or R8G8B8A8; null for other formats.
    Qel::Graphics::Bitmap* CreateEmptyBitmap(int width, int height, Qel::Graphics::BitmapPixelFormat format);
    // Keeps a picture made from a local file under the id of type and path;
    // the id, or empty when it was not kept.
    Qel::Base::String SetLocalBitmap(ImageType type, const Qel::Base::String& path, Qel::Graphics::Bitmap* bitmap);
    // The artwork of a local audio file (type 10: its thumbnail in 96 x 96;
    // 11 and 12: its album art in 480 x 480), kept as by SetLocalBitmap.
    Qel::Base::String LoadLocalBitmap(ImageType type, const Qel::Base::String& path);
    // A scaled copy: fitted into the size with the aspect kept (centred on
    // the color when filling), or stretched.
    Qel::Graphics::Bitmap* CreateResizedBitmap(const Qel::Graphics::Bitmap* source, int width, int height,
                                               bool keepAspect, bool fill, const Qel::Graphics::Color& color);

protected:
    ResManager();

private:
    struct Group {
        std::map<std::u16string, std::unique_ptr<ResInfo>> infos;
        std::map<std::u16string, std::unique_ptr<Qel::Graphics::Bitmap>> bitmaps;
        std::map<std::u16string, std::unique_ptr<Qel::Base::Object>> sounds;
        void Clear();
    };
    Group groups_[3];   // by group bit; index 0 stays empty
    int loaded_ = 0;
    int toLoad_ = 0;
    int toRemove_ = 0;

    struct NetImage {
        int state = 1;   // 0 unused by this screen, 1 stored by it, 2 read by it
        long long size = 0;
        std::unique_ptr<Qel::Graphics::Bitmap> bitmap;
    };
    void Mark(const std::u16string& id, NetImage& image, int state);
    std::map<std::u16string, NetImage> images_;
    std::vector<std::u16string> stored_, read_, unused_;
    long long memory_ = 0;
    long long maxMemory_ = 0x400000;
};
