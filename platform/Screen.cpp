/*
 * Resolution comes from a test override when one is set, otherwise from the primary screen, with
 * 96 as the fallback; twips and millimetres per pixel derive from it.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace screen {

namespace {
double g_override = 0;
}

double dotsPerInch() {
    if (g_override > 0)
        return g_override;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen(); s && s->logicalDotsPerInchX() > 0)
            return s->logicalDotsPerInchX();
    }
    return 96.0;
}

int twipsPerPixel() {
    // Rounded to whole twips: 1440 / 96 gives 15, and 1440 / 120 gives 12.
    return int(std::lround(1440.0 / dotsPerInch()));
}

double mmPerPixel() {
    return 25.4 / dotsPerInch();
}

void overrideDotsPerInch(double value) {
    g_override = value;
}

} // namespace screen
