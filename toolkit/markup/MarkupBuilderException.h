// The exception behind every builder error; the builder catches it and turns
// it into its error text.
#pragma once
#include <cstddef>

#include "platform/mfc/SimpleException.h"

class CTKMarkupBuilderException : public CSimpleException {
public:
    // Messages longer than 255 characters are cut.
    explicit CTKMarkupBuilderException(const wchar_t* message);
    int GetErrorMessage(wchar_t* buffer, unsigned int max, unsigned int* helpContext = nullptr) const override;
    const wchar_t* Message() const { return m_message; }

private:
    wchar_t m_message[256];
};
