// The program started with " -report" in prepared folders: a copy of the
// program, the files it may offer, and a stand-in MAPI32.DLL that records
// what MAPISendMail was given ("mapi-seen.txt") and answers as
// "mapi-answer.txt" says. "Don't Send" zips and mails nothing; nothing to
// send asks for a file or a description, a description alone goes without
// attachment; a failed, missing or faulting mail call ends in the "not
// sent" message naming the archive and the address, with the reporter
// still alive; the archive is named after the program file and holds the
// files whole.
#include <gtest/gtest.h>

#include "tests/app/ProgramProcess.h"
#include "tests/common/ZipTestSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/report/mapi/MapiSeen.h"

#include <map>
#include <string>

using namespace reporttest;
using testshots::PathFromEnv;

namespace {

// Caption by which the reporter's dialog is found.
const wchar_t kCaption[] = L"Orvela Photo Recovery";
const wchar_t kAddress[] = L"support@orvelarecovery.com";

// A copy of the program in a folder of its own, started as the reporter.
class Reporter {
public:
    // Copies the program under the given name, and the library named by stubVariable as
    // MAPI32.DLL, into the same folder. The copy then loads that library from its own folder. Copy
    // failures are EXPECTs, so the test goes on and fails at Start.
    Reporter(const wchar_t* folderName, const wchar_t* programName = L"OrvelaPhotoRecovery.exe",
             const char* stubVariable = "ORVELA_MAPI_STUB")
        : m_folder(folderName), m_program(m_folder / programName)
    {
        EXPECT_TRUE(CopyFileW(PathFromEnv("ORVELA_PROGRAM").c_str(), m_program.c_str(), FALSE));
        EXPECT_TRUE(CopyFileW(PathFromEnv(stubVariable).c_str(), (m_folder / L"MAPI32.DLL").c_str(), FALSE));
    }
    const TempFolder& Folder() const { return m_folder; }
    void Put(const wchar_t* name, const std::string& bytes) { EXPECT_TRUE(WriteBytes(m_folder / name, bytes)); }

    // Starts " -report" and waits for its dialog.
    HWND Start()
    {
        // The reporter runs in its folder, where it looks for the files it may offer. If the start
        // fails, no dialog is searched for.
        if (!m_process.Start(L"-report", m_folder.Path().c_str(), m_program)) return nullptr;
        m_dialog = WaitForDialog(m_process.Id(), kCaption);
        return m_dialog;
    }
    HWND Dialog() const { return m_dialog; }
    bool Running() { return m_process.Running(); }
    // True once the process has an exit code other than STILL_ACTIVE within ms, 10 s by default.
    bool Ends(DWORD ms = 10000) { return m_process.WaitForExit(ms) != STILL_ACTIVE; }

