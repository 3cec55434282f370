// The vocabulary of the markup language: one type record per markup class
// (its tag, class name, factory, base type for the property system,
// registration routine and text conversion) and the registration routines
// that declare every dependency property with its value type, flags,
// default, converter and change callback.
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupScrollViewer.h"
#include "toolkit/markup/MarkupShapes.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Short names for the metadata flags, combined with |. For example, I | M marks a property that
// inherits down the tree and, through CTKMarkupFrameworkContentElement::OnPropertyChanged, makes
// the owning framework element re-measure when it changes; A and R ask for re-arrange and repaint.
const uint32_t I = kMarkupInherits, A = kMarkupAffectsArrange, M = kMarkupAffectsMeasure,
               R = kMarkupAffectsRender;

// Each Meta overload allocates a new metadata record from a default value (nullptr means none) and
// flags. The overloads differ only in whether a converter for markup text, a change callback, or
// both are passed along, and the argument types pick the overload.
CTKMarkupPropertyMetadata* Meta(CTKMarkupObject* defaultValue, uint32_t flags)
{
    return new CTKMarkupPropertyMetadata(defaultValue, flags);
}

CTKMarkupPropertyMetadata* Meta(CTKMarkupObject* defaultValue, MarkupValueConverter converter, uint32_t flags)
{
    return new CTKMarkupPropertyMetadata(defaultValue, converter, flags);
}

CTKMarkupPropertyMetadata* Meta(CTKMarkupObject* defaultValue, MarkupChangeCallback callback, uint32_t flags)
{
    return new CTKMarkupPropertyMetadata(defaultValue, callback, flags);
}

// Used where a property needs both text conversion and a reaction to changes, as for Dock, Cursor
// and IsChecked below.
CTKMarkupPropertyMetadata* Meta(CTKMarkupObject* defaultValue, MarkupValueConverter converter,
                                MarkupChangeCallback callback, uint32_t flags)
{
    return new CTKMarkupPropertyMetadata(defaultValue, converter, callback, flags);
}

// The metadata argument may be left out; such a property has no default, converter or callback,
// and zero flags, so changing it triggers no invalidation through the flags.
CTKMarkupDependencyProperty* Prop(const wchar_t* name, CTKMarkupType* valueType, CTKMarkupType* owner,
                                  CTKMarkupPropertyMetadata* metadata = nullptr)
{
    return MarkupRegisterProperty(name, valueType, owner, metadata);
}

// Same shape as Prop but goes through the attached-property registration. Used below for the text
// font properties, Dock, the Grid cell values, the Canvas edges and keyboard navigation.
CTKMarkupDependencyProperty* Attached(const wchar_t* name, CTKMarkupType* valueType, CTKMarkupType* owner,
                                      CTKMarkupPropertyMetadata* metadata = nullptr)
{
    return MarkupRegisterAttachedProperty(name, valueType, owner, metadata);
}

// The shared zero thickness serves as the default of Padding, Margin, BorderThickness and
// CornerRadius.
CTKMarkupObject* Zero() { return CTKMarkupThickness::GetZero(); }
CTKMarkupObject* True() { return CTKMarkupBool::CreateTrueValue(); }
CTKMarkupObject* False() { return CTKMarkupBool::CreateFalseValue(); }
// True, False and Enum build the value objects used as defaults and setter values below.
CTKMarkupObject* Enum(int32_t v) { return CTKMarkupEnum::CreateValue(v); }

// The converter on CTKMarkupType's record, used by values typed as a type, such as
// Style.TargetType. The text is looked up as a tag.
CTKMarkupObject* ConvertToType(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    // A value that is not a string converts to null, and so does a tag no type answers to.
    if (!text) return nullptr;
    CTKMarkupType* found = MarkupFindTypeByTag(text->GetText());
    // A found record is returned with a reference added, like any other freshly converted value.
    if (found) found->AddRef();
    return found;
}

void RegisterObjectProperties()
{
    // Registered on the root type, whose record is the only one whose base function returns null.
    MarkupNameProperty = Prop(L"Name", &CTKMarkupString::type, &CTKMarkupObject::type);
    MarkupKeyProperty = Prop(L"Key", &CTKMarkupObject::type, &CTKMarkupObject::type);
}

}  // namespace

