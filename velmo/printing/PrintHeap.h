#pragma once

// The allocator's settings for a print. Each page of a PDF allocates its drawing and
// compression buffers and frees them when the page is written; with glibc's defaults the
// freed top of the heap is given back and a large buffer is mapped afresh, so every page
// faults the same memory in again (about a third of a long print's time). A print keeps
// that memory instead: what it holds at its peak is the same, it is only not returned
// between pages.
namespace printheap {

// Sets the thresholds once per process; later calls do nothing. Called as every print
// begins to draw (CardPrinter::beginInMillimetres), the window's and velmo-print's alike;
// not before a design is read, whose large passing pictures are better given back.
void keepBetweenPages();

} // namespace printheap
