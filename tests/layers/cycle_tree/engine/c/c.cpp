#include "engine/c/c.hpp"

#include "engine/a/a.hpp"
