/*
 * Keeps the manager's icon sets, keyed by command id, each holding one icon object per width, and
 * fills them from handles, image lists, strip bitmaps, icon resources and .ico files. Every loader
 * ends in SetIcon, which routes a handle to one state of the icon for its width; only a
 * normal-state image can start a new set. The per-size strips for shared storage are made on
 * demand by GetResource and deleted with the sets in RemoveAll. DoPropExchange saves and loads the
 * sets as sections of id, checksum, width and icon data, and loading first discards every set.
 */
#include "toolkit/images/ImageManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/resources/PropExchange.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Ids equal to 0 or to this value mark separators in an id array; StoreImages skips them only when
// the array and the images differ in count.
const UINT kSeparator = 0xDEADBEAF;

typedef TKPropExchangeSectionPtr SectionPtr;

// Reads exactly `count` bytes; FALSE for a short read or a file error.
BOOL ReadExact(CFile& file, void* buffer, UINT count)
{
    // MFC reports file errors by throwing; the exception is deleted and the read counts as short.
    try {
        return file.Read(buffer, count) == count;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

}  // namespace

CTKImageManagerIconSet::CTKImageManagerIconSet(UINT id, CTKImageManager* manager)
    : m_nID(id), m_pImageManager(manager)
{
}

CTKImageManagerIconSet::~CTKImageManagerIconSet()
{
    RemoveAll();
}

CTKImageManagerIcon* CTKImageManagerIconSet::GetIcon(int width, BOOL scaled)
{
    CTKImageManagerIcon* found = nullptr;
    // Width 0 asks for the smallest icon and 1 for the largest; any other width first looks for an
    // exact match, and without one is answered only when scaling is allowed.
    if (width != 0 && width != 1) {
        if (m_mapIcons.Lookup(static_cast<UINT>(width), found)) return found;
        if (!scaled) return nullptr;
    }
    long best = LONG_MAX;
    POSITION pos = m_mapIcons.GetStartPosition();
    while (pos) {
        UINT key;
        CTKImageManagerIcon* icon;
        m_mapIcons.GetNextAssoc(pos, key, icon);
        int w = static_cast<int>(key);
        if (width == 0) {
            if (!found || w < static_cast<int>(found->GetWidth())) found = icon;
        } else if (width == 1) {
            if (!found || w > static_cast<int>(found->GetWidth())) found = icon;
        } else {
            // The nearest width wins, and of equally near widths the first in map order is kept:
            // with 16 and 24 stored, a request for 20 may get either. An empty set gives null.
            long distance = w > width ? w - width : width - w;
            if (distance < best) {
                best = distance;
                found = icon;
            }
        }
    }
    return found;
}

CTKImageManagerIcon* CTKImageManagerIconSet::GetOrCreateIcon(int width)
{
    CTKImageManagerIcon* icon = nullptr;
    if (m_mapIcons.Lookup(static_cast<UINT>(width), icon)) return icon;
    // A width seen for the first time gets a new icon object, held by the set's map.
    icon = new CTKImageManagerIcon(m_nID, width, 15, this);
    m_mapIcons.SetAt(static_cast<UINT>(width), icon);
    return icon;
}

void CTKImageManagerIconSet::SetIcon(const IconHandle& handle, int width)
{
    // Each state setter forwards the handle to the icon for that width, creating the icon when
    // needed.
    GetOrCreateIcon(width)->SetIcon(handle);
}

void CTKImageManagerIconSet::SetDisabledIcon(const IconHandle& handle, int width)
{
    GetOrCreateIcon(width)->SetDisabledIcon(handle);
}

void CTKImageManagerIconSet::SetHotIcon(const IconHandle& handle, int width)
{
    GetOrCreateIcon(width)->SetHotIcon(handle);
}

void CTKImageManagerIconSet::SetCheckedIcon(const IconHandle& handle, int width)
{
    GetOrCreateIcon(width)->SetCheckedIcon(handle);
}

void CTKImageManagerIconSet::SetPressedIcon(const IconHandle& handle, int width)
{
    GetOrCreateIcon(width)->SetPressedIcon(handle);
}

void CTKImageManagerIconSet::RemoveAll()
{
    POSITION pos = m_mapIcons.GetStartPosition();
    while (pos) {
        UINT key;
        CTKImageManagerIcon* icon;
        m_mapIcons.GetNextAssoc(pos, key, icon);
        // Each icon is cleared and the set's reference released; InternalRelease deletes it once
        // no reference remains.
        icon->Clear(TRUE);
        icon->InternalRelease();
    }
    m_mapIcons.RemoveAll();
}

void CTKImageManagerIconSet::RefreshAll()
{
    POSITION pos = m_mapIcons.GetStartPosition();
    while (pos) {
        UINT key;
        CTKImageManagerIcon* icon;
        m_mapIcons.GetNextAssoc(pos, key, icon);
        icon->Refresh();
    }
}

// Strips are shared by default; a mask colour of -1 means none is set, so SetIcons takes the
// bitmap's top-left pixel; mirror mode 2 follows the DC's layout.
CTKImageManager::CTKImageManager() : m_bShareStrips(TRUE), m_clrMask((COLORREF)-1), m_nMirrorMode(2)
{
    m_mapIconSets.InitHashTable(127);
}

CTKImageManager::~CTKImageManager()
{
    RemoveAll();
}

CTKImageManager* GetImageManager()
{
    // A function-local static, built on the first call and destroyed at process exit.
    static CTKImageManager manager;
    return &manager;
}

COLORREF CTKImageManager::SetMaskColor(COLORREF color)
{
    COLORREF old = m_clrMask;
    m_clrMask = color;
    return old;
}

CTKImageManagerIconSet* CTKImageManager::GetIconSet(UINT id) const
{
    CTKImageManagerIconSet* set = nullptr;
    return m_mapIconSets.Lookup(id, set) ? set : nullptr;
}

CTKImageManagerIcon* CTKImageManager::GetImage(UINT id, int width) const
{
    CTKImageManagerIconSet* set = GetIconSet(id);
    // GetImage falls back to the nearest width, while IsPrimaryImageExists accepts only an exact
    // width, or the smallest or largest for 0 and 1.
    return set ? set->GetIcon(width, TRUE) : nullptr;
}

BOOL CTKImageManager::IsPrimaryImageExists(UINT id, int width) const
{
    CTKImageManagerIconSet* set = GetIconSet(id);
    return set && set->GetIcon(width, FALSE) != nullptr;
}

BOOL CTKImageManager::SetIcon(const IconHandle& handle, UINT id, CSize size, int state)
{
    if (handle.IsEmpty()) return FALSE;
    // A 0x0 size means the handle's own size; icons are then filed by width alone.
    if (size.cx == 0 && size.cy == 0) size = handle.GetExtent();
    if (size.cx == 0 && size.cy == 0) return FALSE;
    CTKImageManagerIconSet* set = GetIconSet(id);
    if (set) {
        // An existing set takes any state; an unknown state is ignored but still reports TRUE.
        switch (state) {
        case CTKImageManagerIcon::StateNormal: set->SetIcon(handle, size.cx); break;
        case CTKImageManagerIcon::StateDisabled: set->SetDisabledIcon(handle, size.cx); break;
        case CTKImageManagerIcon::StateHot: set->SetHotIcon(handle, size.cx); break;
        case CTKImageManagerIcon::StateChecked: set->SetCheckedIcon(handle, size.cx); break;
        case CTKImageManagerIcon::StatePressed: set->SetPressedIcon(handle, size.cx); break;
        default: break;
        }
        return TRUE;
    }
    // A set is created only for a normal image, so e.g. a disabled image for an unknown id is
    // refused.
    if (state != CTKImageManagerIcon::StateNormal) return FALSE;
    set = new CTKImageManagerIconSet(id, this);
    set->SetIcon(handle, size.cx);
    m_mapIconSets.SetAt(id, set);
    return TRUE;
}

BOOL CTKImageManager::SetIconFromResource(HMODULE module, LPCWSTR name, UINT id, CSize size, int state)
{
    DWORD bytes = 0;
    const BYTE* directory = LockResourceBytes(module, name, RT_GROUP_ICON, &bytes);
    // Without a group directory the name is loaded as a single RT_ICON at the requested size.
    if (!directory) {
        IconHandle handle;
        return handle.LoadIconImage(module, name, size.cx, size.cy, FALSE) && SetIcon(handle, id, size, state);
    }
    if (bytes < 6) return FALSE;
    WORD stored;
    memcpy(&stored, directory + 4, 2);
    DWORD count = stored;
    // The same directory layout, and the same cut-down of an overlong count, as in
    // IconHandle::LoadIconImage.
    if (6 + count * 14 > bytes) count = (bytes - 6) / 14;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + i * 14;
        // A 0x0 size takes every entry, otherwise only entries of that size; each is loaded and
        // filed at its own size. The first failure returns FALSE with earlier entries left stored,
        // and no matching entry gives TRUE.
        if ((size.cx != 0 || size.cy != 0) && (entry[0] != size.cx || entry[1] != size.cy)) continue;
        WORD iconId;
        memcpy(&iconId, entry + 12, 2);
        IconHandle handle;
        if (!handle.LoadIconImage(module, MAKEINTRESOURCEW(iconId), entry[0], entry[1], FALSE) ||
            !SetIcon(handle, id, CSize(entry[0], entry[1]), state))
            return FALSE;
    }
    return TRUE;
}

