// Small windows that give the pages their common look: the dark header strip
// (CDlgHeader) and the product's variant with the language label
// (CPhotoTitleHead), the yellow prompt bar (CBottomPromptWnd), a push button
// drawn from a strip of four pictures (CBitmapBtn), and a memory DC holding
// one bitmap (CDRBitmapDC). The hover and gradient buttons of the pages and
// tool strips are in ui/controls/FlatButton.h.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/HyperLink.h"
#include "ui/controls/MarkupStatic.h"

class ResourceImage;

// The title head's language label: its control id, also the command it
// sends to the head's parent when clicked.
const UINT IDC_LANGUAGE_LABEL = 4112;
// The prompt bar tells its parent that it was closed.
const UINT WM_PROMPT_CLOSED = WM_USER + 25969;

// The markup of the language caption in the dark banners: "%s" stands for
// the interface language's code; and the template filled with the code of
// the language installed now.
extern const wchar_t kLanguageCaptionTemplate[];
CString FormatLanguageCaption(const CString& captionTemplate);

// A memory DC compatible with the screen holding a bitmap (or none).
class CDRBitmapDC : public CDC {
public:
    explicit CDRBitmapDC(HBITMAP bitmap);
    ~CDRBitmapDC() override;

private:
    HGDIOBJ m_oldBitmap;
};

// Blends the resource image's picture at (x, y) through a CDRBitmapDC.
void DrawResourceImage(CDC* dc, ResourceImage* image, int x, int y);

class CDlgHeader : public CWnd {
public:
    CDlgHeader();
    ~CDlgHeader() override;

    // Texts (null counts as empty), fonts, the picture resource (name or
    // MAKEINTRESOURCE id) and the window over the parent's client width.
    virtual BOOL Create(int height, CWnd* parent, LPCWSTR title, LPCWSTR subtitle, LPCWSTR image);

    const CString& GetTitle() const { return m_title; }
    const CString& GetSubtitle() const { return m_subtitle; }
    ResourceImage* GetImage() const { return m_image; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    COLORREF m_topColor;
    COLORREF m_bottomColor;
    CFont m_titleFont;
    CFont m_subtitleFont;
    ResourceImage* m_image;
    CString m_title;
    CString m_subtitle;
};

class CPhotoTitleHead : public CDlgHeader {
public:
    CMarkupStatic& GetLanguageLabel() { return m_label; }
    const CString& GetLabelTemplate() const { return m_labelTemplate; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLanguageLabel();
    DECLARE_MESSAGE_MAP()

    CMarkupStatic m_label;
    CString m_labelTemplate;
};

class CBitmapBtn : public CButton {
public:
    enum { ImageNormal, ImageHover, ImagePressed, ImageDisabled };
    enum { ControlId = 8 };

    CBitmapBtn();
    // The four pictures of the rectangle's size side by side in `bitmap`;
    // an owner-drawn button with id 8.
    BOOL Create(HBITMAP bitmap, const RECT& rect, CWnd* parent);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL IsHover() const { return m_bHover; }

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    CImageList m_images;
    BOOL m_bHover;
};

class CBottomPromptWnd : public CWnd {
public:
    CBottomPromptWnd();
    ~CBottomPromptWnd() override;

    // A picture shown left of the message (a "PNG" resource name or id).
    void SetIcon(LPCWSTR resource);
    CTKHyperLink& GetLink() { return m_link; }
    CBitmapBtn& GetCloseButton() { return m_close; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    // The close button: tells the parent, then the bar goes.
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

    CTKHyperLink m_link;
    CFont m_font;
    CBitmapBtn m_close;
    ResourceImage* m_icon;
};
