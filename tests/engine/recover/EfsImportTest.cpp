/*
 * Checks how an encrypted file is exported and imported. WriteEfsStreamHeader puts a fixed-size
 * header into a RecoverOutput, and WriteExport lays down that header, a $EFS stream and the data
 * as a file on disk. ImportEfsRawFile reads such an export back and feeds the import seam one
 * stream: the export's head, a data-stream header, then data blocks of at most 65536 bytes.
 * CapturedImport stands in for the import while it lives and records each open, write and close
 * and every byte it is handed, and a RecordingCallback can cancel. The tests also check that the
 * export is left unchanged, that no temporary .EFS file is left or overwritten, and that cancel or
 * a bad export opens nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/recover/EfsImport.h"
#include "platform/ByteOrder.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;

namespace {

// Each byte steps by 13 from seed and wraps at 256, so a shifted or swapped piece compares
// unequal; with seed 1, index 20 gives uint8_t(1 + 260) = 5.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13);
    return v;
}

// A raw export as the writer leaves it: header, $EFS stream, data.
std::vector<uint8_t> WriteExport(const std::wstring& path, const std::vector<uint8_t>& efs,
                                 const std::vector<uint8_t>& data)
{
    {
        // The inner scope ends the RecoverOutput before ReadBack reads the file it made.
        RecoverOutput out(path.c_str(), RecoverOutput::kModeCreate);
        EXPECT_EQ(1, WriteEfsStreamHeader(out, uint32_t(efs.size())));
        out.Write(efs.data(), uint32_t(efs.size()));
        out.Write(data.data(), uint32_t(data.size()));
    }
    // The export's bytes as they are on disk, so a test can check the export is unchanged after
    // the import.
    return ReadBack(path);
}

// True when ascii sits at offset at as UTF-16LE, each character followed by a zero byte; a text
// that would run past the end of b answers false instead of reading out of range.
bool HasText(const std::vector<uint8_t>& b, size_t at, const char* ascii)
{
    for (size_t i = 0; ascii[i]; ++i)
        if (at + 2 * i + 1 >= b.size() || b[at + 2 * i] != uint8_t(ascii[i]) || b[at + 2 * i + 1] != 0) return false;
    return true;
}

}  // namespace

TEST(EfsExport, HeaderCarriesTheStreamLengthAndFailedWritesShow)
{
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 100);
    // A 100-byte memory sink takes the whole header, and GetUsed shows exactly
    // kEfsExportHeaderBytes were written.
    ASSERT_EQ(1, WriteEfsStreamHeader(sink, 200));
    ASSERT_EQ(kEfsExportHeaderBytes, sink.GetUsed());
    std::unique_ptr<uint8_t[]> h = sink.TakeOutputBuffer();
    const std::vector<uint8_t> b(h.get(), h.get() + kEfsExportHeaderBytes);
    EXPECT_EQ(0x100u, ReadLE32(&b[0]));
    EXPECT_TRUE(HasText(b, 4, "ROBS"));
    EXPECT_EQ(0u, ReadLE64(&b[12]));
    EXPECT_EQ(30u, ReadLE32(&b[20]));
    EXPECT_TRUE(HasText(b, 24, "NTFS"));
    EXPECT_EQ(2u, ReadLE32(&b[44]));
    EXPECT_EQ(0x1910u, ReadLE16(&b[48]));
    // The length passed in, 200, is stored here as 216, which is 16 more than the stream.
    EXPECT_EQ(216u, ReadLE32(&b[50]));
    EXPECT_TRUE(HasText(b, 54, "GURE"));
    EXPECT_EQ(0u, ReadLE32(&b[62]));

    // A 10-byte sink cannot hold the header, so the write answers 0 instead of writing part of it.
    RecoverOutput tiny(nullptr, RecoverOutput::kModeMemory, 10);
    EXPECT_EQ(0, WriteEfsStreamHeader(tiny, 200));
}

TEST(EfsImport, StreamHoldsTheExportThenTheDataInBlocks)
{
    const std::wstring dir = NewTargetFolder();
    const std::vector<uint8_t> efs = Pattern(200, 1);
    // Each case gives the file's logical size, the data in the export, and the block sizes the
    // stream should split it into; 70000 rounds up to 70144 = 137 * 512, split as 65536 + 4608.
    struct Case {
        uint64_t fileSize;
        size_t dataBytes;  // in the export (rounded up to 512)
        std::vector<uint32_t> pieces;
    } cases[] = {
        {1000, 1024, {1024}},
        {131072, 131072, {65536, 65536}},
        {70000, 70144, {65536, 4608}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        const std::wstring target = Join(dir, L"secret" + std::to_wstring(c.fileSize) + L".doc");
        const std::vector<uint8_t> data = Pattern(c.dataBytes, 7);
        const std::vector<uint8_t> exported = WriteExport(target, efs, data);
        // While import lives, the import seam is routed to it, so everything ImportEfsRawFile
        // writes lands in import.stream.
        CapturedImport import;
        RecoverContext context;
        ASSERT_EQ(1, ImportEfsRawFile(target.c_str(), context, c.fileSize));
        // The target is opened once with the import flags, written once and closed once, the
        // context handed out at open comes back, and no piece read fails.
        EXPECT_EQ(1, import.opens);
        EXPECT_EQ(target, import.openedPath);
        EXPECT_EQ(kEfsCreateForImport, import.openFlags);
        EXPECT_EQ(1, import.writes);
        EXPECT_EQ(1, import.closes);
        EXPECT_EQ(0, import.foreignContexts);
        EXPECT_EQ(0, import.failedReads);

        const std::vector<uint8_t>& s = import.stream;
        // The export's header and stream, unchanged.
        ASSERT_GE(s.size(), kEfsExportHeaderBytes + efs.size() + kEfsDataStreamHeaderBytes);
        EXPECT_TRUE(std::equal(exported.begin(), exported.begin() + kEfsExportHeaderBytes + efs.size(), s.begin()));
        size_t at = kEfsExportHeaderBytes + efs.size();
        // The data-stream header follows the export's head and is checked field by field at fixed
        // offsets.
        EXPECT_EQ(42u, ReadLE32(&s[at]));
        EXPECT_TRUE(HasText(s, at + 4, "NTFS"));
        EXPECT_EQ(14u, ReadLE32(&s[at + 24]));
        EXPECT_TRUE(HasText(s, at + 28, "::$DATA"));
        at += kEfsDataStreamHeaderBytes;
        // left counts file bytes not yet placed in a block, so each block's valid count is
        // min(piece, left); for 70000 that is 65536, then 70000 - 65536 = 4464 of a 4608-byte
        // piece.
        uint64_t left = c.fileSize;
        size_t dataAt = 0;
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            const uint32_t piece = c.pieces[k];
            ASSERT_LE(at + kEfsBlockHeaderBytes + piece, s.size());
            const uint8_t* h = &s[at];
            const uint32_t valid = uint32_t(std::min<uint64_t>(piece, left));
            // The first word is the piece plus 512, the block header's size; the piece's data
            // starts 512 bytes past the header.
            EXPECT_EQ(piece + 512, ReadLE32(h));
            EXPECT_TRUE(HasText(s, at + 4, "GURE"));
            EXPECT_EQ(uint64_t(k) * 65536, ReadLE64(h + 16));
            EXPECT_EQ(k, ReadLE16(h + 18));
            EXPECT_EQ(496u, ReadLE32(h + 24));
            EXPECT_EQ(valid, ReadLE32(h + 28));
            EXPECT_EQ(valid, ReadLE32(h + 32));
            EXPECT_EQ(0x10100000u, ReadLE32(h + 36));
            EXPECT_EQ(0x0001010Bu, ReadLE32(h + 40));
            EXPECT_EQ(piece, ReadLE32(h + 44));
            // Past the fields, the rest of the 512-byte block header is zeros.
            EXPECT_TRUE(std::all_of(h + 48, h + 512, [](uint8_t b) { return b == 0; }));
            EXPECT_TRUE(std::equal(data.begin() + dataAt, data.begin() + dataAt + piece, s.begin() + at + 512));
            at += kEfsBlockHeaderBytes + piece;
            dataAt += piece;
            left -= valid;
        }
        // Nothing follows the last block.
        EXPECT_EQ(s.size(), at);
        // No target.EFS file is left beside the export after the import.
        EXPECT_FALSE(Exists(target + L".EFS"));
        EXPECT_EQ(exported, ReadBack(target));
    }
}

// The temporary file never replaces a file that was there; without an
// import (the platform has none, or it refuses) the export stays as it is.
TEST(EfsImport, TemporaryFilesAreTheWritersOwnAndAFailedImportKeepsTheExport)
{
    const std::wstring dir = NewTargetFolder();
    const std::wstring target = Join(dir, L"report.doc");
    const std::vector<uint8_t> exported = WriteExport(target, Pattern(100, 3), Pattern(512, 9));
    // A file already named target.EFS must survive the import, and no numbered _000.EFS may be
    // left behind.
    WriteWhole(target + L".EFS", Text("a saved file of that name"));
    {
        CapturedImport import;
        RecoverContext context;
        EXPECT_EQ(1, ImportEfsRawFile(target.c_str(), context, 500));
        EXPECT_EQ(1, import.writes);
    }
    EXPECT_EQ(Text("a saved file of that name"), ReadBack(target + L".EFS"));
    EXPECT_FALSE(Exists(target + L"_000.EFS"));

    {
        CapturedImport refusing;
        // A refusal at open still lets ImportEfsRawFile answer 1, but nothing is written or
        // closed.
        refusing.openAnswer = kRecoverErrNotImplemented;
        RecoverContext context;
        EXPECT_EQ(1, ImportEfsRawFile(target.c_str(), context, 500));
        EXPECT_EQ(1, refusing.opens);
        EXPECT_EQ(0, refusing.writes);
        EXPECT_EQ(0, refusing.closes);
    }
    // The platform's own import (Wine has a stub that answers 120).
    RecoverContext context;
    // With no CapturedImport alive, the platform's own import is used, and whatever it answers,
    // the files found before it stay as they were.
    EXPECT_EQ(1, ImportEfsRawFile(target.c_str(), context, 500));
    EXPECT_EQ(exported, ReadBack(target));
    EXPECT_FALSE(Exists(target + L"_000.EFS"));
    EXPECT_FALSE(Exists(target + L"_001.EFS"));
    EXPECT_EQ(Text("a saved file of that name"), ReadBack(target + L".EFS"));
}

TEST(EfsImport, CancelOrAnUnreadableExportBuildsNoStream)
{
    const std::wstring dir = NewTargetFolder();
    const std::wstring target = Join(dir, L"big.doc");
    WriteExport(target, Pattern(64, 3), Pattern(3 * 65536, 9));
    CapturedImport import;
    RecordingCallback callback;
    // Cancel comes at the first CheckCancel, before the import is opened.
    callback.cancelOn = [](const std::string& slot) { return slot == "CheckCancel"; };
    RecoverContext context;
    context.callback = &callback;
    EXPECT_EQ(0, ImportEfsRawFile(target.c_str(), context, 3 * 65536));
    EXPECT_EQ(1, callback.cancelChecks);
    EXPECT_EQ(0, import.opens);
    EXPECT_FALSE(Exists(target + L".EFS"));

    // No export at the path, and one whose header declares a stream too
    // long for any export.
    context.callback = nullptr;
    EXPECT_EQ(0, ImportEfsRawFile(Join(dir, L"missing.doc").c_str(), context, 10));
    std::vector<uint8_t> bad = ReadBack(target);
    // Offset 50 holds the declared stream length (216 for a 200-byte stream); 0x7FFFFFFF is more
    // than this export holds, so the import gives up without opening.
    WriteLE32(&bad[50], 0x7FFFFFFF);
    WriteWhole(target, bad);
    EXPECT_EQ(0, ImportEfsRawFile(target.c_str(), context, 10));
    EXPECT_EQ(0, import.opens);
    EXPECT_FALSE(Exists(target + L".EFS"));
}
