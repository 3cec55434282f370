// System metrics, colours, cursors and ready-made fonts that the toolkit's
// controls share instead of each making its own; one process-wide record
// (GetAuxData), built on first use. The tab controls take their caption
// fonts from it: the normal, bold, vertical and vertical bold fonts.
#pragma once
#include "platform/mfc/Afx.h"

class CTKAuxData {
public:
    CTKAuxData();
    virtual ~CTKAuxData();

    // Rebuilds the ten fonts; a face is used when installed (null: none
    // forced). FALSE when a font could not be made (those after it stay
    // empty).
    BOOL UpdateSysFonts(LPCWSTR face = nullptr, LPCWSTR verticalFace = nullptr);

    // Colours: the colour manager's indexes 15, 16, 21, 20, 22, 18, 17, 13,
    // 14, 4, 7, 5, 6, 8, 2, 3, 27, 28, 9, 19 and 30 to 49, in that order.
    enum { ColorCount = 40 };
    COLORREF m_clrColors[ColorCount];

    // Cursors: drag copy (9308), drag move (9309), no drop (9310), the hand,
    // the splitters (9970, 9971) and size-all; null when not loaded.
    HCURSOR m_hcurDragCopy;
    HCURSOR m_hcurDragMove;
    HCURSOR m_hcurDragNone;
    HCURSOR m_hcurHand;
    HCURSOR m_hcurSplitH;
    HCURSOR m_hcurSplitV;
    HCURSOR m_hcurMove;

    int m_cxSmIcon;
    int m_cySmIcon;
    int m_cxSize;
    int m_cySize;
    int m_cxHThumb;
    int m_cyVThumb;
    int m_cyMenuItem;

    CFont m_font;
    CFont m_fontBold;
    CFont m_fontUnderline;
    CFont m_fontVert;
    CFont m_fontVertBold;
    CFont m_fontIconTitle;
    CFont m_fontIconTitleBold;
    CFont m_fontMarlett;
    CFont m_fontStatus;
    CFont m_fontSmCaption;

    BOOL m_bWin95;
    BOOL m_bWin98;
    BOOL m_bWinNT4;
    BOOL m_bWin2K;
    BOOL m_bWinXP;
    // Menu-based fonts use "Tahoma" when no face is forced.
    BOOL m_bUseTahoma;
    DWORD m_dwComCtlVersion;

protected:
    // What the font rules ask of the system (tests answer for it).
    virtual BOOL FontExists(LPCWSTR face) const;
    virtual BOOL GetNonClientMetrics(NONCLIENTMETRICSW* metrics) const;

private:
    CTKAuxData(const CTKAuxData&) = delete;
    CTKAuxData& operator=(const CTKAuxData&) = delete;
    void LoadCursors();
};

CTKAuxData& GetAuxData();
