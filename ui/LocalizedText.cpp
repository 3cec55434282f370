#include "ui/LocalizedText.h"

#include "engine/devices/DiskDev.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/ResourceManager.h"

#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool ResourceManagerText(uint32_t id, std::wstring& text)
{
    BOOL notFound = TRUE;
    CString s = GetResourceManager()->LoadString(static_cast<UINT>(id), &notFound);
    if (notFound) return false;
    text = s.Str();
    return true;
}

}  // namespace

void InstallResStringProvider()
{
    SetResStringProvider(&ResourceManagerText);
}

CString ReorderMarkedSegments(const CString& text)
{
    struct Segment {
        int start;  // the '@'
        int end;    // the closing '}'
    };
    std::vector<Segment> segments;
    std::vector<int> order;
    const int n = text.GetLength();
    for (int i = text.Find(L'@'); i >= 0; i = text.Find(L'@', i + 1)) {
        if (i + 3 >= n || text[i + 2] != L'{') continue;
        int digit = text[i + 1] - L'0';
        if (digit < 1 || digit > 9) continue;
        int close = text.Find(L'}', i + 3);
        if (close < 0) continue;
        segments.push_back({i, close});
        order.push_back(digit - 1);
    }
    if (segments.empty()) return text;
    // A marker that names a segment the text does not have: a faulty
    // translation, shown as it stands.
    for (int k : order)
        if (k >= static_cast<int>(segments.size())) return text;

    CString out;
    int p = 0;
    for (size_t k = 0; k < segments.size(); ++k) {
        if (segments[k].start > p) out += text.Mid(p, segments[k].start - p);
        const Segment& source = segments[static_cast<size_t>(order[k])];
        out += text.Mid(source.start + 3, source.end - source.start - 3);
        if (segments[k].end + 1 > p) p = segments[k].end + 1;
    }
    if (p < n) out += text.Mid(p);
    return out;
}

CString FormatByteSize(int64_t bytes)
{
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    double x = static_cast<double>(bytes);
    int unit = 0;
    while (x >= 1024 && unit < 4) {
        x *= 0.0009765625;
        ++unit;
    }
    const wchar_t* format = x < 10 ? L"%.3f " : x < 100 ? L"%.2f " : x < 1000 ? L"%.1f " : L"%.0f ";
    wchar_t buf[128];
    _snwprintf(buf, 127, format, x);
    buf[127] = 0;
    CString out(buf);
    out += kUnits[unit];
    return out;
}

CString FileSystemCodeName(int code)
{
    switch (code) {
        case 1: return CString(L"NTFS");
        case 2: return CString(L"FAT12");
        case 3: return CString(L"FAT16");
        case 4: return CString(L"FAT32");
        default: return CString();
    }
}

CString GetFsKindName(int kind)
{
    return CString(GetFsKindNameA(kind));
}

CString FormatPartitionCaption(const PartitionListEntry& entry)
{
    CString drive(L"*");
    if (entry.driveLetter) {
        drive = CString(static_cast<wchar_t>(static_cast<unsigned char>(entry.driveLetter)));
        drive += L":\\";
    }
    CString caption(entry.label, static_cast<int>(wcsnlen(entry.label, sizeof entry.label / sizeof entry.label[0])));
    caption += L"(" + drive + L", " + GetFsKindName(entry.fsKind) + L")";
    return caption;
}

CString FormatDiskModelCaption(CDiskDev* disk)
{
    DiskDescription d;
    memset(&d, 0, sizeof d);
    if (disk && !disk->QueryDescription(&d)) memset(&d, 0, sizeof d);
    // The texts are NUL-terminated within their fields whatever was read.
    d.vendor[sizeof d.vendor - 1] = d.product[sizeof d.product - 1] = d.busName[sizeof d.busName - 1] = 0;
    const char* vendor = d.vendor[0] == '(' ? "" : d.vendor;
    bool ata = d.busType == 3;
    char text[50];
    if (*vendor) {
        if (ata) snprintf(text, sizeof text, "%s %s", vendor, d.product);
        else snprintf(text, sizeof text, "%s %s %s", vendor, d.product, d.busName);
    } else {
        if (ata) snprintf(text, sizeof text, "%s", d.product);
        else snprintf(text, sizeof text, "%s %s", d.product, d.busName);
    }
    text[49] = 0;
    CString caption(text);
    return caption.Left(49);
}

