#pragma once

namespace tolma {
class Progress;
}

class QPrinter;

namespace tolma::report {

struct Document;

/// Which paper the sheets go on.
enum class PrintPaper {
    OfSheet,    ///< each sheet at its own paper size, from the paper's edge
    OfPrinter,  ///< the printer's paper and margins as set up, a larger sheet shrunk to fit
};

/// Prints the sheets @p printer's range selects (all when it selects none).
/// Throws tolma::Error when the printer cannot start and tolma::Cancelled
/// when @p progress says stop.
void printDocument(const Document& document, QPrinter& printer, Progress& progress, PrintPaper paper = PrintPaper::OfSheet);

} // namespace tolma::report
