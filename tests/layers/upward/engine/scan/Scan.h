// The full scan, which reads FAT volumes.
#include "engine/fat/Fat.h"
