// How a tab manager looks and where everything goes: tab position, layout
// mode, fonts, margins, the options, the length of every tab and the places
// of tabs and header buttons; the painting of the header, the tabs and their
// captions. The shape of a tab comes from an appearance set, the colours from
// a colour set; the paint manager owns one of each and swaps them by number.
// Margins and paddings are kept as for tabs on top (left = row start, right =
// row end, top = outer edge, bottom = page side) and turned for the other
// positions.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/tabs/TabManager.h"

// Grows a rectangle by a at the row start, b at the outer edge, c at the row
// end and d at the page side, for tabs at `position`.
void InflateRectByTabPosition(CRect& rc, int a, int b, int c, int d, int position);
void DeflateRectByTabPosition(CRect& rc, int a, int b, int c, int d, int position);
// The automatic tab colour 0 to 7 (others wrap).
COLORREF GetAutoTabColor(int index);

// A CCmdTarget subclass that nests the appearance and colour set hierarchies and keeps every
// option and all of its state as public data members, so callers can read or change any of them
// directly.
class CTKTabPaintManager : public CCmdTarget {
    // Gives the class MFC run-time class information, so IsKindOf and RUNTIME_CLASS work on paint
    // managers and on any subclass declared with the matching IMPLEMENT macro.
    DECLARE_DYNAMIC(CTKTabPaintManager)
public:
    // Forward declaration, needed because CAppearanceSet::GetColorSet returns a CColorSet pointer
    // before the full CColorSet definition further down.
    class CColorSet;
    // Base of every appearance set; a subclass replaces only the virtuals it overrides and
    // inherits the rest, including the colour set numbers reported by GetSupportedColorSets and
    // GetDefaultColorSet.
    class CAppearanceSet {
    public:
        CAppearanceSet();
        // Virtual so that deleting a set through a CAppearanceSet pointer, as the paint manager
        // holds it, also runs the subclass destructor.
        virtual ~CAppearanceSet() {}
        virtual void RefreshMetrics();
        virtual CRect GetHeaderRect(CRect rcControl, CTKTabManager* manager);
        virtual CRect GetHeaderClipBox(CDC* dc, CTKTabManager* manager);
        virtual CRect GetClientRect(CRect rcControl, CTKTabManager* manager);
        // Returns the stored margin unchanged; PropertyPage2003, Excel, VisualStudio2005 and
        // PropertyPageAccess2007 override it, and the other sets use m_rcHeaderMargin as it
        // stands.
        virtual CRect GetHeaderMargin() { return m_rcHeaderMargin; }
        virtual CRect GetClientMargin();
        virtual int GetButtonLength(CDC* dc, CTKTabManagerItem* item);
        virtual int GetButtonHeight(const CTKTabManager* manager);
        virtual CRect GetButtonDrawRect(const CTKTabManagerItem* item);
        virtual void DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rcControl);
        virtual CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl);
        virtual void RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rcClient);
        virtual void AdjustClientRect(CTKTabManager* manager, CRect& rcClient);
        // Empty in the base, so an appearance set that does not override it draws nothing for a
        // button body.
        virtual void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) {}
        virtual void DrawWorkspacePart(CDC* dc, LPRECT rc, int part);
        // The base reports 1 both as the supported value and as the default; each subclass that
        // overrides one of these two usually overrides the other as well.
        virtual int GetSupportedColorSets() { return 1; }
        virtual int GetDefaultColorSet() { return 1; }
        // Virtual so an appearance set can change how captions are drawn; among the shown sets,
        // only PropertyPage2007 overrides it, and PropertyPageAccess2007 inherits that override.
        virtual void DrawText(CDC* dc, CTKTabManager* manager, const CString& text, LPRECT rc, UINT format);

        // The header height of the manager's rows.
        int GetHeaderHeight(CTKTabManager* manager);
        // Fills a polygon (absolute points, or relative ones each from the
        // previous) with the tab's face through an off-screen bitmap of its
        // bounding box; the face colour.
        COLORREF FillPolygon(CDC* dc, CTKTabManagerItem* item, const POINT* points, int count, BOOL relative);
        // Lines through the points, each segment stopping a pixel short of
        // its end; -1 draws nothing.
        static void DrawPolyLine(CDC* dc, const POINT* points, int count, COLORREF color);
        CColorSet* GetColorSet() const;
        int GetPosition() const;

        // The value the base GetHeaderMargin returns as it stands.
        CRect m_rcHeaderMargin;
        int m_nRowMargin;
        int m_nButtonHeight;
        // Back pointer from the set to its paint manager; a set reaches options, fonts and the
        // position through it.
        CTKTabPaintManager* m_pPaintManager;
        BOOL m_bButtonsReverseZOrder;
    };
    class CAppearanceSetPropertyPage;
    class CAppearanceSetPropertyPageSelected;
    class CAppearanceSetFlat;
    class CAppearanceSetPropertyPageFlat;
    class CAppearanceSetPropertyPage2003;
    class CAppearanceSetStateButtons;
    class CAppearanceSetVisualStudio;
    class CAppearanceSetExcel;
    class CAppearanceSetVisio;
    class CAppearanceSetVisualStudio2005;
    class CAppearanceSetPropertyPage2007;
    class CAppearanceSetPropertyPageAccess2007;

    // Base of every colour set; the colour members are public, so a RefreshMetrics override can
    // set them and drawing code can read them directly.
    class CColorSet {
    public:
        CColorSet();
        // Virtual for the same reason as the appearance set destructor: colour sets are held and
        // deleted through a CColorSet pointer.
        virtual ~CColorSet() {}
        virtual void RefreshMetrics();
        virtual void SetTextColor(CDC* dc, CTKTabManagerItem* item);
        virtual void FillHeader(CDC* dc, CRect rc, CTKTabManager* manager);
        virtual COLORREF FillClient(CDC* dc, CRect rc, CTKTabManager* manager);
        virtual void FillStateButton(CDC* dc, CRect rc, CTKTabManagerItem* item);
        virtual COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item);
        // Empty in the base; among the shown colour sets, only CColorSetWinNative overrides it, so
        // all the others leave the client corner alone.
        virtual void ExcludeClientCorner(CDC* dc, CRect rc, CTKTabManager* manager) {}
        virtual void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc);
        virtual COLORREF GetItemColor(CTKTabManagerItem* item);
        // FALSE in the base; only CColorSetWinNative overrides it, so every other colour set
        // answers FALSE whatever the system theme.
        virtual BOOL IsAppThemed() { return FALSE; }

        // first = -2: the BTNFACE / BTNHIGHLIGHT checkerboard.
        void GradientFill(CDC* dc, LPCRECT rc, COLORREF first, COLORREF second, int position);
        // Passes the gradient's light colour as the first colour and its dark colour as the
        // second, with the position unchanged, so the first-colour rule of the other overload
        // applies to clrLight.
        void GradientFill(CDC* dc, LPCRECT rc, const CTKPaintManagerColorGradient& g, int position)
        {
            GradientFill(dc, rc, g.clrLight, g.clrDark, position);
        }

        CTKPaintManagerColorGradient m_clrHeaderFace;
        CTKPaintManagerColorGradient m_clrAutoHideFace;
        CTKPaintManagerColor m_clrFrameBorder;
        CTKPaintManagerColor m_clrControlFace;
        CTKPaintManagerColor m_clrPaneFace;
        CTKPaintManagerColor m_clrFrameHighlight;
        CTKPaintManagerColor m_clrButtonSelected;
        CTKPaintManagerColor m_clrButtonHighlighted;
        CTKPaintManagerColor m_clrButtonPressed;
        CTKPaintManagerColor m_clrButtonNormal;
        CTKPaintManagerColor m_clrButtonText;
        CTKPaintManagerColor m_clrInActiveButtonText;
        CTKPaintManagerColor m_clrSelectedText;
        CTKPaintManagerColor m_clrHighlightText;
        CTKPaintManagerColor m_clrDisabledText;
        CTKPaintManagerColorGradient m_clrButtonSelectedFace;
        CTKPaintManagerColorGradient m_clrButtonSelectedFrame;
        CTKPaintManagerColor m_clrBtnHighlight;
        CTKPaintManagerColor m_clrBtnShadow;
        CTKPaintManagerColor m_clrBtnDkShadow;
        CTKPaintManagerColor m_clrTabOutline;
        CTKPaintManagerColor m_clrTabSelectedOutline;
        CTKPaintManagerColor m_clrTabInnerLight;
        CTKPaintManagerColor m_clrTabInnerHighlight;
        // Six colours for selected Excel-style tabs, matched by six for normal ones; indices run
        // from 0 to 5.
        CTKPaintManagerColor m_csExcelSelected[6];
        CTKPaintManagerColor m_csExcelNormal[6];
        // Back pointer to the paint manager, as in the appearance set.
        CTKTabPaintManager* m_pPaintManager;
    };
    class CColorSetDefault;
    class CColorSetWinNative;
    class CColorSetVisualStudio2003;
    class CColorSetOffice2003;
    class CColorSetOffice2007;
    class CColorSetOffice2007Access;
    class CColorSetVisualStudio2005;
    class CColorSetVisualStudio2008;
    class CColorSetVisualStudio2010;

    CTKTabPaintManager();
    // Marked override because CCmdTarget inherits a virtual destructor from CObject, so deleting a
    // paint manager through a base pointer destroys it fully.
    ~CTKTabPaintManager() override;

    virtual void DrawControl(CTKTabManager* manager, CDC* dc, CRect rc);
    virtual void AdjustClientRect(CTKTabManager* manager, CRect& rc);
    virtual void RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rc);
    virtual void DrawNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc);
    virtual int DrawSingleButtonIconAndText(CDC* dc, CTKTabManagerItem* item, CRect rc, BOOL draw);
    virtual void RefreshMetrics();
    virtual void OnPropertyChanged();
    virtual void DrawFocusRect(CDC* dc, CTKTabManagerItem* item, CRect rc);

    // Sets by number (others: appearance 0, colour set 1).
    void SetAppearance(int appearance);
    // Takes the set over; the set in place passed again stays; null keeps
    // the old one.
    void SetAppearanceSet(CAppearanceSet* set);
    void SetColor(int colorSet);
    void SetColorSet(CColorSet* set);
    // Returns the owned pointer itself; a caller must not delete it, since the paint manager keeps
    // owning the set.
    CAppearanceSet* GetAppearanceSet() const { return m_pAppearanceSet; }
    CColorSet* GetColorSet() const { return m_pColorSet; }
    int GetAppearance() const { return m_nAppearance; }
    int GetColor() const { return m_nColorSet; }
    void SetPosition(int position);
    int GetPosition() const { return m_tabPosition; }
    void SetLayout(int layout);
    int GetLayout() const { return m_tabLayout; }
    void DisableLunaColors(BOOL disable);
    BOOL IsLunaColorsDisabled() const;
    void SetFontIndirect(const LOGFONTW* lf, BOOL useSystemFont = FALSE);
    // Returns the address of a member font, so the pointer stays valid as long as the paint
    // manager lives; the flag picks the separately held vertical font.
    CFont* GetFont(BOOL vertical) { return vertical ? &m_fntVerticalNormal : &m_fntNormal; }
    CFont* GetBoldFont(BOOL vertical) { return vertical ? &m_fntVerticalBold : &m_fntBold; }
    // Appends with CArray::Add and checks nothing, so adding the same atom twice stores it twice.
    void AddAtom(CTKTabManagerAtom* atom) { m_arrAtoms.Add(atom); }
    void RemoveAtom(CTKTabManagerAtom* atom);

    int ClampItemLength(int length, int minimum, int maximum) const;
    void EnsureVisible(CTKTabManager* manager, CTKTabManagerItem* item);
    CRect RepositionNavigateButtons(CTKTabManager* manager, CRect rc);
    void LayoutTabs(CTKTabManager* manager, CDC* dc, CRect rc);
    void LayoutMultiRow(CTKTabManager* manager, CDC* dc, CRect rc);
    void ArrangeRows(CTKTabManager* manager, CDC* dc, int available);
    BOOL FillRows(CTKTabManager* manager, int available, int row, int remaining);
    void ShrinkItems(CTKTabManager* manager, int available);

    // Drawing (TabDrawing.cpp).
    void DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rc);
    void DrawTabRow(CTKTabManager* manager, CDC* dc, CRect rcClip, int row);
    void DrawTextPathEllipsis(CDC* dc, CTKTabManager* manager, const CString& caption, CRect rc, UINT format);
    int GetTextWidth(CDC* dc, const CString& caption, UINT format);

    // Options.
    BOOL m_bHotTracking;
    BOOL m_bShowIcons;
    BOOL m_bBoldSelected;
    BOOL m_bBoldNormal;
    BOOL m_bDisableLunaColors;
    BOOL m_bOneNoteColors;
    int m_nClientFrame;
    BOOL m_bStaticFrame;
    CRect m_rcClientMargin;
    CRect m_rcControlMargin;
    CRect m_rcButtonMargin;
    CRect m_rcButtonTextPadding;
    BOOL m_bInvertGradient;
    BOOL m_bFillBackground;
    CSize m_szIcon;
    BOOL m_bDrawTextPathEllipsis;
    BOOL m_bDrawTextEndEllipsis;
    BOOL m_bDrawTextNoPrefix;
    UINT m_nDrawTextFormat;
    BOOL m_bDrawTextHidePrefix;
    BOOL m_bMultiRowFixedSelection;
    BOOL m_bMultiRowJustified;
    BOOL m_bDrawFocusRect;
    int m_nDragOverSelection;
    int m_nItemLengthExtra;
    BOOL m_bSelectOnButtonDown;
    BOOL m_bClearTypeText;
    BOOL m_bRotateImageOnVerticalDraw;
    BOOL m_bClipHeader;
    CSize m_szNavigateButton;
    BOOL m_bShowTabs;
    int m_nMinTabWidth;
    int m_nMaxTabWidth;
    int m_nFixedTabWidth;
    int m_nToolTipBehaviour;

    // Owned appearance set; GetAppearanceSet hands out this same pointer.
    CAppearanceSet* m_pAppearanceSet;
    CColorSet* m_pColorSet;
    // Holds the atom pointers in insertion order, duplicates included, as AddAtom appends them.
    CArray<CTKTabManagerAtom*, CTKTabManagerAtom*> m_arrAtoms;
    // Appearance and colour set numbers, returned by GetAppearance and GetColor.
    int m_nAppearance;
    int m_nColorSet;
    int m_tabPosition;
    int m_tabLayout;
    // Horizontal and vertical fonts, in normal and bold weights; GetFont and GetBoldFont return
    // pointers to these four members.
    CFont m_fntNormal;
    CFont m_fntBold;
    CFont m_fntVerticalNormal;
    CFont m_fntVerticalBold;
    BOOL m_bUseStandardFont;
    int m_nItemColor;
};