// Factory lambda that creates a fresh instance. The records for CTKMarkupDependencyProperty,
// CTKMarkupType and CTKMarkupObjectProperty pass nullptr instead and get no factory.
#define MARKUP_NEW(cls) []() -> CTKMarkupObject* { return new cls; }
// Returns the base's record only when called, giving the type system's base chain.
#define MARKUP_BASE(base) []() -> CTKMarkupType* { return &base::type; }
// Defines the static record and the GetType override that returns it. #cls is pasted onto L"" to
// make the class name a wide literal, which is the name builder errors print. A nullptr tag gives
// a type with no markup tag of its own.
#define MARKUP_TYPE(cls, tag, factory, base, reg, convert)                  \
    CTKMarkupType cls::type(tag, L"" #cls, factory, base, reg, convert); \
    CTKMarkupType* cls::GetType() const { return &cls::type; }

// ------------------------------------------------------------------ tagged types

MARKUP_TYPE(CTKMarkupFrameworkContentElement, L"FrameworkContentElement", MARKUP_NEW(CTKMarkupFrameworkContentElement),
            MARKUP_BASE(CTKMarkupInputElement), CTKMarkupFrameworkContentElement::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupTextElement, L"TextElement", MARKUP_NEW(CTKMarkupTextElement),
            MARKUP_BASE(CTKMarkupFrameworkContentElement), CTKMarkupTextElement::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupRun, L"Run", MARKUP_NEW(CTKMarkupRun), MARKUP_BASE(CTKMarkupInline),
            CTKMarkupRun::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupLineBreak, L"LineBreak", MARKUP_NEW(CTKMarkupLineBreak), MARKUP_BASE(CTKMarkupRun), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupSpan, L"Span", MARKUP_NEW(CTKMarkupSpan), MARKUP_BASE(CTKMarkupInline), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupBold, L"Bold", MARKUP_NEW(CTKMarkupBold), MARKUP_BASE(CTKMarkupSpan), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupHyperlink, L"Hyperlink", MARKUP_NEW(CTKMarkupHyperlink), MARKUP_BASE(CTKMarkupSpan),
            CTKMarkupHyperlink::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupItalic, L"Italic", MARKUP_NEW(CTKMarkupItalic), MARKUP_BASE(CTKMarkupSpan), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupUnderline, L"Underline", MARKUP_NEW(CTKMarkupUnderline), MARKUP_BASE(CTKMarkupSpan), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupInlineUIContainer, L"InlineUIContainer", MARKUP_NEW(CTKMarkupInlineUIContainer),
            MARKUP_BASE(CTKMarkupInline), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupColor, L"Color", MARKUP_NEW(CTKMarkupColor), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupColor::Convert)
MARKUP_TYPE(CTKMarkupDoubleCollection, L"DoubleCollection", MARKUP_NEW(CTKMarkupDoubleCollection),
            MARKUP_BASE(CTKMarkupObject), nullptr, CTKMarkupDoubleCollection::Convert)
MARKUP_TYPE(CTKMarkupSolidColorBrush, L"SolidColorBrush", MARKUP_NEW(CTKMarkupSolidColorBrush),
            MARKUP_BASE(CTKMarkupBrush), CTKMarkupSolidColorBrush::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupGradientStop, L"GradientStop", MARKUP_NEW(CTKMarkupGradientStop), MARKUP_BASE(CTKMarkupObject),
            CTKMarkupGradientStop::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupLinearGradientBrush, L"LinearGradientBrush", MARKUP_NEW(CTKMarkupLinearGradientBrush),
            MARKUP_BASE(CTKMarkupBrush), CTKMarkupLinearGradientBrush::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupStackPanel, L"StackPanel", MARKUP_NEW(CTKMarkupStackPanel), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupStackPanel::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupWrapPanel, L"WrapPanel", MARKUP_NEW(CTKMarkupWrapPanel), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupWrapPanel::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupDockPanel, L"DockPanel", MARKUP_NEW(CTKMarkupDockPanel), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupDockPanel::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupUniformGrid, L"UniformGrid", MARKUP_NEW(CTKMarkupUniformGrid), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupUniformGrid::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupSetter, L"Setter", MARKUP_NEW(CTKMarkupSetter), MARKUP_BASE(CTKMarkupObject),
            CTKMarkupSetter::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupStyle, L"Style", MARKUP_NEW(CTKMarkupStyle), MARKUP_BASE(CTKMarkupObject),
            CTKMarkupStyle::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupTrigger, L"Trigger", MARKUP_NEW(CTKMarkupTrigger), MARKUP_BASE(CTKMarkupObject),
            CTKMarkupTrigger::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupScrollViewer, L"ScrollViewer", MARKUP_NEW(CTKMarkupScrollViewer),
            MARKUP_BASE(CTKMarkupContentControl), CTKMarkupScrollViewer::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupTextBlock, L"TextBlock", MARKUP_NEW(CTKMarkupTextBlock), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupTextBlock::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupShape, L"Shape", MARKUP_NEW(CTKMarkupShape), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupShape::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupPolygon, L"Polygon", MARKUP_NEW(CTKMarkupPolygon), MARKUP_BASE(CTKMarkupShape),
            CTKMarkupPolygon::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupPolyline, L"Polyline", MARKUP_NEW(CTKMarkupPolyline), MARKUP_BASE(CTKMarkupShape),
            CTKMarkupPolyline::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupRectangle, L"Rectangle", MARKUP_NEW(CTKMarkupRectangle), MARKUP_BASE(CTKMarkupShape),
            CTKMarkupRectangle::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupEllipse, L"Ellipse", MARKUP_NEW(CTKMarkupEllipse), MARKUP_BASE(CTKMarkupShape), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupLine, L"Line", MARKUP_NEW(CTKMarkupLine), MARKUP_BASE(CTKMarkupShape),
            CTKMarkupLine::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupPath, L"Path", MARKUP_NEW(CTKMarkupPath), MARKUP_BASE(CTKMarkupShape),
            CTKMarkupPath::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupPage, L"Page", MARKUP_NEW(CTKMarkupPage), MARKUP_BASE(CTKMarkupFrameworkElement), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupWindowContainer, L"WindowContainer", MARKUP_NEW(CTKMarkupWindowContainer),
            MARKUP_BASE(CTKMarkupFrameworkElement), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupButton, L"Button", MARKUP_NEW(CTKMarkupButton), MARKUP_BASE(CTKMarkupButtonBase), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupCheckBox, L"CheckBox", MARKUP_NEW(CTKMarkupCheckBox), MARKUP_BASE(CTKMarkupToggleButton),
            nullptr, nullptr)
MARKUP_TYPE(CTKMarkupRadioButton, L"RadioButton", MARKUP_NEW(CTKMarkupRadioButton),
            MARKUP_BASE(CTKMarkupToggleButton), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupControl, L"Control", MARKUP_NEW(CTKMarkupControl), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupControl::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupPanel, L"Panel", MARKUP_NEW(CTKMarkupPanel), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupPanel::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupImage, L"Image", MARKUP_NEW(CTKMarkupImage), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupImage::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupDefinitionBase, L"DefinitionBase", MARKUP_NEW(CTKMarkupDefinitionBase),
            MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupColumnDefinition, L"ColumnDefinition", MARKUP_NEW(CTKMarkupColumnDefinition),
            MARKUP_BASE(CTKMarkupDefinitionBase), CTKMarkupColumnDefinition::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupRowDefinition, L"RowDefinition", MARKUP_NEW(CTKMarkupRowDefinition),
            MARKUP_BASE(CTKMarkupDefinitionBase), CTKMarkupRowDefinition::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupGrid, L"Grid", MARKUP_NEW(CTKMarkupGrid), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupGrid::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupCanvas, L"Canvas", MARKUP_NEW(CTKMarkupCanvas), MARKUP_BASE(CTKMarkupPanel),
            CTKMarkupCanvas::RegisterProperties, nullptr)
// Border reports FrameworkElement as its base although it derives from the
// decorator, which has no record of its own.
MARKUP_TYPE(CTKMarkupBorder, L"Border", MARKUP_NEW(CTKMarkupBorder), MARKUP_BASE(CTKMarkupFrameworkElement),
            CTKMarkupBorder::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupFrameworkElement, L"FrameworkElement", MARKUP_NEW(CTKMarkupFrameworkElement),
            MARKUP_BASE(CTKMarkupUIElement), CTKMarkupFrameworkElement::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupKeyboardNavigation, L"KeyboardNavigation", MARKUP_NEW(CTKMarkupKeyboardNavigation),
            MARKUP_BASE(CTKMarkupObject), CTKMarkupKeyboardNavigation::RegisterProperties, nullptr)

// ------------------------------------------------------------------ types without a tag

MARKUP_TYPE(CTKMarkupInline, nullptr, MARKUP_NEW(CTKMarkupInline), MARKUP_BASE(CTKMarkupTextElement),
            CTKMarkupInline::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupInlineCollection, nullptr, MARKUP_NEW(CTKMarkupInlineCollection),
            MARKUP_BASE(CTKMarkupCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupDependencyProperty, nullptr, nullptr, MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupType, nullptr, nullptr, MARKUP_BASE(CTKMarkupObject), nullptr, ConvertToType)
MARKUP_TYPE(CTKMarkupObject, nullptr, MARKUP_NEW(CTKMarkupObject), []() -> CTKMarkupType* { return nullptr; },
            RegisterObjectProperties, nullptr)
MARKUP_TYPE(CTKMarkupThickness, nullptr, MARKUP_NEW(CTKMarkupThickness), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupThickness::Convert)
MARKUP_TYPE(CTKMarkupInt, nullptr, MARKUP_NEW(CTKMarkupInt), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupInt::Convert)
MARKUP_TYPE(CTKMarkupDouble, nullptr, MARKUP_NEW(CTKMarkupDouble), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupDouble::Convert)
MARKUP_TYPE(CTKMarkupEnum, nullptr, MARKUP_NEW(CTKMarkupEnum), MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupBool, nullptr, MARKUP_NEW(CTKMarkupBool), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupBool::Convert)
MARKUP_TYPE(CTKMarkupString, nullptr, MARKUP_NEW(CTKMarkupString), MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupCollection, nullptr, MARKUP_NEW(CTKMarkupCollection), MARKUP_BASE(CTKMarkupObject), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupBrush, nullptr, MARKUP_NEW(CTKMarkupBrush), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupBrush::Convert)
MARKUP_TYPE(CTKMarkupPoint, nullptr, MARKUP_NEW(CTKMarkupPoint), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupPoint::Convert)
MARKUP_TYPE(CTKMarkupGradientStops, L"", MARKUP_NEW(CTKMarkupGradientStops), MARKUP_BASE(CTKMarkupCollection),
            nullptr, nullptr)
MARKUP_TYPE(CTKMarkupVisual, nullptr, MARKUP_NEW(CTKMarkupVisual), MARKUP_BASE(CTKMarkupInputElement), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupUIElement, nullptr, MARKUP_NEW(CTKMarkupUIElement), MARKUP_BASE(CTKMarkupVisual),
            CTKMarkupUIElement::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupInputElement, nullptr, MARKUP_NEW(CTKMarkupInputElement), MARKUP_BASE(CTKMarkupObject),
            CTKMarkupInputElement::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupResourceDictionary, nullptr, MARKUP_NEW(CTKMarkupResourceDictionary),
            MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupSetterColection, nullptr, MARKUP_NEW(CTKMarkupSetterColection),
            MARKUP_BASE(CTKMarkupCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupTriggerCollection, nullptr, MARKUP_NEW(CTKMarkupTriggerCollection),
            MARKUP_BASE(CTKMarkupCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupScrollBar, nullptr, MARKUP_NEW(CTKMarkupScrollBar), MARKUP_BASE(CTKMarkupControl), nullptr,
            nullptr)
MARKUP_TYPE(CTKMarkupScrollBarGripper, nullptr, MARKUP_NEW(CTKMarkupScrollBarGripper),
            MARKUP_BASE(CTKMarkupUIElement), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupPointCollection, nullptr, MARKUP_NEW(CTKMarkupPointCollection), MARKUP_BASE(CTKMarkupObject),
            nullptr, CTKMarkupPointCollection::Convert)
MARKUP_TYPE(CTKMarkupPathGeometry, nullptr, MARKUP_NEW(CTKMarkupPathGeometry), MARKUP_BASE(CTKMarkupObject),
            nullptr, CTKMarkupPathGeometry::Convert)
MARKUP_TYPE(CTKMarkupButtonBase, nullptr, MARKUP_NEW(CTKMarkupButtonBase), MARKUP_BASE(CTKMarkupContentControl),
            CTKMarkupButtonBase::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupToggleButton, nullptr, MARKUP_NEW(CTKMarkupToggleButton), MARKUP_BASE(CTKMarkupButtonBase),
            CTKMarkupToggleButton::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupContentControl, nullptr, MARKUP_NEW(CTKMarkupContentControl), MARKUP_BASE(CTKMarkupControl),
            CTKMarkupContentControl::RegisterProperties, nullptr)
MARKUP_TYPE(CTKMarkupGridLength, nullptr, MARKUP_NEW(CTKMarkupGridLength), MARKUP_BASE(CTKMarkupObject), nullptr,
            CTKMarkupGridLength::Convert)
MARKUP_TYPE(CTKMarkupDefinitionCollection, nullptr, MARKUP_NEW(CTKMarkupDefinitionCollection),
            MARKUP_BASE(CTKMarkupCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupRowDefinitionCollection, nullptr, MARKUP_NEW(CTKMarkupRowDefinitionCollection),
            MARKUP_BASE(CTKMarkupDefinitionCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupColumnDefinitionCollection, nullptr, MARKUP_NEW(CTKMarkupColumnDefinitionCollection),
            MARKUP_BASE(CTKMarkupDefinitionCollection), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupObjectProperty, nullptr, nullptr, MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupColorKey, nullptr, MARKUP_NEW(CTKMarkupColorKey), MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)
MARKUP_TYPE(CTKMarkupBrushKey, nullptr, MARKUP_NEW(CTKMarkupBrushKey), MARKUP_BASE(CTKMarkupObject), nullptr, nullptr)

// ------------------------------------------------------------------ properties

CTKMarkupDependencyProperty* MarkupNameProperty = nullptr;
// Both pointers stay null until CTKMarkupObject's registration routine fills them in.
CTKMarkupDependencyProperty* MarkupKeyProperty = nullptr;

// Each property pointer starts out null and is set by its class's registration routine, so reading
// it before that routine has run yields null.
#define MARKUP_PROPERTY(cls, name) CTKMarkupDependencyProperty* cls::name##Property = nullptr;
// Event pointers follow the same rule and are filled by the InputElement, ButtonBase and
// ToggleButton routines.
#define MARKUP_EVENT(cls, name) CTKMarkupRoutedEvent* cls::name##Event = nullptr;

MARKUP_PROPERTY(CTKMarkupFrameworkContentElement, Tag)
MARKUP_PROPERTY(CTKMarkupTextElement, Background)
MARKUP_PROPERTY(CTKMarkupTextElement, Foreground)
MARKUP_PROPERTY(CTKMarkupTextElement, FontSize)
MARKUP_PROPERTY(CTKMarkupTextElement, FontWeight)
MARKUP_PROPERTY(CTKMarkupTextElement, FontFamily)
MARKUP_PROPERTY(CTKMarkupTextElement, FontStyle)
MARKUP_PROPERTY(CTKMarkupTextElement, TextDecorations)
MARKUP_PROPERTY(CTKMarkupTextElement, FontQuality)
MARKUP_PROPERTY(CTKMarkupTextElement, FontCharset)
MARKUP_PROPERTY(CTKMarkupInline, BaselineAlignment)
MARKUP_PROPERTY(CTKMarkupRun, Text)
MARKUP_PROPERTY(CTKMarkupSolidColorBrush, Color)
MARKUP_PROPERTY(CTKMarkupGradientStop, Color)
MARKUP_PROPERTY(CTKMarkupGradientStop, Offset)
MARKUP_PROPERTY(CTKMarkupLinearGradientBrush, StartPoint)
MARKUP_PROPERTY(CTKMarkupLinearGradientBrush, EndPoint)
MARKUP_PROPERTY(CTKMarkupLinearGradientBrush, GradientStops)
MARKUP_PROPERTY(CTKMarkupStackPanel, Orientation)
MARKUP_PROPERTY(CTKMarkupWrapPanel, Orientation)
MARKUP_PROPERTY(CTKMarkupWrapPanel, ItemHeight)
MARKUP_PROPERTY(CTKMarkupWrapPanel, ItemWidth)
MARKUP_PROPERTY(CTKMarkupDockPanel, LastChildFill)
MARKUP_PROPERTY(CTKMarkupDockPanel, Dock)
MARKUP_PROPERTY(CTKMarkupUniformGrid, FirstColumn)
MARKUP_PROPERTY(CTKMarkupUniformGrid, Columns)
MARKUP_PROPERTY(CTKMarkupUniformGrid, Rows)
MARKUP_PROPERTY(CTKMarkupSetter, Property)
MARKUP_PROPERTY(CTKMarkupSetter, Value)
MARKUP_PROPERTY(CTKMarkupTrigger, Setters)
MARKUP_PROPERTY(CTKMarkupStyle, Resources)
MARKUP_PROPERTY(CTKMarkupStyle, TargetType)
MARKUP_PROPERTY(CTKMarkupStyle, BasedOn)
MARKUP_PROPERTY(CTKMarkupStyle, Triggers)
MARKUP_PROPERTY(CTKMarkupScrollViewer, VerticalScrollBarVisibility)
MARKUP_PROPERTY(CTKMarkupScrollViewer, HorizontalScrollBarVisibility)
MARKUP_PROPERTY(CTKMarkupTextBlock, TextWrapping)
MARKUP_PROPERTY(CTKMarkupTextBlock, TextTrimming)
MARKUP_PROPERTY(CTKMarkupTextBlock, TextAlignment)
MARKUP_PROPERTY(CTKMarkupTextBlock, Padding)
MARKUP_PROPERTY(CTKMarkupTextBlock, Text)
MARKUP_PROPERTY(CTKMarkupShape, Fill)
MARKUP_PROPERTY(CTKMarkupShape, Stroke)
MARKUP_PROPERTY(CTKMarkupShape, StrokeThickness)
MARKUP_PROPERTY(CTKMarkupShape, Stretch)
MARKUP_PROPERTY(CTKMarkupShape, StrokeDashArray)
MARKUP_PROPERTY(CTKMarkupShape, StrokeStartLineCap)
MARKUP_PROPERTY(CTKMarkupShape, StrokeEndLineCap)
MARKUP_PROPERTY(CTKMarkupShape, StrokeLineJoin)
MARKUP_PROPERTY(CTKMarkupPolygon, Points)
MARKUP_PROPERTY(CTKMarkupPolyline, Points)
MARKUP_PROPERTY(CTKMarkupRectangle, RadiusX)
MARKUP_PROPERTY(CTKMarkupRectangle, RadiusY)
MARKUP_PROPERTY(CTKMarkupLine, X1)
MARKUP_PROPERTY(CTKMarkupLine, Y1)
MARKUP_PROPERTY(CTKMarkupLine, X2)
MARKUP_PROPERTY(CTKMarkupLine, Y2)
MARKUP_PROPERTY(CTKMarkupPath, Data)
MARKUP_PROPERTY(CTKMarkupControl, Padding)
MARKUP_PROPERTY(CTKMarkupControl, Background)
MARKUP_PROPERTY(CTKMarkupControl, Foreground)
MARKUP_PROPERTY(CTKMarkupPanel, Background)
MARKUP_PROPERTY(CTKMarkupImage, Source)
MARKUP_PROPERTY(CTKMarkupImage, Stretch)
MARKUP_PROPERTY(CTKMarkupColumnDefinition, Width)
MARKUP_PROPERTY(CTKMarkupColumnDefinition, MinWidth)
MARKUP_PROPERTY(CTKMarkupColumnDefinition, MaxWidth)
MARKUP_PROPERTY(CTKMarkupRowDefinition, Height)
MARKUP_PROPERTY(CTKMarkupRowDefinition, MinHeight)
MARKUP_PROPERTY(CTKMarkupRowDefinition, MaxHeight)
MARKUP_PROPERTY(CTKMarkupGrid, ColumnDefinitions)
MARKUP_PROPERTY(CTKMarkupGrid, RowDefinitions)
MARKUP_PROPERTY(CTKMarkupGrid, Column)
MARKUP_PROPERTY(CTKMarkupGrid, Row)
MARKUP_PROPERTY(CTKMarkupGrid, ColumnSpan)
MARKUP_PROPERTY(CTKMarkupGrid, RowSpan)
MARKUP_PROPERTY(CTKMarkupCanvas, Top)
MARKUP_PROPERTY(CTKMarkupCanvas, Right)
MARKUP_PROPERTY(CTKMarkupCanvas, Left)
MARKUP_PROPERTY(CTKMarkupCanvas, Bottom)
MARKUP_PROPERTY(CTKMarkupBorder, Background)
MARKUP_PROPERTY(CTKMarkupBorder, Padding)
MARKUP_PROPERTY(CTKMarkupBorder, BorderThickness)
MARKUP_PROPERTY(CTKMarkupBorder, BorderBrush)
MARKUP_PROPERTY(CTKMarkupBorder, CornerRadius)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, Margin)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, HorizontalAlignment)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, VerticalAlignment)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, Width)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, Height)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, MinWidth)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, MinHeight)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, MaxWidth)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, MaxHeight)
MARKUP_PROPERTY(CTKMarkupFrameworkElement, Tag)
MARKUP_PROPERTY(CTKMarkupKeyboardNavigation, IsTabStop)
MARKUP_PROPERTY(CTKMarkupKeyboardNavigation, TabNavigation)
MARKUP_PROPERTY(CTKMarkupKeyboardNavigation, TabIndex)
MARKUP_PROPERTY(CTKMarkupUIElement, ClipToBounds)
MARKUP_PROPERTY(CTKMarkupUIElement, Visibility)
MARKUP_PROPERTY(CTKMarkupUIElement, Focusable)
MARKUP_PROPERTY(CTKMarkupUIElement, IsEnabled)
MARKUP_PROPERTY(CTKMarkupInputElement, Cursor)
MARKUP_PROPERTY(CTKMarkupInputElement, IsMouseOver)
MARKUP_PROPERTY(CTKMarkupInputElement, Resources)
MARKUP_PROPERTY(CTKMarkupInputElement, Style)
MARKUP_PROPERTY(CTKMarkupInputElement, IsKeyboardFocused)
MARKUP_PROPERTY(CTKMarkupInputElement, IsFocusable)
MARKUP_PROPERTY(CTKMarkupInputElement, ToolTip)
MARKUP_EVENT(CTKMarkupInputElement, MouseLeave)
MARKUP_EVENT(CTKMarkupInputElement, MouseEnter)
MARKUP_EVENT(CTKMarkupInputElement, MouseLeftButtonUp)
MARKUP_EVENT(CTKMarkupInputElement, MouseLeftButtonDown)
MARKUP_EVENT(CTKMarkupInputElement, MouseRightButtonUp)
MARKUP_EVENT(CTKMarkupInputElement, MouseRightButtonDown)
MARKUP_EVENT(CTKMarkupInputElement, MouseMove)
MARKUP_EVENT(CTKMarkupInputElement, LostMouseCapture)
MARKUP_EVENT(CTKMarkupButtonBase, Click)
MARKUP_PROPERTY(CTKMarkupButtonBase, IsPressed)
MARKUP_EVENT(CTKMarkupToggleButton, Checked)
MARKUP_EVENT(CTKMarkupToggleButton, Unchecked)
MARKUP_EVENT(CTKMarkupToggleButton, Indeterminate)
MARKUP_PROPERTY(CTKMarkupToggleButton, IsChecked)
MARKUP_PROPERTY(CTKMarkupToggleButton, IsThreeState)
MARKUP_PROPERTY(CTKMarkupContentControl, Content)

