// The saved state of bars and controls: every bar and control class reads
// and writes its keys through the property exchange, base class first, in
// the same order both ways; the popup bars that popup controls open are
// numbered before storing and found again by number after loading; a
// built-in bar merges with its saved copy; and the manager saves and loads
// the whole set.
//
// Saved state is untrusted: the manager loads into fresh objects and changes
// its own bars only when everything loaded. Values that the code switches
// by, indexes with or sizes from are taken back into range here.
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/PropExchange.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Each enumerator is owned and deleted when it leaves scope.
typedef std::unique_ptr<CTKPropExchangeEnumerator> EnumeratorPtr;

// Sizes, widths and counts from saved data.
const long kMaxSize = 32767;

// Keeps a saved size in 0 to 32767: e.g. -5 becomes 0 and 100000 becomes 32767.
long ClampSize(long value)
{
    return std::min(std::max(value, 0L), kMaxSize);
}

CSize ClampSize(CSize size)
{
    return CSize(ClampSize(size.cx), ClampSize(size.cy));
}

// Original (and discarded customised) control sets nest one in the other;
// saving writes a few levels at most.
const int kMaxControlSetDepth = 16;
// Per thread, the number of CTKControls exchanges nested in one another.
thread_local int t_controlSetDepth = 0;

// The guard is constructed at the start of each CTKControls exchange; a seventeenth nested level
// throws badIndex. The constructor undoes its increment before throwing, because a destructor
// never runs for an object whose constructor threw.
struct ControlSetDepth {
    ControlSetDepth()
    {
        if (++t_controlSetDepth > kMaxControlSetDepth) {
            --t_controlSetDepth;
            AfxThrowArchiveException(CArchiveException::badIndex);
        }
    }
    ~ControlSetDepth() { --t_controlSetDepth; }
};

// A loaded read that failed (the archive ran out or broke) ends the load.
void ThrowIfFailed(CTKPropExchange* px)
{
    // A store never throws here: only a failed read ends the load.
    if (px->IsLoading() && px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
}

BOOL IsPopupType(int type)
{
    // The three popup control types, among which a loaded control may change its type.
    return type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup;
}

// Exchanges any integer type through a long; on load the value is cast back to T without a range
// check, unlike ExchangeClamped.
template <class T>
void ExchangeInt(CTKPropExchange* px, LPCWSTR name, T& value, long defaultValue)
{
    long v = static_cast<long>(value);
    ExchangeLongDefault(px, name, v, defaultValue);
    if (px->IsLoading()) value = static_cast<T>(v);
}

// A loaded value is clamped like a size: a width of -1 becomes 0, one of 40000 becomes 32767.
void ExchangeClamped(CTKPropExchange* px, LPCWSTR name, int& value, long defaultValue)
{
    long v = value;
    ExchangeLongDefault(px, name, v, defaultValue);
    if (px->IsLoading()) value = static_cast<int>(ClampSize(v));
}

// A template-id map as its ids, 32 bits each.
void ExchangeDocTemplates(CTKPropExchange* px, LPCWSTR name, CTKControl::CDocTemplateMap& map)
{
    // Only the keys are stored; on load every id is mapped to TRUE.
    if (px->IsStoring()) {
        // Text stores keep an empty map out of the document.
        if (map.IsEmpty() && !px->IsBinaryFormat()) return;
        std::vector<UINT> ids;
        for (POSITION pos = map.GetStartPosition(); pos;) {
            UINT id;
            BOOL value;
            map.GetNextAssoc(pos, id, value);
            ids.push_back(id);
        }
        // Sorting makes equal maps give equal blobs, whatever order the map's hash walk returns
        // them in.
        std::sort(ids.begin(), ids.end());
        UINT none = 0;
        // An empty map, stored in binary, passes a valid pointer with a length of 0.
        BYTE* data = reinterpret_cast<BYTE*>(ids.empty() ? &none : ids.data());
        DWORD length = static_cast<DWORD>(ids.size() * sizeof(UINT));
        ExchangeBlob(px, name, data, length);
        return;
    }
    BYTE* data = nullptr;
    DWORD length = 0;
    // A missing key leaves the map unchanged; a failed read ends the load.
    if (!ExchangeBlob(px, name, data, length)) {
        ThrowIfFailed(px);
        return;
    }
    map.RemoveAll();
    // Only whole 32-bit ids are read: a 10-byte blob gives two ids and its last 2 bytes are
    // ignored, and nothing is read past the end.
    for (DWORD i = 0; i + sizeof(UINT) <= length; i += sizeof(UINT)) {
        UINT id;
        memcpy(&id, data + i, sizeof id);
        map.SetAt(id, TRUE);
    }
    // The loaded blob is freed here once its ids are copied out.
    free(data);
}

}  // namespace

// ---------------------------------------------------------------------------
// The bar list

BOOL CTKCommandBarList::Contains(const CTKCommandBar* bar) const
{
    return std::find(m_bars.begin(), m_bars.end(), bar) != m_bars.end();
}

void CTKCommandBarList::Add(CTKCommandBar* bar)
{
    // Null and duplicate bars are ignored, so each bar in the list holds exactly one reference,
    // which RemoveAll gives back.
    if (!bar || Contains(bar)) return;
    m_bars.push_back(bar);
    bar->InternalAddRef();
}

