/*
 * Caches control and bar measurements for the duration of one layout, in a thread-local record of
 * the outermost live CTKLayoutPass. Inner passes neither replace nor clear it. With no pass alive,
 * each call measures afresh.
 */
#include "toolkit/commandbars/LayoutPass.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ToolBar.h"

namespace {
// Layouts run on the thread that owns the bars.
thread_local CTKLayoutPass* t_pass = nullptr;
}  // namespace

CTKLayoutPass::CTKLayoutPass() : m_pOuter(t_pass)
{
    if (!t_pass) t_pass = this;
}

CTKLayoutPass::~CTKLayoutPass()
{
    if (t_pass == this) t_pass = m_pOuter;
}

CSize CTKLayoutPass::MeasureControl(CTKControl* control, CDC* dc, DWORD mode)
{
    if (!t_pass) return control->GetSize(dc);
    // LM_COMMIT is stripped so committed and trial layouts share a size, while the style is part
    // of the key so a restyled control is measured again.
    const Key key(control, mode & ~static_cast<DWORD>(LM_COMMIT), control->m_nStyle);
    auto found = t_pass->m_sizes.find(key);
    if (found != t_pass->m_sizes.end()) return found->second;
    CSize size = control->GetSize(dc);
    t_pass->m_sizes.emplace(key, size);
    return size;
}

CSize CTKLayoutPass::MeasureBar(CTKToolBar* bar, int length, DWORD mode)
{
    if (!t_pass) return bar->CalcDockingLayout(length, mode, 0);
    const BarKey key(bar, length, mode);
    auto found = t_pass->m_barSizes.find(key);
    if (found != t_pass->m_barSizes.end()) return found->second;
    CSize size = bar->CalcDockingLayout(length, mode, 0);
    t_pass->m_barSizes.emplace(key, size);
    return size;
}
