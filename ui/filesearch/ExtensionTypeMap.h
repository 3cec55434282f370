// The file types the machine knows, for the type page of the search: the
// classes registered under HKEY_CLASSES_ROOT grouped by the shell's type
// description, each description with its extensions joined by ";". Read
// once per process; two entries for all files sort first (keys ".00..."
// and ".01...", their list "*").
#pragma once
#include <windows.h>

#include <map>
#include <string>

class ExtensionTypeMap {
public:
    using Map = std::map<std::wstring, std::wstring>;

    static ExtensionTypeMap& Instance();

    // Reads the registry's classes into the map.
    void Build();
    // Appends the extension to the description's list (a new entry when
    // the description is new).
    void Add(const std::wstring& description, const std::wstring& extension);

    const Map& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    // The list of a description; empty when it has no entry.
    std::wstring ListOf(const std::wstring& description) const;
    // Forgets everything (tests; the program keeps the map for its life).
    void Clear() { m_entries.clear(); }

private:
    ExtensionTypeMap() = default;
    Map m_entries;
};

// The shell's type description of a file name or extension, a lower-case
// first letter made upper case.
std::wstring GetShellTypeName(const std::wstring& name);
