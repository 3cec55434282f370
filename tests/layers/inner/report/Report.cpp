// A report that reads the exFAT structures itself.
#include "engine/exfat/Exfat.h"
