/*
 * Lays out and hit-tests a text block whose only logical child is its inline collection; setting
 * Text to a string replaces that collection with a single run. MeasureOverride calls LayoutLines,
 * which walks the chain of inlines and cuts their text into fragments at line feeds, and before
 * each whitespace character when wrapping. Those fragments are queued in m_state and handed to
 * Flush. Flush starts a new line when the queued fragments would overflow the width, and
 * PlaceQueued places them, splitting a fragment that does not fit when wrapping is kWrap. NewLine
 * closes each line, adds an ellipsis when trimming, and totals its metrics. ArrangeOverride
 * offsets the stored fragments for alignment, justification and baseline, so it depends on a
 * measure pass having run before it.
 */
#include "toolkit/markup/MarkupTextBlock.h"

#include <algorithm>

#include "toolkit/markup/MarkupContextLink.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

CTKMarkupTextBlock::CTKMarkupTextBlock() : m_inlines(new CTKMarkupInlineCollection) { m_inlines->SetParent(this); }

CTKMarkupTextBlock::~CTKMarkupTextBlock()
{
    m_inlines->ClearParentIf(this);
    m_inlines->Release();
}

// The inline collection is the only logical child, at index 0.
CTKMarkupObject* CTKMarkupTextBlock::GetLogicalChild(int index) { return index == 0 ? m_inlines : nullptr; }

void CTKMarkupTextBlock::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_inlines->SetContentObject(builder, content);
}

bool CTKMarkupTextBlock::HasContent() { return m_inlines->HasContent(); }

void CTKMarkupTextBlock::OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                           CTKMarkupObject* newValue)
{
    // Only a string Text rebuilds the inlines: all of them are removed and a single run holding
    // the string is added, with the AddRef giving SetText a reference of its own. Text values of
    // any other kind leave the inlines as they are.
    if (property == TextProperty && newValue && newValue->IsKindOf(&CTKMarkupString::type)) {
        m_inlines->RemoveAll();
        CTKMarkupRun* run =
            static_cast<CTKMarkupRun*>(MarkupCreateObjectForContext(GetContext(), &CTKMarkupRun::type));
        newValue->AddRef();
        run->SetText(newValue);
        m_inlines->Add(run);
    }
    CTKMarkupFrameworkElement::OnPropertyChanged(property, oldValue, newValue);
}

// ------------------------------------------------------------------ line layout

void MarkupInlineRef::AddRef()
{
    if (m_inline) m_inline->AddRef();
}

// Tolerates null, so an empty fragment reference can be released.
void MarkupInlineRef::ReleaseOne(CTKMarkupInline* inl)
{
    if (inl) inl->Release();
}

MarkupRect MarkupTextFragment::Rect() const
{
    // The sums are done in 64 bits and then saturated, so a fragment near the int32 limit gets an
    // edge at the limit instead of a wrapped-around value.
    int64_t l = (int64_t)x + dx, t = (int64_t)y + dy;
    return {MarkupSaturate(l), MarkupSaturate(t), MarkupSaturate(l + width), MarkupSaturate(t + height)};
}

void CTKMarkupTextBlock::UpdateMeasure(CTKMarkupDrawingContext* dc)
{
    // Forgetting the cached width and layout makes the next LayoutLines run in full, even for an
    // unchanged width.
    m_cachedWidth = -1;
    m_hasLayout = false;
    CTKMarkupFrameworkElement::UpdateMeasure(dc);
}

MarkupSize CTKMarkupTextBlock::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t)
{
    CTKMarkupThickness* p = MarkupCast<CTKMarkupThickness>(GetValue(PaddingProperty));
    // Horizontal padding is subtracted from the width given to layout and added back to the
    // result. E.g. 100 available with 10 left and 10 right padding lays out in 80, and the width
    // never goes below 0. The available height is not used.
    int64_t ph = p ? (int64_t)p->left + p->right : 0, pv = p ? (int64_t)p->top + p->bottom : 0;
    LayoutLines(dc, MarkupSaturate(std::max<int64_t>(0, aw - ph)));
    return {MarkupSaturate(ph + m_layoutSize.cx), MarkupSaturate(pv + m_layoutSize.cy)};
}

