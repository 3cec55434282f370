// THROW-AWAY: stands in for the groups' own row layout
// (CTKRibbonGroups::Reposition) until it exists; lays out nothing.
// Delete this file and call groups->Reposition(dc, width, margins) from
// CTKRibbonBar::RepositionControls instead.
#include "toolkit/ribbon/RibbonGroups.h"

void RepositionRibbonGroups(CTKRibbonGroups*, CDC*, int, CRect) {}
