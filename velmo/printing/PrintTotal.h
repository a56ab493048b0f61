#pragma once

#include "PrintJob.h"

#include <QString>
#include <QtGlobal>

#include <span>

// How much paper a print takes, counted as the printer puts it down.
namespace printjob {

// The most cards a print for a list of people may make: a large office's year of cards,
// and a PDF of a few hundred megabytes. A list within its own limits (10,000 people, 999
// copies each) can ask for far more, which would take hours and gigabytes.
constexpr qint64 maxListCards = 100000;

// The cards the jobs put on paper: copies (sheets) × cards per sheet (both columns of the
// rows set, the first row only for a test print) on sheet paper, one a copy on cut paper,
// and for the print shop's PDF one page per job that prints.
qint64 cardCount(std::span<const PrintJob> jobs, bool printShop = false);

// The pages the jobs print: every copy of each job, or one per job for the print shop.
qint64 pageCount(std::span<const PrintJob> jobs, bool printShop = false);

// Why a list's print above maxListCards is refused, naming its total, in Japanese as the
// program's other messages.
QString tooManyCardsText(qint64 cards);

} // namespace printjob
