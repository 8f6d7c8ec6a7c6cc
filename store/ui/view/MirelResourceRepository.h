#pragma once
// The one cache of the pictures shipped with the store client (ids 13000 to
// 13102, each file loaded from the package resources on first use and shared
// by every view) and the decoder of downloaded pictures, which the caller
// then owns. Created with the view manager and destroyed with it. Main thread.

#include <array>
#include <memory>

#include "MirelTypes.h"
#include "view/MirelViewTypes.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Media { class Image; } }

class MirelResourceRepository {
public:
    static constexpr int BITMAP_COUNT = MIREL_BITMAP_LAST - MIREL_BITMAP_FIRST + 1;

    static MirelResourceRepository* Instance();
    static void RemoveInstance();
    virtual ~MirelResourceRepository();

    MIResult Construct();
    // Shared, owned by the repository; null for an id outside the table or a
    // file that cannot be loaded (the next call tries again).
    Qel::Graphics::Bitmap* BitmapById(int id);
    // A new bitmap decoded from a downloaded file; a file that exists but
    // does not decode is deleted so that it is fetched again.
    Qel::Graphics::Bitmap* CreateBitmapN(const MIString& path);
    // The resource file name of an id; empty outside the table.
    static const char* FileName(int id);
    int LoadCount() const { return loads_; }

private:
    MirelResourceRepository();
    std::array<std::unique_ptr<Qel::Graphics::Bitmap>, BITMAP_COUNT> bitmaps_;
    std::unique_ptr<Qel::Media::Image> decoder_;
    int loads_ = 0;
};
