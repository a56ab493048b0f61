/*
 * Carries a design's extras (the portrait view and each item's horizontal-in-vertical digit count
 * and upright alphanumerics) between a CardDesign snapshot, a JSON record and the design itself.
 * of() takes them from a snapshot, toJson() writes them under the document's hash, and fromJson()
 * reads them back only when that hash matches. read() and write() pass the record through
 * picturemasters, which hashes the card document and keeps the record in a folder. apply() puts
 * read extras onto a live design through its own setters.
 */
#include "DesignExtras.h"

#include "PictureMasters.h"

#include <QFileInfo>

#include <cmath>

namespace designextras {

namespace {

// The record is tied to the document's content by this hash, so a document edited elsewhere no
// longer picks up its old extras.
const QString hashKey = QStringLiteral("sha256");
const QString viewKey = QStringLiteral("view");
const QString itemsKey = QStringLiteral("items");
const QString portraitValue = QStringLiteral("portrait");
const QString landscapeValue = QStringLiteral("landscape");
const QString acrossKey = QStringLiteral("horizontalInVertical");
const QString uprightKey = QStringLiteral("uprightAlphanumerics");

// A count of digits as the record may give it: a whole number in range, else none.
int digitsAcross(const QJsonValue& value) {
    // Anything but a whole number from 0 to maxDigitsAcross reads as 0: 2.5 gives 0, and -1 gives
    // 0.
    if (!value.isDouble())
        return 0;
    const double n = value.toDouble();
    if (n != std::floor(n) || n < 0 || n > maxDigitsAcross)
        return 0;
    return int(n);
}

} // namespace

Extras of(const CardDesign::Snapshot& design) {
    Extras extras;
    extras.portraitView = design.portraitView;
    for (std::size_t i = 0; i < extras.items.size(); ++i) {
        const ItemStyle& style = design.items[i].style;
        extras.items[i] = {style.horizontalInVertical, style.uprightAlphanumerics};
    }
    return extras;
}

QJsonObject toJson(const Extras& extras, const QString& documentHash) {
    // A design with no extras writes no record at all.
    if (extras.isDefault())
        return {};
    QJsonObject items;
    for (std::size_t i = 0; i < extras.items.size(); ++i) {
        const ItemOptions& options = extras.items[i];
        // Only options differing from the defaults are written, and a missing key reads back as
        // the default, so leaving them out loses nothing.
        if (options == ItemOptions())
            continue;
        QJsonObject item;
        if (options.horizontalInVertical != 0)
            item.insert(acrossKey, options.horizontalInVertical);
        if (options.uprightAlphanumerics)
            item.insert(uprightKey, true);
        items.insert(QString::number(i), item);
    }
    QJsonObject entry{{hashKey, documentHash},
                      {viewKey, extras.portraitView ? portraitValue : landscapeValue}};
    if (!items.isEmpty())
        entry.insert(itemsKey, items);
    return entry;
}

Extras fromJson(const QJsonObject& entry, const QString& documentHash) {
    Extras extras;
    // An empty hash matches nothing, so a document that could not be hashed always gets the
    // defaults.
    if (documentHash.isEmpty() || entry.value(hashKey).toString() != documentHash)
        return extras;
    extras.portraitView = entry.value(viewKey).toString() == portraitValue;
    const QJsonObject items = entry.value(itemsKey).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        // Only the plain numbers 0 to 12: "04", "+4" and " 4" name no item.
        bool ok = false;
        const int index = it.key().toInt(&ok);
        if (!ok || index < 0 || index >= itemnumbering::itemCount ||
            it.key() != QString::number(index) || !it.value().isObject())
            continue;
        const QJsonObject item = it.value().toObject();
        // A missing or mistyped key gives 0 or false for that option.
        extras.items[std::size_t(index)] = {digitsAcross(item.value(acrossKey)),
                                            item.value(uprightKey).toBool(false)};
    }
    return extras;
}

QString companionFolder(const QString& documentPath) {
    return documentPath + QStringLiteral(".files");
}

Extras read(const QString& documentPath) {
    const QString hash = picturemasters::fileHash(documentPath);
    if (hash.isEmpty())
        return {};
    // The companion folder is searched first, then the document's own folder; the first entry
    // whose hash matches wins.
    for (const QString& folder :
         {companionFolder(documentPath), QFileInfo(documentPath).absolutePath()}) {
        const QJsonObject entry = picturemasters::designEntry(folder);
        if (!entry.isEmpty() && entry.value(hashKey).toString() == hash)
            return fromJson(entry, hash);
    }
    return {};
}

bool write(const QString& folder, const QString& documentPath, const Extras& extras) {
    // Clearing needs no hash. Writing extras does: when the document cannot be hashed, nothing is
    // recorded and false is returned.
    if (extras.isDefault())
        return picturemasters::recordDesign(folder, {});
    const QString hash = picturemasters::fileHash(documentPath);
    if (hash.isEmpty())
        return false;
    return picturemasters::recordDesign(folder, toJson(extras, hash));
}

void apply(CardDesign& design, const Extras& extras) {
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        // Every other style field keeps its value; only the two options are replaced.
        ItemStyle style = design.itemStyle(i);
        style.horizontalInVertical = extras.items[std::size_t(i)].horizontalInVertical;
        style.uprightAlphanumerics = extras.items[std::size_t(i)].uprightAlphanumerics;
        design.setItemStyle(i, style);
    }
    design.setPortraitView(extras.portraitView);
}

} // namespace designextras
