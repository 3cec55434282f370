// The process-wide list of the analysers of the current signature search,
// built from the selected file types, and the factory that makes the
// analysers of a catalogue type id.
//
// The registry owns its analysers. A search's Prepare rebuilds it, which is
// when the analysers of the previous search are deleted: the analyser
// pointers in that search's carved-file records stay valid until then.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scan/RawFileAnalyser.h"
#include "engine/scan/SignatureTable.h"

class AnalyserRegistry {
public:
    AnalyserRegistry() = default;
    ~AnalyserRegistry();
    AnalyserRegistry(const AnalyserRegistry&) = delete;
    AnalyserRegistry& operator=(const AnalyserRegistry&) = delete;

    // Deletes every analyser, then adds those of the selected ids.
    void Rebuild(const std::vector<int32_t>& selectedIds);
    // CreateAnalyserForType for each id, in list order.
    void AddSelected(const std::vector<int32_t>& selectedIds);
    // Appends the analysers of the factory table for `id`, unless a
    // registered analyser already covers it (then only an analyser that
    // carries `id` itself and is not registered yet).
    void CreateAnalyserForType(int32_t id);
    bool IsTypeCoveredByRegistry(int32_t id) const;
    // Some registered analyser carries exactly this type id.
    bool CarriesTypeId(int32_t id) const;
    // Takes ownership.
    void Append(IRawFileAnalyser* analyser);
    void Clear();

    bool IsEmpty() const { return analysers.empty(); }
    size_t Size() const { return analysers.size(); }
    const std::vector<IRawFileAnalyser*>& Analysers() const { return analysers; }

private:
    std::vector<IRawFileAnalyser*> analysers;
};

AnalyserRegistry& GetAnalyserRegistry();

// A new analyser of the class `kind` carrying `typeId`, or null while that
// class has no implementation.
IRawFileAnalyser* CreateAnalyser(AnalyserKind kind, int32_t typeId);
