// Mapping pairs read from a real NTFS image, decoded and compared with the
// run lists that istat reported for the same files when the image was made.
// istat lists the clusters up to the data size; the mapping pairs also cover
// clusters allocated beyond it (the $MFT keeps a few spare ones), so the
// decoded runs must cover the allocated size and, cut at the data size,
// equal istat's list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/DataRunList.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/model/RunListCompare.h"

namespace {

// Get reads a T at a byte offset without alignment concerns and answers a zero value when the read
// would run past the end.
template <typename T>
T Get(const std::vector<uint8_t>& b, size_t at)
{
    T v{};
    if (at + sizeof v <= b.size()) memcpy(&v, &b[at], sizeof v);
    return v;
}

// Just enough NTFS to reach a FILE record's unnamed $DATA attribute.
class NtfsImage {
public:
    explicit NtfsImage(std::vector<uint8_t> bytes) : image(std::move(bytes))
    {
        // The boot sector holds bytes per sector at offset 11 and sectors per cluster at offset
        // 13. For example, 512 × 8 gives 4096-byte clusters.
        const uint16_t bytesPerSector = Get<uint16_t>(image, 11);
        clusterSize = uint64_t(bytesPerSector) * image.at(13);
        const int8_t perRecord = Get<int8_t>(image, 0x40);
        // The signed byte at 0x40 gives clusters per record when positive. When negative, a value
        // of -n means 2^n bytes: -10 gives 1024.
        recordSize = perRecord > 0 ? perRecord * clusterSize : uint64_t(1) << -perRecord;
        const uint64_t mftCluster = Get<uint64_t>(image, 0x30);
        // Record 0 is the $MFT itself; its $DATA runs are what locate every other record.
        std::vector<uint8_t> record0 = Slice(mftCluster * clusterSize, recordSize);
        std::vector<uint8_t> pairs;
        if (ApplyFixups(record0) && DataMappingPairs(record0, pairs))
            mftRuns.AddRunsFromMappingPairs(pairs.data(), int64_t(pairs.size()));
    }

    // Refusing records larger than a cluster lets MappingPairsOf find a record inside a single
    // cluster with its offset arithmetic.
    bool Valid() const { return clusterSize && recordSize && recordSize <= clusterSize && mftRuns.GetRunCount(); }

    uint64_t ClusterSize() const { return clusterSize; }

    // The mapping pairs and allocated size of record `n`'s unnamed
    // non-resident $DATA.
    bool MappingPairsOf(uint64_t n, std::vector<uint8_t>& pairs, uint64_t& allocated)
    {
        // With 1024-byte records and 4096-byte clusters, record 10 sits in VCN 2 at byte 10240 %
        // 4096 = 2048 of that cluster.
        const uint64_t vcn = n * recordSize / clusterSize;
        uint64_t first = 0;
        for (DataRun* r = mftRuns.GetFirstRun(); r; r = mftRuns.GetNextRun()) {
            if (vcn < first + r->count) {
                // A sparse run has no clusters on disk, so a record in it cannot be read.
                if (r->start < 0) return false;
                const uint64_t at = (uint64_t(r->start) + vcn - first) * clusterSize + n * recordSize % clusterSize;
                std::vector<uint8_t> record = Slice(at, recordSize);
                return ApplyFixups(record) && DataMappingPairs(record, pairs, &allocated);
            }
            first += r->count;
        }
        return false;
    }

private:
    std::vector<uint8_t> Slice(uint64_t at, uint64_t n) const
    {
        // An out-of-range slice is empty, and ApplyFixups then rejects it because it is under 48
        // bytes.
        if (at > image.size() || n > image.size() - at) return {};
        return std::vector<uint8_t>(image.begin() + at, image.begin() + at + n);
    }

    static bool ApplyFixups(std::vector<uint8_t>& r)
    {
        if (r.size() < 48 || memcmp(r.data(), "FILE", 4) != 0) return false;
        const uint16_t usa = Get<uint16_t>(r, 4), count = Get<uint16_t>(r, 6);
        // The update-sequence array offset is at 4 and its count at 6. The count includes the
        // check value, so count - 1 sectors of 512 bytes each get their last two bytes restored.
        if (count == 0 || usa + 2u * count > r.size() || (count - 1) * 512u > r.size()) return false;
        // Each sector's saved bytes go back over its last two bytes. The check value itself is not
        // compared.
        for (uint16_t i = 1; i < count; ++i) memcpy(&r[i * 512 - 2], &r[usa + 2 * i], 2);
        return true;
    }

