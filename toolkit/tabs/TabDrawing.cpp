// The paint manager's drawing: paint order of header, rows and buttons; one
// tab's content (icon, caption, own buttons, focus) measured and drawn by
// the same routine; the two caption ellipses; header buttons.
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/tabs/TabPaintManager.h"

#include <algorithm>

// Painting always goes through the appearance set, so the set decides how the whole control is
// drawn.
void CTKTabPaintManager::DrawControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    m_pAppearanceSet->DrawTabControl(manager, dc, rc);
}

void CTKTabPaintManager::DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    // A static frame is a one-pixel border in the frame colour with a one-pixel ring of face
    // colour inside it. The rest is then trimmed according to m_tabPosition.
    if (m_bStaticFrame) {
        dc->Draw3dRect(rc, m_pColorSet->m_clrFrameBorder, m_pColorSet->m_clrFrameBorder);
        rc.DeflateRect(1, 1);
        dc->Draw3dRect(rc, m_pColorSet->m_clrControlFace, m_pColorSet->m_clrControlFace);
        DeflateRectByTabPosition(rc, 1, 0, 1, 1, m_tabPosition);
    }
    // The background is filled before the control margin is taken off, so the margin area also
    // gets the face colour. FillClient only gets the inner rectangle.
    if (m_bFillBackground) dc->FillSolidRect(rc, m_pColorSet->m_clrControlFace);
    rc.DeflateRect(m_rcControlMargin);
    // A transparent background mode keeps captions from painting boxes behind their text. The old
    // mode is put back at the end.
    int oldMode = dc->SetBkMode(TRANSPARENT);
    if (m_bFillBackground) m_pAppearanceSet->FillClient(manager, dc, rc);
    CRect clip;
    // Rows are clipped either to the header box from the appearance set or to whatever clip the DC
    // already has. If that box is empty, no row is drawn, but the header buttons still are.
    if (m_bClipHeader)
        clip = m_pAppearanceSet->GetHeaderClipBox(dc, manager);
    else
        dc->GetClipBox(clip);
    if (!clip.IsRectEmpty()) {
        if (m_bClipHeader) {
            // GetHeaderClipBox gives logical coordinates, while SelectClipRgn wants device ones,
            // so the box is shifted by the window origin. For example, origin (10,5) and box
            // (10,5,110,30) give the region (0,0,100,25).
            POINT origin;
            ::GetWindowOrgEx(*dc, &origin);
            CRgn region;
            CRect device = clip;
            device.OffsetRect(-origin.x, -origin.y);
            region.CreateRectRgnIndirect(device);
            dc->SelectClipRgn(&region);
            m_pColorSet->ExcludeClientCorner(dc, manager->m_rcClient, manager);
        }
        // Rows are drawn from last to first, so row 0 is painted last and lies on top wherever
        // rows overlap.
        for (int row = manager->m_pRowIndexer->GetRowCount() - 1; row >= 0; --row) DrawTabRow(manager, dc, clip, row);
        // The region is removed again before the header buttons, so buttons outside the header
        // clip still show.
        if (m_bClipHeader) dc->SelectClipRgn(nullptr);
    }
    CTKTabManagerNavigateButtons& buttons = manager->GetNavigateButtons();
    for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i) buttons[i]->Draw(dc);
    dc->SetBkMode(oldMode);
}

