/*
 * Draws the Office 2007 look over the Office 2003 theme, taking colours and images from the
 * resource images object rather than fixed tables. The constructor swaps in the image-drawn
 * gallery, slider and progress painters and takes the images object. RefreshMetrics lets the 2003
 * base compute its colours, then overwrites their standard values with colours read by section and
 * key from the images. LoadImage and DrawImageFrame are the image path shared by those painters
 * and by the status bar, message bar and workspace fills here. The frame and ribbon paint managers
 * are created only when first requested.
 */
#include "toolkit/themes/Office2007Theme.h"

#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/FramePaintManager.h"

#include <algorithm>

// MFC runtime class information names the Office 2003 theme as the base for IsKindOf checks.
IMPLEMENT_DYNAMIC(CTKOffice2007Theme, CTKOffice2003Theme)

namespace {
// Transparent key colour for every non-opaque image draw in this theme.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

// Every colour member starts at (COLORREF)-1 and keeps it until RefreshMetrics reads the theme's
// sections; the image pointer stays null until the end of the constructor.
CTKOffice2007Theme::CTKOffice2007Theme()
    : m_pImages(nullptr), m_clrMenuBarText((COLORREF)-1), m_clrStatusBarShadow((COLORREF)-1),
      m_clrWorkspaceTop((COLORREF)-1), m_clrWorkspaceMiddle((COLORREF)-1), m_clrWorkspaceBottom((COLORREF)-1),
      m_clrMessageBarFrame((COLORREF)-1), m_clrMessageBarFace((COLORREF)-1)
{
    // Forced, lighter shadows, new ones clipped by the popup's exclude
    // rectangle.
    m_pShadowManager->SetShadowOptions(3);
    m_nSystemThemeSetting = CTKColorManager::ThemeNone;
    m_bStatusBarVisualStyle = TRUE;
    m_bCaptionSpacingOption = TRUE;

    // The base's painters are deleted before being replaced, so only the Office 2007 ones remain;
    // each gets this theme to reach its images and colours.
    delete m_pGalleryPaintManager;
    delete m_pSliderPaintManager;
    delete m_pProgressPaintManager;
    m_pGalleryPaintManager = new CTKControlGalleryOffice2007Theme(this);
    m_pSliderPaintManager = new CTKSliderOffice2007Theme(this);
    m_pProgressPaintManager = new CTKProgressOffice2007Theme(this);

    // m_pImages may be null; LoadImage and IniColor check it and return nullptr or (COLORREF)-1.
    m_pImages = GetResourceImages();
}

CTKOffice2007Theme::~CTKOffice2007Theme()
{
    // The image cache is emptied; the images object itself is not deleted here.
    if (m_pImages) m_pImages->RemoveAll();
}

CTKResourceImage* CTKOffice2007Theme::LoadImage(LPCWSTR name) const
{
    return m_pImages ? m_pImages->LoadFile(name) : nullptr;
}

// Returns FALSE only when the image cannot be loaded, which the painters use to fall back; an
// empty target counts as drawn. The source is cell `state` of `states` cells, and opaque draws
// ignore the magenta key.
BOOL CTKOffice2007Theme::DrawImageFrame(CDC* dc, LPCWSTR name, const CRect& target, int state, int states,
                                        const CRect& margins, BOOL opaque) const
{
    CTKResourceImage* image = LoadImage(name);
    if (!image) return FALSE;
    if (target.IsRectEmpty()) return TRUE;
    const CRect source = image->GetSource(state, states);
    if (opaque) image->DrawImage(dc, target, source, margins);
    else image->DrawImageTransparent(dc, target, source, margins, kMagenta);
    return TRUE;
}

COLORREF CTKOffice2007Theme::IniColor(LPCWSTR section, LPCWSTR key) const
{
    // The result is (COLORREF)-1 both when there is no images object and when the key is missing.
    return m_pImages ? m_pImages->GetImageColor(section, key, (COLORREF)-1) : (COLORREF)-1;
}

void CTKOffice2007Theme::SetIniGradient(CTKPaintManagerColorGradient& gradient, LPCWSTR section, LPCWSTR darkKey,
                                        LPCWSTR lightKey, float factor) const
{
    // The light key's colour goes first because SetStandardValue takes light, then dark, then the
    // factor.
    gradient.SetStandardValue(IniColor(section, lightKey), IniColor(section, darkKey), factor);
}

CTKFramePaintManager* CTKOffice2007Theme::GetFramePaintManager()
{
    // Created and refreshed on first use. Later calls to RefreshMetrics refresh only the ribbon
    // manager, not this one.
    if (!m_pFramePaintManager) {
        m_pFramePaintManager = new CTKFramePaintManager(this);
        m_pFramePaintManager->RefreshMetrics();
    }
    return m_pFramePaintManager;
}

CTKRibbonPaintManager* CTKOffice2007Theme::GetRibbonPaintManager()
{
    if (!m_pRibbonPaintManager) {
        m_pRibbonPaintManager = new CTKRibbonPaintManager(this);
        m_pRibbonPaintManager->RefreshMetrics();
    }
    return m_pRibbonPaintManager;
}

void CTKOffice2007Theme::RefreshMetrics()
{
    // The base runs first so that every value set below overrides its 2003 colours.
    CTKOffice2003Theme::RefreshMetrics();

    const LPCWSTR status = L"StatusBar", toolbar = L"Toolbar", window = L"Window", workspace = L"Workspace",
                  message = L"MessageBar";
    m_clrText = IniColor(status, L"StatusBarText");
    m_clrStatusBarShadow = IniColor(status, L"StatusBarShadow");
    SetIniGradient(m_grcStatusBarTop, status, L"StatusBarFaceTopDark", L"StatusBarFaceTopLight", 0.5f);
    SetIniGradient(m_grcStatusBarBottom, status, L"StatusBarFaceBottomDark", L"StatusBarFaceBottomLight", 0.5f);
    m_grcDockBar.SetStandardValueSingle(IniColor(toolbar, L"DockBarFace"));
    SetIniGradient(m_grcToolBarFace, toolbar, L"ToolbarFaceDark", L"ToolbarFaceLight", 0.75f);
    m_clrToolBarBorder.SetStandardValue(IniColor(toolbar, L"ToolbarFaceShadow"));
    SetIniGradient(m_grcExpandButton, toolbar, L"ControlToolbarExpandDark", L"ControlToolbarExpandLight", 0.75f);
    SetIniGradient(m_grcPopuped, toolbar, L"ControlHighlightPopupedDark", L"ControlHighlightPopupedLight", 0.5f);
    SetIniGradient(m_grcPopupColumn, toolbar, L"MenuPopupGripperDark", L"MenuPopupGripperLight", 0.5f);
    SetIniGradient(m_grcPopupColumnExpanded, toolbar, L"MenuPopupExpandedGripperDark",
                   L"MenuPopupExpandedGripperLight", 0.5f);
    // Copies the popuped gradient set just above, so this line must follow that one.
    m_grcExpandBall.SetStandardValue(m_grcPopuped.clrLight.GetStandardColor(), m_grcPopuped.clrDark.GetStandardColor(),
                                     m_grcPopuped.m_fGradientFactor);
    m_pShadowManager->SetShadowColor(0);
    m_clrTearOffTrack.SetStandardValue(IniColor(toolbar, L"MenuPopupTearOffGripper"));
    m_clrMenuBarText = IniColor(toolbar, L"MenuBarText");
    // Colour 41 is fixed rather than read; galleries in popup bars fill with it.
    SetStandardColor(41, RGB(246, 246, 246));
    SetStandardColor(43, IniColor(toolbar, L"MenuPopupBorder"));
    SetStandardColor(38, IniColor(toolbar, L"ToolbarGripper"));
    // Colours 44, 45 and 46 become black; 44 is the gallery label text.
    for (UINT index : {44u, 45u, 46u}) SetStandardColor(index, 0);
    for (UINT index : {35u, 58u, 60u}) SetStandardColor(index, RGB(141, 141, 141));
    SetStandardColor(54, IniColor(window, L"WindowFrame"));
    m_clrFloatingCaptionBack.SetStandardValue(IniColor(toolbar, L"FloatingBarGripper"));
    m_clrFloatingCaptionText.SetStandardValue(IniColor(toolbar, L"FloatingBarGripperText"));
    SetStandardColor(61, IniColor(toolbar, L"FloatingBarBorder"));
    SetStandardColor(12, IniColor(workspace, L"AppWorkspace"));
    SetStandardColor(51, IniColor(window, L"ButtonFace"));
    // Reads the tool bar border stored two dozen lines above, so it must come after that.
    SetStandardColor(52, m_clrToolBarBorder.GetColor());
    SetStandardColor(30, IniColor(toolbar, L"ToolbarFace"));
    SetStandardColor(39, IniColor(toolbar, L"ToolbarSeparator"));
    SetStandardColor(40, IniColor(toolbar, L"ControlDisabledIcon"));
    m_clrWorkspaceTop = IniColor(workspace, L"WorkspaceClientTop");
    m_clrWorkspaceMiddle = IniColor(workspace, L"WorkspaceClientMiddle");
    m_clrWorkspaceBottom = IniColor(workspace, L"WorkspaceClientBottom");
    SetStandardColor(31, IniColor(window, L"HighlightSelected"));
    SetStandardColor(32, IniColor(window, L"HighlightSelectedBorder"));
    SetStandardColor(33, IniColor(window, L"HighlightPressed"));
    SetStandardColor(50, IniColor(window, L"HighlightPressedBorder"));
    SetStandardColor(36, IniColor(window, L"HighlightChecked"));
    SetStandardColor(37, IniColor(window, L"HighlightCheckedBorder"));
    SetIniGradient(m_grcHot, window, L"HighlightSelectedDark", L"HighlightSelectedLight", 0.5f);
    SetIniGradient(m_grcChecked, window, L"HighlightCheckedDark", L"HighlightCheckedLight", 0.5f);
    SetIniGradient(m_grcPressed, window, L"HighlightPressedDark", L"HighlightPressedLight", 0.5f);
    SetStandardColor(56, IniColor(toolbar, L"ControlLabel"));
    SetStandardColor(53, IniColor(toolbar, L"ControlEditBorder"));
    SetIniGradient(m_grcDisabledIcon, toolbar, L"ControlDisabledIconDark", L"ControlDisabledIconLight", 0.5f);
    SetIniGradient(m_grcMessageBar, message, L"MessageBarDark", L"MessageBarLight", 0.5f);
    m_clrMessageBarFrame = IniColor(message, L"MessageBarFrame");
    m_clrInfoText = IniColor(message, L"MessageBarText");
    m_clrMessageBarFace = IniColor(message, L"MessageBar");

    // The ball is rebuilt only after its gradient is set. The ribbon manager is refreshed only if
    // it already exists.
    RefreshExpandBall();
    if (m_pRibbonPaintManager) m_pRibbonPaintManager->RefreshMetrics();
}

COLORREF CTKOffice2007Theme::GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                                               BOOL popuped, int barType, int barPosition)
{
    // Only a menu bar item in its normal enabled state takes the MenuBarText colour. Every other
    // case goes to CTKOfficeTheme, which skips any Office 2003 override.
    if (barType == tkbtMenuBar && enabled && !selected && !pressed && !checked && !popuped) return m_clrMenuBarText;
    return CTKOfficeTheme::GetStateTextColor(selected, pressed, enabled, checked, popuped, barType, barPosition);
}

