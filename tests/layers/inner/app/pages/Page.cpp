// A page that reads the FAT structures itself.
#include "engine/fat/Fat.h"
#include "engine/request/Request.h"
