// The object model: reference counts, the type and property registries,
// value storage and lookup, notification, inheritance, parent links and
// collections.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Runs MarkupRegisterAllTypes once before the suite's first test, so every test here starts with
// the type and property registries already filled.
class MarkupObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

// Records the notifications it receives.
class Recorder : public CTKMarkupInline {
public:
    // Records the arguments first, then forwards to the base handler, so whatever CTKMarkupInline
    // does on a change still runs for this object.
    void OnPropertyChanged(CTKMarkupDependencyProperty* p, CTKMarkupObject* o, CTKMarkupObject* n) override
    {
        calls.push_back({p, o, n});
        // The integer values are taken now, while the pointers can still be read; the tests
        // compare these pairs instead of the stored pointers.
        ints.push_back({Number(o), Number(n)});
        CTKMarkupInline::OnPropertyChanged(p, o, n);
    }
    // Gives -1 for null or for any value that is not a CTKMarkupInt; a pair such as (3, -1)
    // therefore means 3 was cleared, and (-1, 3) means 3 was stored where nothing was.
    static int Number(CTKMarkupObject* v)
    {
        CTKMarkupInt* i = MarkupCast<CTKMarkupInt>(v);
        return i ? i->GetValue() : -1;
    }
    std::vector<MarkupPropertyChangedArgs> calls;  // pointers valid only during the call
    std::vector<std::pair<int, int>> ints;          // old and new numbers
};

}  // namespace

// A new object starts at count 1: AddRef gives 2, and two Releases bring it to 0, which frees it,
// so o must not be touched afterwards.
TEST_F(MarkupObjects, ReferenceCounts)
{
    CTKMarkupObject* o = new CTKMarkupObject;
    EXPECT_EQ(o->AddRef(), 2);
    EXPECT_EQ(o->Release(), 1);
    EXPECT_EQ(o->Release(), 0);  // freed
    // A static object (count 0) is never freed.
    EXPECT_EQ(CTKMarkupTextBlock::type.Release(), 0);
    // Static type objects sit at count 0, and AddRef and Release both leave them there.
    EXPECT_EQ(CTKMarkupTextBlock::type.AddRef(), 0);
    EXPECT_EQ(CTKMarkupTextBlock::type.GetRefCount(), 0);
}

// Walks the linked list of types from MarkupFirstType. Each class name must be unique and
// registered, and each tagged type must be found by its tag and must create an instance of exactly
// that type. The counts 47 and 82 pin the registry's size, so adding or removing a type changes
// them.
TEST_F(MarkupObjects, EveryTagMakesItsClass)
{
    int tagged = 0, all = 0;
    std::set<std::wstring> names;
    for (CTKMarkupType* t = MarkupFirstType(); t; t = t->GetNextType()) {
        ++all;
        EXPECT_TRUE(names.insert(t->ClassName()).second) << t->ClassName();
        EXPECT_TRUE(t->IsRegistered()) << t->ClassName();
        // A null or empty tag means the type cannot be named in markup, so only the name and
        // registration checks apply to it.
        if (!t->GetTag() || !t->GetTag()[0]) continue;
        ++tagged;
        EXPECT_EQ(MarkupFindTypeByTag(t->GetTag()), t);
        // MarkupRef releases the created object at the end of each iteration.
        MarkupRef<> o(t->CreateObject());
        ASSERT_TRUE(o) << t->GetTag();
        EXPECT_EQ(o->GetType(), t) << t->GetTag();
    }
    EXPECT_EQ(tagged, 47);
    EXPECT_EQ(all, 82);
    // Tag lookup is exact: a lower-case "textblock" is not found, an untagged class such as Inline
    // has no tag to match, and an empty string matches nothing.
    EXPECT_EQ(MarkupFindTypeByTag(L"textblock"), nullptr);
    EXPECT_EQ(MarkupFindTypeByTag(L"Inline"), nullptr);
    EXPECT_EQ(MarkupFindTypeByTag(L""), nullptr);
    // Border reports FrameworkElement as its base.
    EXPECT_EQ(CTKMarkupBorder::type.GetBaseType(), &CTKMarkupFrameworkElement::type);
}

