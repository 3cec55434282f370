// The paint manager's options, sets, fonts and layout.
#include "toolkit/tabs/TabPaintManager.h"

#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"

#include <algorithm>
#include <vector>

// Registers CTKTabPaintManager with MFC's runtime class information, deriving from CCmdTarget, so
// that dynamic type checks can recognise it.
IMPLEMENT_DYNAMIC(CTKTabPaintManager, CCmdTarget)

void InflateRectByTabPosition(CRect& rc, int a, int b, int c, int d, int position)
{
    // The four amounts go to different sides by position. Position 0, and any value outside 1 to
    // 3, applies them as left, top, right, bottom. Position 1 applies them as top, left, bottom,
    // right. Position 2 applies them as left, bottom, right, top. Position 3 applies them as top,
    // right, bottom, left. For example, a=2 with position 2 pushes the left side out by 2, exactly
    // as position 0 does, while b moves the bottom instead of the top.
    switch (position) {
    case 1:
        rc.top -= a, rc.left -= b, rc.bottom += c, rc.right += d;
        break;
    case 2:
        rc.left -= a, rc.bottom += b, rc.right += c, rc.top -= d;
        break;
    case 3:
        rc.top -= a, rc.right += b, rc.bottom += c, rc.left -= d;
        break;
    default:
        rc.left -= a, rc.top -= b, rc.right += c, rc.bottom += d;
        break;
    }
}

void DeflateRectByTabPosition(CRect& rc, int a, int b, int c, int d, int position)
{
    // Negating all four amounts keeps the same side mapping as InflateRectByTabPosition but pulls
    // each side inward.
    InflateRectByTabPosition(rc, -a, -b, -c, -d, position);
}

COLORREF GetAutoTabColor(int index)
{
    static const COLORREF colors[8] = {RGB(138, 168, 228), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
                                       RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(216, 171, 192)};
    // The double modulo keeps negative indices in range: index -1 gives -1 % 8 = -1, then (-1 + 8)
    // % 8 = 7. Index 9 gives 1, so the colours repeat every eight tabs.
    return colors[((index % 8) + 8) % 8];
}

CTKTabPaintManager::CTKTabPaintManager()
    : m_bHotTracking(FALSE), m_bShowIcons(TRUE), m_bBoldSelected(FALSE), m_bBoldNormal(FALSE),
      m_bDisableLunaColors(FALSE), m_bOneNoteColors(FALSE), m_nClientFrame(0), m_bStaticFrame(FALSE),
      m_rcClientMargin(0, 0, 0, 0), m_rcControlMargin(0, 0, 0, 0), m_rcButtonMargin(0, 0, 0, 0),
      m_rcButtonTextPadding(6, 0, 6, 0), m_bInvertGradient(FALSE), m_bFillBackground(TRUE), m_szIcon(16, 16),
      m_bDrawTextPathEllipsis(FALSE), m_bDrawTextEndEllipsis(TRUE), m_bDrawTextNoPrefix(TRUE),
      m_nDrawTextFormat(DT_VCENTER), m_bDrawTextHidePrefix(FALSE), m_bMultiRowFixedSelection(FALSE),
      m_bMultiRowJustified(TRUE), m_bDrawFocusRect(TRUE), m_nDragOverSelection(2), m_nItemLengthExtra(0),
      m_bSelectOnButtonDown(TRUE), m_bClearTypeText(FALSE), m_bRotateImageOnVerticalDraw(FALSE), m_bClipHeader(TRUE),
      m_szNavigateButton(14, 15), m_bShowTabs(TRUE), m_nMinTabWidth(0), m_nMaxTabWidth(0), m_nFixedTabWidth(70),
      m_nToolTipBehaviour(2), m_pAppearanceSet(nullptr), m_pColorSet(nullptr), m_nAppearance(0), m_nColorSet(1),
      m_tabPosition(0), m_tabLayout(0), m_bUseStandardFont(TRUE), m_nItemColor(0)
{
    EnableAutomation();
    // Creates the appearance set for id 0, which also picks that set's default colour set.
    // RefreshMetrics then builds the fonts and refreshes both sets.
    SetAppearance(0);
    RefreshMetrics();
}

