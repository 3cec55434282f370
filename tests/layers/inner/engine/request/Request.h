// A request of the engine, which uses the FAT reader.
#include "engine/fat/Fat.h"