// ------------------------------------------------------------------ registration routines

void CTKMarkupFrameworkContentElement::RegisterProperties()
{
    // FrameworkElement is registered first because its Tag is reused here; without that,
    // TagProperty would still be null when AddOwner is called on it.
    CTKMarkupFrameworkElement::type.EnsurePropertiesRegistered();
    TagProperty = CTKMarkupFrameworkElement::TagProperty->AddOwner(&type);
}

void CTKMarkupTextElement::RegisterProperties()
{
    CTKMarkupType* self = &type;
    // The text properties are attached and carry I, so a value set on a TextBlock or a Span
    // reaches the runs inside it. Brushes and decorations only repaint, while size, weight, family
    // and style change the text's extent and so re-measure.
    BackgroundProperty = Attached(L"Background", &CTKMarkupBrush::type, self, Meta(nullptr, I | R));
    ForegroundProperty = Attached(L"Foreground", &CTKMarkupBrush::type, self, Meta(nullptr, I | R));
    // MarkupParseLength turns markup text into the integer size that CTKMarkupRun::GetLogFont
    // negates into the font height.
    FontSizeProperty = Attached(L"FontSize", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, I | M));
    FontWeightProperty =
        Attached(L"FontWeight", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertFontWeight, I | M));
    FontFamilyProperty = Attached(L"FontFamily", &CTKMarkupString::type, self, Meta(nullptr, I | M));
    FontStyleProperty =
        Attached(L"FontStyle", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertFontStyle, I | M));
    TextDecorationsProperty =
        Attached(L"TextDecorations", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertTextDecorations, I | R));
    FontQualityProperty =
        Attached(L"FontQuality", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertFontQuality, I | R));
    // FontQuality and FontCharset are stored as their own fields in the run's font description.
    FontCharsetProperty = Attached(L"FontCharset", &CTKMarkupInt::type, self, Meta(nullptr, I | R));
}