// A property can be found on types other than the one that declares it: FontSize on both TextBlock
// and Run, Margin and Width on Border, Padding on Control. Names are case-sensitive, "x:Key"
// resolves like "Key", and a null type or null name gives null.
TEST_F(MarkupObjects, PropertyLookup)
{
    const struct {
        CTKMarkupType* type;
        const wchar_t* name;
        CTKMarkupDependencyProperty* expected;
    } cases[] = {
        {&CTKMarkupTextBlock::type, L"Key", MarkupKeyProperty},
        {&CTKMarkupTextBlock::type, L"x:Key", MarkupKeyProperty},
        {&CTKMarkupTextBlock::type, L"key", nullptr},
        {&CTKMarkupTextBlock::type, L"fontsize", nullptr},
        {&CTKMarkupTextBlock::type, L"FontSize", CTKMarkupTextElement::FontSizeProperty},
        {&CTKMarkupRun::type, L"FontSize", CTKMarkupTextElement::FontSizeProperty},
        {&CTKMarkupBorder::type, L"Margin", CTKMarkupFrameworkElement::MarginProperty},
        {&CTKMarkupBorder::type, L"Width", CTKMarkupFrameworkElement::WidthProperty},
        {&CTKMarkupControl::type, L"Padding", CTKMarkupBorder::PaddingProperty},
        {&CTKMarkupGrid::type, L"Row", CTKMarkupGrid::RowProperty},
        {&CTKMarkupTextBlock::type, L"Row", nullptr},
        {&CTKMarkupTrigger::type, L"Property", CTKMarkupSetter::PropertyProperty},
        {&CTKMarkupHyperlink::type, L"Click", CTKMarkupButtonBase::ClickEvent},
        {&CTKMarkupTextBlock::type, L"Resources", CTKMarkupStyle::ResourcesProperty},
        {nullptr, L"Key", nullptr},
        {&CTKMarkupTextBlock::type, nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupFindProperty(c.type, c.name), c.expected) << (c.name ? c.name : L"(null)");
    // Events come from the same lookup: ClickEvent is flagged as an event and has number -1, and
    // Row is flagged as attached.
    EXPECT_TRUE(CTKMarkupButtonBase::ClickEvent->IsEvent());
    EXPECT_EQ(CTKMarkupButtonBase::ClickEvent->GetNumber(), -1);
    EXPECT_TRUE(CTKMarkupGrid::RowProperty->IsAttached());
}

TEST_F(MarkupObjects, StoringNotifiesAndRefusesWrongTypes)
{
    MarkupRef<Recorder> r(new Recorder);
    CTKMarkupDependencyProperty* size = CTKMarkupTextElement::FontSizeProperty;
    // SetValue takes over one reference to its value. The new object is passed without a matching
    // Release, and r's lifetime keeps it alive.
    r->SetValue(size, new CTKMarkupInt(3));
    ASSERT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(r->ints[0], std::make_pair(-1, 3));
    // three is borrowed from r and stays valid only while r holds it.
    CTKMarkupObject* three = r->GetValue(size);
    // The wrong type: nothing stored, no notification.
    r->SetValue(size, CTKMarkupString::CreateValue(L"x"));
    EXPECT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(r->GetValue(size), three);
    // The same value again still notifies.
    three->AddRef();
    r->SetValue(size, three);
    EXPECT_EQ(r->calls.size(), 2u);
    // Clearing with null notifies with old 3 and new -1, and afterwards GetValue finds nothing.
    r->SetValue(size, nullptr);
    ASSERT_EQ(r->calls.size(), 3u);
    EXPECT_EQ(r->ints[2], std::make_pair(3, -1));
    EXPECT_EQ(r->GetValue(size), nullptr);
}

TEST_F(MarkupObjects, InheritanceAndPropagation)
{
    MarkupRef<CTKMarkupSpan> outer(new CTKMarkupSpan);
    Recorder* inner = new Recorder;
    // inner is never released by the test, so the span's inline collection is what keeps it alive
    // for the rest of the test.
    outer->GetInlines()->Add(inner);
    CTKMarkupDependencyProperty* size = CTKMarkupTextElement::FontSizeProperty;
    outer->SetValue(size, new CTKMarkupInt(7));
    // inner has no local value: GetValue returns the ancestor's 7, and FindValueOwner names outer
    // as the object that holds it.
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(inner->GetValue(size))->GetValue(), 7);
    EXPECT_EQ(inner->FindValueOwner(size), outer.Get());
    ASSERT_EQ(inner->calls.size(), 1u);  // propagated to the descendant
    // A local value overrides the inherited one; this is inner's second notification.
    inner->SetValue(size, new CTKMarkupInt(9));
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(inner->GetValue(size))->GetValue(), 9);
    // Clearing the local value makes the ancestor's effective again.
    inner->SetValue(size, nullptr);
    // The third notification reports 9 becoming 7, not 9 becoming nothing: once the local value is
    // cleared, the inherited one is effective again.
    ASSERT_EQ(inner->calls.size(), 3u);
    EXPECT_EQ(inner->ints[2], std::make_pair(9, 7));
    // A non-inheriting property does not flow down.
    outer->SetValue(CTKMarkupInline::BaselineAlignmentProperty, CTKMarkupEnum::CreateValue(2));
    EXPECT_EQ(inner->GetValue(CTKMarkupInline::BaselineAlignmentProperty), nullptr);
}

