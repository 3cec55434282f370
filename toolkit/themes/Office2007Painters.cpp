// The image-drawn painters of the Office 2007 look: galleries and their
// scroll bars, the zoom slider and progress bars.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/ScrollBase.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/themes/Office2007Theme.h"

#include <algorithm>

namespace {

// Colour passed as the transparent key wherever these painters draw an image with
// DrawImageTransparent.
const COLORREF kMagenta = RGB(255, 0, 255);
// Light grey one-pixel line used both under gallery labels and as the gallery's bottom separator.
const COLORREF kLabelLine = RGB(197, 197, 197);
// Zero margins, passed where a whole image cell is drawn without border margins.
const CRect kNoMargins(0, 0, 0, 0);

// A stretch of the bar along its axis, across its whole thickness.
CRect AlongBar(const ScrollBarLayout& l, int from, int to)
{
    // For a vertical bar with barRect (0, 0, 17, 100), from 20 to 40 gives (0, 20, 17, 40); a
    // horizontal bar gives (20, top, 40, bottom).
    const RECT& b = l.barRect;
    return l.vertical ? CRect(b.left, from, b.right, to) : CRect(from, b.top, to, b.bottom);
}

// The frame of a button in the states of the bar: 3 pressed, 2 hot, 1 while
// another part is pressed or hot, else 0.
int ButtonFrame(int part, int pressed, int hot)
{
    // The result indexes the button's state cells. With part = up arrow: pressed up gives 3; no
    // press but hot up gives 2; thumb pressed gives 1; nothing active gives 0.
    if (pressed == part) return 3;
    if (hot == part) return 2;
    return pressed || hot ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Galleries

void CTKControlGalleryOffice2007Theme::RefreshMetrics()
{
    // The base refresh runs first so these fixed heights override it; DrawScrollButtons stacks the
    // up (21) and down (19) buttons from the bar's top and gives the popup button the rest.
    CTKControlGalleryPaintManager::RefreshMetrics();
    m_nScrollUpHeight = 21;
    m_nScrollDownHeight = 19;
    CTKResourceImages* images = Theme()->GetImages();
    // Each face colour is read from the images' Toolbar section; a missing key leaves
    // (COLORREF)-1.
    m_clrSelectedFace = images->GetImageColor(L"Toolbar", L"ControlGallerySelected", (COLORREF)-1);
    m_clrNormalFace = images->GetImageColor(L"Toolbar", L"ControlGalleryNormal", (COLORREF)-1);
    m_clrBorder = images->GetImageColor(L"Toolbar", L"ControlGalleryBorder", (COLORREF)-1);
}

void CTKControlGalleryOffice2007Theme::FillControl(CDC* dc, CTKControlGallery* gallery, CRect rect)
{
    // m_pParent may be null. Only a popup bar in popup position uses theme colour 41, which the
    // Office 2007 refresh sets to a fixed light grey; every other gallery uses the selected face
    // only when it is both selected and enabled (GetEnabled() > 0).
    CTKCommandBar* bar = gallery->m_pParent;
    COLORREF face;
    if (bar && bar->GetType() == tkbtPopup && bar->GetPosition() == tkbpPopup)
        face = Theme()->GetColor(41);
    else
        face = gallery->GetSelected() && gallery->GetEnabled() > 0 ? m_clrSelectedFace : m_clrNormalFace;
    dc->FillSolidRect(rect, face);
    if (gallery->m_bShowBorders) dc->Draw3dRect(rect, m_clrBorder, m_clrBorder);
    // The separator sits one pixel above the bottom edge, so it stays inside the border drawn just
    // before.
    if (gallery->HasBottomSeparator()) dc->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, kLabelLine);
}

void CTKControlGalleryOffice2007Theme::DrawLabel(CDC* dc, GalleryItem* item, CRect rect)
{
    CTKPaintManager* pm = GetPaintManager();
    // Label background is colour 56, which the theme refresh reads from the ControlLabel key.
    dc->FillSolidRect(rect, pm->GetColor(56));
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, kLabelLine);
    // The previous font and background mode are saved here and restored after the text is drawn,
    // leaving the DC as it came.
    HGDIOBJ old = dc->SelectObject(pm->m_fontBold.GetSafeHandle());
    dc->SetTextColor(pm->GetColor(44));
    int mode = dc->SetBkMode(TRANSPARENT);
    CRect text = rect;
    // Text is inset 10 pixels on each side. DT_VCENTER needs DT_SINGLELINE, and DT_END_ELLIPSIS
    // shortens a long caption.
    text.DeflateRect(10, 0);
    ::DrawTextW(*dc, item->caption, item->caption.GetLength(), text, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
}

void CTKControlGalleryOffice2007Theme::DrawScrollButtons(CDC* dc, CTKControlGallery* gallery)
{
    // The buttons form a 15-pixel column at the right of the bar rectangle. For a bar from top 0
    // to bottom 60: up is 0–21, down 21–40, popup 40–60.
    CRect bar = gallery->GetBarRect();
    CRect up(bar.right - 15, bar.top, bar.right, bar.top + m_nScrollUpHeight);
    CRect down(up.left, up.bottom, up.right, up.bottom + m_nScrollDownHeight);
    CRect popup(up.left, down.bottom, up.right, bar.bottom);

    // While tracking, the hot part is the pressed button; otherwise it is the one under the
    // pointer.
    BOOL tracking = gallery->IsTracking();
    int pressed = tracking ? gallery->GetLayout().hotPart : 0;
    int hot = tracking ? 0 : gallery->GetLayout().hotPart;
    BOOL enabled = gallery->GetEnabled() > 0;
    // A keyboard selection with no hot item lights the popup button.
    if (!hot && !pressed && enabled && IsKeyboardState(gallery->GetSelected()) && gallery->m_nHotItem == -1)
        hot = CTKScrollBase::HitPopup;

    struct Button {
        LPCWSTR image;
        int part;
        CRect rect;
    } buttons[] = {
        {L"CONTROLGALLERYUP", CTKScrollBase::HitUpArrow, up},
        {L"CONTROLGALLERYDOWN", CTKScrollBase::HitDownArrow, down},
        {L"CONTROLGALLERYPOPUP", CTKScrollBase::HitPopup, popup},
    };
    for (const Button& b : buttons) {
        // Frame 4 of the 5 cells is used when the gallery is disabled or the button cannot act.
        int frame = enabled && gallery->CanScrollButtonAct(b.part) ? ButtonFrame(b.part, pressed, hot) : 4;
        // If the up image cannot be loaded, the down and popup buttons are skipped too; a failed
        // down or popup image does not stop the loop.
        if (!Theme()->DrawImageFrame(dc, b.image, b.rect, frame, 5, CRect(3, 3, 3, 3)) &&
            b.part == CTKScrollBase::HitUpArrow)
            return;
    }
}

void CTKControlGalleryOffice2007Theme::DrawScrollBar(CDC* dc, CTKScrollBase* bar)
{
    // Only styles 5 (light) and 6 (dark) are image-drawn; every other style goes to the base
    // painter.
    int style = bar->GetBarStyle();
    if (style != 5 && style != 6) {
        CTKControlGalleryPaintManager::DrawScrollBar(dc, bar);
        return;
    }
    const ScrollBarLayout& l = bar->GetLayout();
    // A bar with no thickness across its axis paints nothing.
    if (l.crossEnd - l.crossStart < 1) return;
    BOOL dark = style == 6;
    BOOL vertical = l.vertical != 0;
    int pressed = bar->IsTracking() ? l.hotPart : 0;
    int hot = bar->IsTracking() ? 0 : l.hotPart;
    BOOL enabled = BarEnabled(bar);
    // The thumb is drawn only when it has length and lies wholly between the two arrow buttons.
    BOOL hasThumb = enabled && l.thumbEnd > l.thumbStart && l.thumbStart >= l.upArrowEnd &&
                    l.thumbEnd <= l.downArrowStart;

    CTKOffice2007Theme* theme = Theme();
    // The dark glyphs, and the dark thumbs below, fall back to the light images when the dark one
    // does not load. The dark background and arrow images have no such fallback.
    LPCWSTR glyphs = dark && theme->LoadImage(L"CONTROLGALLERYSCROLLARROWGLYPHSDARK")
                         ? L"CONTROLGALLERYSCROLLARROWGLYPHSDARK"
                         : L"CONTROLGALLERYSCROLLARROWGLYPHS";
    LPCWSTR background, arrows, thumb, gripper;
    if (vertical) {
        background = dark ? L"CONTROLGALLERYSCROLLVERTICALDARK" : L"CONTROLGALLERYSCROLLVERTICALLIGHT";
        arrows = dark ? L"CONTROLGALLERYSCROLLARROWSVERTICALDARK" : L"CONTROLGALLERYSCROLLARROWSVERTICALLIGHT";
        thumb = dark && theme->LoadImage(L"CONTROLGALLERYSCROLLTHUMBVERTICALDARK") ? L"CONTROLGALLERYSCROLLTHUMBVERTICALDARK"
                                                                                   : L"CONTROLGALLERYSCROLLTHUMBVERTICAL";
        gripper = L"CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL";
    } else {
        background = dark ? L"CONTROLGALLERYSCROLLHORIZONTALDARK" : L"CONTROLGALLERYSCROLLHORIZONTALLIGHT";
        arrows = dark ? L"CONTROLGALLERYSCROLLARROWSHORIZONTALDARK" : L"CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT";
        thumb = dark && theme->LoadImage(L"CONTROLGALLERYSCROLLTHUMBHORIZONTALDARK")
                    ? L"CONTROLGALLERYSCROLLTHUMBHORIZONTALDARK"
                    : L"CONTROLGALLERYSCROLLTHUMBHORIZONTAL";
        gripper = L"CONTROLGALLERYSCROLLTHUMBGRIPPERHORIZONTAL";
    }
    const CRect barRect(l.barRect);
    // One pixel at each side across the bar is passed as the frame margin of the track image.
    const CRect trackMargins = vertical ? CRect(1, 0, 1, 0) : CRect(0, 1, 0, 1);
    // Without a background image, a horizontal bar falls back to the base painter and a vertical
    // one draws nothing.
    if (!theme->DrawImageFrame(dc, background, barRect, 0, 2, trackMargins)) {
        if (!vertical) CTKControlGalleryPaintManager::DrawScrollBar(dc, bar);
        return;
    }

    // The arrow buttons, on the bar less a pixel at each side, and their
    // glyphs: cells (from 1) normal, active, disabled of up, down, left,
    // right.
    CRect inner = barRect;
    if (vertical)
        inner.DeflateRect(1, 0);
    else
        inner.DeflateRect(0, 1);
    // firstCell is the 1-based glyph cell of the normal state: vertical up 1, down 5, horizontal
    // left 9, right 13. The next cell is active and the fourth is disabled.
    struct Arrow {
        int part;
        CRect rect;
        int firstCell;
    } arrowParts[] = {
        {CTKScrollBase::HitUpArrow,
         vertical ? CRect(inner.left, barRect.top, inner.right, l.upArrowEnd)
                  : CRect(barRect.left, inner.top, l.upArrowEnd, inner.bottom),
         vertical ? 1 : 9},
        {CTKScrollBase::HitDownArrow,
         vertical ? CRect(inner.left, l.downArrowStart, inner.right, barRect.bottom)
                  : CRect(l.downArrowStart, inner.top, barRect.right, inner.bottom),
         vertical ? 5 : 13},
    };
    CTKResourceImage* glyphImage = theme->LoadImage(glyphs);
    for (const Arrow& a : arrowParts) {
        int state = ButtonFrame(a.part, pressed, hot);
        // An idle arrow (state 0) shows only the track; any other state, including 1 while another
        // part is active, draws the button frame.
        if (enabled && state > 0) theme->DrawImageFrame(dc, arrows, a.rect, state, 4, CRect(3, 3, 3, 3));
        // A hot vertical down arrow has state 2, so it uses cell 6, which is source index 5 of the
        // 16 cells.
        int cell = !enabled ? a.firstCell + 3 : state ? a.firstCell + 1 : a.firstCell;
        if (glyphImage) {
            CPoint c = a.rect.CenterPoint();
            // The glyph gets a 9 × 9 target around the button centre, from c − 4 to c + 5.
            CRect target(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
            glyphImage->DrawImageTransparent(dc, target, glyphImage->GetSource(cell - 1, 16), kNoMargins, kMagenta);
        }
    }

    if (enabled) {
        // A pressed page region: the track beside the thumb, across the
        // whole bar.
        if (pressed == CTKScrollBase::HitPageUp)
            theme->DrawImageFrame(dc, background, AlongBar(l, l.upArrowEnd, l.thumbStart), 1, 2, trackMargins);
        if (pressed == CTKScrollBase::HitPageDown)
            theme->DrawImageFrame(dc, background, AlongBar(l, l.thumbEnd, l.downArrowStart), 1, 2, trackMargins);
    }
    if (!hasThumb) return;
    // The thumb uses 3 cells: 2 pressed, 1 hot, 0 otherwise, with 5-pixel margins on each side.
    int state = pressed == CTKScrollBase::HitThumb ? 2 : hot == CTKScrollBase::HitThumb ? 1 : 0;
    CRect thumbRect = AlongBar(l, l.thumbStart, l.thumbEnd);
    theme->DrawImageFrame(dc, thumb, thumbRect, state, 3, CRect(5, 5, 5, 5));
    // The gripper is drawn only on a thumb longer than 10 pixels. It is 8 × 8 around the centre;
    // horizontally it sits one pixel right (c.x − 3 to c.x + 5).
    if (l.thumbEnd - l.thumbStart > 10) {
        CPoint c = thumbRect.CenterPoint();
        CRect grip = vertical ? CRect(c.x - 4, c.y - 4, c.x + 4, c.y + 4) : CRect(c.x - 3, c.y - 4, c.x + 5, c.y + 4);
        theme->DrawImageFrame(dc, gripper, grip, state, 3);
    }
}

// ---------------------------------------------------------------------------
// The slider

void CTKSliderOffice2007Theme::RefreshMetrics()
{
    CTKSliderPaintManager::RefreshMetrics();
    // The arrow buttons take the SLIDERUP image's width and a third of its height, one of its
    // three state cells. Without the image, the base metrics stay.
    if (CTKResourceImage* up = Theme()->LoadImage(L"SLIDERUP")) {
        m_cxHScroll = up->GetExtent().cx;
        m_cyHScroll = up->GetExtent().cy / 3;
    }
    // The thumb length is fixed at 11 whether or not the image loaded.
    m_nThumbLength = 11;
}

void CTKSliderOffice2007Theme::DrawScrollBar(CDC* dc, CTKScrollBase* bar)
{
    const ScrollBarLayout& l = bar->GetLayout();
    // Only horizontal sliders are drawn; a vertical one paints nothing.
    if (l.vertical || l.crossEnd - l.crossStart < 1) return;
    int pressed, hot;
    BarParts(bar, pressed, hot);
    BOOL enabled = BarEnabled(bar);
    CTKOffice2007Theme* theme = Theme();
    const CRect b(l.barRect);

    CTKResourceImage* trackImage = theme->LoadImage(L"SLIDERTRACK");
    if (!trackImage) return;
    int trackHeight = trackImage->GetExtent().cy;
    // The track image is centred across the bar between the arrow buttons. For a 22-pixel bar and
    // a 4-pixel track, it starts 9 pixels below the bar's top.
    int trackTop = b.top + (b.Height() - trackHeight) / 2;
    CRect track(l.upArrowEnd, trackTop, l.downArrowStart, trackTop + trackHeight);
    trackImage->DrawImage(dc, track, trackImage->GetSource(), kNoMargins);

    if (CTKResourceImage* tick = theme->LoadImage(L"SLIDERTICK")) {
        CSize size = tick->GetExtent();
        int top = track.top + (track.Height() - size.cy) / 2;
        auto drawTick = [&](int x) {
            tick->DrawImageTransparent(dc, CRect(CPoint(x - size.cx / 2, top), size), tick->GetSource(), kNoMargins,
                                       kMagenta);
        };
        // Ticks are mapped onto the track narrowed by 6 pixels at each end. For min 0, max 200,
        // tick 50 and a 100-pixel narrowed track, u = 25, so the tick goes at narrow.left + 25.
        // Values outside the range are skipped. With no tick values or an empty range, one tick
        // marks the centre.
        if (bar->GetTickValues() && l.minPos < l.maxPos) {
            CRect narrow = track;
            narrow.DeflateRect(6, 0);
            double width = narrow.Width();
            for (int i = 0; i < bar->GetTickValueCount(); ++i) {
                // The arithmetic is done in double, so neither the product nor maxPos − minPos can
                // overflow int.
                double u = width * (bar->GetTickValues()[i] - l.minPos) / (static_cast<double>(l.maxPos) - l.minPos);
                if (u < 0 || u > width) continue;
                drawTick(narrow.left + static_cast<int>(u));
            }
        } else {
            drawTick(track.CenterPoint().x);
        }
    }

    const int up = CTKScrollBase::HitUpArrow, down = CTKScrollBase::HitDownArrow;
    // The arrows are drawn even when the slider is disabled; only the thumb is left out then.
    theme->DrawImageFrame(dc, L"SLIDERUP", CRect(b.left, b.top, l.upArrowEnd, b.bottom),
                          pressed == up ? 2 : hot == up ? 1 : 0, 3);
    theme->DrawImageFrame(dc, L"SLIDERDOWN", CRect(l.downArrowStart, b.top, b.right, b.bottom),
                          pressed == down ? 2 : hot == down ? 1 : 0, 3);

    if (!enabled) return;
    CTKResourceImage* thumb = theme->LoadImage(L"SLIDERTHUMB");
    if (!thumb) return;
    // The thumb lights up (state 1) while a page region is pressed or hot, or the thumb is hot;
    // state 2 is kept for dragging it.
    int state = 0;
    if (pressed == CTKScrollBase::HitThumb)
        state = 2;
    else if (pressed == CTKScrollBase::HitPageUp || pressed == CTKScrollBase::HitPageDown ||
             hot == CTKScrollBase::HitPageUp || hot == CTKScrollBase::HitPageDown || hot == CTKScrollBase::HitThumb)
        state = 1;
    CRect source = thumb->GetSource(state, 3);
    CPoint c = AlongBar(l, l.thumbStart, l.thumbEnd).CenterPoint();
    // The thumb is drawn at its source size around the centre of its span, never stretched.
    CRect target(CPoint(c.x - source.Width() / 2, c.y - source.Height() / 2), source.Size());
    thumb->DrawImageTransparent(dc, target, source, kNoMargins, kMagenta);
}

// ---------------------------------------------------------------------------
// Progress bars

void CTKProgressOffice2007Theme::DrawProgress(CDC* dc, CTKProgressBase* progress)
{
    CTKOffice2007Theme* theme = Theme();
    CRect r = progress->GetProgressRect();
    // Without the track image, nothing else of the bar is painted.
    if (!theme->DrawImageFrame(dc, L"PROGRESSTRACK", r, 0, 1, CRect(2, 2, 2, 2))) return;
    CTKResourceImage* chunk = theme->LoadImage(L"PROGRESSCHUNK");
    if (!chunk) return;
    // The chunk fills the trough 2 pixels inside the track frame.
    r.DeflateRect(2, 2);
    // A position outside the range (kept while the range narrows) never
    // paints past the trough.
    int w = progress->GetFilledWidth(r.Width());

    CSize size = chunk->GetExtent();
    // The chunk image's right 4 columns are the glow and the rest is the body. With a 104-pixel
    // chunk, body is columns 0–100; a fill of 30 takes columns 70–100, so the fill keeps the
    // body's right end.
    CRect body(0, 0, size.cx - 4, size.cy);
    if (w < body.Width()) body.left = body.right - w;
    if (w > 0) chunk->DrawImageTransparent(dc, CRect(r.left, r.top, r.left + w, r.bottom), body, CRect(2, 2, 2, 2), kMagenta);
    // The glow follows the fill only while at least two trough pixels remain, and is at most 4
    // wide. In a 100-pixel trough, w = 98 gives a 2-pixel glow; w = 99 gives none.
    if (r.left + w < r.right - 1) {
        int v = std::min(r.Width() - w, 4);
        CRect glow(size.cx - 4, 0, size.cx - 4 + v, size.cy);
        chunk->DrawImageTransparent(dc, CRect(r.left + w, r.top, r.left + w + v, r.bottom), glow, CRect(0, 2, 0, 2),
                                    kMagenta);
    }
}
