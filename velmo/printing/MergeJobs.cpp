#include "MergeJobs.h"

#include "CardDesign.h"

namespace printjob {

std::vector<PrintJob> forPeople(const CardDesign& design, const PrintChoices& choices,
                                const MergeList& list) {
    const PrintJob common = fromDesign(design, choices);
    std::vector<PrintJob> jobs;
    jobs.reserve(list.people().size());
    for (const MergeList::Person& person : list.people()) {
        PrintJob& job = jobs.emplace_back(common);
        for (int i = 0; i < PrintJob::itemCount; ++i) {
            if (!person.texts[i])
                continue;
            const CardDesign::TextPlacement placed = design.placementForText(i, *person.texts[i]);
            job.items[i].text = placed.text;
            job.items[i].left = placed.left;
        }
        if (person.copies)
            job.copies = QString::number(*person.copies);
    }
    return jobs;
}

} // namespace printjob
