// The markup documents the program shows: the title bar's language caption,
// the phone page's help text, and the frame and ribbon templates of the
// toolkit (the quick-access outline with its fourteen numbers filled in).
// Tests, the bench and the fuzz seeds use them.
#include "bench/MarkupDocuments.h"

#include <string>

#include "toolkit/ribbon/RibbonMarkupTemplates.h"

namespace {

// The outline of a 50-pixel quick-access bar 22 pixels high.
const int kOutlineValues[14] = {9, 0, 9, 18, 52, 18, 61, 18, 61, 9, 61, 0, 52, 0};
// Built during this file's dynamic initialization, before the table below, which keeps a pointer
// into its buffer. The string lives for the whole program, so the R27 pointer stays valid. Because
// the table holds this runtime pointer, it is also filled in at startup rather than at compile
// time. Code in other translation units that reads kMarkupDocuments during its own static
// initialization is not ordered against this file.
const std::wstring kOutline = FormatQuickAccessOutline(kOutlineValues);

}  // namespace

// Each entry pairs a short unique name with a description and a non-owning pointer to the markup
// text. Caption and HelpText point at raw literals written here. F1 to F12 index the toolkit's
// frame markup array by its enumerators, and R1 to R26 index the ribbon markup array. R20 covers
// two uses with one template. Every pointed-to text has static storage, or program lifetime in the
// case of kOutline, so consumers can keep the pointers.
const MarkupDocument kMarkupDocuments[] = {
    {L"Caption", L"language caption of the title bar, code EN",
     LR"MARKUP(<Page><Page.Resources><Style x:Key='{x:Type TextBlock}' TargetType='TextBlock'><Setter Property='Background' Value='#262626'/><Setter Property='Foreground' Value='White'/><Style.Triggers><Trigger Property='IsMouseOver' Value='True'><Trigger.Setters><Setter Property='Background' Value='#009900'/></Trigger.Setters></Trigger></Style.Triggers></Style></Page.Resources><TextBlock FontSize='11'>&#160;EN <Run FontSize='8'>▼</Run></TextBlock></Page>)MARKUP"},
    {L"HelpText", L"phone page help text with two hyperlinks",
     LR"MARKUP(<TextBlock Background='#f3f3f3' Foreground='#5a5959' TextWrapping='Wrap' FontFamily='Tahoma' FontSize='11' TextBlock.FontQuality='ClearType' TextAlignment='Center'> Please <Hyperlink Foreground='#87AC37' Tag='debug'><Span FontWeight='Bold'> enable USB debugging </Span></Hyperlink> and <Hyperlink Foreground='#87AC37' Tag='connect'><Span FontWeight='Bold'> connect the Android device </Span></Hyperlink> with a USB cable. </TextBlock>)MARKUP"},
    {L"F1", L"frame caption band, active window", g_lpszFrameMarkup[tkfmCaptionActive]},
    {L"F2", L"frame caption band, inactive window", g_lpszFrameMarkup[tkfmCaptionInactive]},
    {L"F3", L"caption button face, hot or pressed (not both)", g_lpszFrameMarkup[tkfmButtonHot]},
    {L"F4", L"caption button face, hot and pressed", g_lpszFrameMarkup[tkfmButtonHotPressed]},
    {L"F5", L"close glyph, 9 pixels", g_lpszFrameMarkup[tkfmClose9]},
    {L"F6", L"close glyph, 11 pixels", g_lpszFrameMarkup[tkfmClose11]},
    {L"F7", L"minimize glyph, 9 pixels", g_lpszFrameMarkup[tkfmMinimize9]},
    {L"F8", L"minimize glyph, 11 pixels", g_lpszFrameMarkup[tkfmMinimize11]},
    {L"F9", L"maximize glyph, 9 pixels", g_lpszFrameMarkup[tkfmMaximize9]},
    {L"F10", L"maximize glyph, 11 pixels", g_lpszFrameMarkup[tkfmMaximize11]},
    {L"F11", L"restore glyph, 9 pixels", g_lpszFrameMarkup[tkfmRestore9]},
    {L"F12", L"restore glyph, 11 pixels", g_lpszFrameMarkup[tkfmRestore11]},
    {L"R1", L"ribbon tab, selected and focused", g_lpszRibbonMarkup[tkrmTabSelectedFocused]},
    {L"R2", L"ribbon tab, selected and hot", g_lpszRibbonMarkup[tkrmTabSelectedHot]},
    {L"R3", L"ribbon tab, selected", g_lpszRibbonMarkup[tkrmTabSelected]},
    {L"R4", L"ribbon tab, hot", g_lpszRibbonMarkup[tkrmTabHot]},
    {L"R5", L"group area below the tabs", g_lpszRibbonMarkup[tkrmGroupsArea]},
    {L"R6", L"group, whole rectangle", g_lpszRibbonMarkup[tkrmGroup]},
    {L"R7", L"group caption band", g_lpszRibbonMarkup[tkrmGroupCaption]},
    {L"R8", L"highlighted group, whole rectangle (first layer)", g_lpszRibbonMarkup[tkrmGroupHighlighted]},
    {L"R9", L"highlighted group caption band", g_lpszRibbonMarkup[tkrmGroupCaptionHighlighted]},
    {L"R10", L"highlighted group, whole rectangle (last layer)", g_lpszRibbonMarkup[tkrmGroupHighlightedTop]},
    {L"R11", L"collapsed group button, normal", g_lpszRibbonMarkup[tkrmGroupPopupButton]},
    {L"R12", L"collapsed group button, selected", g_lpszRibbonMarkup[tkrmGroupPopupButtonSelected]},
    {L"R13", L"collapsed group button, popped up", g_lpszRibbonMarkup[tkrmGroupPopupButtonPopped]},
    {L"R14", L"round system button, normal", g_lpszRibbonMarkup[tkrmSystemButton]},
    {L"R15", L"round system button, selected", g_lpszRibbonMarkup[tkrmSystemButtonSelected]},
    {L"R16", L"round system button, popped up", g_lpszRibbonMarkup[tkrmSystemButtonPopped]},
    {L"R17", L"group-row scroll button, left", g_lpszRibbonMarkup[tkrmScrollLeft]},
    {L"R18", L"group-row scroll button, right", g_lpszRibbonMarkup[tkrmScrollRight]},
    {L"R19", L"application menu popup background", g_lpszRibbonMarkup[tkrmSystemPopupBar]},
    {L"R20", L"application menu button, normal; also a single button of a button group",
     g_lpszRibbonMarkup[tkrmSystemMenuButton]},
    {L"R21", L"application menu button, selected", g_lpszRibbonMarkup[tkrmSystemMenuButtonSelected]},
    {L"R22", L"button of a button group, first of its run", g_lpszRibbonMarkup[tkrmButtonGroupFirst]},
    {L"R23", L"button of a button group, last of its run", g_lpszRibbonMarkup[tkrmButtonGroupLast]},
    {L"R24", L"button of a button group, inside its run", g_lpszRibbonMarkup[tkrmButtonGroupInside]},
    {L"R25", L"ribbon caption band, active window", g_lpszRibbonMarkup[tkrmCaptionActive]},
    {L"R26", L"ribbon caption band, inactive window", g_lpszRibbonMarkup[tkrmCaptionInactive]},
    {L"R27", L"quick-access area outline (fourteen integers filled in)", kOutline.c_str()},
};

// Computed at compile time from the array defined in this file: 2 inline documents, 12 frame
// documents and 27 ribbon documents make 41. The header declares the array without a size, so
// other files cannot use sizeof on it and must rely on this count instead.
const size_t kMarkupDocumentCount = sizeof(kMarkupDocuments) / sizeof(kMarkupDocuments[0]);