void CTKMarkupInline::RegisterProperties()
{
    // BaselineAlignment does not inherit and only asks the framework parent to re-arrange.
    BaselineAlignmentProperty =
        Prop(L"BaselineAlignment", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertBaselineAlignment, A));
}

void CTKMarkupRun::RegisterProperties()
{
    // A run's Text carries M, so editing it makes the enclosing framework element re-measure.
    // TextBlock registers a separate Text of its own.
    TextProperty = Prop(L"Text", &CTKMarkupString::type, &type, Meta(nullptr, M));
}

void CTKMarkupHyperlink::RegisterProperties()
{
    // Style, ButtonBase and SolidColorBrush are registered first, because this routine uses their
    // properties, the Click event and the brush type.
    CTKMarkupStyle::type.EnsurePropertiesRegistered();
    CTKMarkupButtonBase::type.EnsurePropertiesRegistered();
    CTKMarkupSolidColorBrush::type.EnsurePropertiesRegistered();
    // Adds Hyperlink as an owner of the button Click event, which is the event
    // CTKMarkupHyperlink::OnClick raises.
    CTKMarkupButtonBase::ClickEvent->AddOwner(&type);

    // Blue and underlined with a hand cursor; red while the mouse is over it.
    CTKMarkupStyle* style = new CTKMarkupStyle;
    // TextDecorationsProperty, ForegroundProperty and CursorProperty are reached through the class
    // hierarchy, from the TextElement and InputElement members.
    style->GetSetters()->Add(new CTKMarkupSetter(TextDecorationsProperty, Enum(1)));
    style->GetSetters()->Add(new CTKMarkupSetter(ForegroundProperty, new CTKMarkupSolidColorBrush(0xFF0000u)));
    style->GetSetters()->Add(new CTKMarkupSetter(CursorProperty, new CTKMarkupInt(32649)));
    // Its setters are meant to apply while IsMouseOver equals true, replacing the Foreground set
    // above.
    CTKMarkupTrigger* trigger = new CTKMarkupTrigger(IsMouseOverProperty, True());
    CTKMarkupSetterColection* setters = new CTKMarkupSetterColection;
    setters->Add(new CTKMarkupSetter(ForegroundProperty, new CTKMarkupSolidColorBrush(0x0000FFu)));
    // The trigger's setters are stored as a property value, not through a method of their own.
    trigger->SetValue(CTKMarkupTrigger::SettersProperty, setters);
    CTKMarkupTriggerCollection* triggers = new CTKMarkupTriggerCollection;
    triggers->Add(trigger);
    style->SetValue(CTKMarkupStyle::TriggersProperty, triggers);
    type.SetTypeStyle(style);
}

