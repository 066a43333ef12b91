#pragma once

#include <QString>

// Whole-screen captures for error reports: the primary screen saved as "erro.bmp" and then as a
// JPEG of quality 100 named prefix + "ddMMyyyyhhmmss" + ".jpg", both in the program's folder, or in
// the temporary folder when the program's folder cannot be written. Failures throw VelmoraError.
class ScreenCapture {
public:
    // Returns the JPEG's path.
    static QString capture(const QString& prefix);

    static QString folder();
    // Tests point the captures elsewhere; empty restores the default.
    static void setFolder(const QString& folder);
};
