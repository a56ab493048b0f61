#include "BlackInkFilter.h"

#include <QByteArray>

#include <utility>

namespace {

bool isZero(const QPDFTokenizer::Token& token) {
    if (token.getType() != QPDFTokenizer::tt_integer && token.getType() != QPDFTokenizer::tt_real)
        return false;
    // 0, 0.0, .000, -0: every digit a zero.
    bool digit = false;
    for (const char c : token.getValue()) {
        if (c >= '1' && c <= '9')
            return false;
        digit = digit || c == '0';
    }
    return digit;
}

bool isNumber(const QPDFTokenizer::Token& token) {
    return token.getType() == QPDFTokenizer::tt_integer ||
           token.getType() == QPDFTokenizer::tt_real;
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

bool isSpace(const QPDFTokenizer::Token& token) {
    return token.getType() == QPDFTokenizer::tt_space ||
           token.getType() == QPDFTokenizer::tt_comment;
}

// A q/Q nesting deeper than this is no writer's: the filter then stops following the
// stream and passes the rest of it as it is.
constexpr size_t maxSaved = 64;

} // namespace

BlackInkFilter::BlackInkFilter(std::set<std::string> rgbNames)
    : m_rgbNames(std::move(rgbNames)) {}

BlackInkFilter::BlackInkFilter(std::set<std::string> rgbNames, ToCmyk toCmyk)
    : m_rgbNames(std::move(rgbNames))
    , m_toCmyk(std::move(toCmyk)) {}

void BlackInkFilter::handleToken(QPDFTokenizer::Token const& token) {
    if (m_passing) {
        writeToken(token);
        return;
    }
    const auto type = token.getType();
    if (type != QPDFTokenizer::tt_word) {
        // An inline picture's colour space is among its operands: an RGB one is not made
        // CMYK here.
        if (m_toCmyk && type == QPDFTokenizer::tt_name &&
            (token.getValue() == "/RGB" || token.getValue() == "/DeviceRGB" ||
             token.getValue() == "/CalRGB"))
            m_failed = true;
        // The inline image's data and the end close the operands too.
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
        if (m_saved.size() == maxSaved) {
            // Setting the space again gives it its first colour, black: what gray 0
            // stood for.
            flush();
            for (const auto& [channel, what] :
                 {std::pair{&m_state.fill, " cs "}, std::pair{&m_state.stroke, " CS "}}) {
                if (channel->switched) {
                    writeToken(channel->space);
                    write(std::string(what));
                }
            }
            m_passing = true;
            // RGB colours pass from here on.
            m_failed = m_failed || bool(m_toCmyk);
            writeToken(token);
            return;
        }
        m_saved.push_back(m_state);
    } else if (op == "Q") {
        if (!m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
    } else if (op == "rg" || op == "sc" || op == "scn" || op == "cs" || op == "g" || op == "k") {
        colourOperator(token, m_state.fill, false);
        return;
    } else if (op == "RG" || op == "SC" || op == "SCN" || op == "CS" || op == "G" || op == "K") {
        colourOperator(token, m_state.stroke, true);
        return;
    }
    flush();
    writeToken(token);
}

void BlackInkFilter::colourOperator(const QPDFTokenizer::Token& op, Channel& channel, bool stroke) {
    Operands operands;
    for (const auto& pending : m_pending) {
        if (!isSpace(pending))
            operands.push_back(&pending);
    }
    const std::string& name = op.getValue();
    const bool setsSpace = name == "cs" || name == "CS";
    const bool setsRgb = name == "rg" || name == "RG";
    const bool inSpace = name == "sc" || name == "SC" || name == "scn" || name == "SCN";
    if (setsSpace) {
        if (operands.size() == 1 && operands[0]->getType() == QPDFTokenizer::tt_name) {
            channel.space = *operands[0];
            channel.rgb = operands[0]->getValue() == "/DeviceRGB" ||
                          m_rgbNames.count(operands[0]->getValue()) > 0;
        }
        channel.switched = false;
        if (m_toCmyk && channel.rgb) {
            // An RGB space starts at black.
            writeSpacesBefore(operands);
            write(stroke ? "0 0 0 1 K" : "0 0 0 1 k");
            return;
        }
        flush();
        writeToken(op);
        return;
    }
    const bool black = operands.size() == 3 && isZero(*operands[0]) && isZero(*operands[1]) &&
                       isZero(*operands[2]);
    if (setsRgb) {
        channel.space = QPDFTokenizer::Token(QPDFTokenizer::tt_name, "/DeviceRGB");
        channel.rgb = true;
    } else if (!inSpace) {
        // g, k and their stroking forms set their own device space.
        channel.rgb = false;
        channel.space = QPDFTokenizer::Token(
            QPDFTokenizer::tt_name, name == "g" || name == "G" ? "/DeviceGray" : "/DeviceCMYK");
        channel.switched = false;
        flush();
        writeToken(op);
        return;
    }
    if (m_toCmyk && channel.rgb) {
        writeCmyk(op, operands, stroke);
        return;
    }
    if (black && channel.rgb) {
        writeSpacesBefore(operands);
        write(std::string(stroke ? "0 G" : "0 g"));
        channel.switched = true;
        return;
    }
    if (channel.switched && inSpace) {
        // Back to the space the stream set before its next colour in it.
        for (const auto& pending : m_pending) {
            if (!operands.empty() && &pending == operands[0])
                break;
            writeToken(pending);
        }
        writeToken(channel.space);
        write(std::string(stroke ? " CS " : " cs "));
        bool started = false;
        for (const auto& pending : m_pending) {
            started = started || (!operands.empty() && &pending == operands[0]);
            if (started)
                writeToken(pending);
        }
        m_pending.clear();
        writeToken(op);
        channel.switched = false;
        return;
    }
    channel.switched = false;
    flush();
    writeToken(op);
}

void BlackInkFilter::writeCmyk(const QPDFTokenizer::Token& op, const Operands& operands,
                               bool stroke) {
    if (operands.size() != 3 || !isNumber(*operands[0]) || !isNumber(*operands[1]) ||
        !isNumber(*operands[2])) {
        m_failed = true;
        flush();
        writeToken(op);
        return;
    }
    std::array<double, 4> ink{0, 0, 0, 1};
    if (!(isZero(*operands[0]) && isZero(*operands[1]) && isZero(*operands[2]))) {
        const auto value = [](const QPDFTokenizer::Token* t) {
            return QByteArray::fromStdString(t->getValue()).toDouble();
        };
        ink = m_toCmyk(value(operands[0]), value(operands[1]), value(operands[2]));
    }
    writeSpacesBefore(operands);
    write(inkText(ink[0]) + ' ' + inkText(ink[1]) + ' ' + inkText(ink[2]) + ' ' + inkText(ink[3]) +
          (stroke ? " K" : " k"));
}

// The spaces before the first operand keep the stream's line breaks where they were; the
// operands go.
void BlackInkFilter::writeSpacesBefore(const Operands& operands) {
    for (const auto& pending : m_pending) {
        if (!operands.empty() && &pending == operands[0])
            break;
        writeToken(pending);
    }
    m_pending.clear();
}

void BlackInkFilter::handleEOF() {
    flush();
}

void BlackInkFilter::flush() {
    for (const auto& pending : m_pending)
        writeToken(pending);
    m_pending.clear();
}