CTKTabPaintManager::~CTKTabPaintManager()
{
    // The paint manager owns both sets; SetAppearanceSet and SetColorSet delete the previous ones
    // when they are replaced.
    delete m_pAppearanceSet;
    delete m_pColorSet;
}

void CTKTabPaintManager::SetAppearance(int appearance)
{
    CAppearanceSet* set = nullptr;
    // Ids 1 to 11 choose a specific set. Every other value, negatives included, gets
    // CAppearanceSetPropertyPage, and m_nAppearance still stores the number exactly as passed.
    switch (appearance) {
    case 1: set = new CAppearanceSetPropertyPageSelected(); break;
    case 2: set = new CAppearanceSetPropertyPageFlat(); break;
    case 3: set = new CAppearanceSetPropertyPage2003(); break;
    case 4: set = new CAppearanceSetStateButtons(); break;
    case 5: set = new CAppearanceSetVisualStudio(); break;
    case 6: set = new CAppearanceSetFlat(); break;
    case 7: set = new CAppearanceSetExcel(); break;
    case 8: set = new CAppearanceSetVisio(); break;
    case 9: set = new CAppearanceSetVisualStudio2005(); break;
    case 10: set = new CAppearanceSetPropertyPage2007(); break;
    case 11: set = new CAppearanceSetPropertyPageAccess2007(); break;
    default: set = new CAppearanceSetPropertyPage(); appearance = appearance == 0 ? 0 : appearance; break;
    }
    m_nAppearance = appearance;
    // SetAppearanceSet also resets the colour set to the appearance's default, so a SetColor call
    // must come after SetAppearance to survive.
    SetAppearanceSet(set);
}

void CTKTabPaintManager::SetAppearanceSet(CAppearanceSet* set)
{
    // Passing the current set again deletes nothing. Passing null keeps the old set, skips the
    // refresh and only notifies the atoms.
    if (set && set != m_pAppearanceSet) {
        delete m_pAppearanceSet;
        m_pAppearanceSet = set;
    }
    if (set) {
        set->m_pPaintManager = this;
        set->RefreshMetrics();
        SetColor(set->GetDefaultColorSet());
    }
    OnPropertyChanged();
}

void CTKTabPaintManager::SetColor(int colorSet)
{
    CColorSet* set = nullptr;
    // Only these single values are recognised; any other value, such as 6, falls to
    // CColorSetDefault while m_nColorSet keeps the 6.
    switch (colorSet) {
    case 2: set = new CColorSetVisualStudio2003(); break;
    case 4: set = new CColorSetOffice2003(); break;
    case 8: set = new CColorSetWinNative(); break;
    case 16: set = new CColorSetVisualStudio2005(); break;
    case 32: set = new CColorSetOffice2007(); break;
    case 64: set = new CColorSetVisualStudio2008(); break;
    case 128: set = new CColorSetOffice2007Access(); break;
    case 256: set = new CColorSetVisualStudio2010(FALSE); break;
    default: set = new CColorSetDefault(); break;
    }
    m_nColorSet = colorSet;
    SetColorSet(set);
}

void CTKTabPaintManager::SetColorSet(CColorSet* set)
{
    // A null set changes nothing but still notifies. The same set passed again is not deleted,
    // only refreshed.
    if (set) {
        if (set != m_pColorSet) {
            delete m_pColorSet;
            m_pColorSet = set;
        }
        set->m_pPaintManager = this;
        set->RefreshMetrics();
    }
    OnPropertyChanged();
}

void CTKTabPaintManager::SetPosition(int position)
{
    // Values outside 0 to 3 become 0; for example SetPosition(7) stores 0. In LayoutTabs, position
    // 2 puts a horizontal header at the bottom of the rectangle and position 3 puts a vertical one
    // at the right.
    m_tabPosition = position >= 0 && position <= 3 ? position : 0;
    OnPropertyChanged();
}

void CTKTabPaintManager::SetLayout(int layout)
{
    // The layout is stored unchecked. LayoutTabs treats 1 as shrink-to-fit, 4 as multi-row, 5 as
    // tabs placed across the header, and any other value as one scrolling row.
    m_tabLayout = layout;
    OnPropertyChanged();
}

