#pragma once

#include <QtGlobal>

#include <functional>

// Told after each page of a print: the pages drawn so far and the pages in all. Its answer
// says whether to go on; false stops the print between pages, and the document is then not
// finished (a PDF file is left as it was). Empty: no one is told.
using PageProgress = std::function<bool(qint64 done, qint64 total)>;
