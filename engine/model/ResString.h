// Localised texts by string-table number, for the engine and the interface.
//
// LoadResString asks the installed text provider first (the application
// installs one that serves the chosen language document), then the program's
// own string table; it answers the empty string when neither has the number.
#pragma once
#include <cstdint>
#include <string>

std::wstring LoadResString(uint32_t id);

// The provider answers true and fills `text` when it knows the number.
using ResStringProvider = bool (*)(uint32_t id, std::wstring& text);
// Installs the provider (null removes it); returns the previous one.
ResStringProvider SetResStringProvider(ResStringProvider provider);