BOOL CTKImageManager::SetIconFromResource(LPCWSTR name, UINT id, CSize size, int state)
{
    HMODULE module = AfxGetResourceHandle();
    if (::FindResourceW(module, name, RT_GROUP_ICON)) {
        // The module overload's result is not passed on: with a group directory this returns TRUE
        // either way.
        SetIconFromResource(module, name, id, size, state);
        return TRUE;
    }
    IconHandle handle;
    return handle.LoadIconResource(name, size.cx, size.cy, FALSE) && SetIcon(handle, id, size, state);
}

template <class Take>
BOOL CTKImageManager::StoreImages(const UINT* ids, int count, int images, CSize size, int state, Take take)
{
    // Separators are skipped only when ids are given and their count differs from the images':
    // with 5 ids for 4 images, an id of 0 is passed over without using an image, so the images go
    // to the other ids in order. Without ids, entry j gets id j.
    const bool separators = ids && count != images;
    int image = 0;
    for (int j = 0; j < count; ++j) {
        UINT id = ids ? ids[j] : static_cast<UINT>(j);
        if (separators && (id == 0 || id == kSeparator)) continue;
        // take returns below 0 to stop with FALSE, 0 to skip the id, above 0 after storing an
        // image.
        int result = take(image, id);
        if (result < 0) return FALSE;
        if (result > 0) ++image;
    }
    return TRUE;
}

