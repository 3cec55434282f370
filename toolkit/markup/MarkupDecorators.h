// Single-child and leaf elements: decorator, border, page, image and the
// window container.
#pragma once
#include "toolkit/markup/MarkupVisual.h"

struct HWND__;
class CTKMarkupBrush;
class CTKImageManager;
class CTKImageManagerIcon;

class CTKMarkupDecorator : public CTKMarkupFrameworkElement {
public:
    ~CTKMarkupDecorator() override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return m_child != nullptr; }
    int GetVisualChildrenCount() override { return m_child ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetChild() const { return m_child; }
    // Takes over the element's reference; releases a previous child.
    void SetChild(CTKMarkupUIElement* child);

private:
    CTKMarkupUIElement* m_child = nullptr;
};

class CTKMarkupBorder : public CTKMarkupDecorator {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y) override;
    CTKMarkupBrush* GetBackground();
    CTKMarkupBrush* GetBorderBrush();

    static CTKMarkupDependencyProperty* BackgroundProperty;
    static CTKMarkupDependencyProperty* PaddingProperty;
    static CTKMarkupDependencyProperty* BorderThicknessProperty;
    static CTKMarkupDependencyProperty* BorderBrushProperty;
    static CTKMarkupDependencyProperty* CornerRadiusProperty;
};

// Not a decorator, but with the same single-child rules.
class CTKMarkupPage : public CTKMarkupFrameworkElement {
public:
    ~CTKMarkupPage() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return m_child != nullptr; }
    int GetVisualChildrenCount() override { return m_child ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetChild() const { return m_child; }
    void SetChild(CTKMarkupUIElement* child);
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    CTKMarkupInputElement* HitTestCore(int32_t, int32_t) override { return nullptr; }

private:
    CTKMarkupUIElement* m_child = nullptr;
};

class CTKMarkupImage : public CTKMarkupFrameworkElement {
public:
    enum Stretch { kNone = 0, kFill = 1, kUniform = 2, kUniformToFill = 3 };
    ~CTKMarkupImage() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    // Takes the image of the Source for the available width.
    void LoadImage(int32_t availableWidth);
    // The shown size of the image in a space of width x height.
    MarkupSize ComputeSize(int32_t width, int32_t height);
    // The image's own size (0 x 0 without an image).
    MarkupSize GetImageSize() const;
    // The image for tests and hosts without a loader: its own size.
    void SetImageSizeForLayout(int32_t width, int32_t height) { m_testSize = {width, height}; }

    static CTKMarkupDependencyProperty* SourceProperty;
    static CTKMarkupDependencyProperty* StretchProperty;

private:
    void ReleaseImage();
    CTKImageManager* m_imageManager = nullptr;
    CTKImageManagerIcon* m_image = nullptr;
    MarkupSize m_testSize = {0, 0};
};

class CTKMarkupWindowContainer : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext*, int32_t, int32_t) override { return m_windowSize; }
    void OnRender(CTKMarkupDrawingContext* dc) override;
    void OnNotRendered(CTKMarkupDrawingContext* dc) override;
    // The hosted window and the size it asks for (set by the host).
    void SetWindow(HWND__* window, int32_t width, int32_t height)
    {
        m_window = window;
        m_windowSize = {width, height};
    }
    HWND__* GetWindow() const { return m_window; }

private:
    HWND__* m_window = nullptr;
    MarkupSize m_windowSize = {0, 0};
};
