#pragma once
// A tree with a planted cycle for tools/include_graph: a -> b -> a; c only includes a.
#include "engine/b/b.hpp"
