/*
 * Collects, once per process, the Windows version flags, common-controls version, forty colours,
 * small-icon and menu metrics, cursors and ten fonts that the toolkit's controls read. The
 * constructor fills them in a fixed order: version data, then colours after refreshing the colour
 * manager, then metrics, cursors and fonts. UpdateSysFonts can rebuild the fonts later from
 * current system metrics or forced faces, and every variant comes from a copied LOGFONT through
 * CreateFrom.
 */
#include "toolkit/tabs/AuxData.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/resources/ResourceManager.h"

#include <cstddef>
#include <cwchar>

namespace {

// These twenty indexes, followed by 30 to 49, fill exactly the forty slots of m_clrColors.
const int kColorIndexes[] = {15, 16, 21, 20, 22, 18, 17, 13, 14, 4, 7, 5, 6, 8, 2, 3, 27, 28, 9, 19};

// A copy of the LOGFONT with the values asked for changed.
BOOL CreateFrom(CFont& font, LOGFONTW lf, LONG weight = -1, BYTE underline = 0, LONG escapement = 0,
                LONG orientation = 0)
{
    // lf arrives by value, so each variant starts from the caller's record and bold or underline
    // never carries into the next font; -1 and zero mean keep the field, so these arguments can
    // set a value but never clear one.
    if (weight >= 0) lf.lfWeight = weight;
    if (underline) lf.lfUnderline = underline;
    if (escapement) lf.lfEscapement = escapement;
    if (orientation) lf.lfOrientation = orientation;
    font.DeleteObject();
    return font.CreateFontIndirect(&lf);
}

}  // namespace

// m_bUseTahoma starts FALSE, so the font build at the end of the constructor never takes the
// Tahoma branch.
CTKAuxData::CTKAuxData()
    : m_clrColors(), m_hcurDragCopy(nullptr), m_hcurDragMove(nullptr), m_hcurDragNone(nullptr), m_hcurHand(nullptr),
      m_hcurSplitH(nullptr), m_hcurSplitV(nullptr), m_hcurMove(nullptr), m_bUseTahoma(FALSE),
      m_dwComCtlVersion((DWORD)-1)
{
    const OSVersionInfo* os = GetOSVersionInfo();
    m_bWin95 = os->IsWin95();
    m_bWin98 = os->IsWin98();
    m_bWinNT4 = os->IsWinNT4();
    m_bWin2K = os->IsWin2000();
    m_bWinXP = os->IsWinXP();
    m_dwComCtlVersion = GetComCtlVersion();

    // Refreshed before the copy so the forty values come from the colour manager's current state.
    RefreshColorManager();
    int n = 0;
    for (int index : kColorIndexes) m_clrColors[n++] = GetColorManager()->GetColor(static_cast<COLORREF>(index));
    for (int index = 30; index <= 49; ++index) m_clrColors[n++] = GetColorManager()->GetColor(static_cast<COLORREF>(index));

    m_cxSmIcon = ::GetSystemMetrics(SM_CXSMICON);
    m_cySmIcon = ::GetSystemMetrics(SM_CYSMICON);
    m_cxSize = 18;
    m_cySize = 18;
    m_cxHThumb = ::GetSystemMetrics(SM_CXHTHUMB);
    m_cyVThumb = ::GetSystemMetrics(SM_CYVTHUMB);
    m_cyMenuItem = ::GetSystemMetrics(SM_CYMENU);

    LoadCursors();
    UpdateSysFonts(nullptr, nullptr);
}

CTKAuxData::~CTKAuxData() {}

void CTKAuxData::LoadCursors()
{
    CTKResourceManager* resources = GetResourceManager();
    // Loading stops at the first cursor that cannot be had.
    if (!(m_hcurDragNone = resources->LoadCursor(9310))) return;
    if (!(m_hcurDragCopy = resources->LoadCursor(9308))) return;
    if (!(m_hcurDragMove = resources->LoadCursor(9309))) return;
    // The system hand cursor is preferred; resource 9973 is loaded only when the system has none.
    m_hcurHand = ::LoadCursorW(nullptr, IDC_HAND);
    if (!m_hcurHand && !(m_hcurHand = resources->LoadCursor(9973))) return;
    if (!(m_hcurSplitH = resources->LoadCursor(9970))) return;
    if (!(m_hcurSplitV = resources->LoadCursor(9971))) return;
    // Reached only when every earlier cursor loaded; otherwise this and the remaining handles keep
    // the constructor's null.
    m_hcurMove = ::LoadCursorW(nullptr, IDC_SIZEALL);
}

