/*
 * Holds two stores of pictures: bundled resources, listed by an XML file and decoded on first use,
 * and net pictures, handed in under generated ids and counted in bytes. The Get methods lend
 * pointers that stay owned by the manager and end with the matching remove call, while the Create
 * methods give the caller a new bitmap to own. A net picture is in state 0 (unused), 1 (stored) or
 * 2 (read), and its id sits in the list of that state. UpdateNetBitmapRefStatus moves the ids to
 * unused, reading or storing a picture again rescues it, and RemoveNetBitmap(false) erases what is
 * left there.
 */
#include "resource/ResManager.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Media/Image.h"
#include "Qel/System/RuntimeInfo.h"
#include "util/Log.h"
#include "util/UtilFile.h"
#include "util/UtilText.h"
#include "util/UtilXml.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

#define LOG(type, ...) SONARA_LOG(type, "ResManager", __VA_ARGS__)

ResManager* ResManager::ms_this = nullptr;

namespace {

void AddOnce(std::vector<std::u16string>& list, const std::u16string& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void Drop(std::vector<std::u16string>& list, const std::u16string& id) { std::erase(list, id); }

}  // namespace

bool ResManager::Create() {
    if (ms_this) return false;
    ms_this = new ResManager();
    return true;
}

void ResManager::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

ResManager::ResManager() = default;

ResManager::~ResManager() { RemoveAll(); }

ResInfo::~ResInfo() = default;

const char* ResManager::GetGroupName(int group) {
    return group == RES_GROUP_COMMON ? "Common" : group == RES_GROUP_PLAYER ? "Player" : "Unknown";
}

const char* ResManager::GetTypeName(int type) {
    return type == RES_TYPE_IMAGE ? "Image" : type == RES_TYPE_SOUND ? "Sound" : "Unknown";
}

bool ResManager::Load(int mask) {
    // The common group is wanted whenever it is not loaded, whatever the mask says; the player
    // group has to be asked for. Load(0) therefore still reads the common group.
    auto wanted = [&](int group) { return !IsLoaded(group) && (group != RES_GROUP_PLAYER || (mask & group)); };
    if (!wanted(RES_GROUP_COMMON) && !wanted(RES_GROUP_PLAYER)) return true;   // nothing left to read
    std::string content;
    if (!Util::ReadWholeFile(String(u"/Res/resource.xml"), content)) {
        LOG(LOG_TYPE_ERROR, "Resource data file does not exist !!");
        return false;
    }
    TiXmlDocument document;
    if (!Util::ParseXml(document, content)) {
        LOG(LOG_TYPE_ERROR, "Resource data file is damaged !!");
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("Resource");
    // Nothing is marked as loaded here, so a later call reads the file again. The same holds for a
    // group whose element is absent.
    if (!root) return true;
    for (int group : {RES_GROUP_COMMON, RES_GROUP_PLAYER}) {
        if (!wanted(group)) continue;
        const TiXmlElement* g = root->FirstChildElement(GetGroupName(group));
        if (!g) continue;
        int listed = 0;
        for (int type : {RES_TYPE_IMAGE, RES_TYPE_SOUND}) {
            const TiXmlElement* t = g->FirstChildElement(GetTypeName(type));
            for (const TiXmlElement* e = t ? t->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
                auto info = std::make_unique<ResInfo>();
                info->m_group = ResGroup(group);
                info->m_type = ResType(type);
                info->m_strPath = String::FromUtf8(e->GetText() ? e->GetText() : "");
                String id = String::FromUtf8(e->Value());
                if (groups_[group].infos.emplace(id.ToStdString(), std::move(info)).second) ++listed;   // the first of an id stays
            }
        }
        // One line for the group: a line per resource made the start write hundreds.
        LOG(LOG_TYPE_DETAIL, "load resources ( group - %d : %d listed )", group, listed);
        loaded_ |= group;
    }
    return true;
}

bool ResManager::Load() {
    // toLoad_ is cleared only after success, so a failed load stays pending and the next call
    // tries it again.
    if (!Load(toLoad_)) return false;
    toLoad_ = 0;
    return true;
}

void ResManager::Remove(int mask) {
    // Only this mask also throws away the net pictures. Naming the groups one at a time leaves
    // them cached.
    if (mask == RES_GROUP_ALL) {
        RemoveAll();
        loaded_ = 0;
        return;
    }
    for (int group : {RES_GROUP_COMMON, RES_GROUP_PLAYER}) {
        if (!(mask & group) || !IsLoaded(group)) continue;
        LOG(LOG_TYPE_DETAIL, "remove resource ( group - %d : %d pictures loaded )", group,
            static_cast<int>(groups_[group].bitmaps.size()));
        groups_[group].Clear();
        loaded_ &= ~group;
    }
}

void ResManager::Remove() {
    Remove(toRemove_);
    toRemove_ = 0;
}

// The last request for a group wins: asking to load it cancels a pending removal, and
// SetReadyToRemove does the reverse, so a group is never pending in both masks after these calls.
void ResManager::SetReadyToLoad(int group) {
    toRemove_ &= ~group;
    toLoad_ |= group;
}

void ResManager::SetReadyToRemove(int group) {
    toLoad_ &= ~group;
    toRemove_ |= group;
}

const ResInfo* ResManager::GetResourceInfo(const String& id) const {
    for (const Group& g : groups_) {
        auto it = g.infos.find(id.ToStdString());
        if (it != g.infos.end()) return it->second.get();
    }
    return nullptr;
}

// Looks for a decoded picture first and decodes from the listed path only on a miss. A failure is
// not remembered, so each further call for that id tries the file again. The pointer is valid
// until the group of the resource is removed.
Bitmap* ResManager::GetBitmap(const String& id) {
    for (Group& g : groups_) {
        auto it = g.bitmaps.find(id.ToStdString());
        if (it != g.bitmaps.end()) return it->second.get();
    }
    const ResInfo* info = GetResourceInfo(id);
    if (!info) return nullptr;
    Qel::Media::Image codec;
    std::string path = info->m_strPath.ToUtf8();
    // Only the last three letters count, in either case. A PNG gets 32 bits per pixel to keep its
    // transparency; others get 16 bits, which halves their memory.
    bool png = path.size() >= 3 && std::equal(path.end() - 3, path.end(), "png",
                                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    std::unique_ptr<Bitmap> bitmap(codec.Construct() == E_SUCCESS
                                       ? codec.DecodeN(info->m_strPath, png ? Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888
                                                                            : Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565)
                                       : nullptr);
    if (!bitmap) {
        LOG(LOG_TYPE_ERROR, "failed to load bitmap resource ( %ls, %ls )", id.GetPointer(), info->m_strPath.GetPointer());
        return nullptr;
    }
    Bitmap* kept = bitmap.get();
    // Filed under the group that lists the resource, so removing that group frees the picture
    // together with its entry.
    groups_[info->m_group].bitmaps.emplace(id.ToStdString(), std::move(bitmap));
    return kept;
}

Bitmap* ResManager::GetGenreBitmap(GenreType genre) {
    // The order must match the GenreType values, since the genre is used as the index: value 0
    // gives RES_CATEGORIES_IMAGE_GENRE_POP. A value out of range asks for the UNKNOWN id instead
    // of reading past the table.
    static const char* const kIds[GENRE_COUNT] = {
        "POP", "ROCK", "ALTERNATIVE_INDIE", "ELECTRONICA", "DANCE", "JAZZ", "RAP_HIPHOP", "COMEDY", "BLUES",
        "RNB_SOUL", "METALHARDROCK", "WORLD", "FOLK", "REGGAE", "SOUNDTRACK", "COMPILATION", "NEWAGE", "CLASSICAL"};
    std::string id = std::string("RES_CATEGORIES_IMAGE_GENRE_") + (genre >= 0 && genre < GENRE_COUNT ? kIds[genre] : "UNKNOWN");
    return GetBitmap(String(id.c_str()));
}

void ResManager::Group::Clear() {
    infos.clear();
    bitmaps.clear();
    sounds.clear();
}

Qel::Base::Object* ResManager::GetSound(const String& id) const {
    for (const Group& g : groups_) {
        auto it = g.sounds.find(id.ToStdString());
        if (it != g.sounds.end()) return it->second.get();
    }
    return nullptr;
}

// Leaves loaded_ as it is; Remove(RES_GROUP_ALL) resets it afterwards, without which Load would
// take the emptied groups for loaded.
void ResManager::RemoveAll() {
    for (Group& g : groups_) g.Clear();
    RemoveNetBitmap(true);
}

// The type is part of the id, so one address asked for as types 1 and 3 gives two entries,
// "NetImage_1_" and "NetImage_3_" plus the address, each with a picture of its own size.
String ResManager::GenerateNetBitmapID(ImageType type, const String& url) {
    return String(("NetImage_" + std::to_string(static_cast<int>(type)) + "_").c_str()) + url;
}

// Moves an id from the list of its old state to that of the new one, which must be 1 or 2. The id
// must not refer to an element of these lists, because Drop erases from them while still
// comparing; the callers pass the key held by the map.
void ResManager::Mark(const std::u16string& id, NetImage& image, int state) {
    Drop(image.state == 0 ? unused_ : image.state == 1 ? stored_ : read_, id);
    image.state = state;
    AddOnce(state == 1 ? stored_ : read_, id);
}

Bitmap* ResManager::GetNetBitmap(const String& id) {
    if (id.IsEmpty()) return nullptr;
    auto it = images_.find(id.ToStdString());
    // An id that is not a net picture is tried as a bundled resource, so callers can use one
    // lookup for both kinds.
    if (it == images_.end()) return GetBitmap(id);
    if (it->second.state != 2) Mark(it->first, it->second, 2);
    return it->second.bitmap.get();
}

// Returning true means the bitmap has been taken over, either kept or deleted as a duplicate;
// false means it still belongs to the caller.
bool ResManager::SetNetBitmap(const String& id, Bitmap* bitmap) {
    if (!bitmap || id.IsEmpty()) return false;
    // The purge has to come before the lookup: it may erase this very id when it is unused, which
    // would leave an iterator found earlier dangling.
    if (CheckMaxNetImageMemory()) RemoveNetBitmap(false);
    auto it = images_.find(id.ToStdString());
    if (it != images_.end()) {
        delete bitmap;   // the cached picture stays
        if (it->second.state != 1) Mark(it->first, it->second, 1);
        return true;
    }
    NetImage image;
    // Bytes of the decoded pixels, not of the received file: 480 x 480 at 32 bits is 921600. The
    // size is kept with the entry so that the removal subtracts exactly what was added here.
    image.size = static_cast<long long>(bitmap->GetWidth()) * bitmap->GetHeight() * bitmap->GetBitsPerPixel() / 8;
    image.bitmap.reset(bitmap);
    memory_ += image.size;
    images_.emplace(id.ToStdString(), std::move(image));
    AddOnce(stored_, id.ToStdString());
    return true;
}

void ResManager::UpdateNetBitmapRefStatus() {
    for (auto* list : {&read_, &stored_}) {
        for (const std::u16string& id : *list) {
            auto it = images_.find(id);
            // An id can outlive its picture in a list; it is skipped so that unused_ receives only
            // ids still in the map.
            if (it == images_.end()) continue;
            it->second.state = 0;
            AddOnce(unused_, id);
        }
        list->clear();
    }
}

// With force everything goes, whatever its state. Otherwise only pictures in unused_ go, and
// pointers handed out for those end here, so a picture still on show must have been read again
// since the last UpdateNetBitmapRefStatus.
void ResManager::RemoveNetBitmap(bool force) {
    if (force) {
        LOG(LOG_TYPE_DEBUG, "Remove all net bitmap (force) : now net image memory - %ls",
            Util::GetMemSizeString(static_cast<unsigned int>(memory_)).GetPointer());
        images_.clear();
        stored_.clear();
        read_.clear();
        unused_.clear();
        memory_ = 0;
    } else {
        LOG(LOG_TYPE_DEBUG, "Remove all net bitmap not using : now net image memory - %ls",
            Util::GetMemSizeString(static_cast<unsigned int>(memory_)).GetPointer());
        for (const std::u16string& id : unused_) {
            auto it = images_.find(id);
            if (it == images_.end()) continue;
            memory_ -= it->second.size;
            images_.erase(it);
        }
        unused_.clear();
    }
    LOG(LOG_TYPE_DEBUG, "After removing net bitmap not using : now net image memory - %ls",
        Util::GetMemSizeString(static_cast<unsigned int>(memory_)).GetPointer());
}

Bitmap* ResManager::CreateBitmap(const Qel::Base::ByteBuffer* buffer, Qel::Media::ImageFormat format, int width,
                                 int height, int orientation, bool keepAspect, bool fill,
                                 const Qel::Graphics::Color& color) {
    if (!buffer) return nullptr;
    Qel::Media::Image codec;
    if (codec.Construct() != E_SUCCESS) return nullptr;
    std::unique_ptr<Bitmap> decoded(codec.DecodeN(*buffer, format, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!decoded) return nullptr;
    // Turned before it is resized, because orientations 5 to 8 swap width and height and the fit
    // has to work with the final proportions. If turning fails, the picture is used as decoded.
    if (orientation > 1)
        if (Bitmap* turned = CreateRotatedBitmap(decoded.get(), orientation)) decoded.reset(turned);
    // A width or height of 0 asks for the picture's own size.
    if (width == 0 || height == 0 || (decoded->GetWidth() == width && decoded->GetHeight() == height))
        return decoded.release();
    Bitmap* resized = CreateResizedBitmap(decoded.get(), width, height, keepAspect, fill, color);
    // A failed resize falls back to the unscaled picture, so callers cannot rely on getting the
    // size they asked for.
    return resized ? resized : decoded.release();
}

Bitmap* ResManager::CreateResizedBitmap(const Bitmap* source, int width, int height, bool keepAspect, bool fill,
                                        const Qel::Graphics::Color& color) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    const int w0 = source->GetWidth(), h0 = source->GetHeight();
    if (w0 <= 0 || h0 <= 0) return nullptr;
    // Scale works in place, so it is applied to a copy and the source stays unchanged.
    auto scaledCopy = [&](int w, int h) -> Bitmap* {
        auto copy = std::make_unique<Bitmap>();
        if (copy->Construct(*source, Rectangle(0, 0, w0, h0)) != E_SUCCESS || copy->Scale(Dimension(w, h)) != E_SUCCESS)
            return nullptr;
        return copy.release();
    };
    // A square fitted into a square cannot be distorted, so it takes the direct way; without
    // keepAspect the picture is simply stretched.
    if ((w0 == h0 && width == height) || !keepAspect) return scaledCopy(width, height);
    int x, y, fw, fh;
    // Tries the full width first and falls back to the full height when the result is too tall. In
    // a 480 x 480 box, a 960 x 480 picture gives fh 240 and y 120; a 480 x 960 picture would give
    // fh 960, so it becomes 240 wide with x 120.
    if (width <= height) {
        fh = static_cast<int>(h0 * (static_cast<float>(width) / w0));
        if (fh <= height) {
            fw = width, x = 0, y = (height - fh) / 2;
        } else {
            fw = static_cast<int>(w0 * (static_cast<float>(height) / h0)), fh = height, x = (width - fw) / 2, y = 0;
        }
    } else {
        // A box wider than high tries the full height first. For a 600 x 200 picture in an 800 x
        // 400 box, fw would be 1200, so the width is set to 800, fh becomes 266 and y 67.
        fw = static_cast<int>(w0 * (static_cast<float>(height) / h0));
        if (fw > width) {
            fw = width, x = 0, fh = static_cast<int>(h0 * (static_cast<float>(width) / w0)), y = (height - fh) / 2;
        } else {
            x = (width - fw) / 2, y = 0, fh = height;
        }
    }
    // Without fill the result has the fitted size, which can be smaller than the box in one
    // direction; with fill it is exactly the box, with the colour in the margins.
    if (!fill) return scaledCopy(fw, fh);
    std::unique_ptr<Bitmap> fitted(scaledCopy(fw, fh));
    Canvas canvas;
    if (!fitted || canvas.Construct(Rectangle(0, 0, width, height)) != E_SUCCESS ||
        canvas.FillRectangle(color, Rectangle(0, 0, width, height)) != E_SUCCESS ||
        canvas.DrawBitmap(Qel::Graphics::Point(x, y), *fitted) != E_SUCCESS)
        return nullptr;
    auto result = std::make_unique<Bitmap>();
    if (result->Construct(canvas, Rectangle(0, 0, width, height)) != E_SUCCESS) return nullptr;
    return result.release();
}

// Unlike the buffer variant, which decodes to ARGB8888, this one picks the pixel format from the
// last three letters of the path. Null means the decoding failed; a failed turn still gives the
// unturned picture.
Bitmap* ResManager::CreateBitmap(const String& path, int orientation) {
    Qel::Media::Image codec;
    if (codec.Construct() != E_SUCCESS) return nullptr;
    std::string lower = path.ToUtf8();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool png = lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "png") == 0;
    std::unique_ptr<Bitmap> decoded(codec.DecodeN(
        path, png ? Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 : Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565));
    if (decoded && orientation >= 2)
        if (Bitmap* turned = CreateRotatedBitmap(decoded.get(), orientation)) decoded.reset(turned);
    return decoded.release();
}

Bitmap* ResManager::CreateBitmap(const String& path, int width, int height, int orientation, bool keepAspect,
                                 bool fill, const Qel::Graphics::Color& color) {
    std::unique_ptr<Bitmap> decoded(CreateBitmap(path, orientation));
    // When decoding failed, release() returns the null pointer, so this one exit serves failure as
    // well as a picture that needs no scaling.
    if (!decoded || width == 0 || height == 0 || (decoded->GetWidth() == width && decoded->GetHeight() == height))
        return decoded.release();
    Bitmap* resized = CreateResizedBitmap(decoded.get(), width, height, keepAspect, fill, color);
    return resized ? resized : decoded.release();
}

Bitmap* ResManager::CreateAspectRatioClippedBitmap(const String& path, int width, int height, int orientation) {
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Bitmap> decoded(CreateBitmap(path, orientation));
    if (!decoded) return nullptr;
    // Taken after the turn, so the proportions are those of the upright picture. The 64-bit type
    // keeps the products below from overflowing.
    const long long w0 = decoded->GetWidth(), h0 = decoded->GetHeight();
    // The largest centred part of the asked proportions: full height when
    // the picture is wider than them, else full width.
    int cw = static_cast<int>(w0), ch = static_cast<int>(h0);
    // Compares w0/h0 with width/height by cross-multiplying, which avoids rounding. An 800 x 600
    // picture asked as 100 x 100 gives 80000 > 60000, so cw is 600 and the cut starts at x 100.
    // The max matters for extreme shapes: 1000 x 1 asked as 100 x 200 would divide down to a width
    // of 0.
    if (w0 * height > h0 * width)
        cw = std::max(1, static_cast<int>(h0 * width / height));
    else
        ch = std::max(1, static_cast<int>(w0 * height / width));
    auto clipped = std::make_unique<Bitmap>();
    if (clipped->Construct(*decoded, Rectangle(static_cast<int>(w0 - cw) / 2, static_cast<int>(h0 - ch) / 2, cw, ch)) !=
            E_SUCCESS ||
        clipped->Scale(Dimension(width, height)) != E_SUCCESS)
        return nullptr;
    return clipped.release();
}

Bitmap* ResManager::CreateSquareClippedBitmap(const String& path, int size, int orientation) {
    return CreateAspectRatioClippedBitmap(path, size, size, orientation);
}

bool ResManager::SaveBitmap(const Bitmap* bitmap, Qel::Media::ImageFormat format, const String& path) {
    Qel::Media::Image codec;
    // A null bitmap becomes an error code here, so it skips the encoding and reaches the same log
    // line as a codec failure.
    result r = bitmap ? codec.Construct() : E_INVALID_ARG;
    if (r == E_SUCCESS) r = codec.EncodeToFile(*bitmap, format, path, true);
    if (r == E_SUCCESS) return true;
    LOG(LOG_TYPE_ERROR, "Failed to save image file. ( File : %ls, Error : %s)", path.GetPointer(), GetErrorMessage(r));
    return false;
}

int ResManager::GetImageOrientation(const String& path) {
    std::unique_ptr<Qel::Content::ImageMetadata> meta(Qel::Content::ContentManagerUtil::GetImageMetaN(path));
    // 1 stands for upright, and the loading methods turn a picture only for values from 2 up, so a
    // file without metadata is shown as stored.
    return meta ? meta->GetOrientation() : 1;
}

void ResManager::ShowMemoryStatus() {
    long long available = 0, allocated = 0;
    Qel::System::RuntimeInfo::GetValue(String(u"AvailableMemory"), available);
    Qel::System::RuntimeInfo::GetValue(String(u"AllocatedMemory"), allocated);
    LOG(LOG_TYPE_INFO, "AvailableMemory : %lld, AllocatedMemory : %lld", available, allocated);
}

Bitmap* ResManager::CreateEmptyBitmap(int width, int height, Qel::Graphics::BitmapPixelFormat format) {
    if (format != Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565 && format != Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 &&
        format != Qel::Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8) {
        LOG(LOG_TYPE_ERROR, "Can not create bitmap, not supporting pixel format !!!");
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(Dimension(width, height), format) != E_SUCCESS) return nullptr;
    return bitmap.release();
}

// Copies pixel by pixel into a new bitmap according to the EXIF orientation values 2 to 8; other
// values give null, and callers then keep the picture they have. The new bitmap takes the source's
// pixel format, so a format that CreateEmptyBitmap refuses cannot be turned.
Bitmap* ResManager::CreateRotatedBitmap(const Bitmap* source, int orientation) {
    if (!source || orientation < 2 || orientation > 8) return nullptr;
    LOG(LOG_TYPE_DEBUG, "Rotate bitmap - type: %d", orientation);
    // Lock needs a non-const bitmap, but the source's pixels are only read.
    Bitmap& from = const_cast<Bitmap&>(*source);
    Qel::Graphics::BufferInfo in;
    if (from.Lock(in) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Lock of source bitmap has failed !!");
        return nullptr;
    }
    const int w = in.width, h = in.height, bytes = in.bitsPerPixel / 8;
    // Values 5 to 8 exchange rows and columns, so a 4 x 3 picture needs a 3 x 4 target.
    const bool swap = orientation >= 5;
    std::unique_ptr<Bitmap> turned(CreateEmptyBitmap(swap ? h : w, swap ? w : h, in.pixelFormat));
    Qel::Graphics::BufferInfo out;
    if (!turned || turned->Lock(out) != E_SUCCESS || !out.pPixels) {
        LOG(LOG_TYPE_ERROR, "New bitmap creation failed !!");
        from.Unlock();
        return nullptr;
    }
    const auto* src = static_cast<const unsigned char*>(in.pPixels);
    auto* dst = static_cast<unsigned char*>(out.pPixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int nx = x, ny = y;
            switch (orientation) {
            case 2: nx = w - 1 - x; break;
            case 3: nx = w - 1 - x, ny = h - 1 - y; break;
            case 4: ny = h - 1 - y; break;
            case 5: nx = y, ny = x; break;
            // A quarter turn clockwise: in a 4 x 3 picture the top left pixel (0, 0) goes to (2,
            // 0), the top right of the 3 x 4 result. The default case, orientation 8, turns the
            // other way and sends it to (0, 3), the bottom left.
            case 6: nx = h - 1 - y, ny = x; break;
            case 7: nx = h - 1 - y, ny = w - 1 - x; break;
            default: nx = y, ny = w - 1 - x; break;
            }
            // Rows are found by each buffer's own pitch, since a row may take more bytes than its
            // pixels need and the two bitmaps can differ in this.
            std::memcpy(dst + ny * out.pitch + nx * bytes, src + y * in.pitch + x * bytes, bytes);
        }
    }
    turned->Unlock();
    from.Unlock();
    return turned.release();
}

// The path takes the place of the address in the id. An empty result means the bitmap was not
// taken and still belongs to the caller.
String ResManager::SetLocalBitmap(ImageType type, const String& path, Bitmap* bitmap) {
    String id = GenerateNetBitmapID(type, path);
    return SetNetBitmap(id, bitmap) ? id : String();
}

String ResManager::LoadLocalBitmap(ImageType type, const String& path) {
    std::unique_ptr<Qel::Content::AudioMetadata> meta(Qel::Content::ContentManagerUtil::GetAudioMetaN(path));
    if (!meta || type < 10 || type > 12) return String();
    // Type 10 uses the small embedded thumbnail and is scaled to 96 x 96; types 11 and 12 use the
    // full album art at 480 x 480.
    std::unique_ptr<Bitmap> art(type == 10 ? meta->GetThumbnailN() : meta->GetAlbumArtN());
    if (!art) return String();
    int size = type == 10 ? 96 : 480;
    std::unique_ptr<Bitmap> scaled(CreateResizedBitmap(art.get(), size, size, true, true, Qel::Graphics::Color()));
    if (!scaled) return String();
    String id = SetLocalBitmap(type, path, scaled.get());
    // A non-empty id means the cache has kept or deleted the bitmap, so the pointer must be let go
    // without deleting it again. On an empty id, scaled frees it.
    if (!id.IsEmpty()) scaled.release();
    return id;
}
