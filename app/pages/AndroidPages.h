// The phone and tablet mode: the welcome face that shows how to connect the
// device (pictures, a help text with two links, Next and Back), and the
// drive page that lists only the disks on external buses and their
// partitions and runs the media scan of the chosen one.
#pragma once
#include "app/pages/DrivePage.h"
#include "ui/controls/MarkupStatic.h"

class CButtonResTheme;
class CTKMarkupObject;
class CTKMarkupRoutedEventArgs;
class ResourceImage;

enum AndroidFaceControl : UINT {
    IDC_FACE_HELP = 49157,
    IDC_FACE_NEXT = 49168,
    IDC_FACE_BACK = 49169,
};

// A theme button with white text.
class CHomeBtn : public CTKButton {
public:
    COLORREF GetTextColor() const override { return RGB(255, 255, 255); }
};

class CAndroidRecoveryFace : public CWnd {
    DECLARE_DYNAMIC(CAndroidRecoveryFace)
public:
    enum { ImageLogo, ImagePhone, ImageLaptop, ImageCable1, ImageCable2, ImageCount };

    CAndroidRecoveryFace();
    ~CAndroidRecoveryFace() override;

    // The help text's links: "debug" opens the USB-debugging help, any other
    // string tag the connection help (through CBasePage's shell call).
    void OnHyperlinkClick(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args);

    CHomeBtn& GetNextButton() { return m_next; }
    CHomeBtn& GetBackButton() { return m_back; }
    CMarkupStatic& GetHelpText() { return m_help; }
    ResourceImage* GetImage(int i) const { return m_images[i]; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnNext();
    afx_msg void OnBack();
    DECLARE_MESSAGE_MAP()

    ResourceImage* m_images[ImageCount];
    CHomeBtn m_next;
    CHomeBtn m_back;
    CFont m_buttonFont;
    CFont m_versionFont;
    CButtonResTheme* m_pTheme;
    CMarkupStatic m_help;
};

class CAndroidPartiPage : public CDRPartiRecPage {
    DECLARE_DYNAMIC(CAndroidPartiPage)
public:
    explicit CAndroidPartiPage(CWizardBtnGroup* buttons = nullptr) : CDRPartiRecPage(buttons) {}

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

    // A new enumeration, its model of external disks, and the list over
    // `rect` with `emptyText` when it has no rows.
    void CreateNonLocalList(const CRect& rect, UINT emptyText);
};
