#pragma once
// What a date picker's listener heard: each date chosen as "Y-M-D" and each
// cancel as "canceled", in order.

#include <string>
#include <vector>

#include "Qel/Ui/Listeners.h"

struct DatesSeen : Qel::Ui::IDateChangeEventListener {
    std::vector<std::string> seen;
    void OnDateChanged(const Qel::Ui::Control&, int y, int m, int d) override {
        seen.push_back(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
    }
    void OnDateChangeCanceled(const Qel::Ui::Control&) override { seen.push_back("canceled"); }
};
