// Helpers of the ui tests: GDI+ for the whole program, a top-level host
// window that records what its children tell it, and found-file trees made
// in memory.
#pragma once
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "tests/toolkit/ControlsSupport.h"

#include <string>
#include <vector>

namespace uitest {

using namespace controlstest;

// A visible top-level window; every message it gets is recorded
// (message, wParam, lParam), and WM_NOTIFY records are handed to a hook.
class HostWindow : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
    // Called for every WM_NOTIFY; its answer is the result.
    LRESULT (*onNotify)(HostWindow* host, NMHDR* header) = nullptr;
    void* context = nullptr;
    // The answer to WM_CTLCOLORSTATIC; null: no brush at all.
    HBRUSH staticBrush = nullptr;

    BOOL CreateAt(const CRect& rect, const wchar_t* title = L"ui test")
    {
        if (!CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rect, nullptr, 0)) return FALSE;
        SetForegroundWindow();
        Pump(100);
        return TRUE;
    }
    ~HostWindow() override
    {
        if (m_hWnd) DestroyWindow();
    }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const Message& m : messages) n += m.message == message;
        return n;
    }
    const Message* Last(UINT message) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->message == message) return &*it;
        return nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER || message == WM_NOTIFY || message == WM_COMMAND)
            messages.push_back({message, wParam, lParam});
        if (message == WM_NOTIFY && onNotify) return onNotify(this, reinterpret_cast<NMHDR*>(lParam));
        if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(staticBrush);
        if (message >= WM_USER && message < 0x7FFF) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A child's rectangle in the client coordinates of a window.
inline CRect RectIn(const CWnd& child, const CWnd& parent)
{
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// A found file or folder of a tree made in memory.
inline CFileNode* MakeNode(const std::wstring& name, uint64_t size, uint16_t attributes, uint16_t state = 0,
                           bool fileSystem = false)
{
    CMyFileProperties::Values v;
    const size_t n = name.size() < 259 ? name.size() : 259;
    name.copy(v.name, n);
    v.nameLength = static_cast<uint16_t>(n);
    v.size = size;
    v.attributes = attributes;
    v.state = state;
    v.validMask = kValidName | kValidSize | kValidAttributes | kValidState;
    CFileNode* node = fileSystem ? new CFileSystemNode : new CFileNode;
    node->SetProperties(new CMyFileProperties(v));
    return node;
}

inline CFileNode* AddFolder(CFileNode* parent, const std::wstring& name, uint16_t state = 0)
{
    return parent->AppendChild(MakeNode(name, 0, kFileAttrFolder, state));
}

inline CFileNode* AddFile(CFileNode* parent, const std::wstring& name, uint64_t size, uint16_t state = 0,
                          uint16_t attributes = 0x20)
{
    return parent->AppendChild(MakeNode(name, size, attributes, state));
}

}  // namespace uitest
