/*
 * Wraps GDI handles in objects: pens, brushes, fonts, bitmaps, regions, image lists and device
 * contexts. Handles that come from Windows without an owning object, through FromHandle or as the
 * object SelectObject replaced, get a wrapper from this thread's temporary maps, which
 * AfxDeleteTempGdiMaps empties. Attach on a GDI object or image list first deletes the handle it
 * held, and Detach hands the handle back without deleting it. The paint, client and window DCs
 * borrow their DC from a window and give it back in their destructors, detaching it first so the
 * CDC destructor does not delete it.
 */
#include "platform/mfc/Gdi.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/TempMaps.h"
#include "platform/mfc/ThreadLocal.h"
#include "platform/mfc/AfxResources.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {
// The thread's temporary objects, freed when the thread ends.
struct TempGdiMaps : CNoTrackObject {
    CTempHandleMap<CDC, HDC> dcs{&CDC::m_hDC};
    CTempHandleMap<CFont, HGDIOBJ> fonts{&CFont::m_hObject};
    CTempHandleMap<CBitmap, HGDIOBJ> bitmaps{&CBitmap::m_hObject};
    CTempHandleMap<CPen, HGDIOBJ> pens{&CPen::m_hObject};
    CTempHandleMap<CBrush, HGDIOBJ> brushes{&CBrush::m_hObject};
    CTempHandleMap<CRgn, HGDIOBJ> rgns{&CRgn::m_hObject};
};
CThreadLocal<TempGdiMaps> t_tempGdi;
}  // namespace

// Empties all six temporary maps of the calling thread; other threads' maps are untouched.
void AfxDeleteTempGdiMaps()
{
    t_tempGdi->dcs.DeleteAll();
    t_tempGdi->fonts.DeleteAll();
    t_tempGdi->bitmaps.DeleteAll();
    t_tempGdi->pens.DeleteAll();
    t_tempGdi->brushes.DeleteAll();
    t_tempGdi->rgns.DeleteAll();
}

