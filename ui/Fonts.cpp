/*
 * Makes a GDI font of the given face and weight; the negative lfHeight asks for character height
 * rather than cell height.
 */
#include "ui/Fonts.h"

#include <cstring>

HFONT CreateFontByHeight(int pixelHeight, LPCWSTR faceName, int weight)
{
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = weight;
    if (faceName) lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}
