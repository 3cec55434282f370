// Host stand-in: nothing draws on the host.
#include "toolkit/markup/MarkupVisual.h"

// Visits nothing: no children are rendered and OnNotRendered is never reached from here, so
// elements draw nothing and hide nothing.
void CTKMarkupUIElement::Render(CTKMarkupDrawingContext*) {}

#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupPanels.h"

// No images, drawing or child windows on the host; an image keeps the size
// a test gave it.
CTKMarkupImage::~CTKMarkupImage() {}

// Loading does nothing, so no image is ever held on the host.
void CTKMarkupImage::LoadImage(int32_t) {}

MarkupSize CTKMarkupImage::GetImageSize() const { return m_testSize; }

void CTKMarkupImage::OnRender(CTKMarkupDrawingContext*) {}

void CTKMarkupBorder::OnRender(CTKMarkupDrawingContext*) {}

void CTKMarkupPanel::OnRender(CTKMarkupDrawingContext*) {}

void CTKMarkupWindowContainer::OnRender(CTKMarkupDrawingContext*) {}

void CTKMarkupWindowContainer::OnNotRendered(CTKMarkupDrawingContext*) {}

#include "toolkit/markup/MarkupShapes.h"

void CTKMarkupRectangle::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupEllipse::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupLine::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupPolyline::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupPolygon::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupPath::OnRender(CTKMarkupDrawingContext*) {}

#include "toolkit/markup/MarkupTextBlock.h"

void CTKMarkupTextBlock::OnRender(CTKMarkupDrawingContext*) {}

#include "toolkit/markup/MarkupControls.h"

CTKMarkupButtonBase::~CTKMarkupButtonBase() {}
// No theme is ever opened, so OpenTheme and IsThemed both answer false, and code that branches on
// theming takes the unthemed path.
bool CTKMarkupButtonBase::OpenTheme() { return false; }
bool CTKMarkupButtonBase::IsThemed() { return false; }
void CTKMarkupButton::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupButton::OnRenderFocusVisual(CTKMarkupDrawingContext*) {}
void CTKMarkupToggleButton::OnRenderFocusVisual(CTKMarkupDrawingContext*) {}
void CTKMarkupCheckBox::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupRadioButton::OnRender(CTKMarkupDrawingContext*) {}

#include "toolkit/markup/MarkupScrollViewer.h"

// On the host a press is one step: the command of the part under it.
void CTKMarkupScrollBar::PerformTrack(int32_t x, int32_t y, bool)
{
    // Only the two arrows and the track on either side of the thumb send a command; a hit on the
    // thumb or on any other part sends none.
    switch (HitTestScrollBar(x, y)) {
    case kFirstArrow: SendScroll(kMarkupLineUp, 0); break;
    case kSecondArrow: SendScroll(kMarkupLineDown, 0); break;
    case kTrackBefore: SendScroll(kMarkupPageUp, 0); break;
    case kTrackAfter: SendScroll(kMarkupPageDown, 0); break;
    default: break;
    }
    // An end-of-scroll follows every press, including one that hit nothing, so a listener always
    // sees the scroll finish.
    SendScroll(kMarkupEndScroll, 0);
}

// Scroll bars and grippers draw nothing here; only the press handling above acts.
void CTKMarkupScrollBar::OnRender(CTKMarkupDrawingContext*) {}
void CTKMarkupScrollBarGripper::OnRender(CTKMarkupDrawingContext*) {}
