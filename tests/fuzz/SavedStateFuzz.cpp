// Saved command-bar layouts, damaged: each input is loaded as an XML
// document and as an archive into a fresh manager with a built-in bar and
// a built-in ribbon. No
// input may crash or hang the load; a load that fails leaves the bars as
// they were built; afterwards no bar, control or collection is alive.
//
//   saved_state_fuzz --seeds <dir>                 writes the seed layouts
//   saved_state_fuzz --run <work> <dir>...         every file of the dirs once
//   saved_state_fuzz --smoke <seconds> <work> <dir>...
//                                                  mutations of those files
//
// The input under test is written to <work>/current-input before its try:
// after a crash it is the input to keep (in regressions/saved_state).
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"
#include "toolkit/ribbon/RibbonTab.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

namespace {

typedef std::string Bytes;

CWinApp theApp(L"OrvelaSavedStateFuzz");

// Set from the command line before the watchdog thread starts. Try writes each input under it, and
// Watchdog names that path when it stops the process.
std::string g_work;
// Atomic because the watchdog thread reads it while the main thread sets it around each try. Zero
// means no try is running, so the watchdog ignores idle time.
std::atomic<long long> g_started{0};  // when the current try began (ms), 0 between tries
// One try covers both passes (XML and archive), including each reload of what a successful load
// saved.
const long long kTryLimitMs = 10000;

// Uses a steady clock, so changes to the wall clock neither trip the watchdog nor hide a hang.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened yields empty Bytes rather than an error.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Skips every name starting with '.', which drops "." and ".." as well as hidden files. Files come
// in readdir order, which is not sorted, so the pool order (and so which input Pick chooses) can
// differ between filesystems. A directory that cannot be opened gives an empty list.
std::vector<std::string> FilesOf(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return files;
}

// A frame with a docking manager and its built-in bar, as the program has.
struct Layout {
    // Every try gets a fresh Layout built the same way, so each load starts from identical bars:
    // the toolbar with buttons 100 and 101, and the ribbon with one Home tab holding a Clipboard
    // group with Paste (101).
    Layout()
    {
        frame.CreateEx(0, nullptr, L"Saved state", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0);
        manager = new CTKCommandBarManager;
        manager->SetSite(&frame);
        manager->EnableDocking();
        standard = new CTKToolBar;
        manager->AddCommandBar(standard);
        standard->SetBarID(6201);
        standard->SetTitle(L"Standard");
        standard->GetControls()->Add(tkctButton, 100);
        standard->GetControls()->Add(tkctButton, 101);
        // Called after both Add calls, so both buttons exist when it runs.
        standard->GetControls()->CreateOriginalControls();
        standard->SetPosition(tkbpTop);
        ribbon = new CTKRibbonBar;
        manager->AddCommandBar(ribbon);
        ribbon->SetBarID(kRibbonId);
        ribbon->SetTitle(L"Ribbon");
        ribbon->m_bCustomizable = TRUE;
        // The Button temporary lives until the end of this full expression, so its InternalRelease
        // runs only after Add has returned.
        AddGroup(ribbon->InsertTab(-1, L"&Home", 1), 100, L"Clipboard")->Add(Button(101, L"&Paste"));
        ribbon->SetCurSel(0);
    }

    // A group of the tab; a button to copy into a group.
    static CTKRibbonGroup* AddGroup(CTKRibbonTab* tab, int id, LPCWSTR caption)
    {
        // Inserts at index GetCount, i.e. at the end, and returns whatever InsertAt gives back so
        // that callers can add controls to it.
        auto* group = new CTKRibbonGroup;
        group->m_nId = id;
        group->SetCaption(caption);
        return tab->GetGroups()->InsertAt(tab->GetGroups()->GetCount(), group);
    }
    // Creates a button and drops the creator's reference when it goes out of scope. The conversion
    // operator lets it be passed straight to Add.
    struct Button {
        Button(int id, LPCWSTR caption) : control(new CTKControlButton)
        {
            control->SetId(id);
            control->SetCaption(caption);
        }
        ~Button() { control->InternalRelease(); }
        operator CTKControl*() const { return control; }
        CTKControl* control;
    };
    enum { kRibbonId = 0xE81B };
    // Destroys the bars' windows first, then releases the three objects this constructor created
    // with new, then the frame. AllReleased is checked only after this has run.
    ~Layout()
    {
        for (INT_PTR i = 0; i < manager->GetCount(); ++i)
            if (manager->GetBarAt(i)->m_hWnd) manager->GetBarAt(i)->DestroyWindow();
        standard->InternalRelease();
        ribbon->InternalRelease();
        manager->InternalRelease();
        frame.DestroyWindow();
    }
    // The XML save serves as the fingerprint of the bars' state when checking whether a failed
    // load changed them.
    Bytes SaveXML() { return Bytes(manager->SaveCommandBarsToXML().GetString()); }
    // The archive lives in an inner block so that it is closed and flushed into the memory file
    // before the length is taken and the bytes are read back from the start.
    Bytes SaveArchive()
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            manager->SaveCommandBars(ar);
            ar.Close();
        }
        Bytes bytes(static_cast<size_t>(file.GetLength()), '\0');
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(&bytes[0], static_cast<UINT>(bytes.size()));
        return bytes;
    }

    CFrameWnd frame;
    CTKCommandBarManager* manager;
    CTKToolBar* standard;
    CTKRibbonBar* ribbon;
};

