/*
 * Turns a document loaded in QPDF into PDF/X-1a in place. convert() walks the pages:
 * convertResources checks each resource dictionary, removes its RGB and transparency entries, and
 * goes down into form XObjects (convertForm) and images (convertImage), whose RGB pixels and
 * palettes become DeviceCMYK. Each page and form gets a BlackInkFilter that rewrites its content
 * stream's colours only when QPDFWriter writes the file, so contentsConverted() means something
 * only after that write. m_doneResources and m_doneStreams are shared across all pages so that
 * shared objects are converted only once. A false result can leave earlier pages already changed,
 * and then no output intent or Info keys are added.
 */
#include "PdfX1a.h"

#include "CmykTransform.h"

#include <QDateTime>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace {

// The condition the profile was made for, as the registry of characterizations names it.
const char* const conditionIdentifier = "FOGRA39";
// The same text goes into both /OutputCondition and /Info of the output intent.
const char* const conditionInfo =
    "Coated FOGRA39 (ISO 12647-2:2004/Amd 1, offset, coated paper, paper type 1 or 2)";

// No picture the writer makes is near this; larger ones are refused before any allocation.
constexpr qint64 maxImagePixels = qint64(1) << 28;

// Only the bare name matches; an array space such as ICCBased is not DeviceRGB here.
bool isDeviceRgb(QPDFObjectHandle space) {
    return space.isNameAndEquals("/DeviceRGB");
}

// A colour space that needs no conversion: the device's gray and CMYK.
bool isGrayOrCmyk(QPDFObjectHandle space) {
    return space.isNameAndEquals("/DeviceGray") || space.isNameAndEquals("/DeviceCMYK");
}

// A transparency group only says how transparency would blend; none is left to blend.
void dropTransparencyGroup(QPDFObjectHandle dict) {
    // A group of any other kind is kept.
    QPDFObjectHandle group = dict.getKey("/Group");
    if (group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency"))
        dict.removeKey("/Group");
}

// A missing key reads as null, so a resource dictionary without /Shading passes the check.
bool isEmptyDictionary(QPDFObjectHandle object) {
    return object.isNull() || (object.isDictionary() && object.getKeys().empty());
}

} // namespace

PdfX1a::PdfX1a(QPDF& qpdf, const CmykTransform& cmyk)
    : m_qpdf(qpdf)
    , m_cmyk(cmyk) {}

bool PdfX1a::convert(const QString& title) {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(m_qpdf).getAllPages()) {
        dropTransparencyGroup(page.getObjectHandle());
        std::set<std::string> rgbNames;
        // The page's /Resources is read, inherited ones included, without copying, so a dictionary
        // shared through the page tree is changed for every page that uses it.
        if (!convertResources(page.getAttribute("/Resources", false), rgbNames))
            return false;
        // The names just removed from /ColorSpace still appear in this page's content stream, so
        // the filter needs them to recognise RGB colour set through them.
        page.addContentTokenFilter(filter(std::move(rgbNames)));
    }
    // This is reached only when every page converted.
    addOutputIntent();
    setInfo(title);
    return true;
}

// The lambda holds this, so the PdfX1a must outlive the write that runs the filter. Each filter is
// also kept so contentsConverted() can ask it later.
std::shared_ptr<BlackInkFilter> PdfX1a::filter(std::set<std::string> rgbNames) {
    auto made =
        std::make_shared<BlackInkFilter>(std::move(rgbNames), [this](double r, double g, double b) {
            return m_cmyk.colour(r, g, b);
        });
    m_filters.push_back(made);
    return made;
}

// With no filters at all, this is true.
bool PdfX1a::contentsConverted() const {
    for (const auto& filter : m_filters) {
        if (filter->failed())
            return false;
    }
    return true;
}

