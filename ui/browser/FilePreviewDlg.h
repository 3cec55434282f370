// The preview of one found file, read whole into memory: a resizable modal
// dialog (template 162) with three tabs over the same bytes, " Text ",
// " Hex " and " Picture ". It opens on the picture when the bytes decode as
// one, on the text otherwise. The dialog owns the bytes; the views read
// them in place.
#pragma once
#include "toolkit/controls/Resize.h"
#include "toolkit/tabs/TabControl.h"
#include "ui/browser/HexViewer.h"
#include "ui/browser/TextViewer.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

// The picture page: the decoded bitmap at its own size when it fits,
// otherwise fitted keeping its proportions, centred on white; without a
// bitmap string 317 centred.
class CImageWindow : public CWnd {
public:
    CImageWindow();
    ~CImageWindow() override;

    // Drops the bitmap and decodes the bytes into a new one (none when they
    // are no picture or there is no memory for them).
    void SetImage(const uint8_t* data, uint32_t length);
    bool HasImage() const { return m_pBitmap != nullptr; }
    const CRect& GetImageRect() const { return m_imageRect; }
    // Where a picture of `image` size goes in a client area of `client`.
    static CRect PlaceImage(const CSize& image, const CRect& client);
    // Tests: pictures of more than `bytes` get no copy, as when the memory
    // for it runs out (0: no limit).
    static void SetCopyLimitForTest(uint32_t bytes);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    Gdiplus::Bitmap* m_pBitmap;
    CRect m_imageRect;
    CString m_message;
};

class DRFilePreviewDlg : public CTKResizeDialog {
public:
    enum { IDD = 162, IDC_PREVIEW_TABS = 0xC001, TabText = 0, TabHex = 1, TabPicture = 2 };

    // Takes the file's `length` bytes.
    DRFilePreviewDlg(std::unique_ptr<uint8_t[]> data, uint32_t length, const CString& fileName, CWnd* parent);
    ~DRFilePreviewDlg() override;

    BOOL OnInitDialog() override;

    CTKTabControl& GetTabs() { return m_tabs; }
    DRTextViewer& GetTextView() { return m_textView; }
    DRHexViewer& GetHexView() { return m_hexView; }
    CImageWindow& GetPictureView() { return m_pictureView; }

protected:
    // The focus goes to the selected page.
    void FocusSelectedPage();
    afx_msg void OnSelChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CTKTabControl m_tabs;
    DRTextViewer m_textView;
    DRHexViewer m_hexView;
    CImageWindow m_pictureView;
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_length;
    CString m_fileName;
};