// All three instance counts must be zero. Try checks this only once no Layout is alive, so any
// nonzero count means a load left objects behind.
BOOL AllReleased()
{
    return CTKCommandBar::GetInstanceCount() == 0 && CTKControl::GetInstanceCount() == 0 &&
           CTKControls::GetInstanceCount() == 0;
}

// One input both ways; FALSE (after a message) when a rule broke.
BOOL Try(const Bytes& input)
{
    // Written before anything runs, so after a crash or a watchdog exit the file holds the input
    // that caused it.
    WriteFile(g_work + "/current-input", input);
    g_started = NowMs();
    BOOL ok = TRUE;
    // Pass 0 loads the input as XML and pass 1 as an archive. Once a rule breaks, the remaining
    // pass is skipped.
    for (int asArchive = 0; asArchive < 2 && ok; ++asArchive) {
        {
            Layout layout;
            // Snapshot of the freshly built state, compared against the state after a failed load.
            Bytes before = layout.SaveXML();
            BOOL loaded;
            if (asArchive) {
                Bytes copy = input;
                // CMemFile takes a non-const buffer, so a copy is attached rather than the const
                // input. An empty input attaches null with size 0.
                CMemFile file(reinterpret_cast<BYTE*>(copy.empty() ? nullptr : &copy[0]), static_cast<UINT>(copy.size()));
                CArchive ar(&file, CArchive::load);
                loaded = layout.manager->LoadCommandBars(ar, TRUE);
            } else {
                loaded = layout.manager->LoadCommandBarsFromXML(input.data(), input.size(), TRUE);
            }
            // Only failed loads are compared. A successful load is allowed to change the bars.
            if (!loaded && layout.SaveXML() != before) {
                fprintf(stderr, "a failed load (%s) changed the bars\n", asArchive ? "archive" : "XML");
                ok = FALSE;
            }
            // Round trip: a second fresh Layout loads the XML that the first one saved. The result
            // is not checked; the reload only has to neither crash nor leak.
            if (loaded) {
                // What loaded stores and loads again.
                Bytes again = layout.SaveXML();
                Layout second;
                second.manager->LoadCommandBarsFromXML(again.data(), again.size(), TRUE);
            }
        }
        // Runs after the inner block closes, so both Layouts, and the objects they released, are
        // gone.
        if (!AllReleased()) {
            fprintf(stderr, "objects left alive after the %s load: bars %ld, controls %ld, collections %ld\n",
                    asArchive ? "archive" : "XML", CTKCommandBar::GetInstanceCount(), CTKControl::GetInstanceCount(),
                    CTKControls::GetInstanceCount());
            ok = FALSE;
        }
    }
    // Cleared so that the watchdog does not count the time between tries.
    g_started = 0;
    return ok;
}