CTKCommandBar* CTKCommandBarList::FindBar(UINT id) const
{
    // Id 0 never matches, so a popup control that stored no bar finds none.
    if (id == 0) return nullptr;
    for (CTKCommandBar* bar : m_bars)
        if (bar->GetBarID() == id) return bar;
    return nullptr;
}

void CTKCommandBarList::RemoveAll()
{
    // The list is emptied before any bar is released, so a release that reaches back into the list
    // finds it empty.
    std::vector<CTKCommandBar*> bars;
    bars.swap(m_bars);
    m_restoring.clear();
    m_restored.clear();
    for (CTKCommandBar* bar : bars) bar->InternalRelease();
}

BOOL CTKCommandBarList::BeginRestore(CTKCommandBar* bar)
{
    // FALSE for a bar already being restored or already restored, which ends the walk on a cycle
    // among popup bars.
    if (IsRestoring(bar) || IsRestored(bar)) return FALSE;
    m_restoring.push_back(bar);
    return TRUE;
}

void CTKCommandBarList::EndRestore(CTKCommandBar* bar)
{
    m_restoring.erase(std::remove(m_restoring.begin(), m_restoring.end(), bar), m_restoring.end());
    // The bar moves from being restored to restored.
    m_restored.push_back(bar);
}

BOOL CTKCommandBarList::IsRestoring(const CTKCommandBar* bar) const
{
    return std::find(m_restoring.begin(), m_restoring.end(), bar) != m_restoring.end();
}

BOOL CTKCommandBarList::IsRestored(const CTKCommandBar* bar) const
{
    return std::find(m_restored.begin(), m_restored.end(), bar) != m_restored.end();
}

// ---------------------------------------------------------------------------
// Controls

void CTKControl::DoPropExchange(CTKPropExchange* px)
{
    const BOOL loading = px->IsLoading();
    const DWORD schema = px->GetSchema();
    TKPROPEXCHANGEOPTIONS* options = px->GetOptions();
    // The manager in the exchange options comes first: a control just made from saved data may not
    // yet know its manager.
    CTKCommandBarManager* manager = options && options->manager ? options->manager : GetCommandBarManager();

    // The type goes with the class: the popup kinds may change among
    // themselves, any other stored type is not this control's.
    long type = m_nType;
    // Type is always the first key, with a default of 1.
    ExchangeLongDefault(px, L"Type", type, 1);
    // E.g. a stored tkctButtonPopup loaded into a control of type tkctPopup takes the stored type;
    // a stored popup type loaded into a plain button is ignored.
    if (loading && type != m_nType && IsPopupType(static_cast<int>(type)) && IsPopupType(m_nType))
        m_nType = static_cast<int>(type);

    long id = m_nId;
    ExchangeLongDefault(px, L"Id", id, -1);
    if (loading) {
        m_nId = static_cast<int>(id);
        // A loaded id picks up the manager's action for that id, when actions are enabled and one
        // exists.
        if (CTKControlAction* action = manager ? manager->FindAction(m_nId) : nullptr) SetAction(action);
    }
    ExchangeInt(px, L"IconId", m_nIconId, 0);
    ExchangeBoolDefault(px, L"BeginGroup", m_bBeginGroup, FALSE);
    ExchangeInt(px, L"Tag", m_nTag, 0);
    ExchangeInt(px, L"Flags", m_dwFlags, 0);
    ExchangeInt(px, L"HideFlags", m_dwHideFlags, 0);
    ExchangeStringDefault(px, L"Caption", m_strCaption, L"");
    ExchangeStringDefault(px, L"ShortcutText", m_strShortcutText, L"");
    ExchangeStringDefault(px, L"TooltipText", m_strTooltipText, L"");
    ExchangeStringDefault(px, L"DescriptionText", m_strDescriptionText, L"");
    ExchangeStringDefault(px, L"Parameter", m_strParameter, L"");
    ExchangeInt(px, L"CustomIconId", m_nCustomIconId, 0);
    ExchangeStringDefault(px, L"CustomCaption", m_strCustomCaption, L"");
    // Each key added in a later schema is exchanged only above its schema level; storing and
    // loading pass the same gates, or an archive would read keys at the wrong place.
    if (schema > 1) ExchangeStringDefault(px, L"Category", m_strCategory, L"");
    // The reads are checked before m_nCustomIconId decides whether an icon section follows.
    ThrowIfFailed(px);

    // The custom icon's images sit in a section of their own, exchanged only for a positive custom
    // icon id.
    if (m_nCustomIconId > 0) {
        CTKImageManager* images = manager ? manager->GetImageManager() : GetImageManager();
        TKPropExchangeSectionPtr section(px->GetSection(L"CustomIcon"));
        if (images && section) images->DoPropExchangeIconSet(section.get(), static_cast<UINT>(m_nCustomIconId));
    }
    if (schema > 3) {
        ExchangeDocTemplates(px, L"DocTemplatesExcluded", m_mapDocTemplatesExcluded);
        ExchangeDocTemplates(px, L"DocTemplatesAssigned", m_mapDocTemplatesAssigned);
        ExchangeBoolDefault(px, L"DefaultItem", m_bDefaultItem, FALSE);
    }
    if (schema > 6) ExchangeBoolDefault(px, L"CloseSubMenuOnClick", m_bCloseSubMenuOnClick, TRUE);
    if (schema > 7) ExchangeInt(px, L"CustomStyle", m_nCustomStyle, -1);
    if (schema > 16) ExchangeInt(px, L"HelpId", m_nHelpId, 0);
    if (schema > 17) ExchangeInt(px, L"Style", m_nStyle, 0);
    if (schema > 18) {
        ExchangeClamped(px, L"Width", m_nWidth, 0);
        ExchangeClamped(px, L"Height", m_nHeight, 0);
        ExchangeInt(px, L"ExecuteOnPressInterval", m_nExecuteOnPressInterval, 0);
    }
    if (schema > 22) ExchangeStringDefault(px, L"ShortcutTextAuto", m_strShortcutTextAuto, L"");
    if (schema > 23) ExchangeStringDefault(px, L"KeyboardTip", m_strKeyboardTip, L"");
    if (schema > 25) {
        ExchangeSizeDefault(px, L"IconSize", m_szIconSize, CSize(0, 0));
        if (loading) m_szIconSize = ClampSize(m_szIconSize);
    }
    ThrowIfFailed(px);
    if (loading) {
        // Data older than schema 18 stored 0 for no custom style; -1 means that now.
        if (schema < 18 && m_nCustomStyle == 0) m_nCustomStyle = -1;
        // Runs only after every key has loaded, so it sees the final caption.
        OnCaptionChanged();
    }
}

