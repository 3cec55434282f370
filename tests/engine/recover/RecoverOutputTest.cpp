/*
 * Tests RecoverOutput, the sink the writer writes into, and CopyDataRuns, which copies a file's
 * clusters from a device into such a sink. A memory sink has a fixed capacity and a zeroed buffer
 * that it hands over once through TakeOutputBuffer, while the file modes open or create a file as
 * their mode says. CopyDataRuns runs against a MemoryDevice that records each read and can be told
 * to fail. The checks cover reads of at most 2048 sectors a step, 128-sector retries after a
 * failed step, holes as zeros, output cut to the file's size, and the status given for missing
 * data, overflow, write failure and cancel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/recover/RecoverOutput.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;

namespace {

// The device's bytes of sectors [first, first + count).
std::vector<uint8_t> Sectors(const MemoryDevice& d, uint64_t first, uint64_t count)
{
    // Builds the expected bytes straight from the device image, kSectorSize bytes per sector,
    // without going through any read call.
    return std::vector<uint8_t>(d.bytes.begin() + first * kSectorSize, d.bytes.begin() + (first + count) * kSectorSize);
}

// Keeps only the bytes written, so a sink of capacity n that got m < n bytes yields m bytes rather
// than its zero tail.
std::vector<uint8_t> Taken(RecoverOutput& sink)
{
    const uint32_t n = sink.GetUsed();
    std::unique_ptr<uint8_t[]> b = sink.TakeOutputBuffer();
    return std::vector<uint8_t>(b.get(), b.get() + n);
}

}  // namespace

TEST(RecoverOutput, MemorySinkRefusesWhatDoesNotFitAndKeepsWhatItHad)
{
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 100);
    ASSERT_TRUE(sink.IsOpen());
    std::vector<uint8_t> a(60, 0xAA), b(41, 0xBB), c(40, 0xCC);
    // 60 + 41 would pass 100, so the second write is refused whole and used stays 60; 60 + 40 fits
    // exactly, after which even one byte is refused.
    EXPECT_EQ(1, sink.Write(a.data(), 60));
    EXPECT_EQ(0, sink.Write(b.data(), 41));
    EXPECT_EQ(60u, sink.GetUsed());
    EXPECT_EQ(1, sink.Write(c.data(), 40));
    EXPECT_EQ(0, sink.Write(c.data(), 1));
    std::unique_ptr<uint8_t[]> buffer = sink.TakeOutputBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(0xAA, buffer[59]);
    EXPECT_EQ(0xCC, buffer[60]);
    // The buffer can be taken once; a second take returns null.
    EXPECT_FALSE(sink.TakeOutputBuffer());

    // A new buffer starts zeroed: bytes never written read as zeros.
    RecoverOutput fresh(nullptr, RecoverOutput::kModeMemory, 16);
    fresh.Write(a.data(), 4);
    std::unique_ptr<uint8_t[]> f = fresh.TakeOutputBuffer();
    EXPECT_EQ(0xAA, f[3]);
    EXPECT_EQ(0, f[4]);
    EXPECT_EQ(0, f[15]);
}

TEST(RecoverOutput, FileModesOpenAndCreateAsTheirTableSays)
{
    const std::wstring dir = NewTargetFolder();
    const std::wstring missing = Join(dir, L"missing.bin"), present = Join(dir, L"present.bin");
    WriteWhole(present, Text("old contents"));

    // Read, Write and ReadWrite open only a file that exists; 9 is no mode and opens nothing.
    struct Case {
        int mode;
        const std::wstring* path;
        bool opens;
    } cases[] = {
        {RecoverOutput::kModeRead, &missing, false},      {RecoverOutput::kModeWrite, &missing, false},
        {RecoverOutput::kModeReadWrite, &missing, false}, {RecoverOutput::kModeRead, &present, true},
        {RecoverOutput::kModeWrite, &present, true},      {RecoverOutput::kModeReadWrite, &present, true},
        {9, &present, false},
    };
    for (const Case& c : cases) {
        RecoverOutput out(c.path->c_str(), c.mode);
        EXPECT_EQ(c.opens ? 1 : 0, out.IsOpen()) << "mode " << c.mode;
    }
    // None of those opens created the missing file or changed the present one.
    EXPECT_FALSE(Exists(missing));
    EXPECT_EQ(Text("old contents"), ReadBack(present));

    {
        // Read-only: a write is refused.
        RecoverOutput reader(present.c_str(), RecoverOutput::kModeRead);
        // A sink opened for reading refuses writes but reads, and got reports how many bytes came
        // back.
        EXPECT_EQ(0, reader.Write("x", 1));
        uint8_t head[3];
        uint32_t got = 0;
        EXPECT_EQ(1, reader.Read(head, 3, got));
        EXPECT_EQ(3u, got);
        EXPECT_EQ(0, memcmp(head, "old", 3));
    }
    {
        // Open-always keeps what is there and makes what is not.
        RecoverOutput keep(present.c_str(), RecoverOutput::kModeOpenAlways);
        RecoverOutput make(missing.c_str(), RecoverOutput::kModeOpenAlways);
        EXPECT_TRUE(keep.IsOpen() && make.IsOpen());
    }
    EXPECT_EQ(Text("old contents"), ReadBack(present));
    // Open-always made the missing file.
    EXPECT_TRUE(Exists(missing));

    {
        // A file that exists is never taken by OpenNew.
        RecoverOutput fresh;
        EXPECT_EQ(0, fresh.OpenNew(present.c_str()));
        // The refusal is kept and can be read through GetLastError.
        EXPECT_EQ(kRecoverErrFileExists, fresh.GetLastError());
        // Create empties it.
        RecoverOutput create(present.c_str(), RecoverOutput::kModeCreate);
        ASSERT_TRUE(create.IsOpen());
        EXPECT_EQ(1, create.Write("new", 3));
        // After Close, IsOpen answers 0 and every write is refused.
        create.Close();
        EXPECT_EQ(0, create.IsOpen());
        EXPECT_EQ(0, create.Write("x", 1));
    }
    EXPECT_EQ(Text("new"), ReadBack(present));
}

TEST(CopyDataRuns, ReadsAtMost2048SectorsAStepAndWritesExactlyTheSize)
{
    MemoryDevice device(6000);
    // reads are the device calls expected, each as a first sector and a count, and expected gives
    // the output as sector ranges with UINT64_MAX standing for zeros, cut to size. In the cases,
    // cluster 2 with 8 sectors per cluster is sector 16, read as a whole cluster of 8; 5000
    // sectors are read as 2048 + 2048 + 904; 129 * 512 + 1 bytes need 130 sectors, so two
    // 128-sector chunks (256) are read; and cluster -1 is a hole of 2 * 4 zero sectors.
    struct Case {
        const char* what;
        std::vector<DataRun> runs;
        int32_t spc;
        uint64_t size;
        std::vector<ReadCall> reads;
        std::vector<std::pair<uint64_t, uint64_t>> expected;  // sector ranges of the output, {-1: zeros}
    } cases[] = {
        {"1000 bytes in one 4 KiB cluster", {{2, 1}}, 8, 1000, {{16, 8}}, {{16, 2}}},
        {"a run of 300 sectors", {{10, 300}}, 1, 300 * 512, {{10, 300}}, {{10, 300}}},
        {"a run of 5000 sectors", {{10, 5000}}, 1, 5000 * 512, {{10, 2048}, {2058, 2048}, {4106, 904}}, {{10, 5000}}},
        // Only the 128-sector chunks that hold the file's bytes are read.
        {"a run longer than the file", {{10, 3000}}, 1, 129 * 512 + 1, {{10, 256}}, {{10, 130}}},
        {"a sparse run", {{-1, 2}, {5, 1}}, 4, 3 * 2048, {{20, 4}}, {{UINT64_MAX, 8}, {20, 4}}},
        {"runs shorter than the size", {{3, 2}}, 1, 5000, {{3, 2}}, {{3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearCalls();
        std::unique_ptr<IDataRunList> runs(new CNoneResidentNTFSDataRunList());
        for (const DataRun& r : c.runs) runs->AppendRunCopy(r);
        RecoverContext context;
        context.device = &device;
        context.sectorsPerCluster = c.spc;
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, uint32_t(c.size));
        // The sink holds exactly c.size bytes, so any write past the size would be refused and
        // fail the copy.
        EXPECT_EQ(kRecoverOk, CopyDataRuns(runs.get(), context, sink, c.size));

        std::vector<uint8_t> expected;
        for (auto& range : c.expected) {
            // A UINT64_MAX range is a hole: that many sectors of zeros, with no read.
            const std::vector<uint8_t> part = range.first == UINT64_MAX ? std::vector<uint8_t>(range.second * 512, 0)
                                                                        : Sectors(device, range.first, range.second);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        // Only the last sector's bytes beyond the file's size are dropped.
        if (expected.size() > c.size) expected.resize(c.size);
        EXPECT_EQ(expected, Taken(sink));
        const std::vector<ReadCall> calls = device.Calls();
        // Reads must match in number and in order, by first sector and count.
        ASSERT_EQ(c.reads.size(), calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(c.reads[i].first, calls[i].first);
            EXPECT_EQ(c.reads[i].count, calls[i].count);
        }
    }
}

// A step whose read fails is read again chunk by chunk: only the 128-sector
// chunk that cannot be read is zeros, not the step, and not what the
// buffer held from the step before.
TEST(CopyDataRuns, AFailedStepLosesOnlyTheChunkThatCannotBeRead)
{
    MemoryDevice device(6000);
    // Any read that covers sector 2100 fails: the second step (2048, 252) fails, so it is read
    // again as (2048, 128), which fails and becomes zeros, and (2176, 124), which succeeds.
    device.failWhen = [](uint64_t first, uint64_t count) { return first <= 2100 && 2100 < first + count; };
    IDataRunList runs;
    runs.AppendRun(0, 2300);
    RecoverContext context;
    context.device = &device;
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 2300 * 512);
    EXPECT_EQ(kRecoverOk, CopyDataRuns(&runs, context, sink, 2300 * 512));
    std::vector<uint8_t> expected = Sectors(device, 0, 2048);
    expected.resize(expected.size() + 128 * 512, 0);
    const std::vector<uint8_t> tail = Sectors(device, 2176, 124);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(expected, Taken(sink));
    const std::vector<ReadCall> calls = device.Calls();
    const std::vector<std::pair<uint64_t, uint64_t>> reads = {{0, 2048}, {2048, 252}, {2048, 128}, {2176, 124}};
    ASSERT_EQ(reads.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(reads[i].first, calls[i].first);
        EXPECT_EQ(reads[i].second, calls[i].count);
    }
}

TEST(CopyDataRuns, UnreadableSectorsInsideTheDeviceAreZeros)
{
    MemoryDevice device(64);
    // Only reads that start at sector 10 fail, so the first 512 bytes are zeros, sector 20 is
    // read, and the copy still succeeds.
    device.failWhen = [](uint64_t first, uint64_t) { return first == 10; };
    IDataRunList runs;
    runs.AppendRun(10, 1);
    runs.AppendRun(20, 1);
    RecoverContext context;
    context.device = &device;
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 1024);
    EXPECT_EQ(kRecoverOk, CopyDataRuns(&runs, context, sink, 1024));
    std::vector<uint8_t> expected(512, 0);
    const std::vector<uint8_t> s20 = Sectors(device, 20, 1);
    expected.insert(expected.end(), s20.begin(), s20.end());
    EXPECT_EQ(expected, Taken(sink));
}

// Data that the device does not hold fails the file after the bytes that
// exist, instead of filling the target with zeros.
TEST(CopyDataRuns, DataPastTheDeviceFailsTheFileAfterTheBytesThatExist)
{
    MemoryDevice device(100);
    RecoverContext context;
    context.device = &device;
    {
        IDataRunList runs;
        // Sectors 90 to 109 on a 100-sector device: the 10 that exist are written, then the copy
        // fails.
        runs.AppendRun(90, 20);
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 20 * 512);
        EXPECT_EQ(kRecoverFailed, CopyDataRuns(&runs, context, sink, 20 * 512));
        EXPECT_EQ(Sectors(device, 90, 10), Taken(sink));
    }
    {
        // The run's clusters reach past the end, the file's bytes do not.
        IDataRunList runs;
        // Clusters 24 and 25 at 4 sectors each span sectors 96 to 103, but 2000 bytes need only
        // the 4 sectors below 100.
        runs.AppendRun(24, 2);
        context.sectorsPerCluster = 4;
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 2000);
        EXPECT_EQ(kRecoverOk, CopyDataRuns(&runs, context, sink, 2000));
        std::vector<uint8_t> expected = Sectors(device, 96, 4);
        expected.resize(2000);
        EXPECT_EQ(expected, Taken(sink));
    }
    {
        // Sector arithmetic that overflows: nothing is read or written.
        device.ClearCalls();
        IDataRunList runs;
        // (INT64_MAX - 1) * 8 sectors overflows, and this is caught before any read.
        runs.AppendRun(INT64_MAX - 1, 10);
        context.sectorsPerCluster = 8;
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 4096);
        EXPECT_EQ(kRecoverFailed, CopyDataRuns(&runs, context, sink, 4096));
        EXPECT_EQ(0u, sink.GetUsed());
        EXPECT_TRUE(device.Calls().empty());
    }
}

TEST(CopyDataRuns, WriteFailuresFailAndCancelStopsAfterTheFirstStep)
{
    MemoryDevice device(3000);
    IDataRunList runs;
    runs.AppendRun(0, 3000);
    RecoverContext context;
    context.device = &device;
    {
        // A 1000-byte sink cannot take the first step, so the copy fails.
        RecoverOutput small(nullptr, RecoverOutput::kModeMemory, 1000);
        EXPECT_EQ(kRecoverFailed, CopyDataRuns(&runs, context, small, 3000 * 512));
    }
    {
        RecordingCallback callback;
        // The cancel comes from AddBytes after the first piece, so exactly one piece is written
        // and reported.
        callback.cancelOn = [](const std::string& slot) { return slot == "AddBytes"; };
        context.callback = &callback;
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 3000 * 512);
        EXPECT_EQ(kRecoverCancelled, CopyDataRuns(&runs, context, sink, 3000 * 512));
        EXPECT_EQ(kRecoverPieceBytes, sink.GetUsed());
        EXPECT_EQ(std::vector<uint64_t>{kRecoverPieceBytes}, callback.adds);
    }
    {
        // Without a file open every write fails.
        RecoverOutput none;
        context.callback = nullptr;
        // A default RecoverOutput has no file, so 512 bytes fail, but a size of 0 writes nothing
        // and succeeds.
        EXPECT_EQ(kRecoverFailed, CopyDataRuns(&runs, context, none, 512));
        EXPECT_EQ(kRecoverOk, CopyDataRuns(&runs, context, none, 0));
    }
}
