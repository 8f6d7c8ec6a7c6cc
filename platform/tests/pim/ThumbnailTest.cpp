// A contact's thumbnail, from a picture file or a vCard's PHOTO: pictures
// that do not decode are refused at once with the decoder's result (the
// card's other values still import), and a large picture is stored as a
// small reduced copy. The pictures are made by python3 (PIL, zlib) for each
// test; what was stored is read back with sqlite3 and PIL.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PimTestSupport.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Social/Addressbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

// Writes the pictures of the table into <root>/Home.
const char* const kMakePictures = R"PY(
import io, struct, sys, zlib
from PIL import Image
home = sys.argv[1]

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

def png_header(width, height):
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))

def save(name, data):
    with open(home + '/' + name, 'wb') as f:
        f.write(data)

# 7000 x 7000 (49 megapixels) declared, a few bytes of pixels.
save('huge-header.png', png_header(7000, 7000) + chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b''))
save('header-only.png', png_header(10, 10))
small = io.BytesIO()
Image.new('RGB', (64, 64), (200, 40, 40)).save(small, 'JPEG')
save('truncated.jpg', small.getvalue()[:len(small.getvalue()) // 2])
big = Image.new('RGB', (6000, 6000), (40, 120, 200))
big.paste((230, 200, 40), (0, 0, 3000, 6000))
big.save(home + '/big.jpg', 'JPEG', quality=80)
# A card's line is at most 256 KiB: a smaller picture for the PHOTO.
big.resize((2400, 2400)).save(home + '/card.jpg', 'JPEG', quality=80)
wide = Image.new('RGBA', (600, 300), (0, 90, 200, 128))
wide.save(home + '/wide.png', 'PNG')
)PY";

// The stored thumbnail of the only contact: "<format> <width> <height>".
const char* const kReadStored = R"PY(
import io, sqlite3, sys
from PIL import Image
blob = sqlite3.connect(sys.argv[1]).execute('SELECT thumbnail FROM contacts').fetchone()[0]
picture = Image.open(io.BytesIO(blob))
print(picture.format, picture.width, picture.height, picture.mode, len(blob))
)PY";

class ThumbnailTest : public pimtest::PimTest {
protected:
    void SetUp() override {
        pimtest::PimTest::SetUp();
        ASSERT_EQ(Python(kMakePictures, {Root() + "/Home"}), "");
    }
    // What the decoder answers for the file's bytes.
    result DecoderResult(const std::string& name) {
        std::string bytes = ReadFile("Home/" + name);
        Base::ByteBuffer buffer;
        buffer.Construct(static_cast<int>(bytes.size()));
        buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        buffer.Flip();
        Media::Image image;
        image.Construct();
        std::unique_ptr<Graphics::Bitmap> bitmap(image.DecodeN(buffer, Media::Image::GetImageFormat(buffer),
                                                               Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        return bitmap != nullptr ? E_SUCCESS : GetLastResult();
    }
    // Imports a card of the given name whose PHOTO is the file's bytes.
    int ImportCard(const std::string& name, const std::string& picture) {
        std::string bytes = ReadFile("Home/" + picture);
        std::string photo = Base::Utility::Base64::Encode(reinterpret_cast<const byte*>(bytes.data()),
                                                          static_cast<int>(bytes.size()));
        std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + name + ";;;;\r\nFN:" + name +
                           "\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + photo + "\r\nEND:VCARD\r\n";
        int count = 0;
        EXPECT_EQ(PimHost::ImportText(card, false, count), E_SUCCESS) << picture;
        return count;
    }
};

TEST_F(ThumbnailTest, PicturesThatDoNotDecodeAreRefusedWithTheDecodersResult) {
    const struct {
        const char* file;
        result expected;
    } cases[] = {
        {"huge-header.png", E_OUT_OF_MEMORY},
        {"header-only.png", E_INVALID_FORMAT},
        {"truncated.jpg", E_INVALID_FORMAT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecoderResult(c.file), c.expected) << c.file;
        Contact contact;
        EXPECT_EQ(contact.SetThumbnail(String(("/Home/" + std::string(c.file)).c_str())), c.expected) << c.file;
        EXPECT_FALSE(contact.HasThumbnail()) << c.file;
        // From a vCard: the card is there, without the picture.
        EXPECT_EQ(ImportCard(std::string("Card ") + c.file, c.file), 1) << c.file;
        EXPECT_EQ(Sql(std::string("SELECT thumbnail IS NULL FROM contacts WHERE last_name = 'Card ") + c.file + "'"),
                  "1")
            << c.file;
    }
}

TEST_F(ThumbnailTest, LargePicturesAreStoredAsSmallReducedCopies) {
    const struct {
        const char* file;
        bool fromCard;
        const char* stored;   // format, width, height, mode as PIL reads them
    } cases[] = {
        {"big.jpg", false, "JPEG 256 256 RGB"},   // 6000 x 6000
        {"wide.png", false, "PNG 256 128 RGBA"},  // 600 x 300, half transparent
        {"card.jpg", true, "JPEG 256 256 RGB"},   // 2400 x 2400
        {"wide.png", true, "PNG 256 128 RGBA"},
    };
    for (const auto& c : cases) {
        Sql("DELETE FROM contacts");
        if (c.fromCard) {
            ASSERT_EQ(ImportCard("Big", c.file), 1);
        } else {
            Contact contact;
            ASSERT_EQ(contact.SetThumbnail(String(("/Home/" + std::string(c.file)).c_str())), E_SUCCESS) << c.file;
            Addressbook book;
            ASSERT_EQ(book.Construct(), E_SUCCESS);
            ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        }
        std::string stored = Python(kReadStored, {StorePath()});
        EXPECT_EQ(stored.substr(0, stored.rfind(' ')), c.stored) << c.file << (c.fromCard ? " card" : " file");
        EXPECT_LT(std::stol(stored.substr(stored.rfind(' ') + 1)), 64 * 1024) << stored;

        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        std::unique_ptr<Base::Collection::IList> all(book.GetContactsN(1, 10));
        ASSERT_NE(all, nullptr);
        std::unique_ptr<Graphics::Bitmap> bitmap(static_cast<Contact*>(all->GetAt(0))->GetThumbnailN());
        all->RemoveAll(true);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(std::max(bitmap->GetWidth(), bitmap->GetHeight()), 256) << c.file;
    }
}

}  // namespace
