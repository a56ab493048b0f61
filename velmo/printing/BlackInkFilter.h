#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Rewrites a content stream so that pure black is set as DeviceGray 0 (`0 g`, `0 G`)
// instead of RGB black, which is what the PDF writer uses for every colour. A print
// shop's RIP separates RGB black into four inks (rich black), which smears small type and
// hairlines out of register; gray 0 prints with the black plate alone. Every other colour,
// and every other byte of the stream, passes as it came.
//
// The writer names its RGB space as a resource once (`/CSp cs`) and then sets colours
// with `r g b scn`, so the filter follows the current colour space of fill and stroke
// through q and Q. Where it has switched to gray and the stream goes on with another RGB
// colour in the space it set, the filter sets that space again first.
//
// In CMYK mode (for PDF/X-1a) every RGB colour becomes DeviceCMYK instead: `c m y k k`
// (and `K` for stroke) through toCmyk, the ICC transform, and pure black `0 0 0 1 k`, black
// ink alone. Selecting an RGB space becomes its first colour, black, so the stream paints
// in DeviceCMYK from there on and the RGB spaces can leave the resources. What it cannot
// make CMYK (an RGB colour with other operands, an inline picture in RGB, a nesting too
// deep to follow) passes as it is and is noted: failed() says the file is not one to call
// PDF/X-1a.
class BlackInkFilter : public QPDFObjectHandle::TokenFilter {
public:
    using ToCmyk = std::function<std::array<double, 4>(double r, double g, double b)>;

    // rgbNames: the names in the stream's /ColorSpace resources that stand for DeviceRGB.
    explicit BlackInkFilter(std::set<std::string> rgbNames = {});
    // The CMYK mode.
    BlackInkFilter(std::set<std::string> rgbNames, ToCmyk toCmyk);

    void handleToken(QPDFTokenizer::Token const& token) override;
    void handleEOF() override;

    // In CMYK mode: whether something was left in RGB.
    bool failed() const { return m_failed; }

private:
    // What the stream set for fill or for stroke, and whether gray 0 stands in for it now.
    struct Channel {
        QPDFTokenizer::Token space{QPDFTokenizer::tt_name, "/DeviceGray"};
        bool rgb = false;
        bool switched = false;
    };
    struct State {
        Channel fill;
        Channel stroke;
    };
    using Operands = std::vector<const QPDFTokenizer::Token*>;

    void colourOperator(const QPDFTokenizer::Token& op, Channel& channel, bool stroke);
    void writeCmyk(const QPDFTokenizer::Token& op, const Operands& operands, bool stroke);
    void writeSpacesBefore(const Operands& operands);
    void flush();

    std::set<std::string> m_rgbNames;
    ToCmyk m_toCmyk;
    State m_state;
    std::vector<State> m_saved;
    bool m_passing = false;
    bool m_failed = false;
    // The tokens since the last operator: the operands of the next one, with the spaces
    // between them.
    std::vector<QPDFTokenizer::Token> m_pending;
};