    // Sends WM_SETTEXT to the description box (id 1007), so the text is in place before the next
    // Press.
    void Describe(const wchar_t* text) { SendMessageW(GetDlgItem(m_dialog, 1007), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
    // Posted rather than sent, so the test is not blocked while the click shows a modal message
    // box.
    void Press(int id) { PostMessageW(GetDlgItem(m_dialog, id), BM_CLICK, 0, 0); }

    // The next message box of the reporter: caption and text; it is closed
    // with OK.
    std::pair<std::wstring, std::wstring> TakeMessage(DWORD ms = 10000)
    {
        HWND box = WaitForTopLevel(
            m_process.Id(), [&](HWND h) { return ClassOf(h) == L"#32770" && h != m_dialog; }, ms);
        if (!box) return {L"(no message)", L""};
        // The box can appear before its static text is set. Waiting up to 3 s avoids reading it
        // empty.
        Eventually([&] { return !StaticTexts(box).empty(); }, 3000);
        std::pair<std::wstring, std::wstring> seen = {TextOf(box), StaticTexts(box)};
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        // Waiting until the box is gone keeps the next TakeMessage from finding the same box.
        Eventually([&] { return !IsWindow(box); }, 5000);
        return seen;
    }

    // What the stand-in MAPISendMail was given, by key; empty when it was
    // not called.
    std::map<std::string, std::string> Seen() const
    {
        // Read fresh on each call from the file that the library writes in the reporter's folder.
        return mapitest::ParseSeen(ReadBytes(m_folder / L"mapi-seen.txt"));
    }
    bool AnyZip() const
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((m_folder.Path() + L"*.zip").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return false;
        FindClose(h);
        return true;
    }

private:
    TempFolder m_folder;
    std::wstring m_program;
    programtest::Program m_process;
    HWND m_dialog = nullptr;
};

std::string Narrow(const std::wstring& text)
{
    // Keeps only the low byte of each wide character, which is enough for the ASCII address.
    return std::string(text.begin(), text.end());
}

TEST(ReporterProcessTest, DontSendZipsAndMailsNothing)
{
    Reporter reporter(L"report-dont-send");
    reporter.Put(L"rivaziz.log", "12:00:00 started\r\n");
    reporter.Put(L"kexodump0.dmp", std::string(5000, 'M'));
    ASSERT_NE(nullptr, reporter.Start());
    EXPECT_EQ(L"Orvela Photo Recovery has encountered a problem and needs to close.  We are sorry for the "
              L"inconvenience.",
              TextOf(GetDlgItem(reporter.Dialog(), 1002)));
    // 1010 is Don't Send: the reporter must end with no archive and no mail call.
    reporter.Press(1010);
    EXPECT_TRUE(reporter.Ends());
    EXPECT_FALSE(reporter.AnyZip());
    EXPECT_TRUE(reporter.Seen().empty());
}

TEST(ReporterProcessTest, NothingToSendAsksThenTheDescriptionGoesAlone)
{
    Reporter reporter(L"report-nothing");
    reporter.Put(L"rivaziz.log", "");  // empty: not offered
    ASSERT_NE(nullptr, reporter.Start());
    // With the only log empty, Send (1009) has neither a file nor a description, so it must ask.
    reporter.Press(1009);
    auto asked = reporter.TakeMessage();
    EXPECT_EQ(L"Please select a file to send, or enter  \r\na message describing the problem.", asked.second);
    // Time for the reporter to (wrongly) end.
    Sleep(300);
    EXPECT_TRUE(reporter.Running());
    EXPECT_TRUE(IsWindowVisible(reporter.Dialog())) << "the dialog stays";
    EXPECT_TRUE(reporter.Seen().empty());

    reporter.Describe(L"It froze\r\nwhile scanning.");
    reporter.Press(1009);
    EXPECT_TRUE(reporter.Ends());
    auto seen = reporter.Seen();
    EXPECT_EQ("0", seen["session"]);
    EXPECT_EQ("9", seen["flags"]);
    EXPECT_EQ("0", seen["owner_enabled"]) << "the dialog is disabled during the mail";
    EXPECT_EQ("Error report for OrvelaPhotoRecovery", seen["subject"]);
    // The note's CR LF pair is recorded escaped.
    EXPECT_EQ("It froze\\r\\nwhile scanning.", seen["note"]);
    EXPECT_EQ("1", seen["recipients"]);
    EXPECT_EQ("1", seen["recipient.class"]);
    EXPECT_EQ("Orvela support", seen["recipient.name"]);
    EXPECT_EQ(Narrow(kAddress), seen["recipient.address"]);
    // When only a description is sent, no file is attached and no archive is made.
    EXPECT_EQ("0", seen["files"]);
    EXPECT_FALSE(reporter.AnyZip());
}

TEST(ReporterProcessTest, AMailCallWithoutMapiSendMailIsNotSent)
{
    // This library lacks the MAPISendMail export. The reporter shows two boxes in turn: first the
    // invalid-library message, then the not-sent message with an empty file name, since nothing
    // was archived.
    Reporter reporter(L"report-no-export", L"OrvelaPhotoRecovery.exe", "ORVELA_MAPI_NOEXPORT");
    ASSERT_NE(nullptr, reporter.Start());
    reporter.Describe(L"Crashed.");
    reporter.Press(1009);
    auto invalid = reporter.TakeMessage();
    EXPECT_EQ(L"RuzuzUre", invalid.first);
    EXPECT_EQ(L"Invalid MAPI32.DLL, cannot find MAPISendMail.", invalid.second);
    auto notSent = reporter.TakeMessage();
    EXPECT_EQ(std::wstring(L"The error report was not sent.  Please send the file\r\n    ''\r\nto ") + kAddress + L".",
              notSent.second);
    EXPECT_TRUE(reporter.Ends());
}

TEST(ReporterProcessTest, AFaultingMailCallIsNotSentAndTheReporterLives)
{
    Reporter reporter(L"report-fault");
    // The answer file makes the library fault during the call. The reporter shows the not-sent
    // message and ends normally. The record is written before the fault, so Seen is not empty.
    reporter.Put(L"mapi-answer.txt", "fault");
    ASSERT_NE(nullptr, reporter.Start());
    reporter.Describe(L"Crashed.");
    reporter.Press(1009);
    auto notSent = reporter.TakeMessage();
    EXPECT_EQ(std::wstring(L"The error report was not sent.  Please send the file\r\n    ''\r\nto ") + kAddress + L".",
              notSent.second);
    EXPECT_FALSE(reporter.Seen().empty()) << "the stand-in was called";
    EXPECT_TRUE(reporter.Ends());
}

TEST(ReporterProcessTest, AFailedMailNamesTheArchiveAndTheAddress)
{
    Reporter reporter(L"report-failed");
    reporter.Put(L"rivaziz.log", "12:00:00 started\r\n");
    // Answer "1" makes the call return a non-zero result, which counts as failure. The message
    // names the archive's full path in quotes, and the archive is kept.
    reporter.Put(L"mapi-answer.txt", "1");
    ASSERT_NE(nullptr, reporter.Start());
    reporter.Press(1009);
    auto notSent = reporter.TakeMessage();
    EXPECT_EQ(L"The error report was not sent.  Please send the file\r\n    '" + (reporter.Folder() / L"OrvelaPhotoRecovery.zip") +
                  L"'\r\nto " + kAddress + L".",
              notSent.second);
    EXPECT_TRUE(reporter.Ends());
    EXPECT_TRUE(Exists(reporter.Folder() / L"OrvelaPhotoRecovery.zip")) << "the archive stays";
    // With no description the note goes as a null pointer, recorded as "(null)".
    EXPECT_EQ("(null)", reporter.Seen()["note"]);
}

TEST(ReporterProcessTest, TheArchiveIsNamedAfterTheProgramAndHoldsTheFilesWhole)
{
    // The program copy is Recover.1.exe, so the subject and the archive keep "Recover.1" and drop
    // only .exe.
    Reporter reporter(L"report-named", L"Recover.1.exe");
    std::string log, dump = "MDMP";
    for (int i = 0; i < 200; ++i) log += "12:00:" + std::to_string(i % 60) + " line " + std::to_string(i) + "\r\n";
    // A 40000-byte run of varying bytes after a 4-byte header, so any truncated or altered data in
    // the archive shows up.
    for (int i = 0; i < 40000; ++i) dump += static_cast<char>(i * 7 % 256);
    reporter.Put(L"rivaziz.log", log);
    reporter.Put(L"kexodump0.dmp", dump);
    ASSERT_NE(nullptr, reporter.Start());
    reporter.Describe(L"Both files.");
    reporter.Press(1009);
    EXPECT_TRUE(reporter.Ends());
    auto seen = reporter.Seen();
    EXPECT_EQ("Error report for Recover.1", seen["subject"]);
    EXPECT_EQ("1", seen["files"]);
    // The attachment position is -1 stored as an unsigned 32-bit value.
    EXPECT_EQ("4294967295", seen["file.position"]);
    std::wstring zip = reporter.Folder() / L"Recover.1.zip";
    // Only the archive is attached, by its full path; the log and the dump travel inside it.
    EXPECT_EQ(mapitest::Escaped(zip), seen["file.path"]);
    EXPECT_EQ("Recover.1.zip", seen["file.name"]);

    std::string bytes = ReadBytes(zip);
    ziptest::Archive archive = ziptest::Read(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The reader reports problems as text, so an empty string means the archive parsed.
    ASSERT_EQ("", archive.error);
    ASSERT_EQ(2u, archive.entries.size());
    // The entries keep the list order, log first, and each unpacks to exactly the bytes written.
    EXPECT_EQ("rivaziz.log", archive.entries[0].central.name);
    EXPECT_EQ(log, std::string(archive.entries[0].data.begin(), archive.entries[0].data.end()));
    EXPECT_EQ("kexodump0.dmp", archive.entries[1].central.name);
    EXPECT_EQ(dump, std::string(archive.entries[1].data.begin(), archive.entries[1].data.end()));
}

}  // namespace
