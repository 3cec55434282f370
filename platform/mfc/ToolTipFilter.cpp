// The thread's tooltip for windows that called EnableToolTips: the message
// loops hand every mouse message to FilterToolTipMessage, which asks the
// nearest such window (the message's window or one of its parents) for the
// tool under the pointer (OnToolHitTest), keeps that one tool in the
// thread's tooltip control and relays the message to it. The tooltip asks
// the window for the text with TTN_NEEDTEXTA/W.
#include "platform/mfc/CWnd.h"

#include <unordered_map>

namespace {

struct ToolTipThreadState {
    HWND tip = nullptr;        // the thread's tooltip control
    HWND owner = nullptr;      // the window whose tool the tip holds
    INT_PTR hit = -1;          // that tool's id from OnToolHitTest
    TOOLINFOW tool = {};       // that tool as it was added
    // Windows with tooltips on, with the object that turned them on.
    std::unordered_map<HWND, const CWnd*> enabled;
};

thread_local ToolTipThreadState t_tips;

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
           message != WM_MOUSEHWHEEL;
}

// The nearest window with tooltips on, from `hWnd` up its parents.
CWnd* FindToolTipOwner(HWND hWnd)
{
    for (HWND h = hWnd; h; h = (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr) {
        auto it = t_tips.enabled.find(h);
        if (it == t_tips.enabled.end()) continue;
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd == it->second) return wnd;
        t_tips.enabled.erase(it);  // the window went and its handle came back
    }
    return nullptr;
}

void RemoveCurrentTool()
{
    if (t_tips.tip && ::IsWindow(t_tips.tip) && t_tips.hit != -1)
        ::SendMessageW(t_tips.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&t_tips.tool));
    t_tips.owner = nullptr;
    t_tips.hit = -1;
}

HWND ThreadToolTip(HWND owner)
{
    if (t_tips.tip && ::IsWindow(t_tips.tip)) return t_tips.tip;
    HWND topLevel = owner;
    while (topLevel && (::GetWindowLongPtrW(topLevel, GWL_STYLE) & WS_CHILD)) topLevel = ::GetParent(topLevel);
    t_tips.tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, topLevel, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    t_tips.hit = -1;
    t_tips.owner = nullptr;
    return t_tips.tip;
}

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable)
{
    if (!m_hWnd) return FALSE;
    if (enable) {
        t_tips.enabled[m_hWnd] = this;
    } else {
        t_tips.enabled.erase(m_hWnd);
        if (t_tips.owner == m_hWnd) RemoveCurrentTool();
    }
    return TRUE;
}

void CWnd::FilterToolTipMessage(const MSG* msg)
{
    if (!msg || t_tips.enabled.empty()) return;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        if (t_tips.tip && ::IsWindow(t_tips.tip)) ::SendMessageW(t_tips.tip, TTM_POP, 0, 0);
        return;
    }
    if (!IsMouseMessage(msg->message)) return;

    CWnd* owner = FindToolTipOwner(msg->hwnd);
    if (!owner) {
        if (t_tips.hit != -1) RemoveCurrentTool();
        return;
    }
    POINT pt = msg->pt;
    ::ScreenToClient(owner->m_hWnd, &pt);
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    INT_PTR hit = owner->OnToolHitTest(CPoint(pt), &info);
    if (hit != t_tips.hit || owner->m_hWnd != t_tips.owner) {
        RemoveCurrentTool();
        if (hit != -1) {
            HWND tip = ThreadToolTip(owner->m_hWnd);
            if (!tip) return;
            if (!info.hwnd) info.hwnd = owner->m_hWnd;
            if (!(info.uFlags & TTF_IDISHWND)) {
                info.uId = static_cast<UINT_PTR>(hit);
                if (::IsRectEmpty(&info.rect)) ::GetClientRect(info.hwnd, &info.rect);
            }
            if (!info.lpszText) info.lpszText = LPSTR_TEXTCALLBACKW;
            if (::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
                t_tips.tool = info;
                t_tips.owner = owner->m_hWnd;
                t_tips.hit = hit;
                ::SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
            }
        }
    }
    if (t_tips.hit == -1 || !t_tips.tip) return;
    // The tooltip finds the tool by the message's window and client point.
    MSG relay = *msg;
    HWND toolWnd = (t_tips.tool.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t_tips.tool.uId) : t_tips.tool.hwnd;
    POINT client = msg->pt;
    ::ScreenToClient(toolWnd, &client);
    relay.hwnd = toolWnd;
    relay.lParam = MAKELPARAM(client.x, client.y);
    ::SendMessageW(t_tips.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}