BOOL CTKImageManager::SetIcons(CImageList& list, const UINT* ids, int count, CSize size, int state)
{
    if (!list.m_hImageList) return FALSE;
    const int images = list.GetImageCount();
    // No count and no ids means every image in the list.
    if (count == 0 && !ids) count = images;
    // A 0x0 size is taken from the first image's rectangle.
    if (size.cx == 0 && size.cy == 0 && count > 0) {
        IMAGEINFO info = {};
        if (list.GetImageInfo(0, &info)) size = CRect(info.rcImage).Size();
    }
    return StoreImages(ids, count, images, size, state, [&](int image, UINT id) {
        HICON icon = ImageList_GetIcon(list.m_hImageList, image, 0);
        // A null icon, e.g. when the ids run past the last image, stops the walk with FALSE;
        // images stored before it stay.
        if (!icon) return -1;
        {
            // The handle only wraps the icon and goes out of scope before the icon is destroyed.
            IconHandle handle(icon);
            SetIcon(handle, id, size, state);
        }
        ::DestroyIcon(icon);
        return 1;
    });
}

BOOL CTKImageManager::SetIcons(CBitmap& bitmap, const UINT* ids, int count, CSize size, int state, BOOL alpha)
{
    BITMAP bm = {};
    if (!bitmap.m_hObject || !bitmap.GetBitmap(&bm)) return FALSE;
    // Size and count derive from each other: a 160x16 bitmap with count 10 gives 16x16 cells, and
    // a 16x16 size with count 0 gives count 10.
    if (size.cx == 0 && size.cy == 0 && count > 0) size = CSize(bm.bmWidth / count, bm.bmHeight);
    if (count == 0 && size.cx > 0) count = bm.bmWidth / size.cx;
    if (size.cx <= 0 || size.cy <= 0) return FALSE;

    if (!alpha) {
        CImageList list;
        if (!list.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 1)) return FALSE;
        // Without alpha the bitmap goes through a masked 24-bit image list; its transparent colour
        // is the manager's mask colour or, when none is set, the bitmap's pixel at (0, 0).
        COLORREF mask = m_clrMask != (COLORREF)-1 ? m_clrMask : GetBitmapPixel(bitmap, 0, 0);
        list.Add(static_cast<HBITMAP>(bitmap.m_hObject), mask);
        return SetIcons(list, ids, count, size, state);
    }

    // An alpha strip must divide evenly into cells, each of which becomes its own 32-bit bitmap.
    if (bm.bmWidth % size.cx != 0) return FALSE;
    const int cells = bm.bmWidth / size.cx;
    std::vector<HBITMAP> pieces(static_cast<size_t>(cells), nullptr);
    if (!SplitAlphaBitmap(bitmap, cells, pieces.data())) return FALSE;
    StoreImages(ids, count, cells, size, state, [&](int image, UINT id) {
        if (image >= cells) return 0;  // entries beyond the last cell
        // The handles only wrap the pieces, which are all deleted after the walk; the result is
        // TRUE because this take never stops the walk.
        IconHandle handle(pieces[static_cast<size_t>(image)]);
        SetIcon(handle, id, size, state);
        return 1;
    });
    for (HBITMAP piece : pieces) ::DeleteObject(piece);
    return TRUE;
}

