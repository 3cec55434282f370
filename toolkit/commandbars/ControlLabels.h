// Passive and small controls of bars: labels (text, an icon or markup text),
// check boxes and radio buttons that Space toggles while they are hot, and a
// hyperlink that opens its target (the tooltip text) through the shell
// (CTKHyperLink::CallShellExecute, which tests replace).
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CTKMarkupObject;

// A text that never shows a hot state and does nothing when clicked (except
// being dragged while customising).
class CTKControlLabel : public CTKControl {
    DECLARE_SERIAL(CTKControlLabel)
public:
    CTKControlLabel();
    int GetSelected() const override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
};

// The icon of its id at its natural size.
class CTKControlBitmap : public CTKControlLabel {
    DECLARE_SERIAL(CTKControlBitmap)
public:
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
};

// Markup text, parsed whenever the caption changes.
class CTKControlMarkupLabel : public CTKControlLabel {
    DECLARE_SERIAL(CTKControlMarkupLabel)
public:
    CTKControlMarkupLabel();
    ~CTKControlMarkupLabel() override;
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnCaptionChanged() override;

    CTKMarkupObject* GetMarkupElement() const { return m_pMarkupElement; }

protected:
    // Gives the element the bar's regular font, keeping its text colour.
    void SetBarFont();
    CTKMarkupObject* m_pMarkupElement;  // owned
};

class CTKControlCheckBox : public CTKControlButton {
    DECLARE_SERIAL(CTKControlCheckBox)
public:
    CTKControlCheckBox();
    // Being hot counts as having the keyboard focus.
    BOOL IsFocused() const override;
    // Space clicks it.
    int OnHookKeyDown(UINT ch, LPARAM keyData) override;
};

class CTKControlRadioButton : public CTKControlButton {
    DECLARE_SERIAL(CTKControlRadioButton)
public:
    CTKControlRadioButton();
    BOOL IsFocused() const override;
    int OnHookKeyDown(UINT ch, LPARAM keyData) override;
};

class CTKControlHyperlink : public CTKControl {
    DECLARE_SERIAL(CTKControlHyperlink)
public:
    CTKControlHyperlink();

    // Opens the tooltip text (the link's target) with the shell.
    void OnExecute() override;
    CSize GetSize(CDC* dc) override;
    // Red while hot, blue idle, grey when disabled.
    void Draw(CDC* dc) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    // Shows the hand.
    void OnMouseMove(CPoint point) override;

    HCURSOR m_hHandCursor;
};
