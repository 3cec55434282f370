// One image of one command id at one width, as the image manager keeps it:
// the normal picture, the pictures of the hot, checked, pressed and disabled
// states, and three pictures it derives itself on first use (faded, shadow
// and disabled). Reference counted through CCmdTarget: holders that keep an
// icon add a reference, owners release theirs with InternalRelease.
#pragma once
#include "toolkit/images/ImageHandle.h"

class CTKImageManagerIconSet;

class CTKImageManagerIcon : public CCmdTarget {
public:
    // Handle slots.
    enum { Normal = 0, Faded = 1, Shadow = 2, Hot = 3, Checked = 4, Pressed = 5, Disabled = 6,
           GeneratedDisabled = 7, ImageCount = 8 };
    // State numbers of GetImageForState and of the image manager's SetIcon.
    enum State { StateNormal = 0, StateDisabled = 1, StateHot = 2, StateChecked = 3, StatePressed = 4 };
    // The archive schema written by Serialize.
    enum { Schema = 38 };

    CTKImageManagerIcon(UINT id, int width, int height, CTKImageManagerIconSet* iconSet);
    ~CTKImageManagerIcon() override;

    UINT GetID() const { return m_nID; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    IconHandle& GetIcon() { return m_arrImage[Normal]; }
    CSize GetExtent() const { return m_arrImage[Normal].GetExtent(); }
    BOOL IsAlpha() const { return m_arrImage[Normal].IsAlpha(); }

    // State look-ups, each falling back as the icon allows.
    IconHandle& GetHotIcon();
    IconHandle& GetCheckedIcon();
    IconHandle& GetPressedIcon();
    BOOL HasDisabledIcon() const;
    IconHandle& GetFadedIcon();
    IconHandle& GetShadowIcon();
    IconHandle& GetDisabledIcon(BOOL create = TRUE);
    IconHandle& GetImageForState(int state);

    BOOL SetIcon(const IconHandle& handle);
    void SetHotIcon(const IconHandle& handle);
    void SetCheckedIcon(const IconHandle& handle);
    void SetPressedIcon(const IconHandle& handle);
    void SetDisabledIcon(const IconHandle& handle);
    // Clears handles 1 to 7, and the normal one too with `all`.
    void Clear(BOOL all);
    // Drops the generated pictures (faded, shadow, generated disabled).
    void Refresh();

    void CreateFadedIcon();
    void CreateShadowIcon();
    // Two colours (both not -1): black pixels take the dark colour, white
    // ones the light colour; otherwise a grey look.
    void CreateDisabledIcon(COLORREF light = (COLORREF)-1, COLORREF dark = (COLORREF)-1);

    // A width of 0 draws at the icon's width; a height of 0 keeps the
    // icon's proportions. The colours and flags do not change the drawing.
    void Draw(CDC* dc, CPoint pt, IconHandle& handle, CSize size = CSize(0, 0), COLORREF background = (COLORREF)-1,
              COLORREF foreground = (COLORREF)-1, UINT flags = 0);
    void Draw(CDC* dc, CPoint pt, CSize size) { Draw(dc, pt, GetIcon(), size); }
    void Draw(CDC* dc, CPoint pt) { Draw(dc, pt, GetIcon()); }
    // A silhouette in one colour (nothing for alpha pictures).
    void DrawMonochrome(CDC* dc, CPoint pt, IconHandle& handle, CSize size, COLORREF brush);

    void Serialize(CArchive& ar) override;

    // Non-alpha pictures are drawn through the alpha path.
    BOOL m_bDrawComposited;

private:
    CSize DrawSize(CSize size) const;
    void SerializeImage(IconHandle& handle, CArchive& ar, UINT schema);

    UINT m_nID;
    int m_nWidth;
    int m_nHeight;
    IconHandle m_arrImage[ImageCount];
    CTKImageManagerIconSet* m_pIconSet;
};

// The records of a bitmap in an icon archive: the header (with its colour
// table) and the pixel bytes, each behind an archive count; a count of 0 is
// no bitmap.
void WriteBitmapRecord(CArchive& ar, HBITMAP bitmap);
// Null for an empty record or one without pixels; a damaged record throws
// CArchiveException.
HBITMAP ReadBitmapRecord(CArchive& ar, BYTE** bits = nullptr);
