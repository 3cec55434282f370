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
