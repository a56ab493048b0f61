#pragma once

#include <QtGlobal>

class QIODevice;

namespace streamcopy {

// Copies count bytes from the current position of one device to the current position of
// another and leaves both positioned after them. Memory use does not depend on count:
// files are copied inside the kernel, anything else through a fixed-size buffer.
// Returns the number of bytes copied; fewer than count means a read or write failed or
// the source ended early.
qint64 copy(QIODevice& from, QIODevice& to, qint64 count);

} // namespace streamcopy