    static bool DataMappingPairs(const std::vector<uint8_t>& r, std::vector<uint8_t>& pairs,
                                 uint64_t* allocated = nullptr)
    {
        // Attributes start at the offset stored at 0x14; each one has its type at 0 and its length
        // at 4.
        for (size_t at = Get<uint16_t>(r, 0x14); at + 24 <= r.size();) {
            const uint32_t type = Get<uint32_t>(r, at), length = Get<uint32_t>(r, at + 4);
            // Stopping at the 0xFFFFFFFF end marker, and on any length below the 24-byte header or
            // past the record, keeps the walk inside the buffer and stops a zero length from
            // looping.
            if (type == 0xFFFFFFFF || length < 24 || length > r.size() - at) return false;
            // Type 0x80 is $DATA; byte 8 = 1 marks it non-resident, and byte 9 = 0 means it has no
            // name.
            if (type == 0x80 && r[at + 8] == 1 && r[at + 9] == 0) {
                const uint16_t offset = Get<uint16_t>(r, at + 0x20);
                if (offset > length) return false;
                // The pairs run from their offset to the attribute's end, so any padding after the
                // terminating zero is included.
                pairs.assign(r.begin() + at + offset, r.begin() + at + length);
                // Offset 0x28 of a non-resident attribute holds its allocated size in bytes.
                if (allocated) *allocated = Get<uint64_t>(r, at + 0x28);
                return true;
            }
            at += length;
        }
        return false;
    }

    std::vector<uint8_t> image;
    uint64_t clusterSize = 0, recordSize = 0;
    CNoneResidentNTFSDataRunList mftRuns;
};

struct OracleFile {
    uint64_t inode;
    std::string name;
    bool nonResident = false;
    uint64_t size = 0;
    std::vector<DataRun> runs;
};

// istat's report: "inode N name" opens a file; the runs follow the line of
// the unnamed $DATA attribute as "Starting address: A, length: L" (A is X
// for a sparse run).
std::vector<OracleFile> ReadOracle(const std::string& path)
{
    std::vector<OracleFile> files;
    std::ifstream in(path);
    std::string line;
    bool inData = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "inode ") == 0) {
            std::istringstream s(line.substr(6));
            OracleFile f;
            s >> f.inode >> f.name;
            files.push_back(f);
            inData = false;
        } else if (line.compare(0, 5, "Type:") == 0) {
            // Only the unnamed non-resident $DATA line starts collecting runs; any other "Type:"
            // line stops it, so runs of other attributes are skipped.
            inData = !files.empty() && line.find("$DATA (128-") != std::string::npos &&
                     line.find("Name: N/A") != std::string::npos && line.find("Non-Resident") != std::string::npos;
            if (inData) {
                files.back().nonResident = true;
                const size_t at = line.find("size: ");
                if (at != std::string::npos) files.back().size = std::stoull(line.substr(at + 6));
            }
        } else if (inData) {
            const size_t a = line.find("Starting address: "), l = line.find("length: ");
            if (a == std::string::npos || l == std::string::npos) continue;
            // The start is the text between "Starting address: " (18 characters) and the next
            // comma. An "X" marks a sparse run and is stored as -1.
            const std::string start = line.substr(a + 18, line.find(',', a) - (a + 18));
            DataRun run;
            run.start = start == "X" ? -1 : std::stoll(start);
            // "length: " is 8 characters long.
            run.count = std::stoull(line.substr(l + 8));
            files.back().runs.push_back(run);
        }
    }
    return files;
}

TEST(MappingPairsImage, DecodedRunsEqualWhatIstatReports)
{
    NtfsImage image(ReadWholeFile(testpaths::FixtureA("ntfs-frag.img")));
    ASSERT_TRUE(image.Valid());
    const std::vector<OracleFile> oracle = ReadOracle(testpaths::FixtureA("ntfs-frag.istat"));
    ASSERT_GE(oracle.size(), 20u);

    int compared = 0, fragmented = 0, sparse = 0, backwards = 0;
    for (const OracleFile& f : oracle) {
        if (!f.nonResident) continue;
        SCOPED_TRACE(f.name);
        std::vector<uint8_t> pairs;
        uint64_t allocated = 0;
        // The file's record has to be reachable through the $MFT's own runs.
        ASSERT_TRUE(image.MappingPairsOf(f.inode, pairs, allocated));
        CNoneResidentNTFSDataRunList list;
        // An answer of 1 is taken as a successful decode.
        ASSERT_EQ(1, list.AddRunsFromMappingPairs(pairs.data(), int64_t(pairs.size())));
        std::vector<DataRun> runs;
        uint64_t clusters = 0;
        for (DataRun* r = list.GetFirstRun(); r; r = list.GetNextRun()) {
            runs.push_back(*r);
            clusters += r->count;
        }
        // The mapping pairs cover the whole allocation, so the clusters times the cluster size
        // must equal the allocated bytes.
        EXPECT_EQ(allocated, clusters * image.ClusterSize());
        // Cutting to ceil(size / cluster) clusters matches what istat lists: 30000 bytes in
        // 4096-byte clusters keeps 8 clusters.
        const std::vector<DataRun> cut = CutRunsToSize(runs, f.size, image.ClusterSize());
        EXPECT_EQ(f.runs, cut);
        ++compared;
        if (cut.size() >= 3) ++fragmented;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].start < 0) ++sparse;
            // A backwards run starts below its predecessor, which means the pairs carried a
            // negative offset; sparse runs are left out of this comparison.
            if (i > 0 && runs[i].start >= 0 && runs[i].start < runs[i - 1].start) ++backwards;
        }
    }
    // The image holds what it was made for.
    EXPECT_GE(compared, 12);
    // The image must contain fragmented files, a sparse run and backwards runs, so every decoding
    // path is exercised.
    EXPECT_GE(fragmented, 2);
    EXPECT_GE(sparse, 1);
    EXPECT_GE(backwards, 2);
}

}  // namespace
