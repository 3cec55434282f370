// What the portable markup objects ask of the markup context they were built
// for. The context itself is a window-side class (MarkupContext.h); these
// calls reach it from code that cannot see it. On the host, where no context
// exists, they are stand-ins (MarkupContext_host.cpp).
#pragma once

class CTKMarkupContext;
class CTKMarkupDelegate;
class CTKMarkupInputElement;
class CTKMarkupRoutedEventArgs;

// One more reference for an element created for the context.
void MarkupContextAddRef(CTKMarkupContext* context);
// An element of the context dies: the context forgets it and drops the
// element's reference.
void MarkupContextReleaseElement(CTKMarkupContext* context, CTKMarkupInputElement* element);
// The delegate registered under the name, null when none.
CTKMarkupDelegate* MarkupContextFindDelegate(CTKMarkupContext* context, const wchar_t* name);
// The context-wide handlers of an event that no element handled.
void MarkupContextRaiseHandlers(CTKMarkupContext* context, CTKMarkupInputElement* source,
                                CTKMarkupRoutedEventArgs* args);
// The element's Cursor changed: the context shows the cursor again.
void MarkupContextQueryCursor(CTKMarkupContext* context);
// Repaint the element's area of the host.
void MarkupContextInvalidateVisual(CTKMarkupContext* context, CTKMarkupInputElement* element);
// The element's size changed up to the root: the host lays out and repaints.
void MarkupContextInvalidateArrange(CTKMarkupContext* context, CTKMarkupInputElement* element);

class CTKMarkupDrawingContext;
// A drawing context over a screen-compatible memory DC for measuring outside
// a paint (none on the host); MarkupDestroyMeasureContext ends it.
CTKMarkupDrawingContext* MarkupCreateMeasureContext(CTKMarkupContext* context);
void MarkupDestroyMeasureContext(CTKMarkupDrawingContext* dc);
// Measurements taken with the context must not be cached (false for none).
bool MarkupDisablesLayoutCache(CTKMarkupDrawingContext* dc);
// The element takes or gives back the host's mouse capture.
void MarkupContextCaptureMouse(CTKMarkupContext* context, CTKMarkupInputElement* element);
void MarkupContextReleaseMouseCapture(CTKMarkupContext* context, CTKMarkupInputElement* element);