void CTKOffice2007Theme::FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar)
{
    // With rcClient from top 0 to bottom 22: shadow line at row 0, top gradient over rows 1–8,
    // bottom gradient from row 9 to 22.
    const CRect& r = statusBar->rcClient;
    dc->FillSolidRect(r.left, r.top, r.Width(), 1, m_clrStatusBarShadow);
    GradientRect(dc, CRect(r.left, r.top + 1, r.right, r.top + 9), m_grcStatusBarTop, FALSE);
    GradientRect(dc, CRect(r.left, r.top + 9, r.right, r.bottom), m_grcStatusBarBottom, FALSE);
}

void CTKOffice2007Theme::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE*, BOOL gripperPane)
{
    // The gripper pane gets no border. Other panes get a two-pixel divider at the right, colour 39
    // beside white, two pixels shorter than the pane.
    if (gripperPane) return;
    int height = rect.Height() - 2;
    dc->FillSolidRect(rect.right - 1, rect.top, 1, height, GetColor(39));
    dc->FillSolidRect(rect.right, rect.top, 1, height, kWhite);
}

void CTKOffice2007Theme::DrawStatusBarGripper(CDC* dc, CRect rect)
{
    // A triangle of dots: three in the bottom row, two above, one on top.
    for (int row = 0; row < 3; ++row) {
        // For a bottom-right corner of (100, 20): row 0 dots at y 17, x 97, 93 and 89; row 1 at y
        // 13, x 97 and 93; row 2 at y 9, x 97. Each dot has a white copy one pixel down and right.
        int y = rect.bottom - 3 - 4 * row;
        for (int i = 0; i < 3 - row; ++i) {
            int x = rect.right - 3 - 4 * i;
            dc->FillSolidRect(x + 1, y + 1, 2, 2, kWhite);
            dc->FillSolidRect(x, y, 2, 2, GetColor(39));
        }
    }
}

