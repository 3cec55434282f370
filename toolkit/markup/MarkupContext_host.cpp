// Host stand-ins: no markup context exists in the host build.
#include "toolkit/markup/MarkupContextLink.h"

void MarkupContextAddRef(CTKMarkupContext*) {}

void MarkupContextReleaseElement(CTKMarkupContext*, CTKMarkupInputElement*) {}

// Every delegate lookup fails here, so a named event handler in markup never finds a delegate.
CTKMarkupDelegate* MarkupContextFindDelegate(CTKMarkupContext*, const wchar_t*) { return nullptr; }

void MarkupContextRaiseHandlers(CTKMarkupContext*, CTKMarkupInputElement*, CTKMarkupRoutedEventArgs*) {}

void MarkupContextQueryCursor(CTKMarkupContext*) {}

void MarkupContextInvalidateVisual(CTKMarkupContext*, CTKMarkupInputElement*) {}

void MarkupContextInvalidateArrange(CTKMarkupContext*, CTKMarkupInputElement*) {}

// No drawing context is made, and MarkupDisablesLayoutCache below answers false for it, so
// measurements may be cached.
CTKMarkupDrawingContext* MarkupCreateMeasureContext(CTKMarkupContext*) { return nullptr; }

void MarkupDestroyMeasureContext(CTKMarkupDrawingContext*) {}

bool MarkupDisablesLayoutCache(CTKMarkupDrawingContext*) { return false; }

// Capture requests do nothing, so no element is ever recorded as holding the mouse.
void MarkupContextCaptureMouse(CTKMarkupContext*, CTKMarkupInputElement*) {}

void MarkupContextReleaseMouseCapture(CTKMarkupContext*, CTKMarkupInputElement*) {}