void CTKTabPaintManager::DrawTabRow(CTKTabManager* manager, CDC* dc, CRect rcClip, int row)
{
    TabRowIndexer* indexer = manager->m_pRowIndexer;
    // Out-of-range rows draw nothing.
    if (row < 0 || row >= indexer->GetRowCount()) return;
    int count = manager->GetItemCount();
    // Rows come from the last layout: keep them inside the tabs there are.
    int first = std::max(indexer->GetRows()[row].nFirstItem, 0);
    // For example, a row of 2..9 with 6 tabs is cut to 2..5. A row of 0..-1 (no tabs) returns at
    // the next check.
    int last = std::min(indexer->GetRows()[row].nLastItem, count - 1);
    if (first > last) return;
    CTKTabManagerItem* selected = manager->m_pSelected;
    // A selection owned by another manager counts as none; -1 never falls inside a row.
    int sel = selected && selected->m_pTabManager == manager ? selected->m_nIndex : -1;
    BOOL selectedHere = sel >= first && sel <= last;
    // A tab is drawn only when it is visible and its draw rectangle meets the clip box.
    auto draw = [&](int i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        if (!item->IsVisible()) return;
        CRect rc = m_pAppearanceSet->GetButtonDrawRect(item);
        CRect meet;
        if (!meet.IntersectRect(rc, rcClip)) return;
        m_pAppearanceSet->DrawSingleButton(dc, item);
    };
    // Later tabs cover earlier ones, and the selected tab is always drawn last. For first=0,
    // last=4, sel=2, reverse z-order draws 0,1,4,3,2, and the default draws 4,3,1,0,2. Without the
    // selection in the row, reverse order draws 0..4 ascending.
    if (m_pAppearanceSet->m_bButtonsReverseZOrder) {
        int end = selectedHere ? sel : last;
        for (int i = first; i <= end; ++i)
            if (i != sel) draw(i);
        if (!selectedHere) return;
        for (int i = last; i > sel; --i) draw(i);
        draw(sel);
        return;
    }
    for (int i = last; i >= first; --i)
        if (i != sel) draw(i);
    if (selectedHere) draw(sel);
}

void CTKTabPaintManager::DrawNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc)
{
    // The glyph colour is the DC text colour as it stands after the colour set has filled the
    // button.
    m_pColorSet->FillNavigateButton(dc, button, rc);
    COLORREF color = dc->GetTextColor();
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    HGDIOBJ oldPen = ::SelectObject(*dc, pen);
    // A disabled button gets NULL_BRUSH, so shapes drawn by DrawEntry are outlined but not filled.
    HGDIOBJ oldBrush = ::SelectObject(*dc, button->IsEnabled() ? static_cast<HGDIOBJ>(brush) : ::GetStockObject(NULL_BRUSH));
    // The old pen and brush are selected back before the local CPen and CBrush are destroyed at
    // scope end, so neither is deleted while still selected.
    button->DrawEntry(dc, rc);
    ::SelectObject(*dc, oldPen);
    ::SelectObject(*dc, oldBrush);
}

void CTKTabPaintManager::DrawFocusRect(CDC* dc, CTKTabManagerItem* item, CRect rc)
{
    if (!m_bDrawFocusRect) return;
    // The focus rectangle sits 3 pixels inside the given rectangle.
    rc.DeflateRect(3, 3);
    // Fixed black text on a white background keeps the dotted pattern independent of the tab's own
    // colours. Both are restored afterwards.
    COLORREF text = dc->SetTextColor(RGB(0, 0, 0)), back = dc->SetBkColor(RGB(255, 255, 255));
    dc->DrawFocusRect(rc);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
}

int CTKTabPaintManager::GetTextWidth(CDC* dc, const CString& caption, UINT format)
{
    CString text = caption;
    // Unless DT_NOPREFIX is set, mnemonic markers are stripped before measuring, so the width
    // matches the caption as DrawText shows it.
    if (!(format & DT_NOPREFIX)) StripMnemonics(text);
    return dc->GetTextExtent(text).cx;
}