// The appearance sets.
class CTKTabPaintManager::CAppearanceSetPropertyPage : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetPropertyPage();
    CRect GetHeaderClipBox(CDC* dc, CTKTabManager* manager) override;
    CRect GetClientMargin() override;
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    // Supported value 13 and default colour set 1; PropertyPageSelected inherits both, as well as
    // the header clip box and the client margin.
    int GetSupportedColorSets() override { return 13; }
    int GetDefaultColorSet() override { return 1; }

protected:
    // Protected and non-virtual, so PropertyPageSelected can call it directly, and a subclass
    // cannot replace it for calls made from this class.
    void DrawShape(CDC* dc, CTKTabManagerItem* item);
};

// Changes only button drawing; everything else comes from CAppearanceSetPropertyPage, so the two
// differ only in DrawSingleButton.
class CTKTabPaintManager::CAppearanceSetPropertyPageSelected : public CTKTabPaintManager::CAppearanceSetPropertyPage {
public:
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
};

class CTKTabPaintManager::CAppearanceSetFlat : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetFlat();
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    // PropertyPageFlat and Excel both inherit the supported value 263; PropertyPageFlat overrides
    // only the default (1), and Excel keeps the default 2.
    int GetSupportedColorSets() override { return 263; }
    int GetDefaultColorSet() override { return 2; }
};

