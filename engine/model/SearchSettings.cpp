/*
 * A function-local static is built with its defaults on the first call and shared after that.
 */
#include "engine/model/SearchSettings.h"

SearchSettings& GetSearchSettings()
{
    static SearchSettings settings;
    return settings;
}
