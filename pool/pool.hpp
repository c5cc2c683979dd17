#pragma once
// Objects needed again and again (every sound) are copied from named templates once and then
// reused. The pool manager (the object named "pool manager") holds one template per kind as a
// direct child and stays inactive, so whatever is parked under it is switched off; a copy
// handed out moves to the scene root and wakes, and gives itself back with pool::remove.

#include <climits>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class pool : public engine::behaviour {
public:
    // For a copy: the template it was made from; empty for templates and the manager.
    engine::handle<pool> source;
    // For a copy: handed out and in use.
    bool is_active = false;
    // For a template: its copies, oldest first.
    std::vector<engine::handle<pool>> embed;

    // The pool manager and its templates, found when the manager is created: a part of the
    // game state.
    static engine::handle<pool>& manager();
    static std::vector<engine::handle<pool>>& sources();

    // The most copies a template may have.
    virtual int _max_count() const { return INT_MAX; }
    // A copy was handed out / given back.
    virtual void active() {}
    virtual void removed() {}

    // A parked or new copy of the template named `name` (surrounding white space ignored);
    // nullptr when there is no such template (logged) or all its copies are busy.
    static pool* use(const std::string& name);
    // One more copy of the template `p`, parked.
    static pool* expand(pool& p);
    static void activate(pool& p);
    static void remove(pool& p);
    static void remove(pool* p) {
        if (p) remove(*p);
    }

    void on_create() override;
};

}  // namespace game
