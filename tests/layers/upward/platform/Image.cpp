// The platform layer, which may include nothing of the engine.
#include "engine/fat/Fat.h"