void CTKMarkupSolidColorBrush::RegisterProperties()
{
    // The brush and gradient properties are given no metadata, so they have no default and no
    // flags.
    ColorProperty = Prop(L"Color", &CTKMarkupColor::type, &type);
}

void CTKMarkupGradientStop::RegisterProperties()
{
    ColorProperty = Prop(L"Color", &CTKMarkupColor::type, &type);
    OffsetProperty = Prop(L"Offset", &CTKMarkupDouble::type, &type);
}

void CTKMarkupLinearGradientBrush::RegisterProperties()
{
    StartPointProperty = Prop(L"StartPoint", &CTKMarkupPoint::type, &type);
    EndPointProperty = Prop(L"EndPoint", &CTKMarkupPoint::type, &type);
    GradientStopsProperty = Prop(L"GradientStops", &CTKMarkupGradientStops::type, &type);
}

void CTKMarkupStackPanel::RegisterProperties()
{
    // Orientation changes how children stack, so it asks for re-measure; the converter turns
    // markup text into the enum value.
    OrientationProperty = Prop(L"Orientation", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertOrientation, M));
}

void CTKMarkupWrapPanel::RegisterProperties()
{
    // WrapPanel's Orientation is registered separately from StackPanel's; both use the same
    // converter and flags.
    OrientationProperty = Prop(L"Orientation", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertOrientation, M));
    ItemHeightProperty = Prop(L"ItemHeight", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    ItemWidthProperty = Prop(L"ItemWidth", &CTKMarkupInt::type, &type, Meta(nullptr, M));
}

