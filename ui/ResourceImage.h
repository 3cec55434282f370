// A picture resource of the program as a toolkit image that the headers,
// pages and lists draw.
#pragma once
#include "platform/mfc/Afx.h"

class CTKImageManager;
class CTKImageManagerIcon;

// A picture resource ("PNG" or bitmap) held as the image of command 0 of a
// private image manager (green is its mask colour), with one reference on
// the image the headers draw.
class ResourceImage {
public:
    explicit ResourceImage(UINT resourceId);
    explicit ResourceImage(LPCWSTR resourceName);
    ~ResourceImage();

    // Null when the resource could not be loaded.
    CTKImageManagerIcon* GetImage() const { return m_image; }
    int GetWidth() const;
    int GetHeight() const;
    // The bitmap that holds the picture's premultiplied pixels and where in
    // it the picture lies; false when there is none.
    bool GetBitmap(HBITMAP* bitmap, CRect* source) const;

private:
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;
    void Load(LPCWSTR resourceName);
    CTKImageManager* m_manager;
    CTKImageManagerIcon* m_image;
};