HFONT CreateFontByHeight(int pixelHeight, LPCWSTR faceName, int weight)
{
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = weight;
    if (faceName) lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

PngResourceStream::PngResourceStream(HMODULE module, LPCWSTR name) : m_data(nullptr), m_copy(nullptr), m_stream(nullptr)
{
    DWORD size = 0;
    if (HRSRC found = FindResourceW(module, name, L"PNG")) {
        size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        m_data = loaded ? LockResource(loaded) : nullptr;
        if (!m_data) size = 0;
    }
    if (size) {
        m_copy = GlobalAlloc(GMEM_FIXED, size);
        if (!m_copy) AfxThrowMemoryException();
        memcpy(m_copy, m_data, size);
        // The stream's length is the block's; it never resizes (and so never
        // moves) the block, which stays ours to free.
        if (FAILED(CreateStreamOnHGlobal(m_copy, FALSE, &m_stream))) m_stream = nullptr;
    } else {
        // No resource: an empty stream over a block of its own, freed with it.
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &m_stream))) m_stream = nullptr;
    }
}

PngResourceStream::~PngResourceStream()
{
    if (m_stream) m_stream->Release();
    if (m_copy) GlobalFree(m_copy);
}

// A copy of a "PNG" resource of the program as a GDI+ bitmap that owns its
// pixels; null when it is missing or cannot be decoded.
Gdiplus::Bitmap* LoadPngBitmap(LPCWSTR name)
{
    PngResourceStream stream(::GetModuleHandleW(nullptr), name);
    if (!stream.GetStream()) return nullptr;
    Gdiplus::Bitmap* decoded = Gdiplus::Bitmap::FromStream(stream.GetStream());
    if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok || !decoded->GetWidth() || !decoded->GetHeight()) {
        delete decoded;
        return nullptr;
    }
    auto* copy = new Gdiplus::Bitmap(static_cast<INT>(decoded->GetWidth()), static_cast<INT>(decoded->GetHeight()),
                            PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(copy);
        g.DrawImage(decoded, 0, 0, static_cast<INT>(decoded->GetWidth()), static_cast<INT>(decoded->GetHeight()));
    }
    delete decoded;
    return copy;
}