CTKMarkupInline* CTKMarkupTextBlock::MakeRun(const wchar_t* text)
{
    CTKMarkupRun* run = static_cast<CTKMarkupRun*>(MarkupCreateObjectForContext(GetContext(), &CTKMarkupRun::type));
    run->SetText(text);
    // Parented to the text block but not added to m_inlines, so these runs exist only in the
    // layout; they serve as the placeholder space and the ellipsis.
    run->SetParent(this);
    return run;
}

void CTKMarkupTextBlock::MeasureFragment(MarkupTextFragment& f)
{
    // Measures only [start, end) of the fragment's inline, and takes the inline's descent for
    // baseline alignment.
    MarkupSize s = f.inl->MeasureRange(m_state.dc, f.start, f.end);
    f.width = s.cx;
    f.height = s.cy;
    f.descent = f.inl->GetDescent();
}

void CTKMarkupTextBlock::QueueSpace()
{
    MarkupTextFragment f;
    f.inl.Reset(MakeRun(L" "));
    f.inl->PrepareFont(m_state.dc);
    // The empty range gives a fragment with no text but with the run's height. It is used when
    // there are no inlines and for blank lines between two line feeds.
    f.start = f.end = 0;
    MeasureFragment(f);
    m_state.queue.push_back(f);
}

void CTKMarkupTextBlock::LayoutLines(CTKMarkupDrawingContext* dc, int32_t w)
{
    LayoutState& s = m_state;
    int32_t wrapping = MarkupEnumValue(this, TextWrappingProperty, kNoWrap);
    // Trimming applies only without wrapping, and justification only with it.
    int32_t trimming = wrapping != kNoWrap ? kTrimNone : MarkupEnumValue(this, TextTrimmingProperty, kTrimNone);
    bool justify = wrapping != kNoWrap && MarkupEnumValue(this, TextAlignmentProperty, kAlignLeft) == kAlignJustify;
    bool cacheable = !MarkupDisablesLayoutCache(dc);
    // An existing layout is reused when the width matches the last one. It is also reused when
    // there is neither wrapping nor trimming, since the width then changes nothing. A context that
    // disables caching forces a fresh layout every time.
    if (cacheable && (w == m_cachedWidth || (wrapping == kNoWrap && trimming == kTrimNone && m_hasLayout))) return;

    m_cachedWidth = w;
    m_lines.clear();
    s = LayoutState();
    s.width = w;
    s.dc = dc;
    s.wrapping = wrapping;
    s.trimming = trimming;
    s.justify = justify;
    s.line.reset(new MarkupTextLine);
    CTKMarkupInline* first = nullptr;
    if (m_inlines->GetCount() > 0)
        if (CTKMarkupInline* item = MarkupCast<CTKMarkupInline>(m_inlines->GetItem(0))) first = item->GetFirstInline();
    if (!first) QueueSpace();
    for (CTKMarkupInline* inl = first; inl; inl = inl->GetNextInline()) {
        inl->PrepareFont(dc);
        int32_t pos = inl->GetTextStart();
        s.current = MarkupTextFragment();
        // Reset takes over a reference, so the fragment gets its own.
        inl->AddRef();
        s.current.inl.Reset(inl);
        s.current.start = s.current.end = pos;
        while (pos != CTKMarkupInline::kEnd) {
            s.current.end = pos;
            // A carriage return is skipped, so CR LF ends the line only once, at the LF.
            if (inl->IsCarriageReturn(pos)) {
                inl->Advance(pos);
                if (pos == CTKMarkupInline::kEnd) break;
            }
            // With wrapping, the fragment so far is closed before each whitespace character, so
            // the whitespace leads the next fragment. E.g. "one two" yields "one" and " two", the
            // break points that Flush and PlaceQueued work with.
            if (wrapping != kNoWrap && inl->IsWhiteSpace(pos)) {
                MeasureFragment(s.current);
                Flush();
            }
            if (!inl->IsLineFeed(pos)) {
                inl->Advance(pos);
                continue;
            }
            MeasureFragment(s.current);
            Flush();
            // A line that ends with no fragments gets a placeholder space so the blank line still
            // has a height, because NewLine skips lines with no fragments.
            if (s.line->fragments.empty()) {
                QueueSpace();
                Flush();
            }
            NewLine();
            inl->Advance(pos);
            s.current.start = s.current.end = pos;
            // Marks the first fragment after the break; such a fragment is never merged with
            // earlier pieces and is not counted as a justification gap.
            s.current.afterLineFeed = true;
        }
        // The tail is queued but not flushed, so a word that spans two adjacent inlines stays in
        // the queue and is wrapped as one unit by the next Flush.
        if (!s.current.Empty() || s.current.afterLineFeed) {
            MeasureFragment(s.current);
            s.queue.push_back(s.current);
        }
        s.current = MarkupTextFragment();
    }
    Flush();
    NewLine();
    s.line.reset();
    // Forgetting the width means that a later call with a caching context does not reuse this
    // layout on the width alone.
    if (!cacheable) m_cachedWidth = -1;
    m_layoutSize = {s.widest, MarkupSaturate(s.total)};
    m_hasLayout = true;
    s.queue.clear();
}

