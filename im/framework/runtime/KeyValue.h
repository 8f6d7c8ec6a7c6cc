#pragma once
// One emoticon entry: its text code and its two pictures.

#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

// The pictures of one emoticon: the one in the emoticon list and the one in
// the panel. References only; the bitmaps are neither copied nor owned.
class EmotIconImage {
public:
    EmotIconImage() = default;
    EmotIconImage(const EmotIconImage& other) = default;
    EmotIconImage& operator=(const EmotIconImage& other) = default;

    void setEmotIconIconList(Qel::Graphics::Bitmap* bitmap) { iconList_ = bitmap; }
    Qel::Graphics::Bitmap* getEmotIconIconList() const { return iconList_; }
    void setEmotIconPanel(Qel::Graphics::Bitmap* bitmap) { panel_ = bitmap; }
    Qel::Graphics::Bitmap* getEmotIconPanel() const { return panel_; }

private:
    Qel::Graphics::Bitmap* iconList_ = nullptr;
    Qel::Graphics::Bitmap* panel_ = nullptr;
};

class KeyValue {
public:
    KeyValue(Qel::Base::String& key, EmotIconImage& image) : key_(key), image_(image) {}
    Qel::Base::String& GetKey() { return key_; }
    EmotIconImage& GetImage() { return image_; }

private:
    Qel::Base::String key_;
    EmotIconImage image_;
};