void CTKControl::ResolveCommandBarId(CTKCommandBarList*) {}

void CTKControl::GenerateCommandBarList(DWORD&, CTKCommandBarList*, TKPROPEXCHANGEOPTIONS*) {}

void CTKControlButton::DoPropExchange(CTKPropExchange* px)
{
    CTKControl::DoPropExchange(px);
    // Older data kept the style after the control's keys.
    if (px->GetSchema() < 18) ExchangeInt(px, L"Style", m_nStyle, 0);
    ThrowIfFailed(px);
}

void CTKControlPopup::DoPropExchange(CTKPropExchange* px)
{
    CTKControlButton::DoPropExchange(px);
    // On store this is the bar id given by GenerateCommandBarIds; on load the id waits in
    // m_nCommandBarId until ResolveCommandBarId finds the bar.
    long barId = m_pCommandBar ? static_cast<long>(m_pCommandBar->GetBarID()) : 0;
    ExchangeLongDefault(px, L"CommandBarId", barId, 0);
    if (px->IsLoading()) m_nCommandBarId = static_cast<int>(barId);
    const DWORD schema = px->GetSchema();
    // For schemas 5 to 17 the Style key also comes after the bar id; both directions make the same
    // calls, so the order matches.
    if (schema >= 5 && schema <= 17) ExchangeInt(px, L"Style", m_nStyle, 0);
    ThrowIfFailed(px);
}

void CTKControlPopup::GenerateCommandBarList(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options)
{
    // A popup control walks the bar it opens; other controls walk nothing.
    if (m_pCommandBar) m_pCommandBar->GenerateCommandBarIds(counter, bars, options);
}

void CTKControlPopup::ResolveCommandBarId(CTKCommandBarList* bars)
{
    if (m_nCommandBarId == 0) return;
    CTKCommandBar* bar = bars->FindBar(static_cast<UINT>(m_nCommandBarId));
    // The id is cleared once looked up, so a second resolve does nothing.
    m_nCommandBarId = 0;
    // Only a popup bar, and never the bar this control is in or one that
    // opens it: such a popup would open itself without end.
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CTKPopupBar)) || bars->IsRestoring(bar)) return;
    SetCommandBar(bar);
    // The popup's own controls are resolved next, depth first.
    bar->RestoreCommandBarList(bars);
}

void CTKControlEdit::DoPropExchange(CTKPropExchange* px)
{
    CTKControl::DoPropExchange(px);
    const DWORD schema = px->GetSchema();
    if (schema > 5) {
        ExchangeBoolDefault(px, L"HasLabel", m_bShowLabel, FALSE);
        ExchangeClamped(px, L"Width", m_nWidth, 0);
    }
    if (schema > 7) ExchangeBoolDefault(px, L"ReadOnly", m_bReadOnly, FALSE);
    // The flags go through a local and are applied by SetAutoComplete only after every key has
    // loaded; a store writes the current flags.
    DWORD autoComplete = m_dwAutoCompleteFlags;
    if (schema > 8) {
        ExchangeStringDefault(px, L"EditHint", m_strEditHint, L"");
        ExchangeInt(px, L"ShellAutoCompleteFlags", autoComplete, 0);
    }
    if (schema > 16) ExchangeInt(px, L"EditStyle", m_dwEditStyle, 0);
    if (schema > 18) ExchangeBoolDefault(px, L"ShowSpinButtons", m_bShowSpinButtons, FALSE);
    // The text limit is clamped to 0 to 32767 like a size.
    if (schema > 34) ExchangeClamped(px, L"TextLimit", m_nTextLimit, 0);
    if (schema > 36) ExchangeInt(px, L"EditIconId", m_nEditIconId, 0);
    if (schema > 37) ExchangeInt(px, L"BuddyButtonId", m_nBuddyButtonId, 0);
    ThrowIfFailed(px);
    if (px->IsLoading()) SetAutoComplete(autoComplete);
}

// ---------------------------------------------------------------------------
// The control collection