// Keeps Flat's client fill and supported value, and adds three style flags that Flat and Excel do
// not have.
class CTKTabPaintManager::CAppearanceSetPropertyPageFlat : public CTKTabPaintManager::CAppearanceSetFlat {
public:
    CAppearanceSetPropertyPageFlat();
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetDefaultColorSet() override { return 1; }

    // These flags are members of this class alone, so setting them has no effect on a plain Flat
    // or an Excel set.
    BOOL m_bRoundedCorners;
    BOOL m_bVisualStudio2005Style;
    BOOL m_bFillAllButtons;
};

class CTKTabPaintManager::CAppearanceSetPropertyPage2003 : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetPropertyPage2003();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CTKTabManagerItem* item) override;
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetSupportedColorSets() override { return 85; }
    int GetDefaultColorSet() override { return 4; }

    // Inherited by CAppearanceSetVisualStudio2005, so that set carries this flag as well.
    BOOL m_bDoubleHighlightedBorder;
};

class CTKTabPaintManager::CAppearanceSetStateButtons : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetStateButtons();
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetSupportedColorSets() override { return 95; }
    int GetDefaultColorSet() override { return 2; }
};

class CTKTabPaintManager::CAppearanceSetVisualStudio : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetVisualStudio();
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetSupportedColorSets() override { return 7; }
    int GetDefaultColorSet() override { return 2; }
};

