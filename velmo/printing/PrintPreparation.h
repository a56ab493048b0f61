#pragma once

#include "MergeList.h"
#include "PrintJob.h"
#include "PrintJobBuilder.h"

#include <vector>

class CardDesign;

namespace printjob {

// The one preparation of a print, for the window and velmo-print alike: a card side that
// reads below 10 mm is typed over as 91 x 55 (CardDesign::fixCardSizeForPrint: the canvas
// follows, the items stay where the screen shows them), then one job is made, or one per
// person of the list. So a document prints the same from either. People whose QR code
// could not be made are listed in withoutCode by their line (printjob::forPeople).
std::vector<PrintJob> prepare(CardDesign& design, const PrintChoices& choices,
                              const MergeList* people = nullptr,
                              std::vector<int>* withoutCode = nullptr);

} // namespace printjob
