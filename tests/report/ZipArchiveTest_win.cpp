// The zip functions over real files, read back by the common tools of the
// host: `unzip -t` and Python's zipfile (tests/report/read_zip.py), run
// from here. Sizes from empty to 256 MiB, stored and deflated entries,
// names with backslashes, read-only and executable files, times outside
// what the fields hold, closing twice, adding after closing, a missing
// source.
#include <gtest/gtest.h>

#include "report/zip/ZipArchive.h"
#include "tests/common/HostTools.h"
#include "tests/common/TestBudget.h"
#include "tests/common/TestPaths.h"
#include "tests/common/ZipTestSupport.h"

#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each char becomes one wchar_t of the same value, with no code-page conversion.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Removes a folder with everything in it, read-only files too.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW fd;
    // The listing includes "." and "..". They are skipped below so that the recursion does not
    // climb back up to the parent or loop on itself.
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &fd);
    while (find != INVALID_HANDLE_VALUE) {
        std::wstring name = fd.cFileName, child = path + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != L"." && name != L"..") RemoveTree(child);
        } else {
            // The read-only attribute is cleared first because DeleteFileW refuses read-only
            // files, such as readonly.txt, which the test creates.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(child.c_str());
        }
        // The loop ends when no entry is left or when the folder could not be listed at all, and
        // the handle is closed only if it was opened.
        if (!FindNextFileW(find, &fd)) break;
    }
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    // This runs last, once the folder is empty. On a path that does not exist every call just
    // fails, and the constructor relies on that.
    RemoveDirectoryW(path.c_str());
}

// A fresh folder under the temporary folder, removed with what it holds.
class TempFolder {
public:
    // Leftovers from an earlier run are removed before the folder is created, so each test starts
    // empty. The name is appended directly because GetTempPathW ends its result with a backslash.
    explicit TempFolder(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + name;
        RemoveTree(path);
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path); }
    // folder / L"a.txt" gives the full path. A subfolder may be given with a backslash, as in
    // logs\\run.log.
    std::wstring operator/(const std::wstring& name) const { return path + L"\\" + name; }
    std::wstring path;
};

// CREATE_ALWAYS truncates any file already there. An empty vector skips WriteFile and leaves a
// zero-byte file; otherwise success needs every byte written in the one call.
bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    CloseHandle(f);
    return ok;
}

// 256 MiB in 1 MiB pieces of noise, zeros, text and a repeating table.
bool WriteMixed(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const size_t kPiece = 1 << 20;
    std::vector<uint8_t> table(kPiece);
    // Each group of four bytes holds (i/4)*37, cut to eight bits, plus 0..3, so bytes 4..7 are 37,
    // 38, 39, 40. Because 37 is odd, the pattern repeats only every 1024 bytes, which gives
    // deflate long matches, unlike the noise pieces.
    for (size_t i = 0; i < kPiece; ++i) table[i] = static_cast<uint8_t>((i / 4) * 37 + (i % 4));
    bool ok = true;
    for (unsigned i = 0; i < 256 && ok; ++i) {
        std::vector<uint8_t> piece;
        // The kind of piece i comes from i % 4: noise seeded with i, zeros, text seeded with i,
        // then the table. That gives 64 pieces of each kind and 256 MiB in total.
        switch (i % 4) {
        case 0: piece = ziptest::RandomBytes(kPiece, i); break;
        case 1: piece.assign(kPiece, 0); break;
        case 2: piece = ziptest::Text(kPiece, i); break;
        default: piece = table; break;
        }
        DWORD written = 0;
        // The loop stops at the first failed or short write, and ok carries that result out.
        ok = WriteFile(f, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) && written == piece.size();
    }
    CloseHandle(f);
    return ok;
}

// Builds a local wall-clock time with day of week and milliseconds at zero, then converts it to
// the UTC FILETIME that SetFileTime expects, so the file shows the given local time.
FILETIME LocalToFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME st = {year, month, 0, day, hour, minute, second, 0};
    FILETIME local = {}, utc = {};
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

// Unix seconds of a local calendar time, by the zone's rules.
long long UnixOfLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME local = {year, month, 0, day, hour, minute, second, 0}, utc = {};
    // A null zone means the current time zone, applied to this particular date.
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
    FILETIME ft;
    SystemTimeToFileTime(&utc, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100 ns ticks since 1601. Dividing by 10^7 gives seconds, and subtracting
    // 11644473600, the seconds from 1601 to 1970, gives Unix time. For example, 1970-01-01
    // 09:10:12 at nine hours east is 00:10:12 UTC, which is 612.
    return static_cast<long long>(u.QuadPart / 10000000ull) - 11644473600ll;
}

