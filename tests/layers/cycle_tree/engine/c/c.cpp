#include "engine/a/a.hpp"
#include "engine/c/c.hpp"
