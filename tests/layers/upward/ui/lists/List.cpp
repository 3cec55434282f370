// A list that includes the application above it.
#include "app/Text.h"
