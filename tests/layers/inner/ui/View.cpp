// A view that reads the NTFS structures itself.
#include "engine/ntfs/Ntfs.h"