// Inherits Flat's FillClient, its supported value 263 and its default 2, and overrides the header
// margin, the button rectangle and button drawing.
class CTKTabPaintManager::CAppearanceSetExcel : public CTKTabPaintManager::CAppearanceSetFlat {
public:
    CAppearanceSetExcel();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CTKTabManagerItem* item) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
};

// Overrides the header and client rectangles, the whole-control drawing, repositioning and client
// adjustment, so its layout and drawing go through its own overrides instead of the base versions.
class CTKTabPaintManager::CAppearanceSetVisio : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetVisio();
    CRect GetHeaderRect(CRect rcControl, CTKTabManager* manager) override;
    CRect GetClientRect(CRect rcControl, CTKTabManager* manager) override;
    void DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rcClient) override;
    void AdjustClientRect(CTKTabManager* manager, CRect& rcClient) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetSupportedColorSets() override { return 5; }
    int GetDefaultColorSet() override { return 1; }
};

// Inherits PropertyPage2003's client fill, its supported value 85 and its default 4, and overrides
// the header margin, the button rectangle and button drawing.
class CTKTabPaintManager::CAppearanceSetVisualStudio2005 : public CTKTabPaintManager::CAppearanceSetPropertyPage2003 {
public:
    CAppearanceSetVisualStudio2005();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CTKTabManagerItem* item) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
};

