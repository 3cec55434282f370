#include "toolkit/markup/MarkupGrid.h"

#include <cmath>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// A negative or non-finite length fails conversion.
bool IsLength(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

CTKMarkupObject* CTKMarkupGridLength::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    if (!text || text->GetLength() == 0) return nullptr;
    const wchar_t* t = text->GetText();
    int32_t n = text->GetLength();
    if (n == 4 && (t[0] | 0x20) == L'a' && (t[1] | 0x20) == L'u' && (t[2] | 0x20) == L't' && (t[3] | 0x20) == L'o')
        return new CTKMarkupGridLength(1, kAuto);
    if (t[n - 1] == L'*') {
        if (n == 1) return new CTKMarkupGridLength(1, kStar);
        std::wstring number(t, (size_t)(n - 1));
        const wchar_t* p = number.c_str();
        double weight;
        if (!MarkupParseDouble(p, weight, 0, true) || !IsLength(weight)) return nullptr;
        return new CTKMarkupGridLength(weight, kStar);
    }
    const wchar_t* p = t;
    double pixels;
    if (!MarkupParseDouble(p, pixels, 0, true) || !IsLength(pixels)) return nullptr;
    return new CTKMarkupGridLength(pixels, kPixel);
}

CTKMarkupObject* MarkupConvertGridLength(CTKMarkupBuilder* builder, CTKMarkupObject* value)
{
    return CTKMarkupGridLength::Convert(builder, value);
}

CTKMarkupDefinitionCollection::CTKMarkupDefinitionCollection(CTKMarkupType* itemType)
    : CTKMarkupCollection(itemType ? itemType : &CTKMarkupDefinitionBase::type)
{
}

CTKMarkupColumnDefinitionCollection::CTKMarkupColumnDefinitionCollection()
    : CTKMarkupDefinitionCollection(&CTKMarkupColumnDefinition::type)
{
}

CTKMarkupRowDefinitionCollection::CTKMarkupRowDefinitionCollection()
    : CTKMarkupDefinitionCollection(&CTKMarkupRowDefinition::type)
{
}

CTKMarkupGrid::CTKMarkupGrid()
    : m_columns(new CTKMarkupColumnDefinitionCollection), m_rows(new CTKMarkupRowDefinitionCollection)
{
    m_columns->SetParent(this);
    m_rows->SetParent(this);
}

CTKMarkupGrid::~CTKMarkupGrid()
{
    m_columns->ClearParentIf(this);
    m_columns->Release();
    m_rows->ClearParentIf(this);
    m_rows->Release();
}

void CTKMarkupGrid::SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                      CTKMarkupObject* value)
{
    if (property != ColumnDefinitionsProperty && property != RowDefinitionsProperty) {
        CTKMarkupPanel::SetPropertyObject(builder, property, value);
        return;
    }
    MarkupRef<> held(value);
    if (property == ColumnDefinitionsProperty) {
        if (!MarkupCast<CTKMarkupColumnDefinitionCollection>(value))
            MarkupRaiseBuilderError(L"CTKMarkupColumnDefinitionCollection class expected");
        m_columns->ClearParentIf(this);
        m_columns->Release();
        m_columns = static_cast<CTKMarkupColumnDefinitionCollection*>(held.Detach());
        m_columns->SetParent(this);
    } else {
        if (!MarkupCast<CTKMarkupRowDefinitionCollection>(value))
            MarkupRaiseBuilderError(L"CTKMarkupRowDefinitionCollection class expected");
        m_rows->ClearParentIf(this);
        m_rows->Release();
        m_rows = static_cast<CTKMarkupRowDefinitionCollection*>(held.Detach());
        m_rows->SetParent(this);
    }
}

void MarkupOnDefinitionChanged(CTKMarkupObject*, const MarkupPropertyChangedArgs&) {}

void MarkupOnGridCellChanged(CTKMarkupObject*, const MarkupPropertyChangedArgs&) {}
