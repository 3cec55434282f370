// Brushes (solid and linear gradient with its stops) and the point value of
// gradient end points.
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupObject.h"

class CTKMarkupBrush : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // A representative 24-bit COLORREF where only a solid colour can be drawn.
    virtual uint32_t GetColorRef();
    // Colour text becomes a solid brush.
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);
};

class CTKMarkupSolidColorBrush : public CTKMarkupBrush {
public:
    CTKMarkupSolidColorBrush() = default;
    // Opaque.
    explicit CTKMarkupSolidColorBrush(uint32_t colorRef);
    CTKMarkupSolidColorBrush(uint8_t alpha, uint32_t colorRef);
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    uint32_t GetColorRef() override;
    // The full 0xAABBGGRR colour, 0 without one.
    uint32_t GetColor();
    uint32_t GetHashCode() const override;
    bool IsEqual(const CTKMarkupObject* other) const override;

    static CTKMarkupDependencyProperty* ColorProperty;
};

class CTKMarkupGradientStop : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    uint32_t GetColor();
    double GetOffset();

    static CTKMarkupDependencyProperty* ColorProperty;
    static CTKMarkupDependencyProperty* OffsetProperty;
};

class CTKMarkupGradientStops : public CTKMarkupCollection {
public:
    CTKMarkupGradientStops();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupLinearGradientBrush : public CTKMarkupBrush {
public:
    CTKMarkupLinearGradientBrush();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    // Stops may be written directly inside the brush.
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    uint32_t GetColorRef() override;
    CTKMarkupGradientStops* GetGradientStops();

    static CTKMarkupDependencyProperty* StartPointProperty;
    static CTKMarkupDependencyProperty* EndPointProperty;
    static CTKMarkupDependencyProperty* GradientStopsProperty;
};

class CTKMarkupPoint : public CTKMarkupObject {
public:
    CTKMarkupPoint(double px = 0, double py = 0) : x(px), y(py) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // Two numbers separated by a comma and / or blanks.
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);
    double x, y;
};
