#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QtEndian>

#include <functional>
#include <span>

// The mutations the fuzz tests share: a few rounds of bit flips, random bytes, cuts,
// insertions, removals and "interesting" 32-bit values at random places. Each round
// also gives the format's own mutation (its size and offset fields) a turn.
inline void mutateBytes(QRandomGenerator& random, QByteArray& bytes,
                        std::span<const qint32> interesting,
                        const std::function<void(qsizetype at)>& formatMutation) {
    const int rounds = random.bounded(1, 4);
    for (int r = 0; r < rounds && !bytes.isEmpty(); ++r) {
        const qsizetype at = random.bounded(bytes.size());
        switch (random.bounded(7)) {
        case 0:
            bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            break;
        case 1:
            bytes[at] = char(random.bounded(256));
            break;
        case 2:
            bytes.truncate(at);
            break;
        case 3:
            bytes.insert(at, QByteArray(random.bounded(1, 8), char(random.bounded(256))));
            break;
        case 4:
            bytes.remove(at, random.bounded(1, 8));
            break;
        case 5:
            if (at + 4 <= bytes.size())
                qToLittleEndian<qint32>(interesting[random.bounded(int(interesting.size()))],
                                        bytes.data() + at);
            break;
        default:
            formatMutation(at);
            break;
        }
    }
}
