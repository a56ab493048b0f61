#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Rewrites a content stream's RGB colours as DeviceCMYK, for a PDF/X-1a file: `r g b rg`
// and, in a space the stream names as RGB, `r g b scn` become `c m y k k` (and the
// stroking forms `K`). Pure black becomes black ink alone, `0 0 0 1 k`, as BlackInkFilter
// makes it gray 0 for the RGB file; every other colour goes through convert (the ICC
// transform). Selecting an RGB space (`/CSp cs`) becomes its first colour, black, so the
// stream paints in DeviceCMYK from there on and the RGB spaces can leave the resources.
// Gray, CMYK and every other byte pass as they came.
//
// What it cannot make CMYK (an RGB colour with other operands, an inline picture in RGB)
// is passed as it is and noted: failed() says the file is not one to call PDF/X-1a.
class CmykInkFilter : public QPDFObjectHandle::TokenFilter {
public:
    using Convert = std::function<std::array<double, 4>(double r, double g, double b)>;

    // rgbNames: the names in the stream's /ColorSpace resources that stand for DeviceRGB.
    CmykInkFilter(std::set<std::string> rgbNames, Convert convert);

    void handleToken(QPDFTokenizer::Token const& token) override;
    void handleEOF() override;

    bool failed() const { return m_failed; }

private:
    // Whether the stream's fill and stroke colour spaces are RGB ones.
    struct State {
        bool fillRgb = false;
        bool strokeRgb = false;
    };

    void colourOperator(const std::string& op, bool& rgb, bool stroke);
    void writeCmyk(const std::array<double, 4>& ink, bool stroke);
    void flush();

    std::set<std::string> m_rgbNames;
    Convert m_convert;
    State m_state;
    // As deep as the stream's q nesting, which the stream's own length bounds.
    std::vector<State> m_saved;
    bool m_failed = false;
    // The tokens since the last operator: the operands of the next one, with the spaces
    // between them.
    std::vector<QPDFTokenizer::Token> m_pending;
};