BOOL CTKImageManager::SetIcons(LPCWSTR resourceName, const UINT* ids, int count, CSize size, int state)
{
    BOOL alpha = FALSE;
    CBitmap bitmap;
    // Attach fails on a null bitmap, so a missing resource returns FALSE; the loader reports
    // whether the bitmap carries alpha.
    if (!bitmap.Attach(LoadBitmapOrPngResource(resourceName, &alpha))) return FALSE;
    return SetIcons(bitmap, ids, count, size, state, alpha);
}

BOOL CTKImageManager::SetIconsFromResource(UINT resourceId, const UINT* ids, int count, CSize size, int state)
{
    return SetIcons(MAKEINTRESOURCEW(resourceId), ids, count, size, state);
}

BOOL CTKImageManager::SplitAlphaBitmap(HBITMAP bitmap, int n, HBITMAP* cells)
{
    if (n <= 0) return FALSE;
    BITMAPINFO* info = nullptr;
    BYTE* bits = nullptr;
    UINT size = 0;
    // The pixels come out bottom-up, width x height x 4 bytes, with a header that is reused for
    // every cell once its width and image size are divided by n.
    if (!GetBitmapBits32(nullptr, bitmap, &info, &bits, &size)) return FALSE;
    const int width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight;
    BOOL ok = width % n == 0;
    if (ok) {
        const int cellWidth = width / n;
        info->bmiHeader.biWidth = cellWidth;
        info->bmiHeader.biSizeImage /= n;
        std::vector<BYTE*> cellBits(static_cast<size_t>(n), nullptr);
        HDC dc = ::CreateCompatibleDC(nullptr);
        for (int k = 0; k < n && ok; ++k) {
            void* p = nullptr;
            cells[k] = ::CreateDIBSection(dc, info, DIB_RGB_COLORS, &p, nullptr, 0);
            cellBits[static_cast<size_t>(k)] = static_cast<BYTE*>(p);
            // If a cell cannot be made, every cell made so far is deleted and set to null, and no
            // pixels are copied.
            if (!cells[k] || !p) {
                for (int j = 0; j <= k; ++j)
                    if (cells[j]) ::DeleteObject(cells[j]), cells[j] = nullptr;
                ok = FALSE;
            }
        }
        ::DeleteDC(dc);
        // Row y of cell k starts at byte (y * width + k * cellWidth) * 4: for width 64 and n 4,
        // row 1 of cell 2 starts at (64 + 32) * 4 = 384. Source and cells are all bottom-up, so
        // rows keep their index.
        for (int y = 0; ok && y < height; ++y)
            for (int k = 0; k < n; ++k)
                memcpy(cellBits[static_cast<size_t>(k)] + static_cast<size_t>(y) * cellWidth * 4,
                       bits + (static_cast<size_t>(y) * width + static_cast<size_t>(k) * cellWidth) * 4,
                       static_cast<size_t>(cellWidth) * 4);
    }
    // Once the read has succeeded, the copied header and pixels are freed on every path.
    free(info);
    free(bits);
    return ok;
}