class CTKTabPaintManager::CAppearanceSetPropertyPage2007 : public CTKTabPaintManager::CAppearanceSet {
public:
    CAppearanceSetPropertyPage2007();
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    void DrawText(CDC* dc, CTKTabManager* manager, const CString& text, LPRECT rc, UINT format) override;
    int GetSupportedColorSets() override { return 32; }
    int GetDefaultColorSet() override { return 32; }
    // Introduced here as virtual and overridden by PropertyPageAccess2007, so calls made through a
    // PropertyPage2007 pointer reach the Access version.
    virtual void DrawImageState(CDC* dc, CTKTabManagerItem* item, CRect rc);
};

// Inherits PropertyPage2007's DrawText override, and is the only appearance set here that
// overrides RefreshMetrics.
class CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007 : public CTKTabPaintManager::CAppearanceSetPropertyPage2007 {
public:
    void RefreshMetrics() override;
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CTKTabManagerItem* item) override;
    CRect FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    int GetSupportedColorSets() override { return 128; }
    int GetDefaultColorSet() override { return 128; }
    void DrawImageState(CDC* dc, CTKTabManagerItem* item, CRect rc) override;
};

// The colour sets.
class CTKTabPaintManager::CColorSetDefault : public CTKTabPaintManager::CColorSet {
public:
    void RefreshMetrics() override;
};