void CTKTabPaintManager::DisableLunaColors(BOOL disable)
{
    m_bDisableLunaColors = disable;
    // Rebuilds the fonts and both sets before the atoms hear of the change.
    RefreshMetrics();
    OnPropertyChanged();
}

BOOL CTKTabPaintManager::IsLunaColorsDisabled() const
{
    return m_bDisableLunaColors || GetColorManager()->IsLunaColorsDisabled();
}

void CTKTabPaintManager::RemoveAtom(CTKTabManagerAtom* atom)
{
    // Walking backwards lets RemoveAt run without skipping the next entry, so every copy of the
    // atom is removed.
    for (INT_PTR i = m_arrAtoms.GetSize() - 1; i >= 0; --i)
        if (m_arrAtoms[i] == atom) m_arrAtoms.RemoveAt(i);
}

void CTKTabPaintManager::RefreshMetrics()
{
    // A failed GetIconTitleLogFont leaves the previous fonts in place. Passing TRUE keeps the
    // standard-font flag set for the next refresh.
    if (m_bUseStandardFont) {
        LOGFONTW lf = {};
        if (GetIconTitleLogFont(&lf)) SetFontIndirect(&lf, TRUE);
    }
    if (m_pColorSet) m_pColorSet->RefreshMetrics();
    if (m_pAppearanceSet) m_pAppearanceSet->RefreshMetrics();
}

void CTKTabPaintManager::OnPropertyChanged()
{
    // Each registered atom gets OnPropertyChanged, which by default calls its Reposition.
    for (INT_PTR i = 0; i < m_arrAtoms.GetSize(); ++i) m_arrAtoms[i]->OnPropertyChanged();
}

void CTKTabPaintManager::SetFontIndirect(const LOGFONTW* lf, BOOL useSystemFont)
{
    // The flag is stored even when lf is null; in that case no font is rebuilt.
    m_bUseStandardFont = useSystemFont;
    if (!lf) return;
    LOGFONTW font = *lf;
    if (m_bClearTypeText && GetOSVersionInfo()->IsWinXPOrGreater()) font.lfQuality = CLEARTYPE_QUALITY;
    m_fntNormal.DeleteObject();
    m_fntBold.DeleteObject();
    m_fntVerticalNormal.DeleteObject();
    m_fntVerticalBold.DeleteObject();
    // With m_bBoldNormal set, the normal and bold fonts come out identical.
    font.lfWeight = m_bBoldNormal ? FW_BOLD : FW_NORMAL;
    m_fntNormal.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    m_fntBold.CreateFontIndirect(&font);
    CString face = GetDefaultFontFaceName(FALSE);
    // The vertical fonts use the default face name instead of the one in lf, cut to LF_FACESIZE-1
    // characters and terminated.
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    // GDI angles are in tenths of a degree, so the escapement is 270° and the orientation is 90°
    // for text drawn along a vertical tab.
    font.lfEscapement = 2700;
    font.lfOrientation = 900;
    // Only negative character heights smaller than 11 are raised to -11; for example -8 becomes
    // -11. A height of -12, 0 or any positive cell height is left as it is.
    if (font.lfHeight < 0 && font.lfHeight > -11) font.lfHeight = -11;
    font.lfWeight = m_bBoldNormal ? FW_BOLD : FW_NORMAL;
    m_fntVerticalNormal.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    m_fntVerticalBold.CreateFontIndirect(&font);
}

int CTKTabPaintManager::ClampItemLength(int length, int minimum, int maximum) const
{
    // The button margins are added before clamping. A limit of 0 or less means no limit. For
    // example, length 50 with margins 6+6 gives 62, which a minimum of 70 raises to 70. When both
    // limits are positive and the minimum exceeds the maximum, the maximum wins.
    length += m_rcButtonMargin.left + m_rcButtonMargin.right;
    if (minimum > 0) length = std::max(length, minimum);
    if (maximum > 0) length = std::min(length, maximum);
    return length;
}

