#pragma once

#include <qpdf/QPDFObjectHandle.hh>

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
class BlackInkFilter : public QPDFObjectHandle::TokenFilter {
public:
    // rgbNames: the names in the stream's /ColorSpace resources that stand for DeviceRGB.
    explicit BlackInkFilter(std::set<std::string> rgbNames = {});

    void handleToken(QPDFTokenizer::Token const& token) override;
    void handleEOF() override;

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

    void colourOperator(const QPDFTokenizer::Token& op, Channel& channel, bool stroke);
    void flush();

    std::set<std::string> m_rgbNames;
    State m_state;
    std::vector<State> m_saved;
    bool m_passing = false;
    // The tokens since the last operator: the operands of the next one, with the spaces
    // between them.
    std::vector<QPDFTokenizer::Token> m_pending;
};