void CTKMarkupTextBlock::Flush()
{
    LayoutState& s = m_state;
    // The current fragment is queued only if it has text or marks a line-feed break; it then
    // restarts empty at its own end.
    if (s.current.inl && (!s.current.Empty() || s.current.afterLineFeed)) {
        s.queue.push_back(s.current);
        int32_t end = s.current.end;
        s.current.start = s.current.end = end;
        s.current.afterLineFeed = false;
        s.current.width = s.current.height = 0;
    }
    // A break is taken only when the line already holds something. E.g. width 100, x 70 and a
    // queued " word" of 40 give 110 > 100, so the line wraps before it. Unmeasured widths of -1
    // count as 0.
    if (s.wrapping != kNoWrap && s.x > 0) {
        int64_t queued = 0;
        for (const MarkupTextFragment& f : s.queue) queued += std::max(f.width, 0);
        if (s.width < s.x + queued) {
            s.line->wrapped = true;
            NewLine();
        }
    }
    PlaceQueued();
}

void CTKMarkupTextBlock::PlaceQueued()
{
    LayoutState& s = m_state;
    while (!s.queue.empty()) {
        MarkupTextFragment f = s.queue.front();
        s.queue.pop_front();
        // Spaces and tabs at the start of any line but the first are dropped, and a fragment made
        // only of them is skipped. With kWrap the width is set to -1 so that the fit check below
        // measures what remains.
        if (s.x == 0 && s.total > 0 && f.inl->IsSpaceOrTab(f.start)) {
            while (f.start != f.end && f.start != CTKMarkupInline::kEnd && f.inl->IsSpaceOrTab(f.start))
                f.inl->Advance(f.start);
            if (f.start == f.end || f.start == CTKMarkupInline::kEnd) continue;
            if (s.wrapping == kWrap)
                f.width = -1;  // measured by the fit below
            else
                MeasureFragment(f);
        }
        // Only kWrap splits a fragment that is too wide for the remaining room; other wrapping
        // modes place it whole.
        if (s.wrapping == kWrap && !f.Empty() && (f.width < 0 || s.width < s.x + f.width)) {
            // The longest prefix that fits, found by doubling and halving:
            // a long word costs what its lines hold, not its length per line.
            int32_t fitWidth = 0;
            int32_t room = MarkupSaturate(std::max<int64_t>(0, s.width - s.x));
            int32_t cut = f.inl->FitRange(s.dc, f.start, f.end, room, fitWidth);
            if (cut == f.end) {
                f.width = fitWidth;
                f.height = f.inl->MeasureRange(s.dc, f.start, f.start).cy;
                f.descent = f.inl->GetDescent();
            } else {
                // When not even one character fits, one is taken anyway so each pass makes
                // progress; a fragment of just that character then ends at the continue below.
                if (cut == f.start) {
                    f.inl->Advance(cut);
                    if (cut == CTKMarkupInline::kEnd) cut = f.end;
                    fitWidth = f.inl->MeasureRange(s.dc, f.start, cut).cx;
                }
                MarkupTextFragment head = f;
                head.end = cut;
                head.width = fitWidth;
                head.height = f.inl->MeasureRange(s.dc, f.start, f.start).cy;
                head.descent = f.inl->GetDescent();
                Place(head);
                if (cut == f.end) continue;
                s.line->wrapped = true;
                NewLine();
                MarkupTextFragment rest = f;
                rest.start = cut;
                rest.width = -1;
                rest.afterLineFeed = false;
                // The rest goes back to the front of the queue, unmeasured, to be fitted on the
                // new line.
                s.queue.push_front(rest);
                continue;
            }
        }
        if (f.width < 0) MeasureFragment(f);
        std::vector<MarkupTextFragment>& placed = s.line->fragments;
        // Pieces are not merged when justifying, so that each stays a separate gap for
        // ArrangeOverride, nor across a line-feed break.
        if (!s.justify && !placed.empty() && placed.back().inl.Get() == f.inl.Get() &&
            placed.back().end == f.start && !f.afterLineFeed) {
            // Adjacent pieces of one inline merge; their widths add up.
            MarkupTextFragment& last = placed.back();
            last.end = f.end;
            last.width = MarkupSaturate((int64_t)last.width + f.width);
            last.height = std::max(last.height, f.height);
            s.x += f.width;
            continue;
        }
        Place(f);
    }
}

