#include "MergeJobs.h"

#include "CardDesign.h"
#include "QrCode.h"
#include "Screen.h"

#include <QHash>

#include <array>
#include <optional>

namespace printjob {

std::vector<PrintJob> forPeople(const CardDesign& design, const PrintChoices& choices,
                                const MergeList& list, std::vector<int>* withoutCode) {
    const PrintJob common = fromDesign(design, choices);
    const std::optional<QrOrigin>& origin = design.onePointQrOrigin();
    const bool codePerPerson =
        origin && origin->dependsOnLines() && !common.onePoint.picture.isNull();
    const QByteArray asMade = codePerPerson ? origin->contactFor() : QByteArray();
    // A person's code fills the square the design's code fills, whatever its modules.
    const QSizeF naturalMm = QSizeF(design.onePointPicture().size()) * screen::mmPerPixel();
    // People with the same data share one picture, which a PDF then holds once.
    QHash<QByteArray, QImage> made;

    std::vector<PrintJob> jobs;
    jobs.reserve(list.people().size());
    for (const MergeList::Person& person : list.people()) {
        PrintJob& job = jobs.emplace_back(common);
        std::array<std::optional<QString>, PrintJob::itemCount> lines;
        for (int i = 0; i < PrintJob::itemCount; ++i) {
            if (!person.texts[i])
                continue;
            const CardDesign::TextPlacement placed = design.placementForText(i, *person.texts[i]);
            job.items[i].text = placed.text;
            job.items[i].left = placed.left;
            lines[i] = placed.text;
        }
        if (person.copies)
            job.copies = QString::number(*person.copies);
        if (!codePerPerson)
            continue;
        const QByteArray payload = origin->contactFor(lines);
        if (payload == asMade)
            continue;
        auto found = made.constFind(payload);
        if (found == made.cend()) {
            // One pixel a module: printing enlarges a black-and-white picture by whole
            // pixels to the device's resolution.
            const std::optional<QrCode> code = QrCode::encode(payload);
            found = made.insert(payload, code ? code->picture(1) : QImage());
        }
        if (found->isNull()) {
            job.onePoint.shown = false;
            if (withoutCode)
                withoutCode->push_back(person.line);
            continue;
        }
        job.onePoint.picture = *found;
        job.onePoint.naturalMm = naturalMm;
    }
    return jobs;
}

bool onePointSameForEveryone(const CardDesign& design) {
    return design.onePointTicked() && !design.onePointPath().isEmpty() &&
           !design.onePointPicture().isNull() && !design.onePointQrOrigin();
}

QString sameForEveryoneText() {
    return QStringLiteral(
        "ワンポイント画像は全員に同じものが印刷されます（QRコードなら全員が同じ内容です）");
}

QString withoutCodeText() {
    return QStringLiteral("QRコードに入りきらないため、QRコードなしで印刷します");
}

} // namespace printjob
