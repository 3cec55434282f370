#include "engine/scan/AnalyserRegistry.h"

#include <memory>


AnalyserRegistry::~AnalyserRegistry() { Clear(); }

void AnalyserRegistry::Clear()
{
    for (IRawFileAnalyser* a : analysers) delete a;
    analysers.clear();
}

void AnalyserRegistry::Rebuild(const std::vector<int32_t>& selectedIds)
{
    Clear();
    AddSelected(selectedIds);
}

void AnalyserRegistry::AddSelected(const std::vector<int32_t>& selectedIds)
{
    for (int32_t id : selectedIds) CreateAnalyserForType(id);
}

void AnalyserRegistry::CreateAnalyserForType(int32_t id)
{
    // An id that an analyser of another class already covers (DOC by the
    // compound-file analyser, made for MAX, XLS and others) still gets the
    // analyser that carries the id itself and that only it makes (the early
    // word-processor one): otherwise selecting every type would find fewer
    // of those documents than selecting DOC alone.
    const bool covered = IsTypeCoveredByRegistry(id);
    if (covered && CarriesTypeId(id)) return;
    for (const AnalyserMade& made : AnalysersForType(id)) {
        if (covered && made.typeId != id) continue;
        std::unique_ptr<IRawFileAnalyser> a(CreateAnalyser(made.kind, made.typeId));
        if (a) {
            analysers.reserve(analysers.size() + 1);
            analysers.push_back(a.release());
        }
    }
}

bool AnalyserRegistry::IsTypeCoveredByRegistry(int32_t id) const
{
    for (const IRawFileAnalyser* a : analysers)
        if (AnalyserTypeCovers(a->GetTypeId(), id)) return true;
    return false;
}

bool AnalyserRegistry::CarriesTypeId(int32_t id) const
{
    for (const IRawFileAnalyser* a : analysers)
        if (a->GetTypeId() == id) return true;
    return false;
}

void AnalyserRegistry::Append(IRawFileAnalyser* analyser)
{
    std::unique_ptr<IRawFileAnalyser> owned(analyser);
    analysers.push_back(owned.get());
    owned.release();
}

AnalyserRegistry& GetAnalyserRegistry()
{
    static AnalyserRegistry registry;
    return registry;
}

IRawFileAnalyser* CreateAnalyser(AnalyserKind kind, int32_t typeId)
{
    // Null for a class whose analyser is not part of the program yet.
    const AnalyserDescriptor& d = DescriptorOf(kind);
    return d.create ? d.create(typeId) : nullptr;
}