// The seeds: a customised layout with every kind of control, both ways.
void WriteSeeds(const std::string& dir)
{
    // Produces four seeds: layout.xml and layout.archive from a customised toolbar plus a user
    // toolbar, and ribbon.xml and ribbon.archive from a customised ribbon.
    Layout layout;
    CTKControls* controls = layout.standard->GetControls();
    controls->Add(tkctButton, 200)->SetCaption(L"&Print");
    // DYNAMIC_DOWNCAST gives null when the added control is not of that class, hence the checks
    // before each use.
    auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, controls->Add(tkctPopup, 201));
    if (popup && popup->GetCommandBar()) {
        popup->GetCommandBar()->GetControls()->Add(tkctButton, 300);
        auto* inner = DYNAMIC_DOWNCAST(CTKControlPopup, popup->GetCommandBar()->GetControls()->Add(tkctSplitButtonPopup, 301));
        if (inner && inner->GetCommandBar()) inner->GetCommandBar()->GetControls()->Add(tkctButton, 302);
    }
    controls->Add(tkctButtonPopup, 202);
    if (auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, controls->Add(tkctEdit, 203))) edit->SetEditHint(L"Find");
    controls->Add(tkctGallery, 204);
    controls->Append(new CTKControlProgress);
    if (CTKToolBar* mine = layout.manager->AddToolBar(L"Mine", 700, FALSE)) {
        // Set to FALSE so that the seeds contain a bar that is not marked built-in.
        mine->m_bBuiltIn = FALSE;
        mine->GetControls()->Add(tkctButton, 800);
    }
    WriteFile(dir + "/layout.xml", layout.SaveXML());
    WriteFile(dir + "/layout.archive", layout.SaveArchive());

    // The ribbon customised: its application button, a second tab with an
    // edit box and a popup in its groups, quick-access commands, minimised.
    Layout customised;
    CTKRibbonBar* ribbon = customised.ribbon;
    auto* system = new CTKRibbonControlSystemButton;
    system->SetCaption(L"&File");
    ribbon->AddSystemButton(system);
    CTKRibbonTab* insert = ribbon->InsertTab(-1, L"&Insert", 2);
    CTKRibbonGroup* font = Layout::AddGroup(insert, 110, L"Font");
    font->m_bShowOptionButton = TRUE;
    auto* edit = new CTKControlEdit;
    edit->SetId(111);
    edit->SetEditHint(L"Size");
    font->Add(edit);
    // The creator's reference is dropped after Add, the same pattern Button follows. Pictures is
    // handled the same way.
    edit->InternalRelease();
    auto* pictures = new CTKControlPopup;
    pictures->SetId(112);
    Layout::AddGroup(insert, 120, L"Pictures")->Add(pictures, -1, TRUE);
    pictures->InternalRelease();
    ribbon->m_pQuickAccessControls->Add(tkctButton, 800);
    ribbon->m_pQuickAccessControls->Add(tkctButton, 801);
    ribbon->GetControls()->Add(tkctButton, 900);
    ribbon->SetCurSel(1);
    ribbon->SetMinimized(TRUE);
    WriteFile(dir + "/ribbon.xml", customised.SaveXML());
    WriteFile(dir + "/ribbon.archive", customised.SaveArchive());
}

// --- Mutations ---

std::mt19937 g_random(12345);

// Uniform in 0..n-1. For n = 0 it returns 0, so calls such as Pick(s.size()) on an empty string
// still give a valid start for find. The fixed seed makes a run repeatable for the same pool
// order.
size_t Pick(size_t n)
{
    return n ? std::uniform_int_distribution<size_t>(0, n - 1)(g_random) : 0;
}

// The start and end of an element "<Name ...>...</Name>" at a random '<'.
bool PickElement(const Bytes& s, size_t& begin, size_t& end)
{
    // Up to eight random starting points. Closing tags and "<?" are skipped. The span ends at the
    // first matching close tag after the name, so "<a><a></a></a>" picked at 0 gives begin 0 and
    // end 10, the inner close.
    for (int attempt = 0; attempt < 8; ++attempt) {
        size_t at = s.find('<', Pick(s.size()));
        if (at == Bytes::npos || at + 1 >= s.size() || s[at + 1] == '/' || s[at + 1] == '?') continue;
        size_t nameEnd = s.find_first_of(" >/", at + 1);
        if (nameEnd == Bytes::npos) continue;
        std::string close = "</" + s.substr(at + 1, nameEnd - at - 1) + ">";
        size_t closeAt = s.find(close, nameEnd);
        if (closeAt == Bytes::npos) continue;
        begin = at;
        end = closeAt + close.size();
        return true;
    }
    return false;
}

