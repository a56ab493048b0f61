#include "StreamCopy.h"

#include <QFileDevice>

#include <array>
#include <cerrno>
#include <memory>

#include <unistd.h>

namespace streamcopy {

namespace {

constexpr qint64 bufferSize = qint64{256} * 1024;

int descriptorOf(QIODevice& device) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || device.isSequential())
        return -1;
    return file->handle();
}

// copy_file_range between two regular files; -1 when the kernel cannot do it for this
// pair (different file systems on old kernels, special files), so the caller falls back.
qint64 copyInKernel(QIODevice& from, QIODevice& to, qint64 count) {
    const int in = descriptorOf(from);
    const int out = descriptorOf(to);
    if (in < 0 || out < 0)
        return -1;
    // Bytes still in the device's write buffer must land before the kernel appends.
    if (!static_cast<QFileDevice&>(to).flush())
        return -1;
    loff_t inOffset = from.pos();
    loff_t outOffset = to.pos();
    const qint64 inStart = inOffset;
    const qint64 outStart = outOffset;
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset,
                                            size_t(qMin<qint64>(count - done, 1 << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && done == 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
             errno == EBADF))
            return -1;
        if (n <= 0)
            break;
        done += n;
    }
    from.seek(inStart + done);
    to.seek(outStart + done);
    return done;
}

qint64 copyBuffered(QIODevice& from, QIODevice& to, qint64 count) {
    const auto buffer = std::make_unique<std::array<char, bufferSize>>();
    qint64 done = 0;
    while (done < count) {
        const qint64 n = from.read(buffer->data(), qMin(count - done, bufferSize));
        if (n <= 0)
            break;
        if (to.write(buffer->data(), n) != n)
            break;
        done += n;
    }
    return done;
}

} // namespace

qint64 copy(QIODevice& from, QIODevice& to, qint64 count) {
    if (count <= 0)
        return 0;
    const qint64 copied = copyInKernel(from, to, count);
    return copied >= 0 ? copied : copyBuffered(from, to, count);
}

} // namespace streamcopy
