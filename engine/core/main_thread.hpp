#pragma once
// Objects and asset records belong to the main thread: nothing in the engine locks them. A
// scene built ahead takes them to the thread that builds it, for as long as it builds, and
// the main thread leaves them alone meanwhile. The engine's object creation and destruction
// and its record reads check this (ARROWKEEP_CHECK), so that an object made or a record read
// on the wrong thread fails where it happens, not as a rare corruption later.

namespace engine::main_thread {

// Whether the calling thread may create and destroy objects and read records now: the main
// thread (the one that started the program) unless they are handed away, else the thread
// holding them.
bool owns_objects();

// Called on the main thread just before it starts a thread that builds ahead: from then on
// no thread owns the objects until the builder takes them.
void hand_away();

// Held by the thread that builds ahead for as long as it builds; when it goes, the objects
// are the main thread's again.
class held_here {
public:
    held_here();
    ~held_here();
    held_here(const held_here&) = delete;
    held_here& operator=(const held_here&) = delete;
};

}  // namespace engine::main_thread
