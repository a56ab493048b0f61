/*
 * Prepares a print the same way for every caller: the design's card size is fixed first, then one
 * job per person of a list is built, or a single job from the design.
 */
#include "PrintPreparation.h"

#include "CardDesign.h"
#include "MergeJobs.h"

namespace printjob {

std::vector<PrintJob> prepare(CardDesign& design, const PrintChoices& choices,
                              const MergeList* people, std::vector<int>* withoutCode) {
    design.fixCardSizeForPrint();
    if (people)
        return forPeople(design, choices, *people, withoutCode);
    return {fromDesign(design, choices)};
}

} // namespace printjob
