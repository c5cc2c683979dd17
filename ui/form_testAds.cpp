#include "ui/form_testAds.hpp"

#include "engine/time/clock.hpp"

namespace game {

void form_testAds::show() {
    form::show();
    start_routine(close_later());
}

engine::routine form_testAds::close_later() {
    // Real seconds: an ad is watched with the game paused just as well.
    float left = shown_seconds;
    while (left > 0) {
        co_await engine::next_frame();
        left -= static_cast<float>(engine::time::get().unscaled_delta());
    }
    hide();
}

}  // namespace game
