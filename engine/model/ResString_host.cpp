// On the host there is no string table: only an installed provider answers.
#include <cstdint>
#include <string>

bool LoadModuleString(uint32_t, std::wstring&) { return false; }