void CTKMarkupTextBlock::Place(MarkupTextFragment f)
{
    LayoutState& s = m_state;
    // Positions are relative to the content area; ArrangeOverride later adds padding and offsets
    // through dx and dy.
    f.x = MarkupSaturate(s.x);
    f.y = MarkupSaturate(s.total);
    f.line = s.line.get();
    s.x += f.width;
    s.line->fragments.push_back(f);
}

void CTKMarkupTextBlock::NewLine()
{
    LayoutState& s = m_state;
    // Does nothing on an empty line, so repeated calls never add blank lines.
    if (!s.line || s.line->fragments.empty()) return;
    // With trimming, a line wider than the width gets its ellipsis before its metrics are taken.
    if (s.trimming != kTrimNone && s.width < s.x) AddEllipsis();
    MarkupTextLine& line = *s.line;
    int64_t width = 0;
    int32_t maxDescent = 0, height = 0;
    for (const MarkupTextFragment& f : line.fragments) {
        width += f.width;
        maxDescent = std::max(maxDescent, f.descent);
    }
    // Fragments share a baseline, so the line height is the deepest descent plus each fragment's
    // part above its baseline. E.g. height 20 with descent 5 and height 30 with descent 4 give 5 +
    // 15 and 5 + 26, so the line height is 31.
    for (const MarkupTextFragment& f : line.fragments)
        height = std::max<int32_t>(height, MarkupSaturate((int64_t)maxDescent + f.height - f.descent));
    line.width = MarkupSaturate(width);
    line.maxDescent = maxDescent;
    line.height = height;
    s.widest = std::max(s.widest, line.width);
    s.x = 0;
    s.total += height;
    m_lines.push_back(std::move(s.line));
    s.line.reset(new MarkupTextLine);
}

void CTKMarkupTextBlock::AddEllipsis()
{
    LayoutState& s = m_state;
    MarkupTextFragment e;
    // The ellipsis run is measured first so the room it needs is known.
    e.inl.Reset(MakeRun(L"..."));
    e.inl->PrepareFont(s.dc);
    e.start = 0;
    e.end = 3;
    MeasureFragment(e);
    std::vector<MarkupTextFragment>& fragments = s.line->fragments;
    int64_t c = 0;
    for (size_t i = 0; i < fragments.size(); ++i) {
        MarkupTextFragment& f = fragments[i];
        // Fragments that still fit with the ellipsis after them are kept whole; the first one that
        // does not fit is cut.
        if (!((int64_t)s.width - e.width < c + f.width)) {
            c += f.width;
            continue;
        }
        int32_t fitWidth = 0;
        int32_t room = MarkupSaturate(std::max<int64_t>(0, (int64_t)s.width - e.width - c));
        int32_t cut = f.inl->FitRange(s.dc, f.start, f.end, room, fitWidth);
        // Word ellipsis moves the cut back to the last whitespace at or before it. Without such
        // whitespace, the line's first fragment keeps its character cut, while a later fragment is
        // cut back to its start and so left empty.
        if (s.trimming == kWordEllipsis) {
            int32_t wordCut = c > 0 ? f.start : CTKMarkupInline::kEnd;
            for (int32_t p = f.start; p != CTKMarkupInline::kEnd && p != cut;) {
                f.inl->Advance(p);
                if (p != CTKMarkupInline::kEnd && f.inl->IsWhiteSpace(p) && p <= cut) wordCut = p;
            }
            if (wordCut != CTKMarkupInline::kEnd) cut = wordCut;
        }
        f.end = cut;
        MeasureFragment(f);
        // Fragments after the cut one are dropped. If no fragment crossed the limit, the ellipsis
        // simply follows all of them.
        fragments.erase(fragments.begin() + (ptrdiff_t)i + 1, fragments.end());
        c += f.width;
        break;
    }
    e.x = MarkupSaturate(c);
    e.y = MarkupSaturate(s.total);
    e.line = s.line.get();
    fragments.push_back(e);
}