BOOL CTKImageManager::SetIconsFromIcoFile(LPCWSTR path, UINT id, CSize size, int state)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    WORD header[3] = {};
    // The file header is three words: reserved, type 1 for icons and a non-zero entry count; the
    // directory entries after it are 16 bytes each.
    if (!ReadExact(file, header, sizeof header) || header[1] != 1 || header[2] == 0) return FALSE;
    const int count = header[2];
    std::vector<BYTE> directory(static_cast<size_t>(count) * 16);
    if (!ReadExact(file, directory.data(), static_cast<UINT>(directory.size()))) return FALSE;
    const ULONGLONG fileLength = file.GetLength();

    BOOL stored = FALSE;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory.data() + i * 16;
        const int width = entry[0], height = entry[1];
        // Entries are filtered by size as for icon resources.
        if ((size.cx != 0 || size.cy != 0) && (width != size.cx || height != size.cy)) continue;
        DWORD bytes, offset;
        // The entry's byte count is at offset 8 and its file offset at 12.
        memcpy(&bytes, entry + 8, 4);
        memcpy(&offset, entry + 12, 4);
        // The entry's bytes must lie in the file: its sizes come from disk.
        if (offset == 0 || bytes < 16 || static_cast<ULONGLONG>(offset) + bytes > fileLength) continue;
        std::vector<BYTE> image(bytes);
        try {
            file.Seek(offset, CFile::begin);
        } catch (CException* e) {
            e->Delete();
            continue;
        }
        // A failed seek or read skips the entry instead of ending the load.
        if (!ReadExact(file, image.data(), bytes)) continue;
        IconHandle handle;
        WORD bitCount;
        memcpy(&bitCount, image.data() + 14, 2);
        // Decoded as in IconHandle::LoadIconImage: 32-bit entries as alpha bitmaps, others by the
        // system at the entry's size.
        if (bitCount == 32) {
            // Entries without their whole colour part are skipped.
            if (HBITMAP dib = Create32BitIconImage(image.data(), bytes)) handle.AttachBitmap(dib);
        } else if (HICON icon = ::CreateIconFromResourceEx(image.data(), bytes, TRUE, 0x00030000, width, height, 0)) {
            handle.AttachIcon(icon);
        }
        if (!handle.IsEmpty() && SetIcon(handle, id, CSize(width, height), state)) stored = TRUE;
    }
    // TRUE when at least one entry was stored.
    return stored;
}

CTKImageManagerResource* CTKImageManager::GetResource(int cx, int cy)
{
    // The key packs the height in the high 16 bits and the width in the low 16: 16 wide and 24
    // high give 0x00180010.
    DWORD key = static_cast<DWORD>(cy) << 16 | (static_cast<DWORD>(cx) & 0xFFFF);
    CTKImageManagerResource* strip = nullptr;
    if (m_mapResources.Lookup(key, strip)) return strip;
    // A new strip belongs to the manager until RemoveAll deletes it.
    strip = new CTKImageManagerResource(this, cx, cy);
    m_mapResources.SetAt(key, strip);
    return strip;
}

BOOL CTKImageManager::ShouldMirror(CDC* dc) const
{
    // Mode 1 always mirrors, mode 2 follows the DC's right-to-left layout, and any other mode
    // never mirrors.
    if (m_nMirrorMode == 1) return TRUE;
    if (m_nMirrorMode == 2) return IsDCRightToLeft(dc);
    return FALSE;
}

void CTKImageManager::RemoveAll()
{
    // The sets are emptied and released before any strip is deleted.
    POSITION pos = m_mapIconSets.GetStartPosition();
    while (pos) {
        UINT id;
        CTKImageManagerIconSet* set;
        m_mapIconSets.GetNextAssoc(pos, id, set);
        set->RemoveAll();
        set->InternalRelease();
    }
    m_mapIconSets.RemoveAll();
    pos = m_mapResources.GetStartPosition();
    while (pos) {
        DWORD key;
        CTKImageManagerResource* strip;
        m_mapResources.GetNextAssoc(pos, key, strip);
        delete strip;
    }
    m_mapResources.RemoveAll();
}

void CTKImageManager::RefreshAll()
{
    POSITION pos = m_mapIconSets.GetStartPosition();
    while (pos) {
        UINT id;
        CTKImageManagerIconSet* set;
        m_mapIconSets.GetNextAssoc(pos, id, set);
        set->RefreshAll();
    }
}

