// What the request tests share: the process's search settings put back at
// the end of a test, and the choice of file types.
#pragma once
#include <initializer_list>

#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"

class SettingsGuard {
public:
    SettingsGuard() : m_saved(GetSearchSettings()) {}
    ~SettingsGuard() { GetSearchSettings() = m_saved; }

private:
    SearchSettings m_saved;
};

// The user selected these file types (by short name) and no others.
inline void SelectTypes(std::initializer_list<const wchar_t*> types)
{
    GetSearchSettings().selectedTypeIds.clear();
    for (const wchar_t* t : types) GetSearchSettings().selectedTypeIds.push_back(FileTypeCatalog::FindIdByShortName(t));
}