void CTKControls::DoPropExchange(CTKPropExchange* px)
{
    // Every nested set, original or discarded, counts one more level.
    ControlSetDepth depth;
    TKPROPEXCHANGEOPTIONS* options = px->GetOptions();
    EnumeratorPtr controls(px->GetEnumerator(L"Control"));
    if (px->IsStoring()) {
        // The enumerator needs the count up front, so the controls that will be stored are counted
        // first, with the same test as the loop below.
        DWORD count = 0;
        for (int i = 0; i < GetCount(); ++i)
            if (ShouldSerializeControl(GetAt(i))) ++count;
        POSITION pos = controls->GetPosition(count);
        // The loop also ends when the enumerator has no positions left.
        for (int i = 0; i < GetCount() && pos; ++i) {
            CTKControl* control = GetAt(i);
            if (!ShouldSerializeControl(control)) continue;
            TKPropExchangeSectionPtr section(controls->GetNext(pos));
            if (!section) continue;
            CObject* object = control;
            // The control's class goes before its keys, so a load can make an object of the same
            // class.
            section->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKControl));
            control->DoPropExchange(section.get());
        }
        // The original set is stored only when the options ask for it and the set exists.
        BOOL original = options && options->saveOriginalControls && m_pOriginalControls;
        ExchangeBoolDefault(px, L"OriginalControls", original, FALSE);
        if (original) {
            TKPropExchangeSectionPtr section(px->GetSection(L"OriginalControls"));
            if (section) m_pOriginalControls->DoPropExchange(section.get());
        }
        BOOL customized = FALSE;
        // A store always writes FALSE here; a load still reads past a set that older data stored.
        ExchangeBoolDefault(px, L"CustomizedControls", customized, FALSE);
        return;
    }

    // A load replaces the whole set.
    RemoveAll();
    POSITION pos = controls->GetPosition();
    ThrowIfFailed(px);
    while (pos) {
        TKPropExchangeSectionPtr section(controls->GetNext(pos));
        if (!section) break;
        // Each section's control is made from its stored class and read by its own DoPropExchange
        // before it is inserted.
        InsertAt(LoadObjectInstance<CTKControl>(section.get(), RUNTIME_CLASS(CTKControl),
                                                [&](CTKControl* control) { control->DoPropExchange(section.get()); }),
                 -1);
    }
    // Indexes are refreshed once, after every control is in.
    RefreshIndexes();
    // Data of schema 2 or lower ends with the controls.
    if (px->GetSchema() <= 2) return;

    BOOL original = FALSE;
    ExchangeBoolDefault(px, L"OriginalControls", original, FALSE);
    ThrowIfFailed(px);
    if (original) {
        // The new original set replaces any old one, whose reference goes.
        auto* set = new CTKOriginalControls;
        set->m_pCommandBarManager = options && options->manager ? options->manager : GetCommandBarManager();
        if (m_pOriginalControls) m_pOriginalControls->InternalRelease();
        m_pOriginalControls = set;
        TKPropExchangeSectionPtr section(px->GetSection(L"OriginalControls"));
        if (section) set->DoPropExchange(section.get());
    }
    BOOL customized = FALSE;
    ExchangeBoolDefault(px, L"CustomizedControls", customized, FALSE);
    ThrowIfFailed(px);
    if (customized) {
        // An older program kept a second set here; it is read past and dropped.
        auto* discarded = new CTKControls;
        discarded->m_pCommandBarManager = m_pCommandBarManager;
        try {
            TKPropExchangeSectionPtr section(px->GetSection(L"CustomizedControls"));
            if (section) discarded->DoPropExchange(section.get());
        } catch (...) {
            discarded->InternalRelease();
            throw;
        }
        discarded->InternalRelease();
    }
}

// ---------------------------------------------------------------------------
// Bars

void CTKCommandBar::DoPropExchange(CTKPropExchange* px)
{
    const BOOL loading = px->IsLoading();
    const DWORD schema = px->GetSchema();
    TKPROPEXCHANGEOPTIONS* options = px->GetOptions();

    long type = m_barType;
    ExchangeLongDefault(px, L"Type", type, tkbtNormal);
    // A type out of range falls back to tkbtNormal: e.g. a stored 99 loads as a normal bar.
    if (loading) m_barType = type >= tkbtMenuBar && type <= tkbtPopup ? static_cast<int>(type) : tkbtNormal;
    long position = m_barPosition;
    ExchangeLongDefault(px, L"Position", position, tkbpTop);
    // A position out of range falls back to tkbpTop.
    if (loading) m_barPosition = position >= tkbpTop && position <= tkbpNone ? static_cast<int>(position) : tkbpTop;
    ExchangeInt(px, L"BarID", m_nBarID, 0);
    ExchangeInt(px, L"Flags", m_dwFlags, 0);
    ExchangeInt(px, L"Style", m_dwStyle, 0);
    ExchangeStringDefault(px, L"Title", m_strTitle, L"");
    ExchangeBoolDefault(px, L"Customizable", m_bCustomizable, TRUE);
    ExchangeClamped(px, L"MRUWidth", m_nMRUWidth, 0);
    if (schema > 2) {
        ExchangeSizeDefault(px, L"IconSize", m_szIcons, CSize(0, 0));
        if (loading) m_szIcons = ClampSize(m_szIcons);
    }
    // Loaded bars take the loading manager, so fresh objects are tied to it before their controls
    // load.
    if (loading && options && options->manager) m_pCommandBarManager = options->manager;
    if (schema > 17) {
        ExchangeSizeDefault(px, L"ButtonSize", m_szButtons, CSize(0, 0));
        if (loading) m_szButtons = ClampSize(m_szButtons);
        ExchangeInt(px, L"ShowTextBelowIcons", m_nShowTextBelowIcons, 2);
        // Animation goes through a local because it is read and set through methods.
        BOOL animation = IsAnimationEnabled();
        ExchangeBoolDefault(px, L"EnableAnimation", animation, FALSE);
        if (loading) EnableAnimation(animation);
    }
    if (schema > 18) ExchangeInt(px, L"DefaultButtonStyle", m_nDefaultButtonStyle, 0);
    ThrowIfFailed(px);

    TKPropExchangeSectionPtr section(px->GetSection(L"Controls"));
    if (section) {
        // The controls get the bar's manager before they load, so each finds its action by id.
        if (loading) m_pControls->SetCommandBarManager(m_pCommandBarManager);
        m_pControls->DoPropExchange(section.get());
    }
    // Runs after every load, whether or not a Controls section was there.
    if (loading) OnControlsChanged();
}