TEST_F(MarkupObjects, ParentLinksNeverOutliveTheirParent)
{
    MarkupRegisterAllTypes();
    // shared starts at count 1, and the MarkupRef holds that reference.
    MarkupRef<> shared(new CTKMarkupSolidColorBrush(0x123456u));
    CTKMarkupTextBlock* a = new CTKMarkupTextBlock;
    CTKMarkupTextBlock* b = new CTKMarkupTextBlock;
    // Each store takes one reference, so an AddRef before each store keeps the MarkupRef's own
    // reference intact.
    shared->AddRef();
    a->SetValue(CTKMarkupTextElement::ForegroundProperty, shared.Get());
    // The parent link follows the most recent holder: first a, then b.
    EXPECT_EQ(shared->GetParent(), a);
    shared->AddRef();
    b->SetValue(CTKMarkupTextElement::ForegroundProperty, shared.Get());
    EXPECT_EQ(shared->GetParent(), b);
    // Freeing a, which is no longer the parent, leaves the link on b. Freeing b then sets the link
    // to null rather than leaving it pointing at freed memory.
    a->Release();
    EXPECT_EQ(shared->GetParent(), b);
    b->Release();
    EXPECT_EQ(shared->GetParent(), nullptr);

    // Shared instances, types and properties take no parent.
    MarkupRef<CTKMarkupTextBlock> c(new CTKMarkupTextBlock);
    // Enum values from CreateValue, and type objects stored as values, get no parent link.
    c->SetValue(CTKMarkupTextElement::FontWeightProperty, CTKMarkupEnum::CreateValue(1));
    EXPECT_EQ(c->GetValue(CTKMarkupTextElement::FontWeightProperty)->GetParent(), nullptr);
    c->SetValue(MarkupKeyProperty, &CTKMarkupTextBlock::type);
    EXPECT_EQ(CTKMarkupTextBlock::type.GetParent(), nullptr);

    // Removing a child from a collection or decorator clears its link.
    MarkupRef<CTKMarkupBorder> border(new CTKMarkupBorder);
    CTKMarkupTextBlock* child = new CTKMarkupTextBlock;
    // The extra reference keeps child alive after SetChild(nullptr) drops the border's reference.
    // The final Release frees it.
    child->AddRef();
    border->SetChild(child);
    EXPECT_EQ(child->GetParent(), border.Get());
    border->SetChild(nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    child->Release();
}

TEST_F(MarkupObjects, Collections)
{
    MarkupRef<CTKMarkupGradientStops> stops(new CTKMarkupGradientStops);
    stops->Add(new CTKMarkupGradientStop);
    // An index of -1 appends, and 0 inserts at the front, so first ends up as item 0 of 3 and
    // records the collection as its parent.
    stops->Insert(-1, new CTKMarkupGradientStop);  // appends
    CTKMarkupGradientStop* first = new CTKMarkupGradientStop;
    stops->Insert(0, first);
    EXPECT_EQ(stops->GetCount(), 3);
    EXPECT_EQ(stops->GetItem(0), first);
    EXPECT_EQ(first->GetParent(), stops.Get());
    stops->Insert(0, new CTKMarkupInt(1));  // wrong type: released, nothing changes
    EXPECT_EQ(stops->GetCount(), 3);
    // Valid indices run from 0 to count - 1: RemoveAt(count) changes nothing, and GetItem out of
    // range returns null.
    stops->RemoveAt(3);  // index equal to the count: nothing
    EXPECT_EQ(stops->GetCount(), 3);
    stops->RemoveAt(0);
    EXPECT_EQ(stops->GetCount(), 2);
    EXPECT_EQ(stops->GetItem(5), nullptr);
    stops->RemoveAll();
    EXPECT_EQ(stops->GetCount(), 0);
}