void CTKImageManager::DoPropExchange(CTKPropExchange* px)
{
    std::unique_ptr<CTKPropExchangeEnumerator> sets(px->GetEnumerator(L"IconSet"));
    POSITION pos = sets->GetPosition(static_cast<DWORD>(m_mapIconSets.GetCount()));
    if (px->IsLoading()) {
        // Loading replaces everything: all sets and strips are removed before any section is read.
        RemoveAll();
        while (pos) {
            SectionPtr section(sets->GetNext(pos));
            long id = 0;
            // A stream that ends early (or a count read from damaged bytes)
            // ends the walk instead of running on.
            if (!ExchangeLong(section.get(), L"Id", id) && px->IsBinaryFormat()) break;
            // Outside the binary format a missing id is read as 0 and the set is still loaded.
            DoPropExchangeIconSet(section.get(), static_cast<UINT>(id));
        }
        return;
    }
    POSITION setPos = m_mapIconSets.GetStartPosition();
    // Sets are written in map order, each with its id, until either the sets or the enumerator's
    // positions run out.
    while (pos && setPos) {
        UINT id;
        CTKImageManagerIconSet* set;
        m_mapIconSets.GetNextAssoc(setPos, id, set);
        SectionPtr section(sets->GetNext(pos));
        long storedId = static_cast<long>(id);
        ExchangeLong(section.get(), L"Id", storedId);
        DoPropExchangeIconSet(section.get(), id);
    }
}

void CTKImageManager::DoPropExchangeIconSet(CTKPropExchange* px, UINT id)
{
    if (!px) return;
    const wchar_t kCheckSum[] = L"CTKImageManagerIcons";
    CString checkSum = kCheckSum;
    // The checksum is written on save; on load it must read back as the same text, else an archive
    // exception for a bad class is thrown.
    ExchangeStringDefault(px, L"CheckSum", checkSum, kCheckSum);
    std::unique_ptr<CTKPropExchangeEnumerator> icons(px->GetEnumerator(L"Icon"));

    if (px->IsLoading()) {
        if (checkSum != kCheckSum) AfxThrowArchiveException(CArchiveException::badClass);
        // Loading into an existing set empties it first, so the stream's icons replace the old
        // ones.
        CTKImageManagerIconSet* set = GetIconSet(id);
        if (set) {
            set->RemoveAll();
        } else {
            set = new CTKImageManagerIconSet(id, this);
            m_mapIconSets.SetAt(id, set);
        }
        POSITION pos = icons->GetPosition();
        while (pos) {
            SectionPtr section(icons->GetNext(pos));
            long width = 16;
            // A section without a width ends the walk in the binary format; elsewhere it gets
            // width 16.
            if (!ExchangeLong(section.get(), L"Width", width) && px->IsBinaryFormat()) break;
            CTKImageManagerIcon* icon = new CTKImageManagerIcon(id, static_cast<int>(width), 15, set);
            ExchangeSerializable(section.get(), L"Data", icon);
            CTKImageManagerIcon* previous = nullptr;
            // An icon of a width already in the set replaces the earlier one, which is cleared and
            // released.
            if (set->m_mapIcons.Lookup(static_cast<UINT>(width), previous)) {
                previous->Clear(TRUE);
                previous->InternalRelease();
            }
            set->m_mapIcons.SetAt(static_cast<UINT>(width), icon);
        }
        return;
    }

    CTKImageManagerIconSet* set = GetIconSet(id);
    // The enumerator is positioned even for a missing set, with a count of 0, before returning.
    POSITION pos = icons->GetPosition(set ? static_cast<DWORD>(set->m_mapIcons.GetCount()) : 0);
    if (!set) return;
    POSITION iconPos = set->m_mapIcons.GetStartPosition();
    while (pos && iconPos) {
        UINT width;
        CTKImageManagerIcon* icon;
        set->m_mapIcons.GetNextAssoc(iconPos, width, icon);
        SectionPtr section(icons->GetNext(pos));
        long storedWidth = static_cast<long>(width);
        ExchangeLong(section.get(), L"Width", storedWidth);
        ExchangeSerializable(section.get(), L"Data", icon);
    }
}

void CTKImageManager::Serialize(CArchive& ar)
{
    // The archive is wrapped in a property exchange, so archives share the one DoPropExchange
    // path.
    CTKPropExchangeArchive px(&ar);
    DoPropExchange(&px);
}
