/*
 * Loads one picture resource into a private image manager as a one-entry strip for command 0,
 * keeping a reference on the image until the object is destroyed. The manager is created in each
 * constructor and released last in the destructor.
 */
#include "ui/ResourceImage.h"

#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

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
    // The mask colour is set before SetIcons so that it applies to the strip being loaded.
    m_manager->SetMaskColor(RGB(0, 255, 0));
    BOOL alpha = FALSE;
    CBitmap bitmap;
    if (bitmap.Attach(LoadBitmapOrPngResource(AfxGetResourceHandle(), resourceName, &alpha))) {
        const UINT id = 0;
        m_manager->SetIcons(bitmap, &id, 1, CSize(0, 0), 0, alpha);
    }
    // Asked even when loading failed; a null image leaves the size at 0 x 0 and makes GetBitmap
    // return false.
    m_image = m_manager->GetImage(0, 16);
    if (m_image) m_image->InternalAddRef();
}

ResourceImage::~ResourceImage()
{
    // The image's reference goes before the manager's, because the image belongs to that manager.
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
    // A handle without its own extent falls back to the image's width and height, and the source
    // rectangle starts at 0,0.
    if (extent.cx <= 0 || extent.cy <= 0) extent = CSize(GetWidth(), GetHeight());
    CRect r(0, 0, extent.cx, extent.cy);
    // A picture in a shared strip lies in its slot.
    if (TK_IMAGERESOURCE_INFO* slot = handle.GetItem()) r = slot->rc;
    *bitmap = h;
    *source = r;
    return true;
}
