#pragma once

#include "MergeList.h"
#include "PrintJob.h"
#include "PrintJobBuilder.h"

#include <QString>

#include <vector>

class CardDesign;

namespace printjob {

// One job per person of the list, in the list's order: the design's job with the items
// the list names holding that person's texts, kept and placed as typing them into the
// design would (line breaks removed, a centred item centred again), and the person's
// copies in place of the choices' count when the list gives one. A QR code Velmo made
// from the card's lines (CardDesign::onePointQrOrigin) is made again from the person's
// lines, at the design's size on the card (smaller modules when the person's data needs
// more). A person whose data no code can hold prints without it, and the person's line
// goes into withoutCode. The design itself does not change.
std::vector<PrintJob> forPeople(const CardDesign& design, const PrintChoices& choices,
                                const MergeList& list, std::vector<int>* withoutCode = nullptr);

// Whether a list of people gets the one-point picture exactly as it is although it may be
// a code of one person's data: it prints, and Velmo does not know how it was made (a
// document of the Windows program, a picture taken in).
bool onePointSameForEveryone(const CardDesign& design);

// Texts for the user, in Japanese as the program's other messages.
QString sameForEveryoneText();
QString withoutCodeText();

} // namespace printjob