void CTKMarkupDockPanel::RegisterProperties()
{
    // LastChildFill defaults to true and only re-arranges.
    LastChildFillProperty = Prop(L"LastChildFill", &CTKMarkupBool::type, &type, Meta(True(), A));
    // Dock defaults to Enum(0) and has no flags, so any layout reaction to a change comes from
    // MarkupOnDockChanged.
    DockProperty =
        Attached(L"Dock", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertDock, MarkupOnDockChanged, 0));
}

void CTKMarkupUniformGrid::RegisterProperties()
{
    // The three UniformGrid counts have no defaults and each one re-measures.
    FirstColumnProperty = Prop(L"FirstColumn", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    ColumnsProperty = Prop(L"Columns", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    RowsProperty = Prop(L"Rows", &CTKMarkupInt::type, &type, Meta(nullptr, M));
}

void CTKMarkupSetter::RegisterProperties()
{
    // Property and Value are typed as the root type, so a setter can hold any property object and
    // any value.
    PropertyProperty = Prop(L"Property", &CTKMarkupObject::type, &type);
    ValueProperty = Prop(L"Value", &CTKMarkupObject::type, &type);
}

void CTKMarkupStyle::RegisterProperties()
{
    // Setter and Trigger are registered first so that their records and properties exist before
    // Style declares properties typed by them.
    CTKMarkupSetter::type.EnsurePropertiesRegistered();
    CTKMarkupTrigger::type.EnsurePropertiesRegistered();
    // Resources is declared here and reused by InputElement, which is why InputElement makes sure
    // Style runs first.
    ResourcesProperty = Prop(L"Resources", &CTKMarkupResourceDictionary::type, &type);
    // TargetType values are converted by ConvertToType, the converter on CTKMarkupType's record.
    TargetTypeProperty = Prop(L"TargetType", &CTKMarkupType::type, &type);
    BasedOnProperty = Prop(L"BasedOn", &CTKMarkupStyle::type, &type);
    TriggersProperty = Prop(L"Triggers", &CTKMarkupTriggerCollection::type, &type);
}

void CTKMarkupTrigger::RegisterProperties()
{
    CTKMarkupSetter::type.EnsurePropertiesRegistered();
    // A trigger reuses the setter's Property and Value through AddOwner, so it names a property
    // and the value to compare in the same way a setter names its target. Setter must be
    // registered first, or these pointers would be null.
    CTKMarkupSetter::PropertyProperty->AddOwner(&type);
    SettersProperty = Prop(L"Setters", &CTKMarkupSetterColection::type, &type);
    CTKMarkupSetter::ValueProperty->AddOwner(&type);
}

void CTKMarkupScrollViewer::RegisterProperties()
{
    // Both scroll bar visibilities share one converter and re-measure on change.
    VerticalScrollBarVisibilityProperty = Prop(L"VerticalScrollBarVisibility", &CTKMarkupEnum::type, &type,
                                               Meta(nullptr, MarkupConvertScrollBarVisibility, M));
    HorizontalScrollBarVisibilityProperty = Prop(L"HorizontalScrollBarVisibility", &CTKMarkupEnum::type, &type,
                                                 Meta(nullptr, MarkupConvertScrollBarVisibility, M));
}

void CTKMarkupTextBlock::RegisterProperties()
{
    // TextElement is registered first, then all nine of its text properties are given TextBlock as
    // an owner. A value set on the block is therefore the one its runs inherit. The returned
    // pointers are not stored; the TextElement members remain the names used.
    CTKMarkupTextElement::type.EnsurePropertiesRegistered();
    CTKMarkupTextElement::BackgroundProperty->AddOwner(&type);
    CTKMarkupTextElement::ForegroundProperty->AddOwner(&type);
    CTKMarkupTextElement::FontSizeProperty->AddOwner(&type);
    CTKMarkupTextElement::FontWeightProperty->AddOwner(&type);
    CTKMarkupTextElement::FontQualityProperty->AddOwner(&type);
    CTKMarkupTextElement::FontCharsetProperty->AddOwner(&type);
    CTKMarkupTextElement::FontFamilyProperty->AddOwner(&type);
    CTKMarkupTextElement::FontStyleProperty->AddOwner(&type);
    CTKMarkupTextElement::TextDecorationsProperty->AddOwner(&type);
    // Wrapping and trimming change which text fits on each line, so they re-measure; alignment
    // only moves lines that are already measured, so it re-arranges.
    TextWrappingProperty =
        Prop(L"TextWrapping", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertTextWrapping, M));
    TextTrimmingProperty =
        Prop(L"TextTrimming", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertTextTrimming, M));
    TextAlignmentProperty =
        Prop(L"TextAlignment", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertTextAlignment, A));
    // Padding defaults to the shared zero thickness.
    PaddingProperty = Prop(L"Padding", &CTKMarkupThickness::type, &type, Meta(Zero(), M));
    TextProperty = Prop(L"Text", &CTKMarkupString::type, &type, Meta(nullptr, M));
}

void CTKMarkupShape::RegisterProperties()
{
    // Fill, Stroke, StrokeThickness, Stretch and the caps and join only repaint, while
    // StrokeDashArray re-measures. Stretch and the line styles default to Enum(0).
    FillProperty = Prop(L"Fill", &CTKMarkupBrush::type, &type, Meta(nullptr, R));
    StrokeProperty = Prop(L"Stroke", &CTKMarkupBrush::type, &type, Meta(nullptr, R));
    StrokeThicknessProperty = Prop(L"StrokeThickness", &CTKMarkupInt::type, &type, Meta(nullptr, R));
    StretchProperty = Prop(L"Stretch", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertStretch, R));
    StrokeDashArrayProperty = Prop(L"StrokeDashArray", &CTKMarkupDoubleCollection::type, &type, Meta(nullptr, M));
    StrokeStartLineCapProperty =
        Prop(L"StrokeStartLineCap", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertLineCap, R));
    StrokeEndLineCapProperty =
        Prop(L"StrokeEndLineCap", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertLineCap, R));
    StrokeLineJoinProperty =
        Prop(L"StrokeLineJoin", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertLineJoin, R));
}