// A handle held before is deleted first, so reattaching frees the old one. A null handle leaves
// the object empty and answers FALSE.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    DeleteObject();
    m_hObject = object;
    return object != nullptr;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// Answers FALSE when there is nothing to delete; either way the object holds no handle afterwards.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCWSTR face, CDC* dc)
{
    LOGFONTW lf = {};
    HDC h = dc ? dc->m_hDC : ::GetDC(nullptr);
    // A negative height asks for that character height, not cell height. For 120 tenths (12 pt) at
    // 96 dpi: MulDiv(120, 96, 720) = 16, so lfHeight is -16. Without a DC the screen DC is
    // measured and released at once.
    lf.lfHeight = -MulDiv(pointSizeTenths, ::GetDeviceCaps(h, LOGPIXELSY), 720);
    if (!dc) ::ReleaseDC(nullptr, h);
    lf.lfCharSet = DEFAULT_CHARSET;
    // The copy stops at LF_FACESIZE characters including the terminator, so a longer face name is
    // cut short.
    if (face) lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

CFont* CFont::FromHandle(HFONT font)
{
    return t_tempGdi->fonts.FromHandle(font);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return LoadBitmap(MAKEINTRESOURCEW(id));
}

BOOL CBitmap::LoadBitmap(LPCWSTR name)
{
    // The module is the one AfxFindResourceHandle reports for the name with the bitmap resource
    // type (2).
    HINSTANCE inst = AfxFindResourceHandle(name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    return Attach(::LoadBitmapW(inst, name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return t_tempGdi->bitmaps.FromHandle(bitmap);
}

CRgn* CRgn::FromHandle(HRGN rgn)
{
    return t_tempGdi->rgns.FromHandle(rgn);
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(bitmapId), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    // A DIB section keeps the bitmap's own colours (a device bitmap would
    // give the list the default 16-colour depth).
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(module, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // Rejecting cx <= 0 here keeps the division by cx below from dividing by zero; a loaded bitmap
    // is freed before failing.
    if (!bitmap || cx <= 0) {
        if (bitmap) ::DeleteObject(bitmap);
        return FALSE;
    }
    BITMAP bm = {};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    UINT flags = ILC_COLOR24 | (mask != CLR_NONE ? ILC_MASK : 0);
    // The list's images take the bitmap's height, and the initial count is how many cx-wide strips
    // fit. For a 160x16 bitmap with cx 16 that is 10 images of 16x16.
    BOOL ok = Attach(ImageList_Create(cx, bm.bmHeight, flags, bm.bmWidth / cx, grow));
    // ImageList_Add and ImageList_AddMasked return the first new index or -1. With a mask colour,
    // pixels of that colour become transparent.
    if (ok) ok = (mask != CLR_NONE ? ImageList_AddMasked(m_hImageList, bitmap, mask) : ImageList_Add(m_hImageList, bitmap, nullptr)) >= 0;
    ::DeleteObject(bitmap);
    // On failure the list is destroyed, so the object is left empty rather than half-filled.
    if (!ok) DeleteImageList();
    return ok;
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    DeleteImageList();
    m_hImageList = list;
    return list != nullptr;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList) return FALSE;
    BOOL ok = ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return ok;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style)
{
    // Answers FALSE when there is no list or no DC.
    return m_hImageList && dc && ImageList_Draw(m_hImageList, image, dc->m_hDC, pt.x, pt.y, style);
}

CDC::~CDC()
{
    // Every DC still held is deleted, so wrappers of borrowed DCs must Detach before they die (the
    // paint, client and window DCs do).
    if (m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC dc)
{
    m_hDC = dc;
    return dc != nullptr;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    return ok;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // With no DC the new memory DC is compatible with the screen.
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

CDC* CDC::FromHandle(HDC dc)
{
    return t_tempGdi->dcs.FromHandle(dc);
}

CPen* CDC::SelectObject(CPen* pen)
{
    // Hands back the object selected before, wrapped by this thread's temporary map.
    HGDIOBJ old = ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
    return t_tempGdi->pens.FromHandle(old);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    HGDIOBJ old = ::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr);
    return t_tempGdi->brushes.FromHandle(old);
}

CFont* CDC::SelectObject(CFont* font)
{
    HGDIOBJ old = ::SelectObject(m_hDC, font ? font->m_hObject : nullptr);
    return CFont::FromHandle(static_cast<HFONT>(old));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    HGDIOBJ old = ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr);
    return CBitmap::FromHandle(static_cast<HBITMAP>(old));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour, which
    // is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The size becomes the far corner: x 10, y 20, cx 5, cy 3 gives {10, 20, 15, 23}.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    int x = rect->left, y = rect->top, cx = rect->right - rect->left, cy = rect->bottom - rect->top;
    // The right and bottom edges use width or height -1 from the far side, which covers column
    // x+cx-1 and row y+cy-1. For {0,0,10,10}, the top and left edges are 9 pixels long and the
    // right and bottom are 10, so the bottom-right colour owns the top-right and bottom-left
    // corners.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

namespace {

// The region between the rectangle and the rectangle shrunk by the size.
HRGN FrameRegion(LPCRECT rect, SIZE size)
{
    // The inner rectangle is clipped to the outer one. A size larger than the rectangle leaves an
    // empty hole, so the whole rectangle is returned. For {0,0,100,50} with size {4,4}, the hole
    // is {4,4,96,46}, leaving a 4-pixel ring.
    HRGN outer = ::CreateRectRgnIndirect(rect);
    RECT inner = *rect;
    ::InflateRect(&inner, -size.cx, -size.cy);
    ::IntersectRect(&inner, &inner, rect);
    HRGN hole = ::CreateRectRgnIndirect(&inner);
    ::CombineRgn(outer, outer, hole, RGN_XOR);
    ::DeleteObject(hole);
    return outer;
}

// The caller owns the returned brush; DrawDragRect deletes the one it makes.
HBRUSH HalftoneBrush()
{
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = ::CreatePatternBrush(bits);
    ::DeleteObject(bits);
    return brush;
}

void InvertRegion(HDC dc, HRGN region, HBRUSH brush)
{
    ::SelectClipRgn(dc, region);
    RECT box;
    ::GetClipBox(dc, &box);
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
    ::SelectObject(dc, old);
}

}  // namespace

void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT lastRect, SIZE lastSize, CBrush* brush, CBrush* lastBrush)
{
    // Without a brush a halftone brush is made and deleted at the end, and without lastBrush the
    // old frame is erased with the new brush.
    HBRUSH halftone = brush ? nullptr : HalftoneBrush();
    HBRUSH newBrush = brush ? static_cast<HBRUSH>(brush->m_hObject) : halftone;
    HBRUSH oldBrush = lastBrush ? static_cast<HBRUSH>(lastBrush->m_hObject) : newBrush;

    HRGN saved = ::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 1 only when the DC has a clip region; otherwise the clip is removed at
    // the end rather than restored.
    bool hadClip = ::GetClipRgn(m_hDC, saved) == 1;
    HRGN frame = FrameRegion(rect, size);
    if (lastRect) {
        HRGN last = FrameRegion(lastRect, lastSize);
        if (newBrush == oldBrush) {
            // One pass over the pixels that change.
            ::CombineRgn(frame, frame, last, RGN_XOR);
            InvertRegion(m_hDC, frame, newBrush);
        } else {
            // With different brushes the old frame is inverted back with its own brush before the
            // new one is drawn.
            InvertRegion(m_hDC, last, oldBrush);
            InvertRegion(m_hDC, frame, newBrush);
        }
        ::DeleteObject(last);
    } else {
        InvertRegion(m_hDC, frame, newBrush);
    }
    ::DeleteObject(frame);
    ::SelectClipRgn(m_hDC, hadClip ? saved : nullptr);
    ::DeleteObject(saved);
    if (halftone) ::DeleteObject(halftone);
}

BOOL CDC::DrawState(POINT p, SIZE s, HBITMAP bitmap, UINT flags, HBRUSH brush)
{
    // The bitmap handle travels in DrawState's data argument with DST_BITMAP added to the caller's
    // flags; a zero width or height lets DrawState use the image's own.
    return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, p.x, p.y, s.cx, s.cy,
                        flags | DST_BITMAP);
}

BOOL CDC::DrawState(POINT p, SIZE s, CBitmap* bitmap, UINT flags, CBrush* brush)
{
    return DrawState(p, s, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr, flags,
                     brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

BOOL CDC::DrawState(POINT p, SIZE s, HICON icon, UINT flags, HBRUSH brush)
{
    return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, p.x, p.y, s.cx, s.cy,
                        flags | DST_ICON);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Hands back the previous current position.
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const
{
    // The count is in characters; on failure the size stays zero.
    SIZE s = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, count, &s);
    return CSize(s);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Hands back the previous viewport origin.
    POINT old = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p = {0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd)
{
    // BeginPaint validates the update region; the destructor's EndPaint pairs with it.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Detached so the CDC destructor does not call DeleteDC on a paint DC.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // A null window gives the screen's DC, released with the same null window.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // The window DC covers the whole window, caption and borders included; with a null window it
    // covers the screen.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