bool PdfX1a::convertResources(QPDFObjectHandle resources, std::set<std::string>& rgbNames) {
    if (!resources.isDictionary())
        return true;
    if (resources.isIndirect()) {
        // On a second visit the RGB entries are already gone, so only the cache can return the
        // names the first visit found.
        const auto done = m_doneResources.find(resources.getObjGen());
        if (done != m_doneResources.end()) {
            rgbNames = done->second;
            return true;
        }
    }
    // A key that is missing or holds an empty dictionary passes; any shading or pattern refuses
    // the whole file.
    if (!isEmptyDictionary(resources.getKey("/Shading")) ||
        !isEmptyDictionary(resources.getKey("/Pattern")))
        return false;

    // The RGB spaces go: the content streams' filters set their colours in DeviceCMYK.
    QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
    if (spaces.isDictionary()) {
        // getKeys() returns a set of the keys, so removing entries inside the loop does not
        // disturb the walk.
        for (const std::string& key : spaces.getKeys()) {
            QPDFObjectHandle space = spaces.getKey(key);
            if (isDeviceRgb(space)) {
                rgbNames.insert(key);
                spaces.removeKey(key);
            } else if (space.isArray() && space.getArrayNItems() == 2 &&
                       space.getArrayItem(0).isNameAndEquals("/Pattern")) {
                // The writer names an uncoloured pattern space on every page; with no
                // pattern among the resources (checked above) it is never used.
                spaces.removeKey(key);
            } else if (!isGrayOrCmyk(space)) {
                // Any other space is refused, for example ICCBased, Indexed or Separation.
                return false;
            }
        }
    }

    // Full opacity is all a graphics state may say of transparency, and PDF 1.3 has no
    // such keys: they go.
    QPDFObjectHandle states = resources.getKey("/ExtGState");
    if (states.isDictionary()) {
        for (const std::string& key : states.getKeys()) {
            QPDFObjectHandle state = states.getKey(key);
            if (!state.isDictionary())
                return false;
            for (const char* alpha : {"/CA", "/ca"}) {
                QPDFObjectHandle value = state.getKey(alpha);
                // For example, /ca 0.5 refuses the file, while /ca 1 passes and is then removed
                // below. A value that is not a number also refuses it.
                if (!value.isNull() && (!value.isNumber() || value.getNumericValue() < 1))
                    return false;
            }
            QPDFObjectHandle mask = state.getKey("/SMask");
            if (!mask.isNull() && !mask.isNameAndEquals("/None"))
                return false;
            QPDFObjectHandle blend = state.getKey("/BM");
            if (!blend.isNull() && !blend.isNameAndEquals("/Normal") &&
                !blend.isNameAndEquals("/Compatible"))
                return false;
            // These are removed only after every check passed, and only from this state.
            for (const char* transparencyKey : {"/CA", "/ca", "/SMask", "/BM", "/AIS", "/TK"})
                state.removeKey(transparencyKey);
        }
    }

    QPDFObjectHandle objects = resources.getKey("/XObject");
    if (objects.isDictionary()) {
        for (const std::string& key : objects.getKeys()) {
            QPDFObjectHandle object = objects.getKey(key);
            if (!object.isStream())
                return false;
            // The stream is marked before it is converted, so a form that reaches itself again is
            // skipped and not entered twice.
            if (!m_doneStreams.insert(object.getObjGen()).second)
                continue;
            // Anything that is not a form goes to convertImage, which refuses a subtype other than
            // /Image.
            if (!(object.isFormXObject() ? convertForm(object) : convertImage(object)))
                return false;
        }
    }
    // The result is cached only after success, together with the names found.
    if (resources.isIndirect())
        m_doneResources.emplace(resources.getObjGen(), rgbNames);
    return true;
}

bool PdfX1a::convertForm(QPDFObjectHandle form) {
    QPDFObjectHandle dict = form.getDict();
    dropTransparencyGroup(dict);
    // A form's names are its own, apart from those of the page that draws it.
    std::set<std::string> rgbNames;
    if (!convertResources(dict.getKey("/Resources"), rgbNames))
        return false;
    form.addTokenFilter(filter(std::move(rgbNames)));
    return true;
}