void CTKCommandBar::GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options)
{
    // Each bar is walked once; a cycle among popup bars ends here.
    if (bars->Contains(this)) return;
    bars->Add(this);
    // Tool bars keep their ids; any other bar without an id, or with one from an earlier save's
    // generated range, takes the next counter value, e.g. the first such popup gets
    // FirstGeneratedId and the counter moves on by one.
    if (!IsKindOf(RUNTIME_CLASS(CTKToolBar)) && (m_nBarID == 0 || m_nBarID >= CTKCommandBarList::FirstGeneratedId))
        m_nBarID = counter++;
    // The nested original sets are walked only when they are to be saved too.
    for (CTKControls* set = m_pControls; set;
         set = options && options->saveOriginalControls ? set->GetOriginalControls() : nullptr) {
        for (int i = 0; i < set->GetCount(); ++i) {
            CTKControl* control = set->GetAt(i);
            // Temporary controls add no popup bars to the walk.
            if (!control->m_bTemporary) control->GenerateCommandBarList(counter, bars, options);
        }
    }
}

void CTKCommandBar::RestoreCommandBarList(CTKCommandBarList* bars)
{
    // A bar already being restored, or done, is not walked again.
    if (!bars->BeginRestore(this)) return;
    // Every nested original set is resolved, since a load brings back whatever the data held.
    for (CTKControls* set = m_pControls; set; set = set->GetOriginalControls())
        for (int i = 0; i < set->GetCount(); ++i) set->GetAt(i)->ResolveCommandBarId(bars);
    bars->EndRestore(this);
}

void CTKToolBar::DoPropExchange(CTKPropExchange* px)
{
    CTKCommandBar::DoPropExchange(px);
    const DWORD schema = px->GetSchema();
    ExchangeBoolDefault(px, L"BuiltIn", m_bBuiltIn, TRUE);
    ExchangeBoolDefault(px, L"TearOff", m_bTearOff, FALSE);
    if (schema > 6) ExchangeBoolDefault(px, L"Closeable", m_bCloseable, TRUE);
    if (schema > 7) ExchangeBoolDefault(px, L"ContextMenuPresent", m_bContextMenuPresent, TRUE);
    if (schema > 16) ExchangeBoolDefault(px, L"CustomizeDialogPresent", m_bCustomizeDialogPresent, TRUE);
    ThrowIfFailed(px);
    // The menu bar of older data could not be closed.
    if (px->IsLoading() && schema <= 16 && m_barType == tkbtMenuBar) m_bCloseable = FALSE;
}

void CTKPopupBar::DoPropExchange(CTKPropExchange* px)
{
    CTKCommandBar::DoPropExchange(px);
    const DWORD schema = px->GetSchema();
    ExchangeBoolDefault(px, L"TearOffPopup", m_bTearOffPopup, FALSE);
    ExchangeStringDefault(px, L"TearOffCaption", m_strTearOffCaption, L"");
    ExchangeInt(px, L"TearOffId", m_nTearOffId, 0);
    ExchangeClamped(px, L"TearOffWidth", m_nTearOffWidth, 0);
    if (schema > 3) {
        ExchangeRectDefault(px, L"Borders", m_rcBorders, CRect(2, 4, 2, 4));
        ExchangeBoolDefault(px, L"ShowShadow", m_bShowShadow, TRUE);
    }
    if (schema > 8) ExchangeBoolDefault(px, L"DoubleGripper", m_bDoubleGripper, FALSE);
    // Popup bars from data older than schema 20 show their gripper.
    if (px->IsLoading() && schema < 20) ShowGripper(TRUE);
    if (schema > 18) ExchangeBoolDefault(px, L"ContextMenu", m_bContextMenu, FALSE);
    ThrowIfFailed(px);
    // Each border is clamped to 0 to 32767 on its own.
    if (px->IsLoading()) {
        m_rcBorders = CRect(ClampSize(m_rcBorders.left), ClampSize(m_rcBorders.top), ClampSize(m_rcBorders.right),
                            ClampSize(m_rcBorders.bottom));
    }
}