BOOL CTKAuxData::FontExists(LPCWSTR face) const
{
    return ::FontExists(face);
}

BOOL CTKAuxData::GetNonClientMetrics(NONCLIENTMETRICSW* metrics) const
{
    return ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0);
}

BOOL CTKAuxData::UpdateSysFonts(LPCWSTR face, LPCWSTR verticalFace)
{
    CFont* fonts[] = {&m_font,         &m_fontBold,          &m_fontUnderline, &m_fontVert,   &m_fontVertBold,
                      &m_fontIconTitle, &m_fontIconTitleBold, &m_fontMarlett,   &m_fontStatus, &m_fontSmCaption};
    for (CFont* font : fonts) font->DeleteObject();

    NONCLIENTMETRICSW ncm = {};
    // The record without the padded-border field, as every Windows takes it.
    ncm.cbSize = static_cast<UINT>(offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth));
    GetNonClientMetrics(&ncm);

    LOGFONTW lf = ncm.lfMenuFont;
    lf.lfCharSet = GetResourceManager()->GetFontCharset();
    // A forced face also goes into the status and small-caption records built further down; the
    // icon-title and Marlett fonts never take it.
    if (face && FontExists(face)) {
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        wcsncpy(ncm.lfStatusFont.lfFaceName, face, LF_FACESIZE - 1);
        wcsncpy(ncm.lfSmCaptionFont.lfFaceName, face, LF_FACESIZE - 1);
    } else if (m_bUseTahoma && ncm.lfMenuFont.lfCharSet <= SYMBOL_CHARSET && FontExists(L"Tahoma")) {
        // The charset test reads the system menu font because lf's charset was already replaced;
        // up to SYMBOL_CHARSET means the ANSI, default and symbol charsets.
        wcsncpy(lf.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    }
    if (!CreateFrom(m_font, lf)) return FALSE;
    if (!CreateFrom(m_fontBold, lf, FW_BOLD)) return FALSE;
    if (!CreateFrom(m_fontUnderline, lf, -1, 1)) return FALSE;

    // lf still holds any face chosen above; without a forced vertical face, Arial replaces it
    // unless the system menu face, read from ncm, is Tahoma.
    if (verticalFace && FontExists(verticalFace)) {
        wcsncpy(lf.lfFaceName, verticalFace, LF_FACESIZE - 1);
    } else if (_wcsicmp(ncm.lfMenuFont.lfFaceName, L"Tahoma") != 0 && FontExists(L"Arial")) {
        wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    }
    // Text running downwards.
    if (!CreateFrom(m_fontVert, lf, -1, 0, 2700, 900)) return FALSE;
    if (!CreateFrom(m_fontVertBold, lf, FW_BOLD, 0, 2700, 900)) return FALSE;

    LOGFONTW icon = {};
    GetIconTitleLogFont(&icon);
    if (!CreateFrom(m_fontIconTitle, icon)) return FALSE;
    if (!CreateFrom(m_fontIconTitleBold, icon, FW_BOLD)) return FALSE;
    if (!CreateFrom(m_fontStatus, ncm.lfStatusFont)) return FALSE;
    if (!CreateFrom(m_fontSmCaption, ncm.lfSmCaptionFont)) return FALSE;

    LOGFONTW marlett = {};
    marlett.lfHeight = icon.lfHeight;
    marlett.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(marlett.lfFaceName, L"Marlett", LF_FACESIZE - 1);
    if (!CreateFrom(m_fontMarlett, marlett)) return FALSE;
    return TRUE;
}

CTKAuxData& GetAuxData()
{
    // Built on the first call, with thread-safe initialisation under C++11, and destroyed at
    // process exit; every call returns the same object.
    static CTKAuxData data;
    return data;
}