void CTKMarkupPolygon::RegisterProperties()
{
    // The metadata for Points, Data and the Line coordinates gives no converter; the value types'
    // records carry the Convert routines named above.
    PointsProperty = Prop(L"Points", &CTKMarkupPointCollection::type, &type, Meta(nullptr, M));
}

void CTKMarkupPolyline::RegisterProperties()
{
    PointsProperty = Prop(L"Points", &CTKMarkupPointCollection::type, &type, Meta(nullptr, M));
}

void CTKMarkupRectangle::RegisterProperties()
{
    // Corner radii only repaint.
    RadiusXProperty = Prop(L"RadiusX", &CTKMarkupInt::type, &type, Meta(nullptr, R));
    RadiusYProperty = Prop(L"RadiusY", &CTKMarkupInt::type, &type, Meta(nullptr, R));
}

void CTKMarkupLine::RegisterProperties()
{
    // Each Line coordinate re-measures, as the shape's extent depends on it.
    X1Property = Prop(L"X1", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    Y1Property = Prop(L"Y1", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    X2Property = Prop(L"X2", &CTKMarkupInt::type, &type, Meta(nullptr, M));
    Y2Property = Prop(L"Y2", &CTKMarkupInt::type, &type, Meta(nullptr, M));
}

void CTKMarkupPath::RegisterProperties()
{
    // Data re-measures when it changes.
    DataProperty = Prop(L"Data", &CTKMarkupPathGeometry::type, &type, Meta(nullptr, M));
}

void CTKMarkupControl::RegisterProperties()
{
    // Border, Panel and TextElement are registered first, because Control takes their Padding,
    // Background and Foreground through AddOwner and stores the results in its own members.
    CTKMarkupBorder::type.EnsurePropertiesRegistered();
    CTKMarkupPanel::type.EnsurePropertiesRegistered();
    CTKMarkupTextElement::type.EnsurePropertiesRegistered();
    PaddingProperty = CTKMarkupBorder::PaddingProperty->AddOwner(&type);
    BackgroundProperty = CTKMarkupPanel::BackgroundProperty->AddOwner(&type);
    ForegroundProperty = CTKMarkupTextElement::ForegroundProperty->AddOwner(&type);
}

void CTKMarkupPanel::RegisterProperties()
{
    // Panel's Background only repaints, and Control reuses it.
    BackgroundProperty = Prop(L"Background", &CTKMarkupBrush::type, &type, Meta(nullptr, R));
}

void CTKMarkupImage::RegisterProperties()
{
    // A new Source or Stretch changes the image's desired size, so both re-measure.
    SourceProperty = Prop(L"Source", &CTKMarkupString::type, &type, Meta(nullptr, M));
    StretchProperty = Prop(L"Stretch", &CTKMarkupEnum::type, &type, Meta(Enum(0), MarkupConvertStretch, M));
}

void CTKMarkupColumnDefinition::RegisterProperties()
{
    // Width defaults to one star. The flags are 0, so changes are reported only through
    // MarkupOnDefinitionChanged.
    WidthProperty = Prop(L"Width", &CTKMarkupGridLength::type, &type,
                         Meta(new CTKMarkupGridLength(1, CTKMarkupGridLength::kStar), MarkupOnDefinitionChanged, 0));
    MinWidthProperty = Prop(L"MinWidth", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnDefinitionChanged, 0));
    MaxWidthProperty = Prop(L"MaxWidth", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnDefinitionChanged, 0));
}

void CTKMarkupRowDefinition::RegisterProperties()
{
    // Rows mirror columns: one star by default, with the same callback and no flags.
    HeightProperty = Prop(L"Height", &CTKMarkupGridLength::type, &type,
                          Meta(new CTKMarkupGridLength(1, CTKMarkupGridLength::kStar), MarkupOnDefinitionChanged, 0));
    MinHeightProperty = Prop(L"MinHeight", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnDefinitionChanged, 0));
    MaxHeightProperty = Prop(L"MaxHeight", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnDefinitionChanged, 0));
}

void CTKMarkupGrid::RegisterProperties()
{
    // The definition collections are plain properties with no metadata.
    ColumnDefinitionsProperty = Prop(L"ColumnDefinitions", &CTKMarkupColumnDefinitionCollection::type, &type);
    RowDefinitionsProperty = Prop(L"RowDefinitions", &CTKMarkupRowDefinitionCollection::type, &type);
    // Cell placement is attached, has no defaults, and reacts only through
    // MarkupOnGridCellChanged.
    ColumnProperty = Attached(L"Column", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnGridCellChanged, 0));
    RowProperty = Attached(L"Row", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnGridCellChanged, 0));
    ColumnSpanProperty =
        Attached(L"ColumnSpan", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnGridCellChanged, 0));
    RowSpanProperty = Attached(L"RowSpan", &CTKMarkupInt::type, &type, Meta(nullptr, MarkupOnGridCellChanged, 0));
}

void CTKMarkupCanvas::RegisterProperties()
{
    // The Canvas edges have no metadata at all: no default, converter, callback or flags.
    TopProperty = Attached(L"Top", &CTKMarkupInt::type, &type);
    RightProperty = Attached(L"Right", &CTKMarkupInt::type, &type);
    LeftProperty = Attached(L"Left", &CTKMarkupInt::type, &type);
    BottomProperty = Attached(L"Bottom", &CTKMarkupInt::type, &type);
}

void CTKMarkupBorder::RegisterProperties()
{
    // Brushes and CornerRadius only repaint, while Padding and BorderThickness change the content
    // box and re-measure. All three thicknesses default to zero.
    BackgroundProperty = Prop(L"Background", &CTKMarkupBrush::type, &type, Meta(nullptr, R));
    PaddingProperty = Prop(L"Padding", &CTKMarkupThickness::type, &type, Meta(Zero(), M));
    BorderThicknessProperty = Prop(L"BorderThickness", &CTKMarkupThickness::type, &type, Meta(Zero(), M));
    BorderBrushProperty = Prop(L"BorderBrush", &CTKMarkupBrush::type, &type, Meta(nullptr, R));
    CornerRadiusProperty = Prop(L"CornerRadius", &CTKMarkupThickness::type, &type, Meta(Zero(), R));
}

