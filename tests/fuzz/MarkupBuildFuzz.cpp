// Fuzz target: arbitrary input as markup text, through the parser's token
// stream to its end and then through a whole build and release.
//
// The first byte chooses the input form: 'B' gives the rest as byte input
// (the ANSI code page, UTF-8 after an encoding instruction); anything else
// gives the rest as UTF-16 text (little-endian code units).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupParser.h"

namespace {

// Tokens to the end: every token takes input, and no buffer outgrows it.
void Tokenize(CTKMarkupParser& parser, size_t units)
{
    const size_t maxTokens = 2 * units + 4;
    size_t tokens = 0;
    for (;;) {
        int t = parser.NextToken();
        // Error tokens carry a fixed message instead of input.
        if (t > 0 && (size_t)parser.GetValueLength() > units + 2) abort();
        if (++tokens > maxTokens) abort();
        if (t <= 0) break;
    }
}

template <class Unit>
void Run(const Unit* start, const Unit* end, size_t units)
{
    {
        CTKMarkupParser parser;
        parser.SetBuffer(start, end);
        Tokenize(parser, units);
    }
    CTKMarkupParser parser;
    parser.SetBuffer(start, end);
    CTKMarkupBuilder builder(nullptr);
    CTKMarkupObject* root = builder.Build(&parser);
    if (root) root->Release();
    else if (builder.GetErrorText().empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MarkupRegisterAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    if (data[0] == 'B') {
        const char* bytes = reinterpret_cast<const char*>(data + 1);
        Run(bytes, bytes + (size - 1), size - 1);
        return 0;
    }
    std::vector<wchar_t> text((size - 1) / 2);
    for (size_t i = 0; i < text.size(); ++i) text[i] = (wchar_t)(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    Run(text.data(), text.data() + text.size(), text.size());
    return 0;
}
