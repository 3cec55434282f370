// A file system that includes the full scan above it.
#include "engine/scan/Scan.h"