BOOL PreTranslateUpParentChain(HWND hWnd, MSG* msg)
{
    for (HWND h = hWnd; h; h = GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

void DrawBandShadow(CDC* dc, int left, int right, int top)
{
    const COLORREF lines[] = {RGB(139, 144, 151), RGB(198, 201, 205), RGB(212, 216, 220), RGB(223, 227, 231),
                              RGB(231, 235, 239)};
    for (int i = 0; i < 5; ++i) dc->FillSolidRect(CRect(left, top + i, right, top + i + 1), lines[i]);
}

void DrawChildShadowFrame(CWnd* child, CDC* parentDC)
{
    static const COLORREF kColors[5] = {RGB(165, 172, 181), RGB(211, 215, 219), RGB(217, 220, 224),
                                        RGB(222, 226, 229), RGB(227, 231, 235)};
    if (!child || !child->m_hWnd || !parentDC) return;
    CRect r;
    child->GetWindowRect(&r);
    CWnd* parent = child->GetParent();
    if (parent) parent->ScreenToClient(&r);
    HGDIOBJ oldBrush = SelectObject(parentDC->m_hDC, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = nullptr;
    for (COLORREF color : kColors) {
        r.InflateRect(1, 1);
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ previous = SelectObject(parentDC->m_hDC, pen);
        if (!oldPen) oldPen = previous;
        Rectangle(parentDC->m_hDC, r.left, r.top, r.right, r.bottom);
        SelectObject(parentDC->m_hDC, oldPen);
        DeleteObject(pen);
    }
    SelectObject(parentDC->m_hDC, oldBrush);
}

CStringA HttpGetText(LPCWSTR url)
{
    CInternetSession* session = nullptr;
    try {
        session = new CInternetSession(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    } catch (CInternetException* e) {
        e->Delete();
        return CStringA();
    }
    CStringA result = HttpGetText(*session, url);
    session->Close();
    delete session;
    return result;
}

CStringA HttpGetText(CInternetSession& session, LPCWSTR url)
{
    CStringA result;
    CStdioFile* file = nullptr;
    try {
        file = session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII, nullptr, 0);
        CHttpFile* http = dynamic_cast<CHttpFile*>(file);
        DWORD status = 0;
        if (http && http->QueryInfoStatusCode(status) && status == 200) {
            char buffer[4096];
            UINT got = file->Read(buffer, sizeof buffer);
            result = CStringA(buffer, static_cast<int>(got));
        }
    } catch (CInternetException* e) {
        e->Delete();
    }
    if (file) {
        file->Close();
        delete file;
    }
    return result;
}

void QueryScrollBarPresence(CWnd* wnd, BOOL* horizontal, BOOL* vertical)
{
    bool window = wnd && wnd->m_hWnd;
    DWORD style = window ? wnd->GetStyle() : 0;
    // A bar counts when the window has the style for it or an enabled
    // scroll-bar control standing in for it.
    auto barControl = [&](int bar) {
        CScrollBar* control = window ? wnd->GetScrollBarCtrl(bar) : nullptr;
        return control && control->m_hWnd && control->IsWindowEnabled();
    };
    if (horizontal) *horizontal = barControl(SB_HORZ) || (style & WS_HSCROLL) != 0;
    if (vertical) *vertical = barControl(SB_VERT) || (style & WS_VSCROLL) != 0;
}

ResourceImage::ResourceImage(UINT resourceId) : m_manager(new CTKImageManager), m_image(nullptr)
{
    Load(MAKEINTRESOURCEW(resourceId));
}

ResourceImage::ResourceImage(LPCWSTR resourceName) : m_manager(new CTKImageManager), m_image(nullptr)
{
    Load(resourceName);
}

void ResourceImage::Load(LPCWSTR resourceName)
{
    m_manager->SetMaskColor(RGB(0, 255, 0));
    BOOL alpha = FALSE;
    CBitmap bitmap;
    if (bitmap.Attach(LoadBitmapOrPngResource(AfxGetResourceHandle(), resourceName, &alpha))) {
        const UINT id = 0;
        m_manager->SetIcons(bitmap, &id, 1, CSize(0, 0), 0, alpha);
    }
    m_image = m_manager->GetImage(0, 16);
    if (m_image) m_image->InternalAddRef();
}

ResourceImage::~ResourceImage()
{
    if (m_image) m_image->InternalRelease();
    m_image = nullptr;
    m_manager->InternalRelease();
}

int ResourceImage::GetWidth() const
{
    return m_image ? m_image->GetWidth() : 0;
}

int ResourceImage::GetHeight() const
{
    return m_image ? m_image->GetHeight() : 0;
}

bool ResourceImage::GetBitmap(HBITMAP* bitmap, CRect* source) const
{
    if (!m_image) return false;
    const IconHandle& handle = m_image->GetIcon();
    HBITMAP h = handle.GetBitmap();
    if (!h) return false;
    CSize extent = handle.GetExtent();
    if (extent.cx <= 0 || extent.cy <= 0) extent = CSize(GetWidth(), GetHeight());
    CRect r(0, 0, extent.cx, extent.cy);
    // A picture in a shared strip lies in its slot.
    if (TK_IMAGERESOURCE_INFO* slot = handle.GetItem()) r = slot->rc;
    *bitmap = h;
    *source = r;
    return true;
}