MarkupSize CTKMarkupTextBlock::ArrangeOverride(int32_t w, int32_t h)
{
    CTKMarkupThickness* p = MarkupCast<CTKMarkupThickness>(GetValue(PaddingProperty));
    int64_t pl = p ? p->left : 0, pr = p ? p->right : 0, pt = p ? p->top : 0;
    int32_t alignment = MarkupEnumValue(this, TextAlignmentProperty, kAlignLeft);
    bool justify = m_state.justify;
    for (const std::unique_ptr<MarkupTextLine>& line : m_lines) {
        // extra is the room left after the line and the horizontal padding; right alignment shifts
        // the line by all of it and centre alignment by half.
        int64_t extra = (int64_t)w - line->width - pr - pl;
        int64_t offset = alignment == kAlignRight ? extra : alignment == kAlignCenter ? extra / 2 : 0;
        // Only wrapped lines are spread, so a paragraph's last line and lines ended by a line feed
        // keep their plain alignment.
        bool spread = justify && line->wrapped && w > line->width;
        // Starts at -1 so that it counts the spaces between the fragments that do not follow a
        // line feed.
        int64_t gaps = -1;
        for (const MarkupTextFragment& f : line->fragments)
            if (!f.afterLineFeed) ++gaps;
        bool first = true;
        for (MarkupTextFragment& f : line->fragments) {
            if (spread && !f.afterLineFeed) {
                if (!first && gaps > 0 && extra > 0) {
                    // Each gap takes extra / gaps, at least 1, and the remainder lands in the last
                    // gap; e.g. extra 10 over 3 gaps gives 3, 3 and 4.
                    int64_t step = std::max<int64_t>(1, extra / gaps);
                    offset += step;
                    extra -= step;
                    --gaps;
                }
                first = false;
            }
            f.dx = MarkupSaturate(pl + offset);
            // dy starts with the fragment's bottom on the line's bottom.
            int64_t dy = pt + line->height - f.height;
            int64_t D = line->maxDescent, H = line->height, fh = f.height, d = f.descent;
            // Unset (3) takes the default branch, which aligns baselines. E.g. with line height 31
            // and deepest descent 5, a fragment of height 20 and descent 5 gets its top at 11 and
            // its baseline at 26 = 31 - 5. Cases 0 and 4 put its top at the line's top and 1
            // centres it. 2 and 5 keep its bottom on the line's bottom. 6 puts its baseline half
            // the deepest descent above the bottom, and 7 its top at half the deepest descent less
            // its own descent.
            switch (MarkupEnumValue(f.inl.Get(), CTKMarkupInline::BaselineAlignmentProperty, 3)) {
            case 0:
            case 4:
                dy += fh - H;
                break;
            case 1:
                dy += (fh - H) / 2;
                break;
            case 2:
            case 5:
                break;
            case 6:
                dy += d - D / 2;
                break;
            case 7:
                dy += D / 2 - d - H + fh;
                break;
            default:
                dy += d - D;
                break;
            }
            f.dy = MarkupSaturate(dy);
            // Each fragment's final rectangle goes to its inline, which can receive several ranges
            // from different fragments.
            f.inl->ArrangeRange(f.Rect(), f.start, f.end);
        }
    }
    // Reports the whole given size, whatever the lines need.
    return {w, h};
}

CTKMarkupInputElement* CTKMarkupTextBlock::HitTestCore(int32_t x, int32_t y)
{
    // Lines and fragments are searched in layout order, with right and bottom edges excluded. An
    // inline UI container passes the point to its own InputHitTest, and a point over no fragment
    // hits the text block.
    for (const std::unique_ptr<MarkupTextLine>& line : m_lines)
        for (const MarkupTextFragment& f : line->fragments) {
            MarkupRect r = f.Rect();
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
            if (CTKMarkupInlineUIContainer* c = MarkupCast<CTKMarkupInlineUIContainer>(f.inl.Get()))
                return c->InputHitTest(x, y);
            return f.inl.Get();
        }
    return this;
}
