// Marker pixels of the program's pictures (drawn from the SVG sources in
// resources/lists and resources/pages): for each frame one pixel inside an
// opaque part of its drawing, in frame coordinates, with the colour the
// drawing has there. No other frame of the same picture shows that colour
// at that pixel, so a test that finds a marker on the screen knows which
// frame was drawn and where. PicturesTest holds them against the rendered
// pictures; change them together with the drawings.
#pragma once
#include <windows.h>

namespace picturemarkers {

struct Marker {
    int x, y;
    COLORREF colour;
};

// "DiskTypeIcon.png", 48 x 48 frames: 0 a partition (its blue slice), 1 an
// external drive (the USB stick's body), 2 a memory card (its label), 3 an
// internal disk (its connector).
constexpr Marker kDiskIcon[4] = {
    {33, 14, RGB(51, 125, 205)}, {16, 38, RGB(46, 151, 136)}, {24, 23, RGB(232, 102, 44)}, {18, 39, RGB(47, 56, 65)}};

// "LISTCTRLCHKBOX.PNG", 16 x 16 frames: unchecked, checked, partly checked,
// then the same under the mouse.
constexpr Marker kCheckBox[6] = {{7, 7, RGB(243, 245, 247)},  {10, 11, RGB(42, 110, 191)},
                                 {7, 7, RGB(55, 127, 206)},   {7, 7, RGB(233, 243, 253)},
                                 {10, 11, RGB(61, 137, 219)}, {7, 7, RGB(80, 154, 228)}};

// The modes' header pictures, 32 x 32: the background beside the glyph and
// the glyph's middle.
struct ModePicture {
    const wchar_t* name;
    Marker background, glyph;
};
constexpr ModePicture kModePictures[5] = {
    {L"UNDELETE.PNG", {3, 16, RGB(199, 63, 46)}, {16, 16, RGB(192, 57, 43)}},
    {L"DamagedRecoverySmall.png", {3, 16, RGB(216, 99, 19)}, {16, 16, RGB(211, 84, 0)}},
    {L"LostRecoverySmall.png", {3, 16, RGB(143, 73, 174)}, {16, 16, RGB(215, 191, 227)}},
    {L"MediaRecoverySmall.png", {3, 16, RGB(45, 169, 100)}, {16, 16, RGB(217, 240, 255)}},
    {L"AndroidRecoverySmall.png", {3, 16, RGB(54, 75, 96)}, {16, 16, RGB(124, 195, 240)}}};
inline constexpr const ModePicture& kMediaPicture = kModePictures[3];

// The prompt bar's close button (bitmap 144), 16 x 16 states: normal,
// hover, pressed, disabled.
constexpr Marker kCloseButton[4] = {
    {8, 2, RGB(200, 200, 200)}, {8, 2, RGB(232, 17, 35)}, {8, 2, RGB(160, 10, 20)}, {8, 2, RGB(225, 225, 225)}};

}  // namespace picturemarkers
