/*
 * Turns an entry's state bits, or a node's properties, into a tile index of the overlay strip, and
 * alpha-blends one rectangle of a resource picture onto a device context. BlendImageTile works out
 * the tile's square from the picture's height and passes it to BlendImagePart. BlendImagePart
 * checks that the rectangle lies inside the bitmap and blends through a temporary memory DC.
 */
#include "ui/browser/StateOverlay.h"

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "toolkit/images/ImageManager.h"
#include "ui/ResourceImage.h"

const wchar_t kOverlayImageName[] = L"ADDITIVESTATE.PNG";

int OverlayTileOfState(uint16_t state)
{
    // The checks run in order, so an entry that is both a lost folder and deleted gets tile 0.
    if (state & kFileStateLostFolder) return 0;
    if (state & kFileStateDeleted) return 1;
    if (state & (0x02 | kFileStateCarvedFolder)) return 2;
    return -1;
}

int OverlayTileOfNode(const CFileNode* node)
{
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    return p ? OverlayTileOfState(p->GetState()) : -1;
}

void BlendImagePart(HDC dc, ResourceImage* image, const CRect& source, const CRect& dest)
{
    HBITMAP bitmap = nullptr;
    CRect whole;
    if (!image || !image->GetBitmap(&bitmap, &whole)) return;
    CRect part = source;
    // `source` is relative to the picture, which may sit at an offset inside its bitmap. Example:
    // with `whole` at (32, 0), a source of (16, 0, 32, 16) becomes (48, 0, 64, 16).
    part.OffsetRect(whole.left, whole.top);
    if (part.left < whole.left || part.top < whole.top || part.right > whole.right || part.bottom > whole.bottom ||
        part.IsRectEmpty())
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    // The bitmap is selected into a memory DC for the blend, and the old object is put back before
    // the DC is deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    CTKImageManager::AlphaBlend(dc, dest, memory, part);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void BlendImageTile(HDC dc, ResourceImage* image, int tile, const CRect& dest)
{
    if (!image || tile < 0) return;
    const int size = image->GetHeight();
    // Example: a picture 48 wide and 16 high holds tiles 0 to 2; tile 3 would need 64 pixels, so
    // nothing is drawn.
    if (size <= 0 || (tile + 1) * size > image->GetWidth()) return;
    BlendImagePart(dc, image, CRect(tile * size, 0, (tile + 1) * size, size), dest);
}
