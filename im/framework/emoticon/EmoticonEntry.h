#pragma once
// A value of the chat's code-to-picture map: the emoticon's two pictures,
// owned here, so that emptying the map with its values frees them.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Bitmap.h"
#include "runtime/KeyValue.h"

class EmoticonEntry : public Qel::Base::Object {
public:
    EmoticonEntry(Qel::Graphics::Bitmap* iconList, Qel::Graphics::Bitmap* panel) : iconList_(iconList), panel_(panel)
    {
        image_.setEmotIconIconList(iconList);
        image_.setEmotIconPanel(panel);
    }
    const EmotIconImage& GetImage() const { return image_; }

private:
    std::unique_ptr<Qel::Graphics::Bitmap> iconList_;
    std::unique_ptr<Qel::Graphics::Bitmap> panel_;
    EmotIconImage image_;
};
