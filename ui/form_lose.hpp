#pragma once
// The lose panel: the gold the lost level still paid.
#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class ui_text;
}

namespace game {

class form_lose : public form {
public:
    engine::handle<engine::ui_text> earnGoldText;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void refresh() override;
};

}  // namespace game
