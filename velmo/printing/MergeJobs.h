#pragma once

#include "MergeList.h"
#include "PrintJob.h"
#include "PrintJobBuilder.h"

#include <vector>

class CardDesign;

namespace printjob {

// One job per person of the list, in the list's order: the design's job with the items
// the list names holding that person's texts, kept and placed as typing them into the
// design would (line breaks removed, a centred item centred again), and the person's
// copies in place of the choices' count when the list gives one. The design itself does
// not change.
std::vector<PrintJob> forPeople(const CardDesign& design, const PrintChoices& choices,
                                const MergeList& list);

} // namespace printjob