bool PdfX1a::convertImage(QPDFObjectHandle image) {
    QPDFObjectHandle dict = image.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Image"))
        return false;
    // A soft mask is transparency; the page was to come flattened.
    if (dict.hasKey("/SMask") || dict.hasKey("/SMaskInData"))
        return false;
    // A stencil mask paints in the fill colour, which the content stream sets.
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return true;
    // A colour-key mask names RGB values, which CMYK pixels no longer have.
    if (dict.getKey("/Mask").isArray())
        return false;
    // These checks come first, because a gray or CMYK image could still carry a soft mask or
    // colour-key mask.
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    if (isGrayOrCmyk(space))
        return true;
    QPDFObjectHandle mask = dict.getKey("/Mask");
    // A mask given as a stream is itself an image and is converted, or accepted as a stencil, by
    // the same rules.
    if (mask.isStream() && !convertImage(mask))
        return false;

    QPDFObjectHandle width = dict.getKey("/Width"), height = dict.getKey("/Height");
    // Only 8 bits per component with the default /Decode is taken; the pixel transform reads bytes
    // as plain 0–255 values.
    if (!width.isInteger() || !height.isInteger() ||
        !dict.getKey("/BitsPerComponent").isInteger() ||
        dict.getKey("/BitsPerComponent").getIntValue() != 8 || !dict.getKey("/Decode").isNull())
        return false;
    const long long w = width.getIntValue(), h = height.getIntValue();
    // Dividing instead of multiplying keeps w*h from overflowing. For example, 20000 x 20000 is
    // 4e8 pixels, which is above 2^28, so the image is refused.
    if (w < 1 || h < 1 || w > maxImagePixels / h)
        return false;
    const size_t pixels = size_t(w * h);

    if (isDeviceRgb(space)) {
        // Decoded whatever its filter (the writer compresses photographs as JPEG) and kept
        // lossless from here: CMYK is written with Flate.
        const std::shared_ptr<Buffer> rgb = image.getStreamData(qpdf_dl_all);
        // Three bytes per pixel at 8 bits; decoded data of any other length is refused.
        if (!rgb || rgb->getSize() != pixels * 3)
            return false;
        std::string cmyk(pixels * 4, '\0');
        m_cmyk.pixels(rgb->getBuffer(), reinterpret_cast<unsigned char*>(cmyk.data()), pixels);
        // Null filter and decode parameters remove /Filter and /DecodeParms, so the new bytes are
        // stored as raw samples.
        image.replaceStreamData(cmyk, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceCMYK"));
        return true;
    }
    // A palette of RGB colours: the palette is converted, the indexes stay.
    if (space.isArray() && space.getArrayNItems() == 4 &&
        space.getArrayItem(0).isNameAndEquals("/Indexed") && isDeviceRgb(space.getArrayItem(1)) &&
        space.getArrayItem(2).isInteger()) {
        // The high index: the palette holds top + 1 colours.
        const long long top = space.getArrayItem(2).getIntValue();
        QPDFObjectHandle lookup = space.getArrayItem(3);
        std::string palette;
        if (lookup.isString())
            palette = lookup.getStringValue();
        else if (lookup.isStream()) {
            // Only general filters are decoded. A lookup longer than 768 bytes leaves palette
            // empty, so the check below refuses it.
            const std::shared_ptr<Buffer> data = lookup.getStreamData(qpdf_dl_generalized);
            if (data && data->getSize() <= std::size_t(256) * 3)
                palette.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        // For example, top 15 needs at least 48 bytes; any bytes past that are ignored.
        if (top < 0 || top > 255 || palette.size() < size_t(top + 1) * 3)
            return false;
        // For example, 16 entries need 64 CMYK bytes.
        std::string cmyk(size_t(top + 1) * 4, '\0');
        m_cmyk.pixels(reinterpret_cast<const unsigned char*>(palette.data()),
                      reinterpret_cast<unsigned char*>(cmyk.data()), size_t(top + 1));
        // The lookup is always written back as a string, even when it came as a stream.
        dict.replaceKey("/ColorSpace",
                        QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/Indexed"),
                                                    QPDFObjectHandle::newName("/DeviceCMYK"),
                                                    QPDFObjectHandle::newInteger(top),
                                                    QPDFObjectHandle::newString(cmyk)}));
        return true;
    }
    // Any other space is refused, for example ICCBased, Lab or an Indexed space over another base.
    return false;
}

void PdfX1a::addOutputIntent() {
    QPDFObjectHandle profile = m_qpdf.newStream(m_cmyk.profile().toStdString());
    // /N tells readers that the ICC profile has four components, as CMYK needs.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(4));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
    intent.replaceKey("/OutputConditionIdentifier",
                      QPDFObjectHandle::newString(conditionIdentifier));
    intent.replaceKey("/OutputCondition", QPDFObjectHandle::newString(conditionInfo));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString(conditionInfo));
    intent.replaceKey("/DestOutputProfile", profile);
    // Any earlier /OutputIntents is replaced by an array holding just this intent.
    m_qpdf.getRoot().replaceKey("/OutputIntents",
                                QPDFObjectHandle::newArray({m_qpdf.makeIndirectObject(intent)}));
}

void PdfX1a::setInfo(const QString& title) {
    QPDFObjectHandle trailer = m_qpdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A missing or malformed Info dictionary is replaced by a new indirect one.
    if (!info.isDictionary()) {
        info = m_qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
    // The writer dates the file as it makes it; the finish is part of making it.
    QPDFObjectHandle created = info.getKey("/CreationDate");
    // The writer's own date is kept. Only when there is none is the current UTC time used, in the
    // form D:yyyyMMddHHmmssZ.
    if (!created.isString()) {
        created = QPDFObjectHandle::newString(QDateTime::currentDateTimeUtc()
                                                  .toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))
                                                  .toStdString());
        info.replaceKey("/CreationDate", created);
    }
    // ModDate equals CreationDate; shallowCopy gives the key its own object rather than the same
    // handle.
    info.replaceKey("/ModDate", created.shallowCopy());
    info.replaceKey("/Trapped", QPDFObjectHandle::newName("/False"));
    info.replaceKey("/GTS_PDFXVersion", QPDFObjectHandle::newString("PDF/X-1:2001"));
    info.replaceKey("/GTS_PDFXConformance", QPDFObjectHandle::newString("PDF/X-1a:2001"));
}

// Must be applied to the writer before it writes, since the filters from convert() run during that
// write.
void PdfX1a::setUp(QPDFWriter& writer) {
    // PDF/X-1a:2001 is PDF 1.3: no object or cross-reference streams.
    writer.forcePDFVersion("1.3");
    writer.setObjectStreamMode(qpdf_o_disable);
}
