#pragma once
// What a slider reports to its owner: the held button's value while it is
// pressed, moved and released, and clicks on the bar and the two icons.

class ISlideCtrlEventListener {
public:
    virtual ~ISlideCtrlEventListener() = default;
    virtual void OnSlideCtrlButtonPressed(int value) = 0;
    virtual void OnSlideCtrlButtonMove(int value) = 0;
    virtual void OnSlideCtrlButtonRelease(int value) = 0;
    virtual void OnSlideCtrlBarClicked(int value) = 0;
    virtual void OnSlideCtrlDownIconClicked(int value) = 0;
    virtual void OnSlideCtrlUpIconClicked(int value) = 0;
};
