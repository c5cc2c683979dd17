#pragma once
#include "engine/a/a.hpp"
