/*
 * Recognises 8-bit HTML pages by a leading doctype or html tag, or by an html tag shortly after
 * any "<!" start, and sizes them by searching for the closing tag.
 */
#include "engine/scan/analysers/FileHTMAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "engine/scan/analysers/EndMarkerFinder.h"

namespace {

constexpr int kLastTagStart = 504;  // "<HTML>" looked for at 0 .. 504 after a "<!" start
constexpr uint64_t kHtmlLimit = 1048576;

}  // namespace

void FileHTMAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kHTM);
}

int FileHTMAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    bool page = EqualIgnoringCase(p, "<!DOCTYPE HTML", 14) || EqualIgnoringCase(p, "<HTML>", 6);
    // With a comment or other "<!" opener first, offsets 0 to 504 are tried, so the last compare
    // reads bytes up to offset 509.
    if (!page && p[0] == '<' && p[1] == '!')
        for (int i = 0; i <= kLastTagStart && !page; ++i) page = EqualIgnoringCase(p + i, "<HTML>", 6);
    if (!page) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileHTMAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    return endFinder.FindEndMarker(record, device, MakeEndMarkerSpec("</HTML>", kHtmlLimit));
}