void CTKMarkupFrameworkElement::RegisterProperties()
{
    // Style is registered first.
    CTKMarkupStyle::type.EnsurePropertiesRegistered();
    CTKMarkupType* self = &type;
    // Margin defaults to zero. The alignments only re-arrange, while the size limits, parsed by
    // MarkupParseLength like FontSize, re-measure.
    MarginProperty = Prop(L"Margin", &CTKMarkupThickness::type, self, Meta(Zero(), M));
    HorizontalAlignmentProperty =
        Prop(L"HorizontalAlignment", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertHorizontalAlignment, A));
    VerticalAlignmentProperty =
        Prop(L"VerticalAlignment", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertVerticalAlignment, A));
    WidthProperty = Prop(L"Width", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    HeightProperty = Prop(L"Height", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    MinWidthProperty = Prop(L"MinWidth", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    MinHeightProperty = Prop(L"MinHeight", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    MaxWidthProperty = Prop(L"MaxWidth", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    MaxHeightProperty = Prop(L"MaxHeight", &CTKMarkupInt::type, self, Meta(nullptr, MarkupParseLength, M));
    // Tag has no metadata; FrameworkContentElement takes this same property through AddOwner.
    TagProperty = Prop(L"Tag", &CTKMarkupObject::type, self);
}

void CTKMarkupKeyboardNavigation::RegisterProperties()
{
    CTKMarkupType* self = &type;
    // The navigation values are attached and carry no flags. IsTabStop defaults to true, and
    // TabIndex defaults to kMarkupUnbounded.
    IsTabStopProperty = Attached(L"IsTabStop", &CTKMarkupBool::type, self, Meta(True(), 0));
    TabNavigationProperty =
        Attached(L"TabNavigation", &CTKMarkupEnum::type, self, Meta(nullptr, MarkupConvertTabNavigation, 0));
    TabIndexProperty = Attached(L"TabIndex", &CTKMarkupInt::type, self, Meta(new CTKMarkupInt(kMarkupUnbounded), 0));
}

void CTKMarkupUIElement::RegisterProperties()
{
    // ClipToBounds has no metadata; Visibility re-measures; Focusable defaults to false and
    // IsEnabled to true.
    ClipToBoundsProperty = Prop(L"ClipToBounds", &CTKMarkupBool::type, &type);
    VisibilityProperty = Prop(L"Visibility", &CTKMarkupEnum::type, &type, Meta(nullptr, MarkupConvertVisibility, M));
    FocusableProperty = Prop(L"Focusable", &CTKMarkupBool::type, &type, Meta(False(), 0));
    IsEnabledProperty = Prop(L"IsEnabled", &CTKMarkupBool::type, &type, Meta(True(), 0));
}

void CTKMarkupInputElement::RegisterProperties()
{
    // Style is registered first, because InputElement takes Style's Resources and declares a
    // property typed CTKMarkupStyle.
    CTKMarkupStyle::type.EnsurePropertiesRegistered();
    CTKMarkupType* self = &type;
    // Cursor is converted from markup text and reported through MarkupOnCursorChanged, with no
    // layout flags.
    CursorProperty = Prop(L"Cursor", &CTKMarkupInt::type, self, Meta(nullptr, MarkupConvertCursor,
                                                                     MarkupOnCursorChanged, 0));
    IsMouseOverProperty = Prop(L"IsMouseOver", &CTKMarkupBool::type, self, Meta(False(), 0));
    ResourcesProperty = CTKMarkupStyle::ResourcesProperty->AddOwner(self);
    // A new Style is applied through MarkupOnStyleChanged; IsKeyboardFocused only repaints.
    StyleProperty = Prop(L"Style", &CTKMarkupStyle::type, self, Meta(nullptr, MarkupOnStyleChanged, 0));
    IsKeyboardFocusedProperty = Prop(L"IsKeyboardFocused", &CTKMarkupBool::type, self, Meta(False(), R));
    IsFocusableProperty = Prop(L"IsFocusable", &CTKMarkupBool::type, self, Meta(False(), 0));
    ToolTipProperty = Prop(L"ToolTip", &CTKMarkupObject::type, self);
    // All of the input events pass false as the third argument, while the ButtonBase and
    // ToggleButton events below pass true.
    MouseLeaveEvent = MarkupRegisterRoutedEvent(L"MouseLeave", self, false);
    MouseEnterEvent = MarkupRegisterRoutedEvent(L"MouseEnter", self, false);
    MouseLeftButtonUpEvent = MarkupRegisterRoutedEvent(L"MouseLeftButtonUp", self, false);
    MouseLeftButtonDownEvent = MarkupRegisterRoutedEvent(L"MouseLeftButtonDown", self, false);
    MouseRightButtonUpEvent = MarkupRegisterRoutedEvent(L"MouseRightButtonUp", self, false);
    MouseRightButtonDownEvent = MarkupRegisterRoutedEvent(L"MouseRightButtonDown", self, false);
    MouseMoveEvent = MarkupRegisterRoutedEvent(L"MouseMove", self, false);
    LostMouseCaptureEvent = MarkupRegisterRoutedEvent(L"LostMouseCapture", self, false);
}

void CTKMarkupButtonBase::RegisterProperties()
{
    // Click is also the event CTKMarkupHyperlink::OnClick raises, once Hyperlink registration has
    // added itself as an owner.
    ClickEvent = MarkupRegisterRoutedEvent(L"Click", &type, true);
    IsPressedProperty = Prop(L"IsPressed", &CTKMarkupBool::type, &type, Meta(False(), A));
}

void CTKMarkupToggleButton::RegisterProperties()
{
    CheckedEvent = MarkupRegisterRoutedEvent(L"Checked", &type, true);
    UncheckedEvent = MarkupRegisterRoutedEvent(L"Unchecked", &type, true);
    IndeterminateEvent = MarkupRegisterRoutedEvent(L"Indeterminate", &type, true);
    // IsChecked defaults to Enum(0), converts markup text, reacts through MarkupOnIsCheckedChanged
    // and repaints.
    IsCheckedProperty = Prop(L"IsChecked", &CTKMarkupEnum::type, &type,
                             Meta(Enum(0), MarkupConvertIsChecked, MarkupOnIsCheckedChanged, R));
    IsThreeStateProperty = Prop(L"IsThreeState", &CTKMarkupBool::type, &type, Meta(False(), R));
}

void CTKMarkupContentControl::RegisterProperties()
{
    // Content is typed UIElement, uses MarkupConvertTextContent as its converter, and re-measures
    // on change.
    ContentProperty = Prop(L"Content", &CTKMarkupUIElement::type, &type, Meta(nullptr, MarkupConvertTextContent, M));
}

// ------------------------------------------------------------------ once per process

void MarkupRegisterAllTypes()
{
    // The flag is set before any work, so a call made again while registration is running returns
    // at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    MarkupEnsureAllTypesRegistered();
    // The types whose routines others lean on, asked again (nothing happens
    // when they ran already).
    CTKMarkupType* const again[] = {&CTKMarkupObject::type,      &CTKMarkupInputElement::type,
                                    &CTKMarkupFrameworkElement::type, &CTKMarkupStyle::type,
                                    &CTKMarkupTextElement::type, &CTKMarkupHyperlink::type};
    // Each of these is asked again in this order.
    for (CTKMarkupType* t : again) t->EnsurePropertiesRegistered();
}