// Applies one to four rounds, each picking one of seven operations.
Bytes Mutate(Bytes s, const std::vector<Bytes>& pool)
{
    static const char* const kNumbers[] = {"2000000000", "-2147483648", "4294967295", "0", "-1", "99999999999", "16777216"};
    static const DWORD kWords[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0, 0x77359400, 0xFFFF};
    int rounds = 1 + static_cast<int>(Pick(4));
    for (int r = 0; r < rounds; ++r) {
        switch (Pick(7)) {
        case 0:  // flips
            for (int i = 0, n = 1 + static_cast<int>(Pick(8)); i < n && !s.empty(); ++i)
                s[Pick(s.size())] ^= static_cast<char>(1 << Pick(8));
            break;
        case 1:  // truncation
            // Keeps a random prefix of 0 to size bytes, so the result may be empty.
            s.resize(Pick(s.size() + 1));
            break;
        case 2: {  // a splice with another input
            const Bytes& other = pool[Pick(pool.size())];
            size_t at = Pick(s.size() + 1), from = Pick(other.size() + 1);
            // Joins a random prefix of s with a random suffix of a pool input.
            s = s.substr(0, at) + other.substr(from);
            break;
        }
        case 3: {  // a number of the text set to a limit value
            size_t at = s.find_first_of("0123456789", Pick(s.size()));
            if (at == Bytes::npos) break;
            size_t end = s.find_first_not_of("0123456789", at);
            // Replaces the whole run of digits, so "120" becomes, for example, "4294967295".
            s.replace(at, (end == Bytes::npos ? s.size() : end) - at, kNumbers[Pick(7)]);
            break;
        }
        case 4: {  // a word of the archive set to a limit value
            if (s.size() < 4) break;
            // Pick(size-3) gives 0..size-4, so the 4-byte write stays inside s. The word is
            // written in host byte order.
            size_t at = Pick(s.size() - 3);
            DWORD w = kWords[Pick(6)];
            memcpy(&s[at], &w, 4);
            break;
        }
        case 5: {  // a section repeated
            size_t b, e;
            if (PickElement(s, b, e)) {
                Bytes element = s.substr(b, e - b);
                // Inserts 1 to 20 copies directly after the element.
                for (size_t n = 1 + Pick(20); n > 0; --n) s.insert(e, element);
            }
            break;
        }
        default: {  // a section nested in itself
            size_t b, e;
            if (!PickElement(s, b, e)) break;
            Bytes element = s.substr(b, e - b);
            // head is the opening tag up to its first '>', and tail runs from the last "</". One
            // wrap turns "<B x>t</B>" into "<B x><B x>t</B></B>". Up to 400 wraps build deep
            // nesting.
            size_t open = element.find('>') + 1, close = element.rfind("</");
            Bytes head = element.substr(0, open), tail = element.substr(close);
            Bytes nested = element;
            for (size_t n = 1 + Pick(400); n > 0; --n) nested = head + nested + tail;
            s.replace(b, e - b, nested);
            break;
        }
        }
        // The cap is applied after each round, so repeats and nesting cannot grow an input past 1
        // MiB.
        if (s.size() > 1 << 20) s.resize(1 << 20);
    }
    return s;
}

// Ends the process when one try runs too long (a hang).
void Watchdog()
{
    // Polls every 500 ms, so a hang ends the process after 10 to about 10.5 seconds. _exit skips
    // destructors and atexit handlers, so the stuck main thread is never waited on.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long long started = g_started;
        if (started && NowMs() - started > kTryLimitMs) {
            fprintf(stderr, "an input took longer than %ld ms: kept as %s/current-input\n", static_cast<long>(kTryLimitMs),
                    g_work.c_str());
            fflush(stderr);
            _exit(3);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--seeds" && argc == 3) {
        WriteSeeds(argv[2]);
        return 0;
    }
    // first is the index of the first directory argument. The work directory is the argument
    // before it, and for --smoke argv[2] is the seconds.
    int first = mode == "--run" ? 3 : mode == "--smoke" ? 4 : 0;
    if (!first || argc <= first) {
        fprintf(stderr, "usage: saved_state_fuzz --seeds <dir> | --run <work> <dir>... | --smoke <s> <work> <dir>...\n");
        return 2;
    }
    g_work = argv[first - 1];
    std::thread(Watchdog).detach();
    std::vector<Bytes> pool;
    for (int i = first; i < argc; ++i)
        for (const std::string& file : FilesOf(argv[i])) {
            pool.push_back(ReadFile(file));
            // --run tries each file as soon as it is read and stops at the first failure.
            if (mode == "--run" && !Try(pool.back())) {
                fprintf(stderr, "failed: %s\n", file.c_str());
                return 1;
            }
        }
    if (pool.empty()) {
        fprintf(stderr, "no inputs\n");
        return 2;
    }
    if (mode == "--run") {
        printf("%lu inputs, no faults\n", static_cast<unsigned long>(pool.size()));
        return 0;
    }
    // A seconds value that atoll cannot read gives 0, so no mutation runs and the count printed is
    // zero.
    const long long end = NowMs() + atoll(argv[2]) * 1000;
    long tries = 0;
    while (NowMs() < end) {
        Bytes input = Mutate(pool[Pick(pool.size())], pool);
        ++tries;
        if (!Try(input)) {
            // Kept under the try number, in addition to current-input, which the next run would
            // overwrite.
            std::string kept = g_work + "/fault-" + std::to_string(tries);
            WriteFile(kept, input);
            fprintf(stderr, "fault: kept as %s\n", kept.c_str());
            return 1;
        }
    }
    printf("%ld mutated inputs, no faults\n", tries);
    return 0;
}