// Derives from CColorSetDefault; it also overrides the client corner exclusion and the theme
// query, which no other colour set here does.
class CTKTabPaintManager::CColorSetWinNative : public CTKTabPaintManager::CColorSetDefault {
public:
    CColorSetWinNative();
    void RefreshMetrics() override;
    COLORREF FillClient(CDC* dc, CRect rc, CTKTabManager* manager) override;
    void FillStateButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;
    void ExcludeClientCorner(CDC* dc, CRect rc, CTKTabManager* manager) override;
    void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc) override;
    BOOL IsAppThemed() override;

    // Each WinNative colour set keeps its own wrappers, one for the tab theme and one for the
    // toolbar theme, rather than sharing them.
    CTKWinThemeWrapper m_themeTab;
    CTKWinThemeWrapper m_themeToolbar;
};

class CTKTabPaintManager::CColorSetVisualStudio2003 : public CTKTabPaintManager::CColorSetDefault {
public:
    void RefreshMetrics() override;
    void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc) override;
};

// The base of the Office2007, Office2007Access, VisualStudio2005 and VisualStudio2008 colour sets
// (and, through 2008, of VisualStudio2010), so all of them carry SetLunaPalette,
// m_clrNavigateButtonBorder and m_bLunaTheme.
class CTKTabPaintManager::CColorSetOffice2003 : public CTKTabPaintManager::CColorSetDefault {
public:
    CColorSetOffice2003();
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;
    void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc) override;

    // Installs the Luna palette of system theme 1 to 5.
    void SetLunaPalette(int theme);

    CTKPaintManagerColor m_clrNavigateButtonBorder;
    BOOL m_bLunaTheme;
};

// Adds a navigate button text colour and its own navigate button fill; Office2007Access inherits
// both and overrides only RefreshMetrics.
class CTKTabPaintManager::CColorSetOffice2007 : public CTKTabPaintManager::CColorSetOffice2003 {
public:
    void RefreshMetrics() override;
    void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc) override;

    CTKPaintManagerColor m_clrNavigateButtonText;
};

class CTKTabPaintManager::CColorSetOffice2007Access : public CTKTabPaintManager::CColorSetOffice2007 {
public:
    void RefreshMetrics() override;
};

// Sibling of CColorSetVisualStudio2008 under Office2003; each of the two declares its own
// m_bGradientButton, which its constructor starts at FALSE.
class CTKTabPaintManager::CColorSetVisualStudio2005 : public CTKTabPaintManager::CColorSetOffice2003 {
public:
    CColorSetVisualStudio2005() : m_bGradientButton(FALSE) {}
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;

    BOOL m_bGradientButton;
};

class CTKTabPaintManager::CColorSetVisualStudio2008 : public CTKTabPaintManager::CColorSetOffice2003 {
public:
    CColorSetVisualStudio2008() : m_bGradientButton(FALSE) {}
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;

    BOOL m_bGradientButton;
};

// Built on CColorSetVisualStudio2008, whose constructor sets m_bGradientButton to FALSE before
// this class's constructor body runs.
class CTKTabPaintManager::CColorSetVisualStudio2010 : public CTKTabPaintManager::CColorSetVisualStudio2008 {
public:
    // explicit, so a BOOL or an int cannot turn into a colour set by implicit conversion; with no
    // argument, whiteSelected is FALSE.
    explicit CColorSetVisualStudio2010(BOOL whiteSelected = FALSE);
    void RefreshMetrics() override;
    void SetTextColor(CDC* dc, CTKTabManagerItem* item) override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item) override;
    void FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc) override;

    BOOL m_bFlatTheme;
    BOOL m_bWhiteSelected;
};
