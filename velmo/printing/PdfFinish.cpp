#include "PdfFinish.h"

#include "BlackInkFilter.h"
#include "PdfX1a.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr double pointsPerMm = 72 / 25.4;

// A box measured from the page's top-left corner in millimetres, in the page's own points
// (origin at the bottom left).
QPDFObjectHandle pdfBox(const QPDFObjectHandle::Rectangle& media, const QRectF& mm) {
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
        media.llx + mm.left() * pointsPerMm, media.ury - mm.bottom() * pointsPerMm,
        media.llx + mm.right() * pointsPerMm, media.ury - mm.top() * pointsPerMm));
}

// The names a /Resources dictionary gives DeviceRGB among its colour spaces.
std::set<std::string> rgbNames(QPDFObjectHandle resources) {
    std::set<std::string> names;
    if (!resources.isDictionary())
        return names;
    QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
    if (!spaces.isDictionary())
        return names;
    for (const std::string& key : spaces.getKeys()) {
        if (spaces.getKey(key).isNameAndEquals("/DeviceRGB"))
            names.insert(key);
    }
    return names;
}

} // namespace

bool PdfFinish::apply(QByteArray& pdf, const Options& options) {
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        // The file is the writer's, made a moment ago: one that needs repair is not.
        qpdf.setAttemptRecovery(false);
        qpdf.processMemoryFile("PDF writer output", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        if (pages.empty())
            return false;
        for (QPDFPageObjectHelper& page : pages) {
            QPDFObjectHandle media = page.getMediaBox();
            if (!media.isRectangle())
                return false;
            const QPDFObjectHandle::Rectangle r = media.getArrayAsRectangle();
            if (!(r.urx > r.llx && r.ury > r.lly))
                return false;
            QPDFObjectHandle object = page.getObjectHandle();
            if (!options.trimMm.isEmpty())
                object.replaceKey("/TrimBox", pdfBox(r, options.trimMm));
            if (!options.bleedMm.isEmpty())
                object.replaceKey("/BleedBox", pdfBox(r, options.bleedMm));
            if (options.blackAsK && !options.cmyk) {
                page.addContentTokenFilter(std::make_shared<BlackInkFilter>(
                    rgbNames(page.getAttribute("/Resources", false))));
                page.forEachFormXObject(
                    true, [](QPDFObjectHandle& form, QPDFObjectHandle&, const std::string&) {
                        form.addTokenFilter(std::make_shared<BlackInkFilter>(
                            rgbNames(form.getDict().getKey("/Resources"))));
                    });
            }
        }
        // A page tree qpdf had to mend (a page met twice) is not the writer's.
        if (qpdf.anyWarnings())
            return false;
        std::optional<PdfX1a> x1a;
        if (options.cmyk) {
            x1a.emplace(qpdf, *options.cmyk);
            if (!x1a->convert(options.title))
                return false;
        }
        QPDFWriter writer(qpdf);
        writer.setOutputMemory();
        // The same file for the same design: the ID is drawn from the content.
        writer.setDeterministicID(true);
        if (x1a)
            PdfX1a::setUp(writer);
        writer.write();
        if (x1a && !x1a->contentsConverted())
            return false;
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        pdf = QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                         qsizetype(written->getSize()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
