#include "ui/form_lose.hpp"

#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/screen_parts.hpp"

namespace game {

using namespace screen_parts;

void form_lose::init() { earnGoldText = label_under(owner().find_child("coinsearnedvalue2")); }

void form_lose::write(const std::string& key, const std::any& value) {
    if (key == "goldEarn") set_text(earnGoldText, form_toolTip::text_of(value));
}

void form_lose::refresh() { write("goldEarn", king::goldEarned()); }

}  // namespace game