void CTKTabPaintManager::AdjustClientRect(CTKTabManager* manager, CRect& rc)
{
    if (m_bStaticFrame) DeflateRectByTabPosition(rc, 2, 1, 2, 2, m_tabPosition);
    // The appearance's own adjustment applies only when there is at least one tab; without tabs
    // only the static frame is removed.
    if (manager->GetItemCount() > 0) m_pAppearanceSet->AdjustClientRect(manager, rc);
}

void CTKTabPaintManager::RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    // State from the previous layout is cleared first: one row, every tab in row 0, and the
    // control and client rectangles set to rc. The appearance then lays out from this clean state,
    // and the client rectangle is shrunk last.
    manager->m_rcHeaderRect.SetRectEmpty();
    manager->m_rcControl = rc;
    manager->m_rcClient = rc;
    manager->m_pRowIndexer->SetRowCount(1);
    for (int i = 0; i < manager->GetItemCount(); ++i) manager->GetItem(i)->m_nItemRow = 0;
    m_pAppearanceSet->RepositionTabControl(manager, dc, rc);
    AdjustClientRect(manager, manager->m_rcClient);
}

void CTKTabPaintManager::EnsureVisible(CTKTabManager* manager, CTKTabManagerItem* item)
{
    CRect tabs = manager->m_rcHeaderRect, rc = item->m_rcItem;
    // Does nothing before a layout has produced rectangles, or in layout 1, where tabs are shrunk
    // to fit instead of scrolled.
    if (tabs.IsRectEmpty() || rc.IsRectEmpty() || m_tabLayout == 1) return;
    CRect margin = m_pAppearanceSet->GetHeaderMargin();
    int offset = manager->GetScrollOffset();
    if (manager->IsHorizontal()) {
        // An item off the near end scrolls so that it starts at the header's near edge plus the
        // margin. For example, tabs.left 0, rc.left -30, offset -50 and margin.left 4 give -16. An
        // item past the far end is pulled in with 2 pixels to spare: tabs.right 200, rc.right 230
        // and offset 0 give -32.
        if (rc.left < tabs.left)
            manager->SetScrollOffset(margin.left + offset + tabs.left - rc.left);
        else if (rc.right > tabs.right)
            manager->SetScrollOffset(offset + tabs.right - rc.right - 2);
    } else {
        // The vertical branch also uses margin.left, because LayoutTabs applies margin.left along
        // the strip in both orientations.
        if (rc.top < tabs.top)
            manager->SetScrollOffset(margin.left + offset + tabs.top - rc.top);
        else if (rc.bottom > tabs.bottom)
            manager->SetScrollOffset(offset + tabs.bottom - rc.bottom - 2);
    }
}

CRect CTKTabPaintManager::RepositionNavigateButtons(CTKTabManager* manager, CRect rc)
{
    // The far end is trimmed by one pixel. Each button receives the rectangle by reference, last
    // to first, and the rectangle as the buttons leave it is returned as the tab area.
    CRect header = m_pAppearanceSet->GetHeaderRect(rc, manager);
    if (manager->IsHorizontal())
        header.right -= 1;
    else
        header.bottom -= 1;
    CTKTabManagerNavigateButtons& buttons = manager->GetNavigateButtons();
    for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i) buttons[i]->Reposition(header);
    return header;
}