void CTKOffice2007Theme::FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar)
{
    // The client area is filled, then the frame gets a one-pixel border and the gradient fills
    // inside it.
    dc->FillSolidRect(messageBar->rcClient, m_clrMessageBarFace);
    CRect frame = messageBar->rcFrame;
    dc->Draw3dRect(frame, m_clrMessageBarFrame, m_clrMessageBarFrame);
    frame.DeflateRect(1, 1);
    GradientRect(dc, frame, m_grcMessageBar, FALSE);
}

void CTKOffice2007Theme::DrawMessageBarButton(CDC* dc, const TKMESSAGEBARBUTTON* button)
{
    const CRect& r = button->rcButton;
    BOOL close = button->nId == SC_CLOSE;
    // A close button shows colours 33 and 50 when pressed, 31 and 32 when hot, and no background
    // otherwise, then its centred glyph (cell 0 of 5). Any other button gets the hot colours or a
    // white face with the message-bar frame, and no glyph.
    if (button->bPressed && close) {
        Rectangle(dc, r, 33, 50);
    } else if (button->bHot) {
        Rectangle(dc, r, 31, 32);
    } else if (!close) {
        dc->FillSolidRect(r, kWhite);
        dc->Draw3dRect(r, m_clrMessageBarFrame, m_clrMessageBarFrame);
        return;
    }
    if (!close) return;
    CTKResourceImage* glyph = LoadImage(L"FRAMECAPTIONCLOSE17");
    if (!glyph) return;
    CRect source = glyph->GetSource(0, 5);
    CPoint at(r.left + (r.Width() - source.Width()) / 2, r.top + (r.Height() - source.Height()) / 2);
    glyph->DrawImageTransparent(dc, CRect(at, source.Size()), source, CRect(0, 0, 0, 0), kMagenta);
}

