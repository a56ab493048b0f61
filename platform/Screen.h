#pragma once

// The screen's resolution, which gives a picture its natural size and a design twip
// its pixel size.
namespace screen {

// Horizontal logical dots per inch of the primary screen (96 when there is none).
double dotsPerInch();

// Whole twips per pixel: 1440 / dots per inch (15 at 96).
int twipsPerPixel();

// Millimetres per screen pixel (0.2646 at 96 dots per inch).
double mmPerPixel();

// For tests: pretend the screen has this resolution (0 restores the real one).
void overrideDotsPerInch(double dotsPerInch);

} // namespace screen