void CTKTabPaintManager::LayoutTabs(CTKTabManager* manager, CDC* dc, CRect rc)
{
    if (m_bStaticFrame) DeflateRectByTabPosition(rc, 2, 1, 2, 2, m_tabPosition);
    rc.DeflateRect(m_rcControlMargin);
    int count = manager->GetItemCount();
    // With tabs hidden, the header, every tab and every button get empty rectangles, so hit tests
    // find nothing.
    if (!m_bShowTabs) {
        manager->m_rcHeaderRect.SetRectEmpty();
        for (int i = 0; i < count; ++i) manager->GetItem(i)->SetRect(CRect(0, 0, 0, 0));
        for (INT_PTR i = 0; i < manager->GetNavigateButtons().GetSize(); ++i)
            manager->GetNavigateButtons()[i]->SetRect(CRect(0, 0, 0, 0));
        return;
    }
    if (m_tabLayout == 4) {
        // Multi-row measures its own lengths and ignores m_nItemLengthExtra.
        LayoutMultiRow(manager, dc, rc);
        return;
    }
    for (int i = 0; i < count; ++i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        // Hidden tabs get length 0 and no extra, so they take no room but still get a zero-width
        // rectangle below.
        int length = item->IsVisible() ? m_pAppearanceSet->GetButtonLength(dc, item) : 0;
        item->m_nContentLength = length;
        item->m_nLength = length + (item->IsVisible() ? m_nItemLengthExtra : 0);
    }
    manager->m_rcHeaderRect = m_pAppearanceSet->GetHeaderRect(rc, manager);
    // With no tabs the buttons are still placed, but the header keeps the appearance's untrimmed
    // rectangle.
    if (count == 0) {
        RepositionNavigateButtons(manager, rc);
        return;
    }
    CRect margin = m_pAppearanceSet->GetHeaderMargin();
    int h = m_pAppearanceSet->GetButtonHeight(manager);
    BOOL horizontal = manager->IsHorizontal();
    int across;
    // across is the fixed side of every tab: flush against the far edge less the margin for
    // positions 2 and 3, and at the near edge plus the margin otherwise.
    if (horizontal)
        across = m_tabPosition == 2 ? rc.bottom - margin.top - h : rc.top + margin.top;
    else
        across = m_tabPosition == 3 ? rc.right - margin.top - h : rc.left + margin.top;
    if (m_tabLayout == 1) {
        // The room along the strip is reduced by each button's AdjustWidth before the tabs are
        // shrunk into what remains.
        int available = manager->GetRectLength(rc) - margin.left - margin.right;
        CTKTabManagerNavigateButtons& buttons = manager->GetNavigateButtons();
        for (INT_PTR i = 0; i < buttons.GetSize(); ++i) buttons[i]->AdjustWidth(available);
        ShrinkItems(manager, available);
    }
    manager->m_rcHeaderRect = RepositionNavigateButtons(manager, rc);
    // A scrolled header that now leaves a gap at the far end is scrolled back. For example, total
    // 300, room 250 and offset -100 leave 200, which is less than 250, so the offset becomes -50.
    // A total of 200 gives 0. The buttons are then placed again using the new offset.
    if (manager->m_nHeaderOffset < 0) {
        int total = manager->GetItemsLength();
        int room = manager->GetRectLength(manager->m_rcHeaderRect) - margin.left - margin.right;
        if (total + manager->m_nHeaderOffset < room) {
            manager->m_nHeaderOffset = std::min(room - total, 0);
            manager->m_rcHeaderRect = RepositionNavigateButtons(manager, rc);
        }
    }
    CRect tabs = manager->m_rcHeaderRect;
    // Tabs start at the header's near edge, moved by the scroll offset and the near margin.
    int pos = (horizontal ? tabs.left : tabs.top) + manager->m_nHeaderOffset + margin.left;
    if (m_tabLayout != 5) {
        for (int i = 0; i < count; ++i) {
            CTKTabManagerItem* item = manager->GetItem(i);
            int length = item->m_nLength;
            item->SetRect(horizontal ? CRect(pos, across, pos + length, across + h)
                                     : CRect(across, pos, across + h, pos + length));
            pos += length;
        }
        return;
    }
    // In layout 5 each visible tab takes h along the strip and its own length across it, anchored
    // to the header side opposite its position. Hidden tabs keep their old rectangles.
    for (int i = 0; i < count; ++i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        if (!item->IsVisible()) continue;
        int length = item->m_nLength;
        CRect r;
        switch (m_tabPosition) {
        case 2: r.SetRect(pos, tabs.top + margin.bottom, pos + h, tabs.top + margin.bottom + length); break;
        case 1: r.SetRect(tabs.right - margin.bottom - length, pos, tabs.right - margin.bottom, pos + h); break;
        case 3: r.SetRect(tabs.left + margin.bottom, pos, tabs.left + margin.bottom + length, pos + h); break;
        default: r.SetRect(pos, tabs.bottom - margin.bottom - length, pos + h, tabs.bottom - margin.bottom); break;
        }
        item->SetRect(r);
        pos += h;
    }
}