void CTKOffice2007Theme::FillWorkspace(CDC* dc, CRect rect, CRect client)
{
    CTKResourceImage* corner = LoadImage(L"WORKSPACETOPLEFT");
    // Without the corner image, the workspace is left unpainted.
    if (!corner) return;
    int saved = dc->SaveDC();
    // The clip keeps painting to the area around the client rectangle, and RestoreDC undoes it.
    dc->IntersectClipRect(rect);
    dc->ExcludeClipRect(client);
    CSize size = corner->GetExtent();
    // The corner image spans the top at least as wide as the image, with a left margin of its
    // width less one.
    CRect target(rect.left, rect.top, rect.left + std::max<int>(size.cx, rect.Width()), rect.top + size.cy);
    corner->DrawImage(dc, target, corner->GetSource(0, 1), CRect(size.cx - 1, 0, 0, 0));
    // Below the corner, top blends to middle over two thirds of the remaining height, then middle
    // to bottom. With top 0, bottom 400 and a 100-pixel corner: y0 = 100, y1 = 300.
    int y0 = rect.top + size.cy, y1 = y0 + (rect.bottom - y0) * 2 / 3;
    GradientFill(dc, CRect(rect.left, y0, rect.right, y1), m_clrWorkspaceTop, m_clrWorkspaceMiddle, FALSE);
    GradientFill(dc, CRect(rect.left, y1, rect.right, rect.bottom), m_clrWorkspaceMiddle, m_clrWorkspaceBottom, FALSE);
    dc->RestoreDC(saved);
}
