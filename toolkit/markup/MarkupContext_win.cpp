// Until the window-side markup context is built, elements have none.
#include "toolkit/markup/MarkupContextLink.h"

void MarkupContextAddRef(CTKMarkupContext*) {}

void MarkupContextReleaseElement(CTKMarkupContext*, CTKMarkupInputElement*) {}

CTKMarkupDelegate* MarkupContextFindDelegate(CTKMarkupContext*, const wchar_t*) { return nullptr; }

void MarkupContextRaiseHandlers(CTKMarkupContext*, CTKMarkupInputElement*, CTKMarkupRoutedEventArgs*) {}

void MarkupContextQueryCursor(CTKMarkupContext*) {}