void CTKMenuBar::DoPropExchange(CTKPropExchange* px)
{
    const BOOL loading = px->IsLoading();
    // Only a store with document menus selects the default menu first.
    if (!loading && m_pMdiMenus->GetCount() > 0) {
        // The keys describe the default menu; the document menus follow.
        SelectDocumentMenu(m_nDefaultMenuId, nullptr);
        m_bMdiMenusLoaded = TRUE;
    }
    CTKToolBar::DoPropExchange(px);
    ExchangeInt(px, L"ResourceId", m_nDefaultMenuId, 0);
    ThrowIfFailed(px);

    if (!loading) {
        std::vector<CTKMenuBarMDIMenuInfo*> changed;
        for (POSITION pos = m_pMdiMenus->GetStartPosition(); pos;) {
            UINT id = 0;
            CTKMenuBarMDIMenuInfo* info = nullptr;
            m_pMdiMenus->GetNextAssoc(pos, id, info);
            // The changed flag of every document menu is refreshed before the changed ones are
            // picked.
            info->m_bChanged = info->m_pControls->IsChanged();
            // The default menu's set is the bar's own, stored above.
            if (info->m_bChanged && id != m_nDefaultMenuId) changed.push_back(info);
        }
        // The count goes before the sections; a load reads it at the same place.
        px->WriteCount(static_cast<DWORD>(changed.size()));
        for (size_t n = 0; n < changed.size(); ++n) {
            CString name;
            // Sections are named by position from 0, not by menu id; the id is stored inside each.
            name.Format(L"MDIMenu%i", static_cast<int>(n));
            TKPropExchangeSectionPtr section(px->GetSection(name));
            if (!section) continue;
            long id = static_cast<long>(changed[n]->m_nMenuId);
            ExchangeLongDefault(section.get(), L"Id", id, 0);
            changed[n]->m_pControls->DoPropExchange(section.get());
        }
        return;
    }
    // Data of schema 4 or lower has no document menus.
    if (px->GetSchema() <= 4) return;
    DWORD count = px->ReadCount();
    ThrowIfFailed(px);
    CTKCommandBarManager* manager = GetCommandBarManager();
    auto* xml = dynamic_cast<CTKPropExchangeXMLNode*>(px);
    // The count comes from the data: the walk ends at the first section
    // the document lacks or where the archive ends.
    for (DWORD n = 0; n < count; ++n) {
        CString name;
        name.Format(L"MDIMenu%i", static_cast<int>(n));
        if (xml && !xml->IsSectionExists(name)) break;
        TKPropExchangeSectionPtr section(px->GetSection(name));
        if (!section) break;
        long id = 0;
        ExchangeLongDefault(section.get(), L"Id", id, 0);
        ThrowIfFailed(px);
        UINT menuId = static_cast<UINT>(id);
        // A menu id the bar already has keeps its present set.
        if (m_pMdiMenus->Lookup(menuId)) {
            // The stored set is read past all the same (an archive goes on
            // after it); it replaces nothing.
            auto* ignored = new CTKControls;
            try {
                ignored->DoPropExchange(section.get());
            } catch (...) {
                ignored->InternalRelease();
                throw;
            }
            ignored->InternalRelease();
            continue;
        }
        auto* info = new CTKMenuBarMDIMenuInfo(manager, menuId);
        m_pMdiMenus->SetAt(menuId, info);
        info->m_pControls->DoPropExchange(section.get());
    }
}

void CTKMenuBar::GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options)
{
    // Tested before the base call adds this bar, so a second visit does not walk the document
    // menus again.
    if (bars->Contains(this)) return;
    CTKToolBar::GenerateCommandBarIds(counter, bars, options);
    for (POSITION pos = m_pMdiMenus->GetStartPosition(); pos;) {
        UINT id = 0;
        CTKMenuBarMDIMenuInfo* info = nullptr;
        m_pMdiMenus->GetNextAssoc(pos, id, info);
        for (int i = 0; i < info->m_pControls->GetCount(); ++i) {
            CTKControl* control = info->m_pControls->GetAt(i);
            if (!control->m_bTemporary) control->GenerateCommandBarList(counter, bars, options);
        }
    }
}

void CTKMenuBar::RestoreCommandBarList(CTKCommandBarList* bars)
{
    // The same test as the base makes, here also keeping the document menus from being resolved
    // twice.
    if (bars->IsRestoring(this) || bars->IsRestored(this)) return;
    CTKToolBar::RestoreCommandBarList(bars);
    // A menu bar is no popup bar: no control can take it, so its document
    // menus need no guard of their own.
    for (POSITION pos = m_pMdiMenus->GetStartPosition(); pos;) {
        UINT id = 0;
        CTKMenuBarMDIMenuInfo* info = nullptr;
        m_pMdiMenus->GetNextAssoc(pos, id, info);
        for (int i = 0; i < info->m_pControls->GetCount(); ++i) info->m_pControls->GetAt(i)->ResolveCommandBarId(bars);
    }
}

// ---------------------------------------------------------------------------
// Merging a built-in bar with its saved state

