#pragma once
// A panel standing in for an ad while testing: it closes itself three seconds after showing.

#include "engine/time/routine.hpp"
#include "ui/form.hpp"

namespace game {

class form_testAds : public form {
public:
    static constexpr float shown_seconds = 3;
    void show() override;

private:
    engine::routine close_later();
};

}  // namespace game
