// The marks that the browser's views put on found entries, and drawing one
// tile of a picture strip.
//
// "ADDITIVESTATE.PNG" holds three square tiles side by side: an entry's
// state picks tile 0 for a lost folder (bit 8), else tile 1 for a deleted
// entry (bit 1), else tile 2 for a carved file (bit 0x02 or 0x10), else no
// mark. The folder tree, the file lists, the thumbnail grids and the icon
// legend all follow this rule.
#pragma once
#include "platform/mfc/Afx.h"

#include <cstdint>

class CFileNode;
class ResourceImage;

extern const wchar_t kOverlayImageName[];

// The tile of the state bits, or -1 for none.
int OverlayTileOfState(uint16_t state);
// The tile of a node (-1 for a null node or one without properties).
int OverlayTileOfNode(const CFileNode* node);

// Alpha-blends tile `tile` (square, as wide as the image is high) of the
// picture into `dest`; nothing for a tile outside the picture.
void BlendImageTile(HDC dc, ResourceImage* image, int tile, const CRect& dest);
// Alpha-blends the part `source` of the picture into `dest`.
void BlendImagePart(HDC dc, ResourceImage* image, const CRect& source, const CRect& dest);
