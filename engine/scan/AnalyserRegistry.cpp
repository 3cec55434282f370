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
    if (IsTypeCoveredByRegistry(id)) return;
    for (const AnalyserMade& made : AnalysersForType(id)) {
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