// Formats the file's last write time in local time, the form the reader's date field is compared
// in. Seconds are rounded down to even because the DOS time stores seconds halved, so 13:14:15
// becomes 13:14:14.
std::string DosTimeText(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    FILETIME local;
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    SYSTEMTIME st;
    FileTimeToSystemTime(&local, &st);
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond / 2 * 2);
    return text;
}

// Consecutive separators give empty parts, but a trailing separator adds none, so the output's
// final newline yields no extra line.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

struct Source {
    std::wstring file;   // as given to ZipAddFileW, in the folder
    std::string stored;  // the name in the archive
    // 8 means deflated and 0 means stored. The expected method follows the name: .ZIP and .tgz are
    // stored, while archive.zip.txt is not.
    int method;
    std::vector<uint8_t> bytes;
};

// Each archive is read back by the host's tools, started from Wine: under a
// loaded machine that takes minutes.
ORVELA_SUITE_BUDGET(ZipArchive, 600);

TEST(ZipArchive, CommonToolsReadWhatItWrites)
{
    using ziptest::RandomBytes;
    using ziptest::Text;
    TempFolder folder(L"orvela-zip-test");
    CreateDirectoryW((folder / L"logs").c_str(), nullptr);
    // mixed.bin (256 MiB) and program.exe (a copy of this program) are
    // written below.
    std::vector<Source> sources = {
        {L"empty.txt", "empty.txt", 8, {}},
        {L"random.bin", "random.bin", 8, RandomBytes(1 << 20, 1)},
        {L"zeros.bin", "zeros.bin", 8, std::vector<uint8_t>(8 << 20, 0)},
        {L"text.txt", "text.txt", 8, Text(300000, 2)},
        {L"mixed.bin", "mixed.bin", 8, {}},
        {L"backup.ZIP", "backup.ZIP", 0, RandomBytes(3000, 3)},
        {L"data.tgz", "data.tgz", 0, Text(3000, 4)},
        {L"archive.zip.txt", "archive.zip.txt", 8, Text(3000, 5)},
        {L"logs\\run.log", "logs/run.log", 8, Text(5000, 6)},
        {L"readonly.txt", "readonly.txt", 8, Text(100, 7)},
        {L"program.exe", "program.exe", 8, {}},
        {L"old.txt", "old.txt", 8, Text(200, 8)},
        {L"future.txt", "future.txt", 8, Text(200, 9)},
    };
    // The contents are only needed to create the files, because the reader compares each entry
    // with the file on disk. Clearing the vectors frees about 9 MiB before the 256 MiB file is
    // written.
    for (Source& s : sources) {
        ASSERT_TRUE(WriteBytes(folder / s.file, s.bytes)) << s.stored;
        s.bytes.clear();
    }
    ASSERT_TRUE(WriteMixed(folder / L"mixed.bin"));
    // The attribute is set only after writing, since WriteBytes could not reopen a read-only file.
    // The expected attributes below are read back from disk.
    ASSERT_TRUE(SetFileAttributesW((folder / L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    wchar_t self[MAX_PATH];
    // A copy of the running test program gives a real executable image. It is the only source
    // expected to get the owner-execute bit.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_TRUE(CopyFileW(self, (folder / L"program.exe").c_str(), FALSE));
    // Times the fields cannot hold: 1965 and 2040, local.
    for (auto [name, year] : {std::pair<const wchar_t*, WORD>{L"old.txt", 1965}, {L"future.txt", 2040}}) {
        HANDLE f = CreateFileW((folder / name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // The creation, access and write times all become 8 July at 09:10:12 local time. 1965 lies
        // before both the DOS epoch of 1980 and Unix time, and 2040 lies past the signed 32-bit
        // Unix range, which ends in 2038.
        FILETIME t = LocalToFileTime(year, 7, 8, 9, 10, 12);
        ASSERT_TRUE(SetFileTime(f, &t, &t, &t));
        CloseHandle(f);
    }

    std::wstring archivePath = folder / L"report.zip";
    ZipArchive* archive = ZipCreateArchive(archivePath.c_str());
    ASSERT_NE(nullptr, archive);
    // kind 2 is what a handle from ZipCreateArchive carries. BadHandlesAndNames shows that any
    // other value is refused as not an archive.
    EXPECT_EQ(2, archive->kind);
    // Entries are added in the order of sources, and the reader's output order is checked against
    // that order below.
    for (const Source& s : sources)
        EXPECT_EQ(kZipOk, ZipAddFileW(archive, s.file.c_str(), (folder / s.file).c_str())) << s.stored;
    // The missing source must leave no entry, since exactly the thirteen sources are expected
    // later.
    EXPECT_EQ(kZipOpenFailed, ZipAddFileW(archive, L"missing.txt", (folder / L"no such file.txt").c_str()));
    EXPECT_EQ(kZipOk, ZipCloseArchive(archive->writer));
    WIN32_FILE_ATTRIBUTE_DATA closedOnce;
    // The size after the first close is compared with the size after a second close and a refused
    // add. Equal sizes show that neither of them wrote anything.
    GetFileAttributesExW(archivePath.c_str(), GetFileExInfoStandard, &closedOnce);
    EXPECT_EQ(kZipOk, ZipCloseArchive(archive->writer));
    EXPECT_EQ(kZipClosed, ZipAddFileW(archive, L"late.txt", (folder / L"text.txt").c_str()));
    WIN32_FILE_ATTRIBUTE_DATA closedTwice;
    GetFileAttributesExW(archivePath.c_str(), GetFileExInfoStandard, &closedTwice);
    EXPECT_EQ(closedOnce.nFileSizeLow, closedTwice.nFileSizeLow) << "the directory is written once";
    delete archive;

    // The host tools run outside Wine, so they need the Unix form of each path. An empty result
    // stops the test.
    std::string unixArchive = hosttools::UnixPath(archivePath);
    ASSERT_FALSE(unixArchive.empty());
    std::string out;
    // unzip -t checks every entry's CRC. Both a zero exit status and its summary line are
    // required.
    EXPECT_EQ(0, hosttools::RunHostTool("unzip -t '" + unixArchive + "'", &out)) << out;
    EXPECT_NE(std::string::npos, out.find("No errors detected")) << out;

    std::string command = "python3 '" + hosttools::UnixPath(Wide(testpaths::SourceA("tests/report/read_zip.py"))) +
                          "' '" + unixArchive + "'";
    // Each argument pairs a stored name with the file it came from, so the script can compare
    // contents. Everything is wrapped in single quotes for the shell.
    for (const Source& s : sources) command += " '" + s.stored + "=" + hosttools::UnixPath(folder / s.file) + "'";
    ASSERT_EQ(0, hosttools::RunHostTool(command, &out)) << out;
    std::map<std::string, std::vector<std::string>> entries;
    std::vector<std::string> order;
    bool tested = false;
    for (const std::string& line : Split(out, '\n')) {
        if (line == "testzip None") tested = true;
        std::vector<std::string> f = Split(line, '\t');
        // Only lines of exactly 13 tab-separated fields starting with "entry" count as entries.
        // The fields used are: 1 name, 2 flags, 3 method, 4 date, 5 external attributes in hex, 6
        // size, 7 compressed size, 8 CRC, 9 whether the bytes match, 10 the local header's values,
        // 11 the local timestamps and 12 the central one. "testzip None" is what zipfile.testzip
        // prints when no entry has a bad CRC.
        if (f.size() == 13 && f[0] == "entry") {
            entries[f[1]] = f;
            order.push_back(f[1]);
        }
    }
    EXPECT_TRUE(tested) << out;
    ASSERT_EQ(sources.size(), order.size()) << out;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        SCOPED_TRACE(s.stored);
        ASSERT_EQ(s.stored, order[i]);
        const std::vector<std::string>& f = entries[s.stored];
        // Deflated entries carry exactly bit 1 (value 2), stored ones carry no bit, so no entry
        // may use a data descriptor.
        EXPECT_EQ(std::to_string(s.method == 8 ? 2 : 0), f[2]) << "flag bits";
        EXPECT_EQ(std::to_string(s.method), f[3]) << "compress type";
        EXPECT_EQ("1", f[9]) << "bytes equal";
        // The local header carries the final flags, CRC and sizes.
        EXPECT_EQ(f[2] + "," + f[8] + "," + f[7] + "," + f[6], f[10]);
        if (s.method == 0) {
            EXPECT_EQ(f[6], f[7]) << "stored: compressed size = size";
        }

        std::wstring path = folder / s.file;
        DWORD attributes = GetFileAttributesW(path.c_str());
        // The expected Unix mode is regular file (0x8000) and owner read (0x100), plus owner write
        // (0x80) unless the file is read-only, plus owner execute (0x40) for the program only. The
        // mode fills the high 16 bits, and the DOS attributes masked with 0x37 fill the low ones,
        // so a normal file with attribute 0x20 gives 81800020.
        unsigned mode = 0x8000 | 0x100 | ((attributes & FILE_ATTRIBUTE_READONLY) ? 0 : 0x80) |
                        (s.stored == "program.exe" ? 0x40 : 0);
        char expectedAttributes[16];
        snprintf(expectedAttributes, sizeof expectedAttributes, "%08lx",
                 static_cast<unsigned long>((mode << 16) | (attributes & 0x37)));
        EXPECT_EQ(expectedAttributes, f[5]);
        // 1965 is clamped to the first DOS date, 1980-01-01 at midnight. 2040 still fits the DOS
        // fields, so future.txt keeps the file's own time.
        if (s.stored == "old.txt") {
            EXPECT_EQ("1980-01-01 00:00:00", f[4]);
        } else {
            EXPECT_EQ(DosTimeText(path), f[4]);
        }
    }
    EXPECT_EQ("8100", entries["readonly.txt"][5].substr(0, 4)) << "read-only: 0x81000000 and DOS bits";
    EXPECT_EQ("81c0", entries["program.exe"][5].substr(0, 4)) << "owner execute";
    EXPECT_EQ("0", entries["empty.txt"][6]);
    EXPECT_EQ("2", entries["empty.txt"][7]) << "an empty deflated entry is two bytes";
    EXPECT_EQ("00000000", entries["empty.txt"][8]);
    // The extended timestamps: the local date clamped, then taken to UTC,
    // here from nine hours east (TZ=JST-9; the host keeps its own access
    // times, so the middle one is not looked at).
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    // The expected Unix values hold only for a zone nine hours east with no daylight saving. Bias
    // is minutes to add to local time to get UTC.
    EXPECT_EQ(-540, zone.Bias);
    // The Unix dates are clamped to 1970-01-01 and 2037-12-31 while keeping the time of day.
    // 09:10:12 local is 00:10:12 UTC, which gives 612 and 2145831012.
    std::string old = std::to_string(UnixOfLocal(1970, 1, 1, 9, 10, 12));
    std::string future = std::to_string(UnixOfLocal(2037, 12, 31, 9, 10, 12));
    EXPECT_EQ("612", old);
    EXPECT_EQ("2145831012", future);
    for (auto [name, expected] : {std::pair<std::string, std::string>{"old.txt", old}, {"future.txt", future}}) {
        std::vector<std::string> local = Split(entries[name][11], ',');
        ASSERT_EQ(3u, local.size()) << name;
        EXPECT_EQ(expected, local[0]) << name << ": modification";
        EXPECT_EQ(expected, local[2]) << name << ": creation";
        EXPECT_EQ(expected, entries[name][12]) << name << ": central";
    }
}

TEST(ZipArchive, BadHandlesAndNames)
{
    TempFolder folder(L"orvela-zip-names");
    ASSERT_TRUE(WriteBytes(folder / L"a.txt", ziptest::Text(100, 1)));
    std::wstring source = folder / L"a.txt";
    // Creating an archive in a folder that does not exist returns null rather than a handle.
    EXPECT_EQ(nullptr, ZipCreateArchive((folder / L"no folder\\x.zip").c_str()));
    EXPECT_EQ(kZipBadArgument, ZipAddFileW(nullptr, L"a.txt", source.c_str()));
    ZipArchive* archive = ZipCreateArchive((folder / L"names.zip").c_str());
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(kZipBadArgument, ZipAddFileW(archive, L"", source.c_str()));
    // 260 characters are refused and 259 are accepted below, the same limit ZipWriter applies to
    // names.
    EXPECT_EQ(kZipBadArgument, ZipAddFileW(archive, std::wstring(260, L'n').c_str(), source.c_str()));
    // Changing the tag shows that ZipAddFileW checks it before using the archive. It is set back
    // to 2 so the rest of the test still works.
    archive->kind = 1;
    EXPECT_EQ(kZipNotArchive, ZipAddFileW(archive, L"a.txt", source.c_str()));
    archive->kind = 2;
    EXPECT_EQ(kZipOk, ZipAddFileW(archive, std::wstring(259, L'n').c_str(), source.c_str()));
    EXPECT_EQ(kZipOk, ZipCloseArchive(archive->writer));
    delete archive;
    EXPECT_EQ(kZipBadArgument, ZipCloseArchive(nullptr));
    // -tq tests quietly. Only the exit status matters, so no output is collected.
    EXPECT_EQ(0, hosttools::RunHostTool("unzip -tq '" + hosttools::UnixPath(folder / L"names.zip") + "'"));
}

}  // namespace