void CTKToolBar::MergeSavedBar(CTKCommandBar* saved, BOOL silent)
{
    // Merging a bar with itself, or with nothing, changes nothing.
    if (!saved || saved == this) return;
    CTKOriginalControls* savedOriginal = saved->GetControls()->GetOriginalControls();
    CTKOriginalControls* ownOriginal = m_pControls->GetOriginalControls();
    if (savedOriginal && ownOriginal) {
        // The application's original set differs from the one saved with the user's copy.
        if (!savedOriginal->Compare(ownOriginal)) {
            // The application's bar changed since the state was saved.
            if (silent || saved->GetControls()->Compare(savedOriginal)) return;
            CString format, text;
            format.LoadString(MergePromptId);
            text.Format(format, static_cast<LPCWSTR>(m_strTitle));
            // Any answer but IDNO keeps the bar as built; IDNO takes the user's saved copy.
            if (AskUser(text, MB_YESNO | MB_ICONQUESTION) != IDNO) return;
        }
    }
    // The bar takes the saved copy; its own new original set stays when the
    // copy differs from it or brings none.
    const int position = m_barPosition;
    CTKCommandBarManager* manager = m_pCommandBarManager;
    // The own original set is held across Copy so that it can be put back afterwards.
    if (ownOriginal) ownOriginal->InternalAddRef();
    Copy(saved, FALSE);
    // The bar keeps its own manager, whatever Copy brought.
    m_pCommandBarManager = manager;
    // The application's original stays when the saved copy brings none or a different one;
    // otherwise only the extra reference goes.
    if (ownOriginal && (savedOriginal == nullptr || !savedOriginal->Compare(ownOriginal))) {
        if (m_pControls->m_pOriginalControls) m_pControls->m_pOriginalControls->InternalRelease();
        m_pControls->m_pOriginalControls = ownOriginal;
    } else if (ownOriginal) {
        ownOriginal->InternalRelease();
    }
    // Where the saved bar stood: the bar moves there.
    const int savedPosition = m_barPosition;
    m_barPosition = position;
    // The old position is set back first so that SetPosition sees the change; it runs only for
    // positions up to tkbpFloating and when the bar has a window. E.g. a bar built at the top
    // whose saved copy floated is floated.
    if (savedPosition != position && savedPosition <= tkbpFloating && m_hWnd) SetPosition(savedPosition);
    OnControlsChanged();
}

// ---------------------------------------------------------------------------
// The manager's save and load

BOOL CTKCommandBarManager::FailLoad(LPCWSTR reason)
{
    // The reason stays readable through GetLoadError until the next load.
    m_strLoadError = reason;
    ::OutputDebugStringW(CString(L"Command bars: the saved layout was not loaded: ") + reason + L"\n");
    return FALSE;
}

BOOL CTKCommandBarManager::SaveCommandBars(CTKPropExchange* px, BOOL saveOriginalControls)
{
    // Needs a storing exchange.
    if (!px || !px->IsStoring()) return FALSE;
    TKPROPEXCHANGEOPTIONS options;
    options.manager = this;
    options.saveOriginalControls = saveOriginalControls;
    // Every nested exchange reads these options through px.
    px->SetOptions(&options);
    BOOL ok = TRUE;
    try {
        px->ExchangeSchema();
        // The manager's bars come first, then the popup bars they reach.
        CTKCommandBarList walked, bars;
        DWORD counter = CTKCommandBarList::FirstGeneratedId;
        // Only tool bars are stored as top-level bars; each walk numbers the popup bars it
        // reaches.
        for (INT_PTR i = 0; i < GetCount(); ++i) {
            CTKCommandBar* bar = GetBarAt(i);
            if (!bar->IsKindOf(RUNTIME_CLASS(CTKToolBar))) continue;
            bar->GenerateCommandBarIds(counter, &walked, &options);
            bars.Add(bar);
        }
        // Stored as BarCount: a load treats that many leading bars as top-level.
        const int topCount = bars.GetCount();
        // The walk holds the tool bars too, and Add skips them: e.g. two tool bars each reaching
        // one popup give walked T1, P1, T2, P2 and bars T1, T2, P1, P2, with a BarCount of 2.
        for (int i = 0; i < walked.GetCount(); ++i) bars.Add(walked.GetAt(i));
        TKPropExchangeSectionPtr section(px->GetSection(L"CommandBars"));
        if (!section) return FALSE;
        long count = topCount;
        ExchangeLongDefault(section.get(), L"BarCount", count, 0);
        EnumeratorPtr enumerator(section->GetEnumerator(L"Bar"));
        POSITION pos = enumerator->GetPosition(static_cast<DWORD>(bars.GetCount()));
        for (int i = 0; i < bars.GetCount() && pos; ++i) {
            TKPropExchangeSectionPtr barSection(enumerator->GetNext(pos));
            if (!barSection) continue;
            CObject* object = bars.GetAt(i);
            // The bar's class goes before its keys, so a load can make one of the same class.
            barSection->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKCommandBar));
            bars.GetAt(i)->DoPropExchange(barSection.get());
        }
    } catch (CException* e) {
        e->Delete();
        ok = FALSE;
    } catch (const std::exception&) {
        ok = FALSE;
    }
    px->SetOptions(nullptr);
    return ok;
}