void CTKTabPaintManager::ShrinkItems(CTKTabManager* manager, int available)
{
    int count = manager->GetItemCount();
    // Nothing changes when the tabs already fit.
    if (count == 0 || manager->GetItemsLength() <= available) return;
    // No room at all: every tab gets nothing (and draws nothing).
    if (available < 0) available = 0;
    // A single tab simply gets all the room.
    if (count == 1) {
        manager->GetItem(0)->m_nLength = available;
        return;
    }
    std::vector<CTKTabManagerItem*> sorted;
    for (int i = 0; i < count; ++i) sorted.push_back(manager->GetItem(i));
    // The stable sort keeps tabs of equal length in index order. Walking from the shortest, a tab
    // keeps its length while the remaining d tabs at that length would still fit. From the first
    // that would not fit, the rest share what is left, and any rounding remainder goes to the
    // longer ones. For example, lengths 20, 80 and 100 with 150 of room become 20, 65 and 65.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CTKTabManagerItem* a, const CTKTabManagerItem* b) { return a->m_nLength < b->m_nLength; });
    int d = count;
    for (size_t i = 0; i < sorted.size(); ++i, --d) {
        if (d * sorted[i]->m_nLength >= available) {
            for (size_t j = i; j < sorted.size(); ++j, --d) {
                int share = d > 0 ? available / d : 0;
                sorted[j]->m_nLength = std::max(share, 0);
                available -= share;
            }
            return;
        }
        available -= sorted[i]->m_nLength;
    }
}

void CTKTabPaintManager::LayoutMultiRow(CTKTabManager* manager, CDC* dc, CRect rc)
{
    // Multi-row never scrolls, so the offset is reset to 0.
    manager->m_rcHeaderRect = RepositionNavigateButtons(manager, rc);
    manager->m_nHeaderOffset = 0;
    int count = manager->GetItemCount();
    if (count == 0) return;
    CRect margin = m_pAppearanceSet->GetHeaderMargin();
    int h = m_pAppearanceSet->GetButtonHeight(manager);
    int gap = m_pAppearanceSet->m_nRowMargin;
    int available = manager->GetRectLength(manager->m_rcHeaderRect) - margin.left - margin.right;
    ArrangeRows(manager, dc, available);
    TabRowIndexer::ROW* rows = manager->m_pRowIndexer->GetRows();
    int m = manager->m_pRowIndexer->GetRowCount();
    BOOL horizontal = manager->IsHorizontal();
    // Justification applies only when there are two or more rows.
    BOOL justify = m >= 2 && m_bMultiRowJustified;
    CRect tabs = manager->m_rcHeaderRect;
    for (int row = 0; row < m; ++row) {
        int across;
        // Row 0 is placed innermost and later rows stack toward the edge. For example, h 20, gap
        // 2, three rows, a margin of 0 and rc.top 0 put rows 0, 1 and 2 at 44, 22 and 0. Together
        // with the swap in ArrangeRows, the selected tab's row is the innermost one.
        switch (m_tabPosition) {
        case 2: across = rc.bottom - (m - 1) * gap - m * h - margin.top + row * (h + gap); break;
        case 1: across = rc.left + (m - 1) * (h + gap) + margin.top - row * (h + gap); break;
        case 3: across = rc.right - (m - 1) * gap - m * h - margin.top + row * (h + gap); break;
        default: across = rc.top + (m - 1) * (h + gap) + margin.top - row * (h + gap); break;
        }
        // Empty rows, stored as {count, count-1}, run neither loop.
        int first = std::max(rows[row].nFirstItem, 0), last = std::min(rows[row].nLastItem, count - 1);
        int free = available;
        for (int i = first; i <= last; ++i) free -= manager->GetItem(i)->m_nLength;
        int pos = (horizontal ? tabs.left : tabs.top) + margin.left;
        for (int i = first; i <= last; ++i) {
            CTKTabManagerItem* item = manager->GetItem(i);
            if (justify && free > 0) {
                // The spare room is spread over the tabs still to come, and m_nLength keeps the
                // added length. For example, 50 over three tabs gives 16, 17 and 17.
                int extra = free / (last - i + 1);
                item->m_nLength += extra;
                free -= extra;
            }
            int length = item->m_nLength;
            item->SetRect(horizontal ? CRect(pos, across, pos + length, across + h)
                                     : CRect(across, pos, across + h, pos + length));
            item->m_nItemRow = row;
            pos += length;
        }
    }
    // The buttons are placed again once the rows are set.
    manager->m_rcHeaderRect = RepositionNavigateButtons(manager, rc);
}

