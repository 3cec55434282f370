// The button themes of the home page and the phone face: CButtonResTheme
// paints a button's background from one of five frames of a picture strip
// (normal, hot, pushed, disabled, default button, top to bottom);
// CCustomButtonTheme adds the big mode buttons' two-part caption: the title
// under the picture, replaced by the wrapped description while the pointer
// is over the button. Both are reference counted (InternalAddRef and
// InternalRelease): the page holds one reference, every button one more.
#pragma once
#include "toolkit/controls/ButtonThemes.h"

class CTKResourceImage;

class CButtonResTheme : public CTKButtonResourceTheme {
public:
    // The strip is a bitmap or PNG resource of the program; without it the
    // buttons get the default push-button background.
    explicit CButtonResTheme(LPCWSTR imageName);
    ~CButtonResTheme() override;

    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
    CTKResourceImage* GetImage() const { return m_pImage; }

protected:
    CTKResourceImage* m_pImage;
};

class CCustomButtonTheme : public CButtonResTheme {
public:
    explicit CCustomButtonTheme(LPCWSTR imageName) : CButtonResTheme(imageName) {}
    ~CCustomButtonTheme() override;

    void DrawButton(CDC* dc, CTKButton* button) override;
    // The caption is "title\ndescription".
    void DrawButtonText(CDC* dc, CTKButton* button) override;

protected:
    // The button's picture centred above the title; none while hot.
    void DrawModeImage(CDC* dc, CTKButton* button);
};