void CTKTabPaintManager::DrawTextPathEllipsis(CDC* dc, CTKTabManager* manager, const CString& caption, CRect rc,
                                              UINT format)
{
    // Captions containing a backslash use the system path ellipsis. All other captions get a
    // middle ellipsis computed here.
    if (!caption.IsEmpty() && caption.Find(L'\\') >= 0) {
        m_pAppearanceSet->DrawText(dc, manager, caption, rc, format | DT_PATH_ELLIPSIS);
        return;
    }
    int dots = dc->GetTextExtent(L"...", 3).cx;
    int width = GetTextWidth(dc, caption, format);
    int room = rc.Width();
    if (room >= width) {
        m_pAppearanceSet->DrawText(dc, manager, caption, rc, format);
        return;
    }
    // When not even the dots fit, only "..." is drawn.
    if (dots >= room) {
        m_pAppearanceSet->DrawText(dc, manager, L"...", rc, format);
        return;
    }
    int target = room - dots;
    int length = caption.GetLength();
    // The first guess scales the character count by the free width. For example, room 100, dots
    // 12, length 20 and width 160 give target 88 and n = 88*20/160 = 11. That splits into a left
    // part of 6 characters and a right part of 5.
    int n = width > 0 ? std::min(length, target * length / width) : 0;
    auto parts = [&](int k, CString& left, CString& right) {
        left = caption.Left(k - k / 2);
        right = caption.Right(k / 2);
        return GetTextWidth(dc, left, format) + GetTextWidth(dc, right, format);
    };
    CString left, right;
    // n stays within the caption: its parts may measure narrower than the
    // whole (kerning, '&'), so growing alone would never end.
    while (n < length && parts(n, left, right) < target) ++n;
    while (n > 0 && parts(n, left, right) > target) --n;
    // This measures again for the final n, since the loops may have last measured another count.
    // For example, the shrinking loop leaves off after testing n=1 when it reaches 0.
    parts(n, left, right);
    m_pAppearanceSet->DrawText(dc, manager, left + L"..." + right, rc, format);
}