BOOL CTKCommandBarManager::LoadCommandBars(CTKPropExchange* px, BOOL silent)
{
    m_strLoadError.Empty();
    if (!px || !px->IsLoading()) return FailLoad(L"no loading exchange");
    TKPROPEXCHANGEOPTIONS options;
    options.manager = this;
    px->SetOptions(&options);
    // The list owns every loaded bar; no bar of the manager changes until all of the data has been
    // read.
    CTKCommandBarList loaded;
    CString reason;
    int topCount = 0;
    try {
        px->ExchangeSchema();
        TKPropExchangeSectionPtr section(px->GetSection(L"CommandBars"));
        if (!section) AfxThrowArchiveException(CArchiveException::badIndex);
        long count = 0;
        ExchangeLongDefault(section.get(), L"BarCount", count, 0);
        ThrowIfFailed(px);
        EnumeratorPtr enumerator(section->GetEnumerator(L"Bar"));
        POSITION pos = enumerator->GetPosition();
        ThrowIfFailed(px);
        while (pos) {
            TKPropExchangeSectionPtr barSection(enumerator->GetNext(pos));
            if (!barSection) break;
            CObject* object = nullptr;
            // A section that yields no bar object ends the load as an unknown class.
            if (!barSection->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKCommandBar)) || !object)
                AfxThrowArchiveException(CArchiveException::badClass);
            auto* bar = static_cast<CTKCommandBar*>(object);
            loaded.Add(bar);
            // The list's reference keeps the bar alive; the one from its creation goes.
            bar->InternalRelease();  // the list holds it
            bar->DoPropExchange(barSection.get());
        }
        ThrowIfFailed(px);
        // BarCount is taken into range: a negative count gives 0, and 5 with only 3 loaded bars
        // gives 3.
        topCount = static_cast<int>(std::min<long>(std::max(count, 0L), loaded.GetCount()));
        for (int i = 0; i < topCount; ++i)
            if (!loaded.GetAt(i)->IsKindOf(RUNTIME_CLASS(CTKToolBar))) AfxThrowArchiveException(CArchiveException::badClass);
        // Popup ids are resolved from the top-level bars down; popup bars that no control reaches
        // are left out.
        for (int i = 0; i < topCount; ++i) loaded.GetAt(i)->RestoreCommandBarList(&loaded);
    } catch (CArchiveException* e) {
        static const LPCWSTR kCauses[] = {L"damaged data", L"damaged data", L"damaged data", L"the data ends early",
                                          L"damaged data", L"a damaged reference", L"an unknown or foreign class",
                                          L"an unknown version of a class"};
        int cause = e->m_cause;
        // The archive exception's cause picks the reason; a cause outside the table reads as
        // damaged data.
        reason = cause >= 0 && cause < 8 ? kCauses[cause] : L"damaged data";
        e->Delete();
    } catch (CException* e) {
        reason = L"damaged data";
        e->Delete();
    } catch (const std::bad_alloc&) {
        reason = L"not enough memory";
    } catch (const std::exception&) {
        reason = L"damaged data";
    }
    px->SetOptions(nullptr);
    if (!reason.IsEmpty()) {
        // The loaded bars go with the list; the manager's stay as built.
        loaded.RemoveAll();
        return FailLoad(reason);
    }

    // Everything loaded: the built-in bars take their state, the user's own
    // bars are made again.
    for (int i = 0; i < topCount; ++i) {
        auto* saved = static_cast<CTKToolBar*>(loaded.GetAt(i));
        // A saved bar id of 0 never matches a built bar.
        CTKCommandBar* built = saved->GetBarID() ? FindBarById(saved->GetBarID()) : nullptr;
        if (auto* toolBar = DYNAMIC_DOWNCAST(CTKToolBar, built)) {
            // A built bar takes a saved copy only of exactly its own class.
            if (toolBar->GetRuntimeClass() == saved->GetRuntimeClass()) toolBar->MergeSavedBar(saved, silent);
        } else if (!saved->m_bBuiltIn && saved->GetRuntimeClass() == RUNTIME_CLASS(CTKToolBar)) {
            const int position = saved->GetPosition();
            if (CTKToolBar* bar = AddToolBar(saved->GetTitle(), saved->GetBarID(), position == tkbpFloating)) {
                bar->Copy(saved, FALSE);
                // The position AddToolBar used is set first, then the bar moves to the saved dock
                // side, for positions up to tkbpRight.
                bar->m_barPosition = position == tkbpFloating ? tkbpFloating : tkbpTop;
                if (position != bar->m_barPosition && position <= tkbpRight) bar->SetPosition(position);
                bar->OnControlsChanged();
            }
        }
    }
    loaded.RemoveAll();
    // The frame lays out at idle time, once, after all the merges.
    RecalcFrameLayout(TRUE);
    return TRUE;
}

CStringA CTKCommandBarManager::SaveCommandBarsToXML(BOOL saveOriginalControls)
{
    // A storing XML exchange with a root named Settings.
    CTKPropExchangeXMLNode px(FALSE, CTKXMLNode(), L"Settings");
    // On failure the text is empty.
    if (!SaveCommandBars(&px, saveOriginalControls)) return CStringA();
    return px.SaveToString();
}

BOOL CTKCommandBarManager::LoadCommandBarsFromXML(const char* bytes, size_t length, BOOL silent)
{
    m_strLoadError.Empty();
    CTKPropExchangeXMLNode px(TRUE, CTKXMLNode(), L"Settings");
    if (!bytes || !px.LoadFromString(bytes, length)) return FailLoad(L"not a readable XML document");
    // A document that lacks the section gets its own reason here, before LoadCommandBars runs.
    if (!px.IsSectionExists(L"CommandBars")) return FailLoad(L"no saved command bars in the document");
    return LoadCommandBars(&px, silent);
}

BOOL CTKCommandBarManager::SaveCommandBars(CArchive& archive, BOOL saveOriginalControls)
{
    // The wrapper takes the archive's direction: SaveCommandBars fails unless it stores,
    // LoadCommandBars unless it loads.
    CTKPropExchangeArchive px(&archive);
    return SaveCommandBars(&px, saveOriginalControls);
}

BOOL CTKCommandBarManager::LoadCommandBars(CArchive& archive, BOOL silent)
{
    CTKPropExchangeArchive px(&archive);
    return LoadCommandBars(&px, silent);
}
