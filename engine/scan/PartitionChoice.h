// What the full scan makes of the candidate partitions of its NTFS and FAT
// searches: one comparable score per candidate, the candidates ordered by
// it, and a set of candidates that do not overlap, best first. The searches'
// file-entry hints, which confirm candidates, are in
// engine/core/FileEntryHints.h.
#pragma once
#include <cstdint>
#include <list>

class CSearchedPartitionInfo;

using SearchedPartitionList = std::list<CSearchedPartitionInfo*>;

// raw = 2 x (15 x folderMatches + confirmedFiles) + evidenceScore (saturating);
// normalisedScore = ln(raw) / ln(max raw), with raw 0 and 1 taken as they are.
void ScoreSearchedPartitions(SearchedPartitionList& candidates);
// Highest score first; equal scores keep their order.
void SortSearchedPartitionsByScore(SearchedPartitionList& candidates);
// Sets chosen on the candidates taken: repeatedly the best-scoring one
// (score above 0) that still fits into the sectors not yet taken, inside the
// device. The list keeps all candidates in their order.
void ChooseNonOverlappingPartitions(SearchedPartitionList& candidates, uint64_t diskSectorCount);
