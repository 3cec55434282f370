// The program's markup documents, by name.
#pragma once
#include <cstddef>

struct MarkupDocument {
    const wchar_t* name;
    const wchar_t* description;
    const wchar_t* text;
};

extern const MarkupDocument kMarkupDocuments[];
extern const size_t kMarkupDocumentCount;
