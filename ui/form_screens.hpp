#pragma once
// The screens service over forms: each screen kind is found by `find`, which the screens
// implement; showing, hiding, writing and refreshing then go to that form, and the window,
// the shown list and what a closed window goes back to are the form registry's.

#include "contracts/services.hpp"

namespace game {

class form_screens : public screens_service {
public:
    form* find(screen s) override = 0;
    outcome show(screen s) override;
    outcome hide(screen s) override;
    outcome write(screen s, const std::string& key, const std::any& value) override;
    outcome refresh(screen s) override;
    outcome close_window(bool go_back) override;
    outcome refresh_all_shown() override;
    outcome keep_main_hidden() override;
    bool shown(screen s) override;
};

}  // namespace game
