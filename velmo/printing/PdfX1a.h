#pragma once

#include "BlackInkFilter.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CmykTransform;
class QPDF;
class QPDFWriter;

// Makes a PDF the PDF writer made into PDF/X-1a:2001 in place, with libqpdf: every colour
// and picture DeviceCMYK through the ICC transform, the print condition named as the file's
// output intent with its profile embedded, the Info keys of the standard, PDF 1.3. The
// writer has no such mode of its own; Ghostscript's would turn the texts into outlines
// and the file into another program's.
//
// The page must come with its transparency already flattened (PrintShopPdf draws a picture
// with a soft mask over what lies under it first): anything left that PDF/X-1a forbids, or
// that is not made CMYK here (a soft mask, a shading, a pattern, an RGB space of another
// kind), makes convert() false rather than a file that claims what it is not.
class PdfX1a {
public:
    PdfX1a(QPDF& qpdf, const CmykTransform& cmyk);

    // Converts the pictures and resources, sets the content streams' filters, the output
    // intent and the Info keys. False when the file cannot be PDF/X-1a.
    bool convert(const QString& title);
    // The writer's settings the standard needs.
    static void setUp(QPDFWriter& writer);
    // After the write: whether every content stream was made CMYK.
    bool contentsConverted() const;

private:
    // Fills rgbNames with the names the resources gave DeviceRGB, which the content
    // streams drawn with them still use.
    bool convertResources(QPDFObjectHandle resources, std::set<std::string>& rgbNames);
    bool convertForm(QPDFObjectHandle form);
    bool convertImage(QPDFObjectHandle image);
    std::shared_ptr<BlackInkFilter> filter(std::set<std::string> rgbNames);
    void addOutputIntent();
    void setInfo(const QString& title);

    QPDF& m_qpdf;
    const CmykTransform& m_cmyk;
    // Resources shared by pages, forms and pictures are converted once.
    std::map<QPDFObjGen, std::set<std::string>> m_doneResources;
    std::set<QPDFObjGen> m_doneStreams;
    std::vector<std::shared_ptr<BlackInkFilter>> m_filters;
};