// Measuring (draw FALSE) and painting (draw TRUE) share the same font, icon and button-space
// calculations, so a tab's measured length fits what is painted. Measuring returns the clamped
// length; painting returns 0.
int CTKTabPaintManager::DrawSingleButtonIconAndText(CDC* dc, CTKTabManagerItem* item, CRect rc, BOOL draw)
{
    CTKTabManager* manager = item->GetTabManager();
    if (!manager) return 0;
    BOOL horizontalRows = manager->IsHorizontal();
    // Layout 5 turns the text across the rows: text runs vertically when rows are horizontal.
    // Every other layout runs text along the rows.
    BOOL verticalText = m_tabLayout == 5 ? horizontalRows : !horizontalRows;
    // Bold applies only to the selected tab of an active manager.
    BOOL bold = m_bBoldSelected && item->IsSelected() && manager->IsActive();
    CFont* font = bold ? GetBoldFont(verticalText) : GetFont(verticalText);
    CTKFontDC fontDC(dc, font);
    CSize iconSize = m_szIcon;
    // This call passes FALSE only to learn whether the tab has an icon. The painting calls below
    // pass TRUE.
    BOOL hasIcon = manager->DrawIcon(dc, CPoint(0, 0), item, FALSE, iconSize);
    // Layout 3 shows a caption only on the selected tab.
    BOOL showCaption = m_tabLayout != 3 || item->IsSelected();
    CTKTabManagerNavigateButtons& own = item->GetNavigateButtons();
    int buttonSpace = 0;
    if (showCaption) {
        // Only visible buttons count, each by its size along the text. Any space gets a 3-pixel
        // gap, so two 14-pixel buttons reserve 31.
        for (INT_PTR i = 0; i < own.GetSize(); ++i)
            if (manager->IsNavigateButtonVisible(own[i])) buttonSpace += verticalText ? own[i]->GetSize().cy : own[i]->GetSize().cx;
        if (buttonSpace > 0) buttonSpace += 3;
    }
    UINT calc = DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | (m_bDrawTextNoPrefix ? DT_NOPREFIX : 0);
    // Vertical text is measured with GetTextExtent. Horizontal text uses DT_CALCRECT, so the
    // prefix setting changes the width.
    auto captionWidth = [&](const CString& text) -> int {
        CRect r(0, 0, 0, 0);
        if (verticalText) return static_cast<int>(dc->GetTextExtent(text).cx);
        dc->DrawText(text, r, calc);
        return static_cast<int>(r.Width());
    };
    if (!draw) {
        int iconLength = hasIcon ? (verticalText ? m_szIcon.cy : m_szIcon.cx) : 0;
        int length;
        // Layout 2 uses the fixed width. Unselected tabs in layout 3 are the icon plus 8. The
        // selected tab in layout 3 is sized on the widest caption of all tabs, so its length does
        // not change with the selection. For example, caption 50, padding 6+6, icon 16 and buttons
        // 31 make 109 before clamping.
        if (m_tabLayout == 2)
            length = m_nFixedTabWidth;
        else if (m_tabLayout == 3 && !item->IsSelected())
            length = (verticalText ? m_szIcon.cy : m_szIcon.cx) + 8;
        else if (m_tabLayout == 3) {
            int widest = 0;
            for (int i = 0; i < manager->GetItemCount(); ++i)
                widest = std::max(widest, captionWidth(manager->GetItem(i)->GetCaption()));
            length = widest + m_rcButtonTextPadding.left + m_rcButtonTextPadding.right + iconLength + buttonSpace;
        } else
            length = captionWidth(item->GetCaption()) + m_rcButtonTextPadding.left + m_rcButtonTextPadding.right +
                     iconLength + buttonSpace;
        return ClampItemLength(length, m_nMinTabWidth, m_nMaxTabWidth);
    }
    // An empty tab (shrunk to nothing) shows nothing.
    if (item->m_nLength <= 0 || rc.IsRectEmpty()) return 0;
    // Buttons are placed from the far end inward, last in the array outermost, and rc shrinks past
    // each one, so the caption never overlaps them.
    if (buttonSpace > 0) {
        // The tab's text colour is set first because DrawNavigateButton takes its glyph colour
        // from the DC.
        m_pColorSet->SetTextColor(dc, item);
        if (verticalText)
            rc.bottom -= 3;
        else
            rc.right -= 3;
        for (INT_PTR i = own.GetSize() - 1; i >= 0; --i) {
            CTKTabManagerNavigateButton* button = own[i];
            if (!manager->IsNavigateButtonVisible(button)) continue;
            CSize size = button->GetSize();
            CRect br;
            if (verticalText) {
                int middle = (rc.left + rc.right) / 2;
                br.SetRect(middle - size.cx / 2, rc.bottom - size.cy, middle - size.cx / 2 + size.cx, rc.bottom);
                rc.bottom -= size.cy;
            } else {
                int middle = (rc.top + rc.bottom) / 2;
                // The button is centred across the row, with the odd pixel above: middle 20 and
                // height 15 give 12..27.
                br.SetRect(rc.right - size.cx, middle + size.cy / 2 - size.cy, rc.right, middle + size.cy / 2);
                rc.right -= size.cx;
            }
            button->SetRect(br);
            button->Draw(dc);
        }
    }
    // The colour is set again, since button painting may have left another text colour.
    m_pColorSet->SetTextColor(dc, item);
    // The focus cue uses the rectangle as it is after the buttons are carved off, before centring
    // and padding.
    CRect focus = rc;
    // A tab longer than its content is centred along the row. For example, length 120 and content
    // 100 take 10 pixels off each side.
    if (item->m_nLength > item->m_nContentLength) {
        int half = (item->m_nLength - item->m_nContentLength) / 2;
        if (horizontalRows)
            rc.DeflateRect(half, 0);
        else
            rc.DeflateRect(0, half);
    }
    CString caption = item->GetCaption();
    if (!verticalText) {
        rc.left += m_rcButtonTextPadding.left + m_rcButtonMargin.left;
        // Position 2 swaps the top and bottom margins.
        if (m_tabPosition == 2) {
            rc.top += m_rcButtonMargin.bottom;
            rc.bottom -= m_rcButtonMargin.top;
        } else {
            rc.top += m_rcButtonMargin.top;
            rc.bottom -= m_rcButtonMargin.bottom;
        }
        if (hasIcon) {
            // The icon is drawn only if it is narrower than the space left, but its space is taken
            // either way.
            if (m_szIcon.cx < rc.Width()) {
                CSize size = m_szIcon;
                manager->DrawIcon(dc, CPoint(rc.left - 1, (rc.top + rc.bottom) / 2 - m_szIcon.cy / 2), item, TRUE, size);
            }
            rc.left += m_szIcon.cx + 2;
        }
        if (showCaption && rc.left < rc.right) {
            // The caption's right edge gives up padding and margin, and gains 2 back when there is
            // an icon.
            rc.right += (hasIcon ? 2 : 0) - m_rcButtonTextPadding.right - m_rcButtonMargin.right;
            if (m_bDrawTextPathEllipsis) {
                DrawTextPathEllipsis(dc, manager, caption, rc,
                                     m_nDrawTextFormat | DT_SINGLELINE | (m_bDrawTextNoPrefix ? DT_NOPREFIX : 0));
            } else {
                // Hiding prefixes strips the markers and adds DT_NOPREFIX, so '&' is neither shown
                // nor underlined. The path-ellipsis branch above honours only m_bDrawTextNoPrefix.
                if (m_bDrawTextHidePrefix) StripMnemonics(caption);
                UINT format = m_nDrawTextFormat | DT_SINGLELINE | (m_bDrawTextEndEllipsis ? DT_END_ELLIPSIS : 0) |
                              (m_bDrawTextNoPrefix || m_bDrawTextHidePrefix ? DT_NOPREFIX : 0);
                m_pAppearanceSet->DrawText(dc, manager, caption, rc, format);
            }
        }
    } else {
        rc.top += m_rcButtonTextPadding.left + m_rcButtonMargin.left;
        if (m_tabPosition == 3) {
            rc.left += m_rcButtonMargin.bottom;
            rc.right -= m_rcButtonMargin.top;
        } else {
            rc.left += m_rcButtonMargin.top;
            rc.right -= m_rcButtonMargin.bottom;
        }
        if (hasIcon) {
            if (m_szIcon.cy < rc.Height()) {
                CSize size = m_szIcon;
                manager->DrawIcon(dc, CPoint((rc.left + rc.right) / 2 - m_szIcon.cx / 2, rc.top - 1), item, TRUE, size);
            }
            rc.top += m_szIcon.cy + 2;
        }
        // Vertical captions need more than 8 pixels of height.
        if (showCaption && rc.top + 8 < rc.bottom) {
            CSize extent = dc->GetTextExtent(caption);
            int w = rc.Width();
            CRect text;
            // For example, rc spanning 0..20 (w 20) with text height 14 at a position other than 3
            // gives text.left = 20 - 3 = 17. The text rectangle is as wide as rc is high, and
            // DT_NOCLIP lets text leave it.
            text.left = rc.right - (w - extent.cy - (m_tabPosition == 3 ? 1 : 0)) / 2;
            text.right = text.left + rc.Height();
            text.top = rc.top;
            // The end is trimmed by the right padding less 4 (never below 0) and by the right
            // margin.
            text.bottom = rc.bottom - std::max(static_cast<int>(m_rcButtonTextPadding.right) - 4, 0) - m_rcButtonMargin.right;
            if (!m_bDrawTextNoPrefix) StripMnemonics(caption);
            UINT format = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
            if (m_bDrawTextPathEllipsis)
                DrawTextPathEllipsis(dc, manager, caption, text, format);
            else
                m_pAppearanceSet->DrawText(dc, manager, caption, text, format | (m_bDrawTextEndEllipsis ? DT_END_ELLIPSIS : 0));
        }
    }
    // Only the selected tab gets a focus cue, and only when the manager says cues are visible.
    if (item->IsSelected() && manager->IsFocusCueVisible()) DrawFocusRect(dc, item, focus);
    return 0;
}
