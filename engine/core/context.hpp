#pragma once
// What one run of the game keeps, in one place. A `parts` holds at most one object of each
// type; an object is made the first time it is asked for (on the main thread) and all of
// them go together, newest first, when the holder goes. Making a new holder is starting
// afresh: nothing to reset by hand and nothing left over from the one before.
//
// `context` is the engine's per-run state (the handle slots, the component registry, the
// asset database, the clock, input, the caches, the current scene: each module keeps its part
// here) and points to the game state being played, itself a `parts` that the game owns. The
// program makes one context and installs it; a test can make as many as it likes and switch
// between them with `context::use`. Code that runs with none installed gets the process's own,
// which is never destroyed (what statics still hold may be let go of as the process ends).
//
// The engine's base parts (the log's counts, the random source, the routines' book, the
// component registry, the handle slots, the layer names, the scenes' book and the prefab
// library) are made with the context, in that order, so they go last and in the reverse
// order: every part made later may still let go of objects, handles and prefabs as it goes.
// While a context goes it is the current one, so what its parts let go of finds its own.
// Anything made in a context (an object, a handle, a prefab) must not outlive it.
//
//     struct tally { int hits = 0; };
//     engine::context::current().part<tally>().hits++;

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace engine {

class parts {
public:
    parts() = default;
    ~parts();
    parts(const parts&) = delete;
    parts& operator=(const parts&) = delete;

    // The part of type T, made by its default constructor the first time it is asked for.
    template <class T>
    T& get() {
        const std::size_t i = id_of<T>();
        void* p = slots_[i].load(std::memory_order_acquire);
        if (!p)
            p = make(i, [] { return holder{new T(), [](void* q) { delete static_cast<T*>(q); }}; });
        return *static_cast<T*>(p);
    }

    // The part of type T if it has been made, else null (never makes it).
    template <class T>
    T* find() const {
        return static_cast<T*>(slots_[id_of<T>()].load(std::memory_order_acquire));
    }

    // How many kinds of part a program may have.
    static constexpr std::size_t capacity = 256;

private:
    friend class context;
    struct holder {
        void* object;
        void (*destroy)(void*);
    };
    using maker = holder (*)();

    template <class T>
    static std::size_t id_of() {
        static const std::size_t id = next_id();
        return id;
    }
    static std::size_t next_id();
    void* make(std::size_t id, maker m);
    // Destroys every part, newest first.
    void clear();

    std::array<std::atomic<void*>, capacity> slots_{};
    std::array<void (*)(void*), capacity> destroys_{};
    // The order parts were made in, for destroying them newest first.
    std::array<std::size_t, capacity> order_{};
    std::size_t made_ = 0;
    // Making is rare; a part made while another is being made (its constructor asks for one)
    // takes the same lock again.
    std::recursive_mutex making_;
};

class context {
public:
    context();
    ~context();
    context(const context&) = delete;
    context& operator=(const context&) = delete;

    // The installed context, else the process's own.
    static context& current();

    // Installs a context for as long as it lives, then puts back the one before.
    class use {
    public:
        explicit use(context& c);
        ~use();
        use(const use&) = delete;
        use& operator=(const use&) = delete;

    private:
        context* before_;
    };

    // The engine module's part of type T in this context.
    template <class T>
    T& part() {
        return engine_.get<T>();
    }
    // The part of type T if it has been made, else null (never makes it).
    template <class T>
    T* find_part() const {
        return engine_.find<T>();
    }

    // The game state being played in this context: the one the game installed, else the
    // context's own (made afresh with the context).
    parts& game() { return game_ ? *game_ : *own_game_; }
    // Drops the context's own game state and starts it afresh (an installed one is untouched).
    void renew_own_game() {
        std::unique_ptr<parts> old = std::move(own_game_);
        own_game_ = std::make_unique<parts>();
        old.reset();  // what it drops while it goes sees the new one
    }
    // Installs a game state (null: back to the context's own); returns the one before.
    parts* set_game(parts* g) {
        parts* before = game_;
        game_ = g;
        return before;
    }

private:
    parts engine_;
    // Declared after the engine's part so that it goes first: the game's state may still
    // reach the engine as it goes.
    std::unique_ptr<parts> own_game_ = std::make_unique<parts>();
    parts* game_ = nullptr;
};

}  // namespace engine
