#include "CmykInkFilter.h"

#include <QByteArray>

#include <utility>

namespace {

bool isNumber(const QPDFTokenizer::Token& token) {
    return token.getType() == QPDFTokenizer::tt_integer ||
           token.getType() == QPDFTokenizer::tt_real;
}

bool isSpace(const QPDFTokenizer::Token& token) {
    return token.getType() == QPDFTokenizer::tt_space ||
           token.getType() == QPDFTokenizer::tt_comment;
}

// An ink amount in the fewest characters to a ten-thousandth: 0, 1, 0.25, 0.0312. Qt's
// conversions, not the C library's, so a decimal-comma locale changes nothing.
std::string inkText(double v) {
    std::string s = QByteArray::number(v, 'f', 4).toStdString();
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

} // namespace

CmykInkFilter::CmykInkFilter(std::set<std::string> rgbNames, Convert convert)
    : m_rgbNames(std::move(rgbNames))
    , m_convert(std::move(convert)) {}

void CmykInkFilter::handleToken(QPDFTokenizer::Token const& token) {
    const auto type = token.getType();
    if (type != QPDFTokenizer::tt_word) {
        // An inline picture's colour space is among its operands: an RGB one is not made
        // CMYK here.
        if (type == QPDFTokenizer::tt_name &&
            (token.getValue() == "/RGB" || token.getValue() == "/DeviceRGB" ||
             token.getValue() == "/CalRGB"))
            m_failed = true;
        if (type == QPDFTokenizer::tt_inline_image || type == QPDFTokenizer::tt_eof) {
            flush();
            writeToken(token);
        } else {
            m_pending.push_back(token);
        }
        return;
    }
    const std::string& op = token.getValue();
    if (op == "q") {
        m_saved.push_back(m_state);
    } else if (op == "Q") {
        if (!m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
    } else if (op == "rg" || op == "sc" || op == "scn" || op == "cs" || op == "g" || op == "k") {
        colourOperator(op, m_state.fillRgb, false);
        return;
    } else if (op == "RG" || op == "SC" || op == "SCN" || op == "CS" || op == "G" || op == "K") {
        colourOperator(op, m_state.strokeRgb, true);
        return;
    }
    flush();
    writeToken(token);
}

void CmykInkFilter::colourOperator(const std::string& op, bool& rgb, bool stroke) {
    std::vector<const QPDFTokenizer::Token*> operands;
    for (const auto& pending : m_pending) {
        if (!isSpace(pending))
            operands.push_back(&pending);
    }
    const auto leadingSpaces = [&] {
        // The spaces before the first operand keep the stream's line breaks where they were.
        for (const auto& pending : m_pending) {
            if (!operands.empty() && &pending == operands[0])
                break;
            writeToken(pending);
        }
        m_pending.clear();
    };
    const bool setsSpace = op == "cs" || op == "CS";
    const bool setsRgb = op == "rg" || op == "RG";
    const bool inSpace = op == "sc" || op == "SC" || op == "scn" || op == "SCN";
    if (setsSpace) {
        const bool named = operands.size() == 1 && operands[0]->getType() == QPDFTokenizer::tt_name;
        const std::string name = named ? operands[0]->getValue() : std::string();
        rgb = name == "/DeviceRGB" || m_rgbNames.count(name) > 0;
        if (rgb) {
            // An RGB space starts at black.
            leadingSpaces();
            writeCmyk({0, 0, 0, 1}, stroke);
            return;
        }
        flush();
        write(op);
        return;
    }
    if (!setsRgb && !inSpace) {
        // g, k and their stroking forms set their own device space.
        rgb = false;
        flush();
        write(op);
        return;
    }
    if (setsRgb)
        rgb = true;
    if (!rgb) {
        flush();
        write(op);
        return;
    }
    if (operands.size() != 3 || !isNumber(*operands[0]) || !isNumber(*operands[1]) ||
        !isNumber(*operands[2])) {
        m_failed = true;
        flush();
        write(op);
        return;
    }
    std::array<double, 3> value{};
    for (size_t i = 0; i < 3; ++i)
        value[i] = QByteArray::fromStdString(operands[i]->getValue()).toDouble();
    const bool black = value[0] == 0 && value[1] == 0 && value[2] == 0;
    leadingSpaces();
    writeCmyk(black ? std::array<double, 4>{0, 0, 0, 1} : m_convert(value[0], value[1], value[2]),
              stroke);
}

void CmykInkFilter::writeCmyk(const std::array<double, 4>& ink, bool stroke) {
    write(inkText(ink[0]) + ' ' + inkText(ink[1]) + ' ' + inkText(ink[2]) + ' ' + inkText(ink[3]) +
          (stroke ? " K" : " k"));
}

void CmykInkFilter::handleEOF() {
    flush();
}

void CmykInkFilter::flush() {
    for (const auto& pending : m_pending)
        writeToken(pending);
    m_pending.clear();
}