void CTKTabPaintManager::ArrangeRows(CTKTabManager* manager, CDC* dc, int available)
{
    int count = manager->GetItemCount();
    int rows = 1, running = 0, sum = 0;
    for (int i = 0; i < count; ++i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        int length = item->IsVisible() ? m_pAppearanceSet->GetButtonLength(dc, item) : 0;
        item->m_nLength = item->m_nContentLength = length;
        // This first pass only counts rows greedily; a tab longer than the room still takes a row
        // of its own.
        if (running != 0 && running + length > available) {
            ++rows;
            running = 0;
        }
        running += length;
        sum += length;
    }
    manager->m_pRowIndexer->SetRowCount(rows);
    if (rows == 1) return;
    TabRowIndexer::ROW* row = manager->m_pRowIndexer->GetRows();
    for (int r = 1; r < rows; ++r) row[r] = TabRowIndexer::ROW{count, count - 1};
    // FillRows first tries a balanced split into that many rows.
    if (!FillRows(manager, available, 0, sum)) {
        // No split fits the average: greedy rows as counted.
        int r = 0;
        running = 0;
        row[0].nFirstItem = 0;
        for (int i = 0; i < count; ++i) {
            int length = manager->GetItem(i)->m_nLength;
            // The greedy fallback never opens more rows than were counted, so any overflow stays
            // in the last row.
            if (running != 0 && running + length > available && r + 1 < rows) {
                row[r].nLastItem = i - 1;
                row[++r].nFirstItem = i;
                running = 0;
            }
            running += length;
            manager->GetItem(i)->m_nItemRow = r;
        }
        row[r].nLastItem = count - 1;
    }
    // Unless the selection is fixed, the selected tab's row is swapped into row 0. m_nItemRow is
    // left stale here, and LayoutMultiRow rewrites it.
    if (!m_bMultiRowFixedSelection && manager->m_pSelected) {
        int selectedRow = 0;
        int index = manager->m_pSelected->m_nIndex;
        for (int r = 0; r < rows; ++r)
            if (index >= row[r].nFirstItem && index <= row[r].nLastItem) selectedRow = r;
        std::swap(row[0], row[selectedRow]);
    }
}

BOOL CTKTabPaintManager::FillRows(CTKTabManager* manager, int available, int row, int remaining)
{
    TabRowIndexer* indexer = manager->m_pRowIndexer;
    int rows = indexer->GetRowCount();
    TabRowIndexer::ROW* r = indexer->GetRows();
    int count = manager->GetItemCount();
    int target = available;
    // With justification, each row aims at the average of the remaining length over the remaining
    // rows, capped at the available room; otherwise it aims at the full room.
    if (m_bMultiRowJustified) target = std::min(available, remaining / (rows - row));
    int running = 0;
    r[row].nLastItem = r[row].nFirstItem - 1;
    for (int i = r[row].nFirstItem; i < count; ++i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        int f = item->m_nLength;
        // Zero-length tabs never start a row. When the rest cannot fit in the following rows, this
        // row keeps the tab and grows past the target, up to the available room. For example, room
        // 100 and four tabs of 40 in two rows aim at 80 and give {0,1} and {2,3}.
        if (running + f > target && running > 0 && f > 0) {
            if (row == rows - 1) return FALSE;
            r[row + 1].nFirstItem = i;
            if (FillRows(manager, available, row + 1, remaining - running)) return TRUE;
            if (running + f > available) return FALSE;
        }
        r[row].nLastItem = i;
        item->m_nItemRow = row;
        running += f;
    }
    // Rows after this one are left empty.
    for (int k = row + 1; k < rows; ++k) r[k] = TabRowIndexer::ROW{count, count - 1};
    return TRUE;
}
